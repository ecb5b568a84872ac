// Which window comes to the front after a drawing asked for with the panel's Draw button: the map
// window, or the panel while a track is edited or a map calibrated and the panel's option "to the
// front while editing" is on; a drawing with a result shows it for a second before anything else.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/op.h"
#include "frame/fenster_vor.h"
#include "frame/settings.h"
#include "mapwin/zeich_st.h"
#include "mapwin_window.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "tracks/auswert.h"

namespace {

std::vector<QWidget*> raised;
void record_raise(QWidget* w) {
    raised.push_back(w);
}

class DrawFront : public MapWin {
  protected:
    void SetUp() override {
        MapWin::SetUp();
        zeich_akt_Click();  // the panel, opened by the main window's map button
        panel = zeich_st();
        // No track: the stand-in pass hands the panel back its values, tracks off among them.
        panel->zeigen_t->SetValue(0);
        zeich_st_values.zeigen_t = 0;
        raised.clear();
        window_bring_to_front = record_raise;
    }
    void TearDown() override {
        track_edit_on = 0;
        calibrating = 0;
        op2()->OK_Click();
        MapWin::TearDown();
    }
    void draw() {
        raised.clear();
        QTest::mouseClick(panel->OK[0], Qt::LeftButton);
    }
    class zeich_st* panel = nullptr;
};

TEST_F(DrawFront, TheMapComesToTheFrontAndThePanelWhileEditingWhenItsOptionIsOn) {
    struct Case {
        int16_t editing, calibrating;
        bool option;
        bool panel_first;
    } const cases[] = {{0, 0, false, false},
                       {0, 0, true, false},
                       {-1, 0, false, false},
                       {-1, 0, true, true},
                       {0, -1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.editing) + " " + std::to_string(c.calibrating) + " " +
                     std::to_string(c.option));
        // The option as the panel's menu sets it (and saves it with the profile).
        if ((window_raise_edit != 0) != c.option) panel->st_sel[4]->trigger();
        ASSERT_EQ(window_raise_edit != 0, c.option);
        track_edit_on = c.editing;
        calibrating = c.calibrating;
        draw();
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], c.panel_first ? static_cast<QWidget*>(panel) : z);
    }
}

TEST_F(DrawFront, AResultStaysInViewForASecondAndTheMapIgnoresTheMouseUntilAnotherWindow) {
    OpFake with_result{"ZEI", [this](const std::string&) {
                           pass();
                           op2()->set_anz("3 labels found no place");
                       }};
    QElapsedTimer t;
    t.start();
    draw();
    EXPECT_GE(t.elapsed(), 950);
    EXPECT_TRUE(op2()->isVisible());
    EXPECT_EQ(last_op_kind, 3);
    OpFake without{"ZEI", [this](const std::string&) {
                       pass();
                       op2()->set_anz("");
                   }};
    draw();
    EXPECT_FALSE(op2()->isVisible());
}

// What the drawing panel and the map window ask for belongs to them, never to the main window:
// the window manager raises the owner of a modal window with it, so a drawing or a question over
// the map would bring the main window over the map. Each window's handlers name their window as
// the owner, whichever window the window system holds for the active one: the operation window
// and the result window of a drawing asked for in the panel belong to the panel, the panel's
// questions to the panel, the map window's to the map window; a question that names none
// belongs to the main window.
TEST_F(DrawFront, WhatThePanelAndTheMapAskForBelongsToThemNotToTheMainWindow) {
    auto owner_of = [](QWidget* w) -> QWindow* {
        return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    };
    auto activate = [](QWidget* w) {
        // The window system's activation, as a click on the window's frame gives it.
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QTRY_VERIFY(w->isActiveWindow());
    };
    Form1* f = form1();
    f->show();
    dialogs_set_parent(f);
    QWindow* op_owner = nullptr;
    OpFake watch{"ZEI", [&](const std::string&) {
                     op_owner = owner_of(op());
                     pass();
                     op2()->set_anz("3 labels found no place");
                 }};
    for (QWidget* active : {static_cast<QWidget*>(panel), static_cast<QWidget*>(f)}) {
        SCOPED_TRACE(active == f ? "main window active" : "panel active");
        activate(active);
        op_owner = nullptr;
        draw();
        ASSERT_NE(panel->windowHandle(), nullptr);
        EXPECT_EQ(op_owner, panel->windowHandle());
        EXPECT_TRUE(op2()->isVisible());
        EXPECT_EQ(owner_of(op2()), panel->windowHandle());
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], z);
        QTest::mouseClick(op2()->OK, Qt::LeftButton);
    }
    // Giving op and op2 their owner leaves the main window's own parts without windows of their
    // own: a face with its own window would no longer see the mouse moves over it.
    for (QWidget* part : f->findChildren<QWidget*>()) {
        if (!part->isWindow()) {
            EXPECT_FALSE(part->testAttribute(Qt::WA_NativeWindow))
                << part->objectName().toStdString();
        }
    }

    // The questions, each asked with the main window active.
    const store_index w = add_waypoint("OWNED", at(60, 60));
    pass();
    const Position w_at{waypoints.at(static_cast<size_t>(w)).lat,
                        waypoints.at(static_cast<size_t>(w)).lon};
    struct Case {
        const char* what;
        QWidget* owner;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"the panel's tracks box ticked with no track, the chooser cancelled", panel,
         [&] {
             track_points.clear();
             track_last = -1;
             modal_expect("selfil", [](QDialog& d) { d.reject(); });
             dialogs_expect_msg(id_no);
             QTest::mouseClick(panel->zeigen_t, Qt::LeftButton, {},
                               QPoint(6, panel->zeigen_t->height() / 2));
             panel->zeigen_t->SetValue(0);
         }},
        {"the panel's playback with no track", panel,
         [&] {
             track_points.clear();
             track_last = -1;
             panel->play->Click();
         }},
        {"the panel's number of best maps", panel,
         [&] {
             dialogs_expect_input("");
             panel->best_anz->trigger();
         }},
        {"a waypoint dragged on the map", z,
         [&] {
             float x = 0, y = 0;
             wayp_xy(w, x, y);
             dialogs_expect_msg(id_no);
             drag(Qt::LeftButton, px(x, y) + QPointF(1, 1), px(x + 15, y) + QPointF(1, 1));
         }},
        {"the map's waypoint menu: delete", z,
         [&] {
             hover_waypoint = w;
             dialogs_expect_msg(id_cancel);
             z->m_wayp[4]->trigger();
         }},
        {"asked naming no window", f,
         [] { msg_box("Overview?", mb_ok); }},
        {"the panel closed while a map is calibrated: the panel is gone", f,
         [&] {
             calibrating = -1;
             panel->schliess->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activate(f);
        dialogs_take_log();
        c.ask();
        EXPECT_EQ(dialogs_pending(), 0u);
        const std::vector<DialogQuestion> asked = dialogs_take_log();
        ASSERT_FALSE(asked.empty());
        for (const DialogQuestion& q : asked) EXPECT_EQ(q.owner, c.owner) << q.prompt;
    }
    // Every answer was No or Cancel: the waypoint is still there, where it was.
    ASSERT_EQ(wayp_last, w);
    EXPECT_EQ(waypoints.at(static_cast<size_t>(w)).lat, w_at.lat);
    EXPECT_EQ(waypoints.at(static_cast<size_t>(w)).lon, w_at.lon);
    dialogs_set_parent(nullptr);
}

}  // namespace
