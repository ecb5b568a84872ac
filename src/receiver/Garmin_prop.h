// The receiver properties dialog: what the identification found out, and the settings the
// receiver cannot report (memory sizes, name length, unique route names, transfer and position
// protocols). Every control writes its setting at once; OK saves the profile.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QRadioButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QGroupBox;

class Garmin_prop : public QDialog {
    Q_OBJECT
  public:
    explicit Garmin_prop(QWidget* parent = nullptr);

    // The identification result in msg; 'warn' gives it the yellow background.
    void set_message(const std::string& text, bool warn);
    // Fills the controls from the settings in the order the events expect.
    void fill();

    QLabel* msg;
    QLabel* Label8;
    QRadioButton* symb[3];
    QCheckBox* alt;
    QCheckBox* prox;
    QComboBox* f_wp;
    QComboBox* f_pos;
    QLabel* Label7;
    QLineEdit* mwp;
    QLineEdit* mprox;
    QLabel* Label5;
    QLineEdit* mrou;
    QLineEdit* mwp_rou;
    QLineEdit* mtrack;
    QLineEdit* mnaml;
    QCheckBox* r_unique;
    QCheckBox* alt_zeig;
    QLabel* Label6;
    QPushButton* Command1;

    // Change flags, cleared when the window is shown.
    bool symbol_changed = false;
    bool capability_changed = false;

    void Command1_Click();

  protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // no control box: only OK closes the window

  private:
    void mwp_Change();
    void mrou_Change();
    void mnaml_Change();
    void mprox_Change();
    void mtrack_Change();
    void mwp_rou_Change();
    void prox_Click();
    void alt_Click();
    void alt_zeig_Click();
    void symb_Click(int i);
    void r_unique_Click();
    void f_wp_Click();
    void f_pos_Click();
    void label6_update();
    bool shown_ = false;
};

// A text that is a number as a whole (blanks around it allowed), rounded halves to even into
// 16 bits; false for anything else or out of range.
bool whole_int16(const std::string& text, int16_t& out);
// The leading number of a text rounded into 16 bits (0 for no number); false out of range.
bool leading_int16(const std::string& text, int16_t& out);
