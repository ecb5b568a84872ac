// The receiver properties dialog: what the identification found out, and the settings the
// receiver cannot report (memory sizes, name length, unique route names, transfer and position
// protocols). Every control writes its setting at once; OK saves the profile.
#pragma once
#include <QDialog>
#include <string>

#include "platform/controls.h"

class Garmin_prop : public QDialog {
    Q_OBJECT
  public:
    explicit Garmin_prop(QWidget* parent = nullptr);

    // The identification result in msg; 'warn' gives it the yellow background.
    void set_message(const std::string& text, bool warn);
    // Fills the controls from the settings in the order their events expect.
    void fill();

    Label* msg;
    Label* Label8;
    OptionGroup symb;  // 0 no symbols, 1 SYMBOL_2.INI, 2 SYMBOL_3.INI
    CheckBox* alt;
    CheckBox* prox;
    ComboBox* f_wp;
    ComboBox* f_pos;
    Label* Label7;
    TextBox* mwp;
    TextBox* mprox;
    Label* Label5;
    TextBox* mrou;
    TextBox* mwp_rou;
    TextBox* mtrack;
    TextBox* mnaml;
    CheckBox* r_unique;
    CheckBox* alt_zeig;
    Label* Label6;
    CommandButton* Command1;

    // Change flags, cleared when the window is shown.
    bool symbol_changed = false;
    bool capability_changed = false;

  protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // no control box: only OK closes the window

  private:
    void mnaml_Change();
    void mprox_Change();
    void prox_Click();
    void alt_Click();
    void label6_update();
    void f_wp_Click();
    // Identifies the receiver with the protocol now chosen and shows the result in msg.
    void identify_again();
    void f_pos_Click();
    void Command1_Click();
    bool shown_ = false;
};

// A text that is a number as a whole (blanks around it allowed), rounded halves to even into
// 16 bits; false for anything else or out of range.
bool whole_int16(const std::string& text, int16_t& out);
// The leading number of a text rounded into 16 bits (0 for no number); false out of range.
bool leading_int16(const std::string& text, int16_t& out);
