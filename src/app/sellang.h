// The first-run language dialog: one option per language of the language file, each captioned
// in its own language (text 11), and OK. Start-up shows it modally when no language has been
// chosen yet; OK remembers the choice as [Main] Lang3.
#pragma once
#include <QDialog>
#include <vector>

#include "platform/controls.h"

class sellang : public QDialog {
    Q_OBJECT
  public:
    explicit sellang(QWidget* parent = nullptr);

    std::vector<OptionButton*> sel;  // sel(0) designed; the others created on activation
    CommandButton* OKButton = nullptr;

    // Builds the options (the activation of the designed dialog).
    void Form_Activate();
    void OKButton_Click();

  protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

  private:
    bool built_ = false;
};

// The dialog, created on first use.
sellang* sellang_form();
