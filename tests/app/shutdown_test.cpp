// The shutdown: save offers that can stop it, the settings written at exit, the window state
// written, the printer offers, the list emptied.
#include "app/shutdown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "app/Form1.h"
#include "app/layout.h"
#include "app/op.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "print/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "test_support.h"
#include "tracks/services.h"
#include "waypoints/wayp_store.h"

namespace {
// Puts the stores, the files and the other windows' state back as a fresh start has them.
void neighbours_reset() {
    waypoints.clear();
    wayp_last = -1;
    wayp_modified = 0;
    wayp_datei.clear();
    track_last = -1;
    track_modified = 0;
    track_datei.clear();
    printer_prop_list.clear();
    map_window_state = 0;
    map_window_loaded = 0;
    drawing_panel_open = 0;
    drawing_panel_loaded = 0;
    route_window_open = 0;
    route_window_loaded = 0;
}
// The same at the end of a test, whatever it left.
struct Neighbours {
    Neighbours() { neighbours_reset(); }
    ~Neighbours() { neighbours_reset(); }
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
    // The language file loads on the first text asked for and tells the windows by posted
    // events: let them arrive before the stores below are laid out by hand, or the shutdown's
    // modal run delivers them to a list that only this test's rows make up.
    res_text(30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    Neighbours state;
    int saves = 0;
    waypoints.resize(5);
    wayp_last = 4;
    wayp_modified = c.list_changed ? -1 : 0;
    wayp_datei = "/data/walks/tour.wp";
    track_last = 0;
    track_modified = c.track_changed ? -1 : 0;
    track_datei = "/data/walks/tour.t";
    // Saving runs the write operation of the file exchange, which says "OK" when it wrote.
    auto write = [&](const std::string&) {
        ++saves;
        if (c.save_works) op()->set_akt("OK");
    };
    OpFake wc("W_C", write), tc("T_C", write);
    form1()->Waypl2->ColumnsClear();
    form1()->Waypl2->ColumnAdd("Name");
    form1()->Waypl2->Add("I0", "TOUR");
    for (int a : c.answers) dialogs_expect_msg(a);

    bool ends = Form_QueryUnload_steps(form1());
    EXPECT_EQ(ends, c.ends);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), c.questions.size()) << (log.empty() ? std::string() : log[0].prompt);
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
    EXPECT_EQ(saves, static_cast<int>(std::count(c.answers.begin(), c.answers.end(), id_yes)));
    form1()->Waypl2->Clear();
    op2()->OK_Click();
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
    Neighbours state;
    printer_prop_list = "Laser\tPDF\t";
    QWidget routes, panel, map;
    route_window_loaded = -1;
    Routen_form = &routes;
    routes.showMinimized();  // minimised: its place is kept
    drawing_panel_loaded = -1;
    zeich_st_form = &panel;
    panel.setGeometry(100, 50, 300, 400);
    map_window_loaded = -1;
    zeich_form = &map;
    map.setGeometry(10, 20, 500, 700);
    profile_name = "Standard";
    ini_write(ini_path(), "Main", "pos_rou", std::string("1.0 2.0 3.0 4.0"));
    dialogs_expect_msg(id_no);
    dialogs_expect_msg(id_yes);
    modal_expect("printer_properties", [](QDialog& d) { d.accept(); });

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
    auto asked = dialogs_take_log();  // each printer whose properties were opened is offered
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].prompt, res_text(3818, "Laser"));
    EXPECT_EQ(asked[1].prompt, res_text(3818, "PDF"));
    EXPECT_TRUE(map.isVisible());  // the map window is shown before its place is taken
    std::string ini = ini_path();
    EXPECT_EQ(ini_get(ini, "Main", "pos_main"),
              pos_main_text(at.x() * 15, at.y() * 15, 0, 5640, 6060));
    EXPECT_EQ(ini_get(ini, "Main", "pos_mapc"), "1500.0 750.0");
    QRect mf = map.frameGeometry();  // the outer frame, as shown: its left, top, larger side
    EXPECT_EQ(ini_get(ini, "Main", "pos_map"),
              pos_key_text({mf.left() * 15.0, mf.top() * 15.0,
                            std::max(mf.width(), mf.height()) * 15.0}));
    EXPECT_EQ(ini_get(ini, "Main", "pos_rou"), "1.0 2.0 3.0 4.0");
    EXPECT_NE(read_all(ini).find("col_rou="), std::string::npos) << read_all(ini);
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
    Neighbours state;
    QWidget panel, routes;
    zeich_st_form = &panel;
    Routen_form = &routes;
    EXPECT_FALSE(Form_KeyUp_steps(117, 2));  // nothing open: nothing happens
    route_window_open = -1;
    EXPECT_FALSE(Form_KeyUp_steps(117, 0));  // F6 alone is the file-open shortcut
    EXPECT_FALSE(Form_KeyUp_steps(117, 3));  // Shift+Ctrl+F6
    EXPECT_TRUE(Form_KeyUp_steps(117, 2));   // the route window
    drawing_panel_open = -1;
    EXPECT_TRUE(Form_KeyUp_steps(117, 2));  // the drawing panel comes first
}

