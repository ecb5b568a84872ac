// The delayed window raise: later mouse moves and cancels arrive inside the running wait.
// A call meant to come during a wait is queued with a zero timer: the wait's first pass of events
// runs it, however busy the machine is. Times are checked only where lateness cannot break them.
#include "frame/fenster_vor.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/Form1.h"
#include "app/Form1_list.h"
#include "app/op.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "waypoints/list_commands.h"

namespace {
// The windows raised, in order, with mono_ms at each raise; and what a raise does besides.
std::vector<std::pair<QWidget*, int64_t>> raised;
std::function<void(QWidget*)> on_raise;
void record_raise(QWidget* w) {
    w->raise();
    raised.emplace_back(w, mono_ms());
    if (on_raise) on_raise(w);
}

class FensterVor : public ::testing::Test {
  protected:
    QWidget a, b, map, panel;

    void SetUp() override {
        raise_state = RaiseState{};
        raised.clear();
        on_raise = nullptr;
        zeich_form = &map;
        zeich_st_form = &panel;
        cursor_x = -1;
        window_bring_to_front = record_raise;
        for (QWidget* w : {&a, &b, &map, &panel}) w->show();
    }
    void TearDown() override {
        raise_state = RaiseState{};
        on_raise = nullptr;
    }
    std::vector<QWidget*> raised_windows() const {
        std::vector<QWidget*> r;
        for (const auto& x : raised) r.push_back(x.first);
        return r;
    }
};
}  // namespace

TEST_F(FensterVor, RaisesOnceAfterTheDelayAndARepeatedCallChangesNothing) {
    last_op_kind = 3;
    bool inner_done = false;
    double end_before = -1, end_after = -1;
    QTimer::singleShot(0, [&] {
        end_before = *raise_state.end;
        fenster_vor(&a, 0.4);  // the mouse moves on over the same window
        end_after = *raise_state.end;
        inner_done = raised.empty();
    });
    int64_t t0 = mono_ms();
    fenster_vor(&a, 0.4);
    EXPECT_EQ(last_op_kind, 0);
    EXPECT_TRUE(inner_done);  // the later call returned at once, inside the wait
    EXPECT_GT(end_before, 0);
    EXPECT_EQ(end_after, end_before);  // and kept the running wait's end time
    ASSERT_EQ(raised_windows(), std::vector<QWidget*>{&a});
    EXPECT_GE(raised[0].second - t0, 390);
    EXPECT_EQ(*raise_state.end, 0);
    EXPECT_EQ(raise_state.target, &a);

    // Done: moving over the same window again raises nothing until another window's call.
    fenster_vor(&a, 0.4);
    EXPECT_EQ(raised.size(), 1u);
    fenster_vor(&b, 0.05);
    fenster_vor(&a, 0.05);
    EXPECT_EQ(raised_windows(), (std::vector<QWidget*>{&a, &b, &a}));
}

TEST_F(FensterVor, ACancelDuringTheWaitRaisesNothing) {
    QTimer::singleShot(0, [] { fenster_vor(0, 0.5); });
    fenster_vor(&a, 0.3);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(*raise_state.end, 0);
    EXPECT_EQ(raise_state.target, nullptr);
    // The cleared target lets the same window be asked for again.
    fenster_vor(&a, 0.05);
    EXPECT_EQ(raised_windows(), std::vector<QWidget*>{&a});

    // A window closed and deleted while its raise waits is not raised.
    raised.clear();
    auto* gone = new QWidget;
    gone->show();
    QTimer::singleShot(0, [gone] { delete gone; });
    fenster_vor(gone, 0.2);
    EXPECT_TRUE(raised.empty());
}

TEST_F(FensterVor, AnotherWindowTakesOverTheRunningWait) {
    int64_t asked_b = 0;
    bool inner_returned_first = false;
    QTimer::singleShot(0, [&] {
        fenster_vor(&b, 0.3);
        asked_b = mono_ms();
        inner_returned_first = raised.empty();
    });
    fenster_vor(&a, 0.2);
    EXPECT_TRUE(inner_returned_first);
    ASSERT_EQ(raised_windows(), std::vector<QWidget*>{&b});
    EXPECT_GE(raised[0].second - asked_b, 290);  // the end time started again with b's call
}

