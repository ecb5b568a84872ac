// The search dialog: finds waypoints by a piece of their name or comment and marks their rows in
// the main list. Hidden, never unloaded, between searches, so text and options stay.
#pragma once
#include <QDialog>
#include <cstdint>

#include "platform/controls.h"

class QFrame;

class such : public QDialog {
    Q_OBJECT
  public:
    explicit such(QWidget* parent = nullptr);

    TextBox* stext = nullptr;
    OptionButton* Anf[2] = {};  // 0 at the start, 1 anywhere
    CheckBox* nam[2] = {};      // 0 names, 1 comments
    CheckBox* mark = nullptr;   // add to the existing marking
    CommandButton* OK = nullptr;
    CommandButton* Abbr = nullptr;
    QFrame* bar = nullptr;  // progress bar of a long search

    int16_t cancel_flag = 0;
    int found_count = 0;  // matches of the last search

    void OK_Click();
    void Abbr_Click();

    // Escape closes the dialog as the cancel button does.
    void reject() override { Abbr_Click(); }

  protected:
    void showEvent(QShowEvent* e) override;
};

such& such_form();
// The Edit menu's "Search": shows the dialog modally.
void suchen_Click();
