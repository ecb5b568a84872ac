// The about box: at start-up the splash screen that reveals its lines one by one and closes by
// itself; from the Help menu the about box with its OK button. A click on the small picture
// switches the communication log on.
#pragma once
#include <QDialog>
#include <array>

#include "platform/controls.h"

class about : public QDialog {
    Q_OBJECT
  public:
    explicit about(QWidget* parent = nullptr);

    Label* Image1 = nullptr;
    std::array<Label*, 7> Vers{};
    Label* Bild = nullptr;
    CommandButton* OK = nullptr;

    // The reveal: lines one by one (0.3 s each), then, as splash screen, 2 s and close.
    void Form_Activate();
    void Bild_Click();
    void OK_Click();

  protected:
    void showEvent(QShowEvent*) override;

  private:
    bool revealing_ = false;
};

// The splash screen of the start-up: shown modally, closes by itself after the reveal.
void about_show_splash();
// The about box of the Help menu: shown modally until OK.
void about_show_box();
