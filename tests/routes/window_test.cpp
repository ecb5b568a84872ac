// The route window as a user meets it: opened from the main window, its table of legs, the note
// under it, the route menu, and the window's frame.
#include <QLabel>

#include "platform/helpers.h"

#include "routes_fixture.h"
#include "test_support.h"

namespace {

class RouteWindow : public RoutesTest {};

TEST_F(RouteWindow, OpensFromTheMainWindowWithANewRouteAndItsFinalRow) {
    Routen& w = open_window();
    EXPECT_EQ(route_window_open, -1);
    EXPECT_TRUE(form1()->R_W_einfueg->isVisible());
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(trim_blanks(routes[0].name), res_text(1700));
    ASSERT_EQ(table()->Count(), 1);
    EXPECT_EQ(cell(0, 1), res_text(1700));
    EXPECT_EQ(w.vonbis[0]->Caption(), "");
    EXPECT_EQ(w.foot->Caption(), "");
    EXPECT_EQ(w.Rahmen1->Caption(), res_text(2651, "01"));
    EXPECT_FALSE(w.next[0]->isEnabled());
    EXPECT_FALSE(w.next[1]->isEnabled());
    // The close button hides it and tidies the routes: the new route has a name, so it stays,
    // and the tidying says so.
    QTest::mouseClick(w.schliess, Qt::LeftButton);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1750));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(route_window_open, 0);
    EXPECT_FALSE(form1()->R_W_einfueg->isVisible());
    EXPECT_EQ(route_last, 0);
}

// Legs from the table's rows: course, leg and total distance, speed, leg and total time.
TEST_F(RouteWindow, TableShowsLegsSpeedsAndTimes) {
    line_of("ABCD");
    route("WALK", "A$B$C$D$", "$5.00$$4.00$", "$$-2$", "$left$$");
    Routen& w = open_window();
    ASSERT_EQ(table()->Count(), 5);
    struct Row {
        int row;
        std::vector<std::string> cells;  // columns 1..10
    };
    const Row rows[] = {
        {0, {"01", "A", " ", " ", " ", " ", " ", " ", " ", " "}},
        {1, {"02", "B", " ", "90", "1.00", "1.00", "5.0", "    0:12", "    0:12", "left"}},
        // No speed: no speed, no times, and the total time ends here.
        {2, {"03", "C", " ", "88", "1.00", "2.00", " ", " ", " ", " "}},
        {3, {"04", "D", " ", "90", "1.00", "3.00", "4.0", " ", " ", " "}},
        {4, {"", res_text(1700), " ", " ", " ", " ", " ", " ", " ", " "}},
    };
    for (const Row& r : rows)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(cell(r.row, c), r.cells[static_cast<size_t>(c)]) << r.row << "," << c;
    EXPECT_EQ(w.vonbis[0]->Caption(), "A");
    EXPECT_EQ(w.vonbis[1]->Caption(), "D");
    EXPECT_EQ(table()->ColumnText(4), "+km");
    EXPECT_EQ(table()->ColumnText(6), "km/h");
    // The window opens on the final row, marked, with the arrow beside it.
    EXPECT_EQ(route_point_current, 4);
    EXPECT_EQ(marked_rows(), std::vector<int>{4});
}

TEST_F(RouteWindow, OneKilometreAtFourKilometresAnHourTakesFifteenMinutes) {
    line_of("AB");
    route("R", "A$B$", "$4.00$");
    open_window();
    EXPECT_EQ(cell(1, 4), "1.00");
    EXPECT_EQ(cell(1, 5), "1.00");
    EXPECT_EQ(cell(1, 6), "4.0");
    EXPECT_EQ(cell(1, 7), dauer_text(900));
    EXPECT_EQ(cell(1, 8), dauer_text(900));
}

// The note under the table, in its order of precedence.
TEST_F(RouteWindow, NoteTellsClosedRepeatedAndCrossingRoutes) {
    // A square of waypoints: A(0,0) B(0,1) C(1,1) D(1,0); A-C and B-D are its diagonals.
    wpt("A", 0, 0);
    wpt("B", 0, 0.01);
    wpt("C", 0.01, 0.01);
    wpt("D", 0.01, 0);
    wpt("E", 0.005, 0.02, 100);
    struct Case {
        const char* points;
        const char* note;  // "closed", "repeated A", "crossing", ""
    };
    const Case cases[] = {
        {"A$B$C$A$", "closed"},         // the repetition of A does not show
        {"A$B$A$C$", "repeated A"},     //
        {"A$C$B$D$", "crossing"},       // A-C crosses B-D
        {"A$C$B$D$A$B$", "repeated"},  // a repeat wins over a crossing
        {"A$B$C$D$", ""},
    };
    for (const Case& c : cases) {
        route_store_reset();
        route("R", c.points);
        Routen& w = open_window();
        const std::string note = w.foot->Caption(), want = c.note;
        if (want == "closed")
            EXPECT_EQ(note.rfind(res_text(1670, "").substr(0, 8), 0), 0u) << note;
        else if (want == "repeated A")
            EXPECT_EQ(note, res_text(1690, " A"));
        else if (want == "repeated")
            EXPECT_EQ(note.rfind(res_text(1690, "").substr(0, 8), 0), 0u) << note;
        else if (want == "crossing")
            EXPECT_EQ(note, res_text(1680));
        else
            EXPECT_EQ(note, "");
        EXPECT_EQ(ctl_back_color(w.foot) == 0x00FFFF, !want.empty()) << c.points;
        route_schliessen();
    }
}

TEST_F(RouteWindow, ClimbLineOnlyWhenTheFirstPointHasAnAltitude) {
    wpt("A", 0, 0, 100);
    wpt("B", 0, 0.01, 250);
    wpt("C", 0, 0.02, 180);
    wpt("N", 0, 0.03);
    route("R", "A$B$C$");
    Routen& w = open_window();
    EXPECT_EQ(w.foot->Caption(), res_text(2345) + ": 100 ... 250 m (+150 -70)");
    route_schliessen();
    routes[0].points = "N$B$C$";
    open_window();
    EXPECT_EQ(Routen_get().foot->Caption(), "");
}

TEST_F(RouteWindow, MissingWaypointStopsTheTableWithAMessage) {
    line_of("AB");
    route("R", "A$X$B$");
    dialogs_expect_msg(id_ok);
    open_window();
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(1640, "1", "X"));
    EXPECT_EQ(table()->Count(), 1);
}

TEST_F(RouteWindow, FinalRowShowsThePresetAndTheReceiverLimit) {
    line_of("ABC");
    route("R", "A$B$", "$$12.00$", "", "$$go on$");
    open_window();
    EXPECT_EQ(cell(2, 6), "12.0");
    EXPECT_EQ(cell(2, 9), "go on");
    route_schliessen();
    limit_route_points = 2;
    open_window();
    EXPECT_EQ(cell(2, 1), res_text(1710));
    route_schliessen();
    routes[0].points = "A$B$C$A$B$";
    open_window();
    EXPECT_EQ(cell(5, 1), res_text(1720, "3"));
}

TEST_F(RouteWindow, LooksWholeInEnglishAndGerman) {
    line_of("ABC");
    route("SHOP", "A$B$C$", "$4.00$5.00$");
    for (int lang : {0, 1}) {
        lang_index = static_cast<int16_t>(lang);
        Routen& w = open_window();
        lang_set_form(&w);
        Route_set_W_Liste(-1);
        EXPECT_EQ(ui_fit_faults(&w), std::vector<std::string>{}) << lang;
        ui_shot(&w, lang ? "routen_de" : "routen_en");
        route_schliessen();
    }
}

}  // namespace
