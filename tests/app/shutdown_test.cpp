// The shutdown: save offers that can stop it, the settings written at exit, the window state
// written, the printer offers, the list emptied.
#include "app/shutdown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <algorithm>

#include "frame/Form1.h"
#include "app/frame_hooks.h"
#include "frame/lang.h"
#include "app/layout.h"
#include "frame/op.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/system.h"
#include "test_support.h"
#include "waypoints/wayp_store.h"

namespace {
// Installs hooks for one test and puts the defaults back afterwards.
class Hooks {
  public:
    Hooks() : saved_(frame_hooks()) {}
    ~Hooks() { frame_hooks() = saved_; }
    FrameHooks& h = frame_hooks();

  private:
    FrameHooks saved_;
};

struct SaveCase {
    const char* name;
    bool list_changed, track_changed;
    std::vector<int> answers;  // to the questions, in order
    bool save_works;
    bool ends;
    std::vector<int> questions;  // text numbers asked
};

class ShutdownSaveTest : public ::testing::TestWithParam<SaveCase> {};
}  // namespace

TEST_P(ShutdownSaveTest, OffersToSaveAndStopsWhereTheUserOrTheSaveSays) {
    const SaveCase& c = GetParam();
    Hooks hooks;
    int saves = 0;
    hooks.h.wayp_last = [] { return 4; };
    hooks.h.wayp_modified = [&] { return c.list_changed; };
    hooks.h.wayp_datei = [] { return std::string("/data/walks/tour.wp"); };
    hooks.h.wayp_save = [&] { return ++saves, c.save_works; };
    hooks.h.track_modified = [&] { return c.track_changed; };
    hooks.h.track_datei = [] { return std::string("/data/walks/tour.t"); };
    hooks.h.track_save = [&] { return ++saves, c.save_works; };
    form1()->Waypl2->ColumnsClear();
    form1()->Waypl2->ColumnAdd("Name");
    form1()->Waypl2->Add("I0", "TOUR");
    for (int a : c.answers) dialogs_expect_msg(a);

    bool ends = Form_QueryUnload_steps(form1());
    EXPECT_EQ(ends, c.ends);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), c.questions.size());
    for (size_t i = 0; i < log.size(); ++i) {
        int n = c.questions[i];
        std::string want = n == 1030   ? res_text(1030, "tour.wp")
                           : n == 1060 ? res_text(1060, "tour.t")
                                       : res_text(n);
        EXPECT_EQ(log[i].prompt, want);
    }
    // Settings are written only by a shutdown that goes through.
    EXPECT_EQ(!ini_get(ini_path(), "Main", "pos_main").empty(), c.ends);
    EXPECT_EQ(form1()->Waypl2->Count(), c.ends ? 0 : 1);  // "CLE" empties the list view
    form1()->Waypl2->Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Frame, ShutdownSaveTest,
    ::testing::Values(
        SaveCase{"Unchanged", false, false, {}, true, true, {}},
        SaveCase{"ListCancel", true, false, {id_cancel}, true, false, {1030}},
        SaveCase{"ListNo", true, false, {id_no}, true, true, {1030}},
        SaveCase{"ListYesSaved", true, false, {id_yes}, true, true, {1030}},
        SaveCase{"ListYesNotSaved", true, false, {id_yes}, false, false, {1030, 1050}},
        SaveCase{"TrackCancel", false, true, {id_cancel}, true, false, {1060}},
        SaveCase{"TrackYesNotSaved", false, true, {id_yes}, false, false, {1060, 1070}},
        SaveCase{"BothNo", true, true, {id_no, id_no}, true, true, {1030, 1060}}),
    [](const ::testing::TestParamInfo<SaveCase>& i) { return std::string(i.param.name); });

