// The duplicate-waypoint dialog: compares a stored waypoint with an incoming one and offers to
// keep the old one, take the new one, or keep both with the new one under another name.
#pragma once
#include <QDialog>
#include <cstdint>

#include "platform/controls.h"

class einfueg_q : public QDialog {
    Q_OBJECT
  public:
    explicit einfueg_q(QWidget* parent = nullptr);

    Label* entf = nullptr;
    OptionButton* wp_sel[3] = {nullptr, nullptr, nullptr};
    Label* beschr_a = nullptr;
    Label* beschr_n = nullptr;
    CheckBox* ohne = nullptr;
    CheckBox* nur = nullptr;
    Frame* neunam = nullptr;
    TextBox* nam = nullptr;
    TextBox* kom = nullptr;
    Label* Bezeichnung1 = nullptr;
    Label* Bezeichnung2 = nullptr;
    CommandButton* OK = nullptr;

    // Index of the selected choice (0 when none).
    int choice() const;
    // Lays the window out for its texts (the activation handler).
    void activate();
    // Background of the rename panel (program colour value, blue-green-red).
    void set_neunam_colour(int32_t bgr);
    // The window has no control box: OK is the only way to close it, Esc does nothing.
    void reject() override {}

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void nam_changed();
    void sel_clicked(int i);
    void ohne_clicked();
    bool in_change_ = false;
};

// The one dialog; created on first use.
einfueg_q& einfueg_q_form();

// Shows the dialog modally (through the modal runner); read it afterwards as after OK.
void einfueg_q_show();
