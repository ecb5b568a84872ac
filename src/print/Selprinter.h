// The printer choice: the dialog Selprinter (installed printers sorted by name, black and white,
// test strip, OK, Cancel) and the list printing's set-up, which prepares the chosen printer in
// millimetres and the asked orientation and checks the page.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/controls.h"

class Selprinter : public QDialog {
    Q_OBJECT
  public:
    explicit Selprinter(QWidget* parent = nullptr);
    Label* Label1 = nullptr;
    ListBox* psel = nullptr;  // sorted; ItemData = position in printer_names()
    CheckBox* sw = nullptr;   // black and white (print_colour + 1)
    CommandButton* prop = nullptr;  // the printer driver's properties
    CommandButton* Strip = nullptr;
    CommandButton* OKButton = nullptr;
    CommandButton* CancelButton = nullptr;
    std::string current_at_activation;  // device current when the dialog was shown

    void Form_Activate();
    void OKButton_Click();
    void Strip_Click();
    void CancelButton_Click();
    void prop_Click();
};

// The one dialog; created on first use.
Selprinter* selprinter();
// Whether a usable page of w x h mm passes for the orientation asked (landscape: wider than high;
// a square page counts as portrait); each side at least 150 mm.
bool page_fits(double w, double h, bool landscape);
// The printer choice and page check of a printout; true: print now.
bool druck_setup_lists(bool landscape);
void selprinter_reset();
// Places a printing dialog in the middle of the screen.
void print_dialog_centre(QWidget* w);