TEST(Shutdown, WritesTheWindowPlacesAndOffersPrinters) {
    Hooks hooks;
    std::vector<std::string> shown;
    hooks.h.printer_prop_list = [] { return std::string("Laser\tPDF\t"); };
    hooks.h.printer_properties = [&](const std::string& n) { shown.push_back(n); };
    hooks.h.route_window_loaded = [] { return true; };
    hooks.h.route_window_normal = [] { return false; };  // minimised: its place is kept
    hooks.h.route_column_widths = [] { return std::vector<double>{1500, 900}; };
    hooks.h.drawing_panel_rect = [] { return std::optional<QRect>(QRect(100, 50, 300, 400)); };
    hooks.h.map_window_restore_rect = [] { return std::optional<QRect>(QRect(10, 20, 500, 700)); };
    profile_name = "Standard";
    ini_write(ini_path(), "Main", "pos_rou", std::string("1.0 2.0 3.0 4.0"));
    dialogs_expect_msg(id_no);
    dialogs_expect_msg(id_yes);

    Form1* f = form1();
    f->setGeometry(80, 60, 404, 376);
    // The sort combo shows text 1090: the sort index is written as 0.
    for (ComboBox* c : {f->sort, f->posform, f->Datum}) {
        c->Clear();
        for (const char* t : {"a", "b", "c", "d"}) c->AddItem(t);
    }
    f->sort->AddItem(res_text(1090));
    f->sort->SetListIndex(4);
    f->posform->SetListIndex(3);
    f->Datum->SetListIndex(2);
    // The place written is the outer frame's (80, 60 until the window has a frame).
    QPoint at = f->pos();
    ASSERT_TRUE(Form_QueryUnload_steps(f));
    EXPECT_EQ(shown, std::vector<std::string>{"PDF"});
    std::string ini = ini_path();
    EXPECT_EQ(ini_get(ini, "Main", "pos_main"),
              pos_main_text(at.x() * 15, at.y() * 15, 0, 5640, 6060));
    EXPECT_EQ(ini_get(ini, "Main", "pos_mapc"), "1500.0 750.0");
    EXPECT_EQ(ini_get(ini, "Main", "pos_map"), "150.0 300.0 10500.0");
    EXPECT_EQ(ini_get(ini, "Main", "pos_rou"), "1.0 2.0 3.0 4.0");
    EXPECT_NE(read_all(ini).find("col_rou=1500.0 900.0 "), std::string::npos) << read_all(ini);
    EXPECT_NE(read_all(ini).find("Opt= 0 3 2"), std::string::npos) << read_all(ini);
    f->sort->SetListIndex(1);
    dialogs_expect_msg(id_no);
    dialogs_expect_msg(id_no);
    ASSERT_TRUE(Form_QueryUnload_steps(f));
    EXPECT_NE(read_all(ini).find("Opt= 1 3 2"), std::string::npos) << read_all(ini);
    for (ComboBox* c : {f->sort, f->posform, f->Datum}) c->Clear();
    profile_name.clear();
}

TEST(Shutdown, CtrlF6OnlyWithCtrlAndAWindowOpen) {
    Hooks hooks;
    int focused = 0;
    hooks.h.child_window_focus = [&] { return ++focused, false; };
    EXPECT_FALSE(Form_KeyUp_steps(117, 2));  // nothing open: nothing happens
    EXPECT_EQ(focused, 1);
    EXPECT_FALSE(Form_KeyUp_steps(117, 0));  // F6 alone is the file-open shortcut
    EXPECT_FALSE(Form_KeyUp_steps(117, 3));  // Shift+Ctrl+F6
    EXPECT_EQ(focused, 1);
    hooks.h.child_window_focus = [] { return true; };
    EXPECT_TRUE(Form_KeyUp_steps(117, 2));
}