TEST(Shutdown, ClosingTheWindowAsksTheSameQuestionsAsExit) {
    Neighbours state;
    waypoints.resize(1);
    wayp_last = 0;
    wayp_modified = -1;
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
    // The list's state comes from the waypoint store itself.
    Neighbours state;
    waypoints.resize(1);
    waypoints[0].name = "TOUR";
    wayp_last = 0;
    wayp_modified = -1;
    dialogs_expect_msg(id_cancel);
    EXPECT_FALSE(Form_QueryUnload_steps(form1()));
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1030, res_text(1061)));  // no file: "untitled"
    EXPECT_EQ(ini_get(ini_path(), "Main", "pos_main"), "");
    wayp_modified = 0;  // unchanged: nothing asked
    EXPECT_TRUE(Form_QueryUnload_steps(form1()));
    EXPECT_TRUE(dialogs_take_log().empty());
    waypoints.clear();
    wayp_last = -1;
}

TEST(Layout, MinimisingHidesTheChildWindowsAndOp2RestoringShowsThem) {
    Neighbours state;
    QWidget map, panel, routes, closed_map;
    zeich_form = &map;
    map_window_state = 1;
    zeich_st_form = &panel;
    drawing_panel_open = -1;
    Routen_form = &routes;
    route_window_open = -1;
    auto visible = [&] {
        return std::vector<bool>{map.isVisible(), panel.isVisible(), routes.isVisible()};
    };
    const std::vector<bool> all{true, true, true}, none{false, false, false};
    Form1* f = form1();
    f->show();
    form1_design_record(f);
    for (QWidget* w : {&map, &panel, &routes}) w->show();
    op2()->show();
    f->setWindowState(Qt::WindowMinimized);
    do_events();
    EXPECT_FALSE(op2()->isVisible());
    EXPECT_EQ(visible(), none);
    f->setWindowState(Qt::WindowMaximized);  // neither hides nor shows them
    do_events();
    EXPECT_EQ(visible(), none);
    f->setWindowState(Qt::WindowNoState);
    do_events();
    EXPECT_EQ(visible(), all);
    // A window that is not open is not shown with the main window.
    f->setWindowState(Qt::WindowMinimized);
    do_events();
    route_window_open = 0;
    f->setWindowState(Qt::WindowNoState);
    do_events();
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, false}));
    f->hide();
    form1_design = DesignLayout();
    f->setMinimumSize(0, 0);
}

TEST(Shutdown, CtrlF6ReachesTheWindowFromAnyControl) {
    Neighbours state;
    QLineEdit panel;
    panel.show();
    zeich_st_form = &panel;
    drawing_panel_open = -1;
    Form1* f = form1();
    f->show();
    auto focus_titel = [f] {
        QApplication::setActiveWindow(f);
        f->wayp_titel->setFocus();
        do_events();
    };
    focus_titel();
    ASSERT_EQ(QApplication::focusWidget(), f->wayp_titel);
    QTest::keyClick(f->wayp_titel, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    do_events();
    EXPECT_EQ(QApplication::focusWidget(), f->wayp_titel);
    QTest::keyClick(f->wayp_titel, Qt::Key_F6, Qt::ControlModifier);
    do_events();
    EXPECT_EQ(QApplication::focusWidget(), &panel);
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
