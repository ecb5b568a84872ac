// The duplicate-waypoint dialog: compares a stored waypoint with an incoming one and offers to
// keep the old one, take the new one, or keep both with the new one under another name.
#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class einfueg_q : public QDialog {
    Q_OBJECT
  public:
    explicit einfueg_q(QWidget* parent = nullptr);

    QLabel* entf = nullptr;
    QRadioButton* wp_sel[3] = {nullptr, nullptr, nullptr};
    QLabel* beschr_a = nullptr;
    QLabel* beschr_n = nullptr;
    QCheckBox* ohne = nullptr;
    QCheckBox* nur = nullptr;
    QFrame* neunam = nullptr;
    QLineEdit* nam = nullptr;
    QLineEdit* kom = nullptr;
    QLabel* Bezeichnung1 = nullptr;
    QLabel* Bezeichnung2 = nullptr;
    QPushButton* OK = nullptr;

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
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void nam_changed();
    void sel_clicked(int i);
    void ohne_clicked();
    bool in_change_ = false;
};

// The one dialog; created on first use.
einfueg_q& einfueg_q_form();

// Shows the dialog modally, or hands it to the next queued script (tests): a script acts on the
// real dialog's controls as the user would and the dialog is then read as after OK.
void einfueg_q_show();
void einfueg_q_expect(std::function<void(einfueg_q&)> script);
size_t einfueg_q_pending();
void einfueg_q_reset();
// Called when the dialog would be shown while scripts are in use and none is queued.
void einfueg_q_on_unexpected(std::function<void()> handler);
// A script choosing option 'choice', ticking 'ohne' (and leaving 'nur' as 'nur'), and, when
// 'name' is given, typing that name.
std::function<void(einfueg_q&)> einfueg_q_answer(int choice, bool ohne = false, bool nur = false,
                                                 const char* name = nullptr);