TEST(Shutdown, ClosingTheWindowAsksTheSameQuestionsAsExit) {
    Hooks hooks;
    hooks.h.wayp_last = [] { return 0; };
    hooks.h.wayp_modified = [] { return true; };
    Form1* f = form1();
    f->show();
    dialogs_expect_msg(id_cancel);
    EXPECT_FALSE(f->close());  // the window's close button: cancelled, the program runs on
    EXPECT_TRUE(f->isVisible());
    dialogs_expect_msg(id_cancel);
    f->Ende->trigger();  // File / Exit
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(dialogs_take_log().size(), 2u);
    EXPECT_EQ(ini_get(ini_path(), "Main", "pos_main"), "");
    f->hide();
}

TEST(Shutdown, AChangedWaypointListInTheStoreIsOfferedForSaving) {
    // No hooks installed: the list's state comes from the waypoint store itself.
    waypoints.resize(1);
    waypoints[0].name = "TOUR";
    wayp_last = 0;
    wayp_modified = -1;
    dialogs_expect_msg(id_cancel);
    EXPECT_FALSE(Form_QueryUnload_steps(form1()));
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1030, ""));
    EXPECT_EQ(ini_get(ini_path(), "Main", "pos_main"), "");
    wayp_modified = 0;  // unchanged: nothing asked
    EXPECT_TRUE(Form_QueryUnload_steps(form1()));
    EXPECT_TRUE(dialogs_take_log().empty());
    waypoints.clear();
    wayp_last = -1;
}

TEST(Layout, MinimisingHidesTheChildWindowsAndOp2RestoringShowsThem) {
    Hooks hooks;
    std::vector<bool> shown;
    hooks.h.child_windows_show = [&](bool show) { shown.push_back(show); };
    Form1* f = form1();
    f->show();
    form1_design_record(f);
    op2()->show();
    shown.clear();
    f->setWindowState(Qt::WindowMinimized);
    do_events();
    EXPECT_FALSE(op2()->isVisible());
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown.back());
    shown.clear();
    f->setWindowState(Qt::WindowMaximized);  // neither hides nor shows them
    do_events();
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), true) == shown.end());
    f->setWindowState(Qt::WindowNoState);
    do_events();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back());
    f->hide();
    form1_design = DesignLayout();
    f->setMinimumSize(0, 0);
}

TEST(Shutdown, CtrlF6ReachesTheWindowFromAnyControl) {
    Hooks hooks;
    int focused = 0;
    hooks.h.child_window_focus = [&] { return ++focused, true; };
    Form1* f = form1();
    f->show();
    QApplication::setActiveWindow(f);
    f->wayp_titel->setFocus();
    do_events();
    ASSERT_EQ(QApplication::focusWidget(), f->wayp_titel);
    QTest::keyClick(f->wayp_titel, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(focused, 1);
    QTest::keyClick(f->wayp_titel, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focused, 1);
    f->hide();
}

TEST(Shutdown, WindowStateWrittenWithTheNormalBounds) {
    struct Case {
        Qt::WindowState state;
        const char* written;  // the state and the size after the place
    };
    const Case cases[] = {{Qt::WindowNoState, " 0,5640.0 6060.0"},
                          {Qt::WindowMinimized, " 0,5640.0 6060.0"},
                          {Qt::WindowMaximized, " 2,5640.0 6060.0"}};
    Form1* f = form1();
    QRect before = f->geometry();
    for (const Case& c : cases) {
        f->setWindowState(Qt::WindowNoState);
        f->setGeometry(80, 60, 404, 376);
        f->show();
        do_events();
        f->setWindowState(c.state);
        do_events();
        ASSERT_TRUE(Form_QueryUnload_steps(f));
        std::string pos = ini_get(ini_path(), "Main", "pos_main");
        EXPECT_NE(pos.find(c.written), std::string::npos) << c.state << ": " << pos;
        EXPECT_FALSE(f->isMinimized());  // a minimised window is set to normal
    }
    f->setWindowState(Qt::WindowNoState);
    do_events();
    f->setGeometry(before);
    do_events();
    f->hide();
}