TEST_F(FensterVor, MapWindowThenPanelWhichWaitsWhileTheMapIsInUse) {
    int64_t released = 0;
    on_raise = [&](QWidget* w) {
        if (w == &map) {
            cursor_x = 120;  // a mouse-down on the map right after it came up, held for 1 s
            QTimer::singleShot(1000, [&] {
                cursor_x = -1;
                released = mono_ms();
            });
        }
    };
    last_op_kind = 3;
    fenster_vor(1, 0.1);
    EXPECT_EQ(last_op_kind, 0);
    ASSERT_EQ(raised_windows(), (std::vector<QWidget*>{&map, &panel}));
    ASSERT_GT(released, 0);
    // 1.5 s from the last pass still in use (that pass lies a moment before the release); timed
    // from the map's raise it would come 0.5 s after the release.
    EXPECT_GE(raised[1].second - released, 1000);
    EXPECT_EQ(raise_state.phase, 2);

    // Any other number only cancels.
    raised.clear();
    QTimer::singleShot(0, [] { fenster_vor(7, 0.5); });
    fenster_vor(1, 0.2);
    EXPECT_TRUE(raised.empty());
}

// While the raise waits, the program sleeps: the wait wakes for the events that change it and at
// its end, not every few milliseconds, also while the map is in use for as long as that lasts.
TEST_F(FensterVor, TheWaitSleepsAlsoWhileTheMapIsInUse) {
    auto* d = QAbstractEventDispatcher::instance();
    int wakes = 0;
    const auto c1 = QObject::connect(d, &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    const auto c2 = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [&] { ++wakes; });
    int64_t released = 0;
    on_raise = [&](QWidget* w) {
        if (w != &map) return;
        cursor_x = 120;  // the map is in use for 0.8 s after it came up
        QTimer::singleShot(800, [&] {
            cursor_x = -1;
            released = mono_ms();
        });
    };
    fenster_vor(1, 0.3);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    ASSERT_EQ(raised_windows(), (std::vector<QWidget*>{&map, &panel}));
    ASSERT_GT(released, 0);
    EXPECT_GE(raised[1].second - released, 1490);  // 1.5 s once the map was left alone
    // 2.6 s of waiting in all: a wait that looked every 10 ms woke some 260 times.
    EXPECT_LE(wakes, 30) << "the event loop woke " << wakes << " times";
}

// The main window's face asks for its own raise when the option says so, and cancels a pending
// raise of another window under the option "1".
TEST_F(FensterVor, MainWindowMouseMoveAsksForItsRaise) {
    // The mouse goes to the top window under it: the other windows step aside.
    for (QWidget* w : {&a, &b, &map, &panel}) w->hide();
    wdialog_install();
    Form1* f = form1();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const int16_t saved_mode = window_raise_mode;
    QPoint face(tw_to_px(100), tw_to_px(5300));
    QTest::mouseMove(f->client, face + QPoint(2, 0));
    window_raise_mode = 2;
    last_op_kind = 0;
    raised.clear();
    QTest::mouseMove(f->client, face);
    EXPECT_EQ(raised_windows(), std::vector<QWidget*>{f});

    // Under "1" a move over the main window cancels the raise another window asked for.
    window_raise_mode = 1;
    raised.clear();
    QTimer::singleShot(0, [&] { QTest::mouseMove(f->client, face + QPoint(2, 0)); });
    fenster_vor(&a, 0.3);
    EXPECT_TRUE(raised.empty());

    // After a waypoint operation the main window ignores the mouse until another window's move.
    window_raise_mode = 2;
    last_op_kind = 1;
    QTest::mouseMove(f->client, face);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(last_op_kind, 1);
    window_raise_mode = saved_mode;
    f->hide();
}
