// Texts on real widgets: tags on a window and its controls, the language switch from the menu,
// the background colour, and the first-run language dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "frame/lang.h"
#include "app/sellang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "test_support.h"

namespace {

QString q(int n) {
    return to_q(res_text(n));
}

// A small window carrying tags of every kind.
// A window whose lists hold language texts refills them when told that the language changed.
class RefillingDialog : public QDialog {
  public:
    int refills = 0;

  protected:
    void changeEvent(QEvent* e) override {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::LanguageChange) ++refills;
    }
};

struct TaggedForm {
    RefillingDialog w;
    QGroupBox* frame;
    QCheckBox* check;
    QLineEdit* edit;
    QPushButton* button;
    QLabel* label;
    QMenu* menu;
    QAction* action;
    TaggedForm() {
        w.setObjectName("tagged");
        set_ctl_tag(&w, "1890");
        frame = new QGroupBox(&w);
        set_ctl_tag(frame, "2345 2220");
        check = new QCheckBox(frame);
        set_ctl_tag(check, "680");
        edit = new QLineEdit(&w);
        set_ctl_tag(edit, "2230");
        button = new QPushButton(&w);
        set_ctl_tag(button, " 3210 ");
        label = new QLabel(&w);
        set_ctl_tag(label, "1650");
        auto* bar = new QMenuBar(&w);
        menu = bar->addMenu("x");
        set_ctl_tag(menu, "690");
        action = menu->addAction("y");
        set_ctl_tag(action, "700 1300");
    }
};

class LangFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lang_reset();
        lang_index = 0;
        system_menu_colour_init();
        back_colour = system_menu_colour;
    }
    void TearDown() override {
        lang_reset();
        lang_index = 0;
        back_colour = system_menu_colour;
    }
};

TEST_F(LangFormTest, TagsSetCaptionsAndToolTips) {
    TaggedForm f;
    lang_index = 1;
    lang_set_form(&f.w);
    EXPECT_EQ(f.w.windowTitle(), "Zeitzone");
    EXPECT_EQ(f.frame->title(), QString::fromUtf8("Höhe"));
    EXPECT_EQ(f.frame->toolTip(), "Entfernung");
    EXPECT_EQ(f.check->text(), "Hintergrund b&lau");
    EXPECT_EQ(f.check->toolTip(), "");
    EXPECT_EQ(f.edit->toolTip(), q(2230));  // a text box's tag is its tool tip
    EXPECT_EQ(f.edit->text(), "");
    EXPECT_EQ(f.button->text(), "Geschwindigkeit");
    EXPECT_EQ(f.label->text(), "Name");
    EXPECT_EQ(f.menu->title(), "&Backup-Dateien");
    EXPECT_EQ(f.action->text(), "Gitter&werte mit Punkt (km)");
    EXPECT_EQ(f.action->toolTip(), QString::fromUtf8("Wegpunktdatei öffnen"));

    lang_index = 0;
    lang_set_form(&f.w);
    EXPECT_EQ(f.w.windowTitle(), "Time zone");
    EXPECT_EQ(f.frame->title(), "Altitude");
    EXPECT_EQ(f.check->text(), "B&lue background");
    EXPECT_EQ(f.button->text(), "Speed");
    EXPECT_EQ(f.menu->title(), "&Backup files");
    EXPECT_EQ(f.action->toolTip(), "Open waypoint file");
}

TEST_F(LangFormTest, MenuSwitchRelabelsEveryWindow) {
    TaggedForm a, b;
    QMenu m_lang;
    QAction* e0 = m_lang.addAction("&English");
    lang_menu_attach(&m_lang, e0);
    res_text(11);
    ASSERT_EQ(m_lang_sel().size(), 2u);
    EXPECT_EQ(m_lang_sel()[1]->text(), "&Deutsch");
    m_lang_sel()[1]->trigger();
    EXPECT_EQ(a.button->text(), "Geschwindigkeit");
    EXPECT_EQ(b.label->text(), "Name");
    EXPECT_EQ(b.check->text(), "Hintergrund b&lau");
    EXPECT_EQ(a.w.refills, 1);
    EXPECT_EQ(b.w.refills, 1);
    EXPECT_EQ(ini_get(ini_path(), "Main", "Lang3", ""), "1");
    m_lang_sel()[0]->trigger();
    EXPECT_EQ(a.button->text(), "Speed");
    EXPECT_EQ(b.check->text(), "B&lue background");
    EXPECT_TRUE(m_lang_sel()[0]->isChecked());
    EXPECT_FALSE(m_lang_sel()[1]->isChecked());
    lang_menu_attach(nullptr, nullptr);
}

TEST_F(LangFormTest, BackgroundFollowsTheBlueOption) {
    TaggedForm f;
    QColor cyan(0, 255, 255);
    back_colour = colour_cyan;
    lang_set_form(&f.w);
    EXPECT_EQ(f.check->palette().color(f.check->backgroundRole()), cyan);
    // A text box on its own white ground keeps it.
    EXPECT_EQ(f.edit->palette().color(f.edit->backgroundRole()), QColor(Qt::white));
    EXPECT_EQ(f.w.palette().color(f.w.backgroundRole()), cyan);
    // A control coloured otherwise keeps its colour.
    QPalette p = f.frame->palette();
    p.setColor(f.frame->backgroundRole(), Qt::red);
    f.frame->setPalette(p);
    f.frame->setAutoFillBackground(true);
    back_colour = system_menu_colour;
    lang_set_form(&f.w);
    QColor sys(system_menu_colour & 0xFF, (system_menu_colour >> 8) & 0xFF,
               (system_menu_colour >> 16) & 0xFF);
    EXPECT_EQ(f.check->palette().color(f.check->backgroundRole()), sys);
    EXPECT_EQ(f.frame->palette().color(f.frame->backgroundRole()), QColor(Qt::red));
}

TEST_F(LangFormTest, FirstRunLanguageDialog) {
    EXPECT_EQ(lang_index_from_ini(), -1);
    bool ok_without_choice_kept_open = false;
    modal_expect<sellang>(
        [&](sellang& d) {
            ASSERT_EQ(d.sel.size(), 2u);
            EXPECT_EQ(d.sel[0]->text(), "English");
            EXPECT_EQ(d.sel[1]->text(), "Deutsch");
            EXPECT_TRUE(d.OKButton->isVisible());
            EXPECT_EQ(d.windowTitle(), "Pelmora user language selection");
            QTest::mouseClick(d.OKButton, Qt::LeftButton);  // nothing chosen: stays
            ok_without_choice_kept_open = d.isVisible();
            QTest::keyClick(&d, Qt::Key_Escape);  // no way out but a choice
            // On the option's circle: a click beside a short caption does not count.
            QTest::mouseClick(d.sel[1], Qt::LeftButton, {}, QPoint(6, d.sel[1]->height() / 2));
        },
        "OKButton");
    sellang d;
    EXPECT_EQ(modal_run(&d), QDialog::Accepted);
    EXPECT_TRUE(ok_without_choice_kept_open);
    EXPECT_EQ(lang_index, 1);
    EXPECT_NE(read_all(ini_path()).find("Lang3= 1"), std::string::npos);
    EXPECT_EQ(res_text(11), "Deutsch");
    EXPECT_EQ(lang_index_from_ini(), 1);
}

}  // namespace
