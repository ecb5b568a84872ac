// The main window's menu keys after an operation window has come and gone: the list is emptied
// through Edit > New list picked with the mouse, then keys are pressed on the main window. A new
// list belongs to no file: its first save asks for one. No menu gives an access key to two entries.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <set>

#include "app/Form1.h"
#include "app/startup.h"
#include "files/services.h"
#include "frame/settings.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "routes/Routen.h"
#include "test_support.h"
#include "waypoints/wayp_store.h"

namespace {

class MenuKeys : public ::testing::Test {
  protected:
    Form1* f = nullptr;

    void SetUp() override {
        // German: the file menu is "&Datei", so Alt+D opens it.
        ini_write(ini_path(), "Main", "Lang3", std::string(" 1"));
        modal_expect("selfil", [](QDialog& d) { d.reject(); });  // the chooser of the start
        f = form1();
        ASSERT_TRUE(Form_Load_steps(f, ""));
        ASSERT_TRUE(dialogs_take_log().empty());
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    void TearDown() override {
        f->hide();
        single_instance_stop();
    }

    // The language menu's entry "English" picked.
    void to_english() {
        QAction* english = nullptr;
        for (QAction* a : f->m_lang->actions())
            if (a->text().remove('&') == "English") english = a;
        ASSERT_NE(english, nullptr);
        english->trigger();
        QApplication::processEvents();
    }

    // Edit > New list, picked with the mouse in the menu bar and in the menu.
    void new_list() {
        QMenuBar* bar = f->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(f->bbb->menuAction()).center());
        QApplication::processEvents();
        ASSERT_TRUE(f->bbb->isVisible());
        QTest::mouseClick(f->bbb, Qt::LeftButton, {}, f->bbb->actionGeometry(f->wayp_neu).center());
        QApplication::processEvents();
        ASSERT_FALSE(f->bbb->isVisible());
    }
};

TEST_F(MenuKeys, FunctionKeysOpenTheirWindowsAfterANewList) {
    struct Case {
        Qt::Key key;
        const char* window;
    };
    for (const Case& c :
         {Case{Qt::Key_F6, "selfil"}, Case{Qt::Key_F3, "such"}, Case{Qt::Key_F6, "selfil"}}) {
        SCOPED_TRACE(c.window);
        // The user comes back to the main window (a window manager activates it when a dialog
        // closes; the offscreen platform has none).
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        new_list();
        bool opened = false;
        modal_expect(c.window, [&](QDialog& d) {
            opened = true;
            d.reject();
        });
        QTest::keyClick(f, c.key);
        QApplication::processEvents();
        EXPECT_TRUE(opened);
        if (!opened) modal_reset();
    }
}

TEST_F(MenuKeys, TheFileMenuOpensWithItsAccessKeyAfterANewList) {
    const QString title = f->Datei->title();
    const auto amp = title.indexOf('&');
    ASSERT_GE(amp, 0);
    ASSERT_EQ(title.mid(amp + 1, 1).toUpper(), "D");  // "&Datei"
    new_list();
    QTest::keyClick(f, Qt::Key_D, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(f->Datei->isVisible());
    f->Datei->hide();
}

TEST_F(MenuKeys, SaveAfterANewListAsksForAFileAndLeavesTheOldFile) {
    // A list read from a file and not changed since.
    const std::string old = prog_dir() + "/walk.wp";
    write_all(old, "the old list");
    wayp_datei = old;
    WaypointInput a;
    a.name = "OLD";
    wayp_insert(a, -1);
    WaypointInput end;
    wayp_insert(end, 1);
    wayp_modified = 0;
    new_list();
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(wayp_datei, "");
    // A new waypoint, then F7: the chooser asks where; cancelled, nothing is written.
    WaypointInput b;
    b.name = "NEW";
    wayp_insert(b, -1);
    wayp_insert(end, 1);
    bool asked = false;
    modal_expect("selfil", [&](QDialog& d) {
        asked = true;
        d.reject();
    });
    QTest::keyClick(f, Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_TRUE(asked);
    if (!asked) modal_reset();
    EXPECT_EQ(read_all(old), "the old list");
}

// Every menu of the menu bar opens with its access key, each time it is pressed, in German and
// in English: the list's Edit button has the Edit menu's access key ("&Bearbeiten", "&Edit"), and
// the key went to the button first and to the menu only every second time.
TEST_F(MenuKeys, EachMenuOpensWithItsAccessKeyAlsoWhereAButtonHasTheSameKey) {
    for (const char* language : {"German", "English"}) {
        SCOPED_TRACE(language);
        if (std::string(language) == "English") {
            ASSERT_NO_FATAL_FAILURE(to_english());
        }
        ASSERT_EQ(QKeySequence::mnemonic(f->bbb->title()),
                  QKeySequence::mnemonic(f->Edit_w[0]->text()));
        for (QAction* a : f->menuBar()->actions()) {
            if (!a->menu() || !a->isVisible()) continue;
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            ASSERT_FALSE(key.isEmpty()) << a->text().toStdString();
            for (int press = 0; press < 2; ++press) {
                SCOPED_TRACE(a->text().toStdString() + " press " + std::to_string(press));
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                QTest::keySequence(f, key);
                QApplication::processEvents();
                EXPECT_TRUE(a->menu()->isVisible());
                a->menu()->hide();
                QApplication::processEvents();
            }
        }
    }
}

// Every menu and menu bar of every window gives each access key to one of its entries only, in
// German and in English: with two entries on one key, the key selects the first and the second
// only on a second press (German "&Aktuelle Position" and "Empfänger &ausschalten" in the
// drawing panel's receiver menu, so Alt+G, A did not start the live position).
TEST_F(MenuKeys, NoMenuOfAnyWindowGivesAnAccessKeyToTwoEntries) {
    // The windows with menus, created as the user opens them.
    zeich_st();
    zeich_win();
    Routen_get();
    for (const char* language : {"German", "English"}) {
        SCOPED_TRACE(language);
        if (std::string(language) == "English") {
            ASSERT_NO_FATAL_FAILURE(to_english());
        }
        std::set<QWidget*> menus;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(top) || qobject_cast<QMenuBar*>(top)) menus.insert(top);
            for (QMenuBar* b : top->findChildren<QMenuBar*>()) menus.insert(b);
            for (QMenu* m : top->findChildren<QMenu*>()) menus.insert(m);
        }
        ASSERT_GT(menus.size(), 10u);
        int walked = 0;
        for (QWidget* m : menus) {
            std::map<QString, QStringList> entries;
            for (QAction* a : m->actions()) {
                if (a->isSeparator() || !a->isVisible()) continue;
                const QKeySequence key = QKeySequence::mnemonic(a->text());
                if (!key.isEmpty()) entries[key.toString()].append(a->text());
            }
            ++walked;
            const QString where =
                m->window()->objectName() + " " +
                (qobject_cast<QMenu*>(m) ? static_cast<QMenu*>(m)->title() : QString("menu bar"));
            for (const auto& [key, texts] : entries)
                EXPECT_EQ(texts.size(), 1) << where.toStdString() << ": " << key.toStdString()
                                           << " on " << texts.join(", ").toStdString();
        }
        EXPECT_GT(walked, 10);
    }
}

}  // namespace
