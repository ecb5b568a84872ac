// A new route along the marked track range: the greedy placement, reused waypoints, leg speeds,
// the split of a long route, and what a refusal or a cancel leaves behind.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "../waypoints/forwarding_rows.h"
#include "app/op.h"
#include "frame/op_state.h"
#include "live_fixture.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "render/zeich_st_link.h"
#include "routes/T_to_R.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

// A click on the round button of an option (a click beside its caption does not count).
void click_option(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// Every test starts with no waypoints, routes or list rows and with TR-001 as the next free name,
// so the indexes and names expected below can be written as fixed values.
class RouteFromTrack : public LiveTest {
  protected:
    void SetUp() override {
        LiveTest::SetUp();
        T_to_R_forms_reset();
        wayp_store_reset();
        route_store_reset();
        wayp_rows().clear();
        wayp_new_name = "TR-001";
    }
    void TearDown() override { T_to_R_forms_reset(); }
    // The text holds the largest distance in km, a blank and the route name. A leading W asks for
    // existing waypoints to be reused, so "W0.1 R" means reuse, 100 m, route R.
    static void run(const std::string& params) {
        std::string p = params;
        T_to_R(p);
    }
    // Each entry ends with '$', so "$36.00$" gives an empty entry and "36.00". The list is taken
    // by value because feld_next cuts the entry it returns off the front; the loop relies on that
    // to end, and the caller's string stays whole.
    static std::vector<std::string> entries(std::string list) {
        std::vector<std::string> r;
        while (!list.empty()) r.push_back(feld_next(list, '$'));
        return r;
    }
    // Keeps the three views of the waypoints in step: wayp_last is the index of the last record
    // (-1 when there is none), the name index is dropped because it no longer fits the store, and
    // the list gets its row. The tests then select that row by a key such as "I0" for index 0.
    static store_index add_waypoint(const std::string& name, const TrackPoint& at) {
        WaypointRecord w;
        w.name = name;
        w.lat = at.lat;
        w.lon = at.lon;
        waypoints.push_back(w);
        ++wayp_last;
        wayp_index_invalidate();
        wayp_list_row(wayp_last, 0);
        return wayp_last;
    }
    // The one route there was before the run, named OLD and current.
    static void old_route(const std::string& points) {
        routes.clear();
        route_ensure(0);
        routes[0].name = route_name16("OLD");
        routes[0].points = points;
        route_last = 0;
        route_current = 0;
    }
    // A zig-zag whose every point must become a route point at a distance of 50 m.
    static void zigzag(int32_t n) {
        // Leaving out a point shows at once: the line from (0, 0) to (200, 0) passes the point
        // (100, 200) at 200 m, four times the 50 m allowed. So n track points give n route points.
        for (int32_t i = 0; i < n; ++i) track_append(tp_at(100.0 * i, (i % 2) * 200.0));
    }
};

TEST_F(RouteFromTrack, AStraightTrackGivesTwoPoints) {
    for (int i = 0; i <= 10; ++i) track_append(tp_at(100.0 * i, 0, 1000 + 10 * i));
    mark(0, 10);
    run("0.15 TR-1");
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("TR-1"));
    EXPECT_EQ(entries(routes[0].points), (std::vector<std::string>{"TR-001", "TR-002"}));
    // 1 km in 100 s: 36 km/h on the arriving leg; the first point has none.
    EXPECT_EQ(entries(routes[0].speeds), (std::vector<std::string>{"", "36.00"}));
    // The corrections need an entry for each point even when no value is given, so that the lists
    // stay parallel.
    EXPECT_EQ(feld_anz(routes[0].corrections, '$'), 2);
    // An index, not a count: 1 stands for two waypoints.
    ASSERT_EQ(wayp_last, 1);
    EXPECT_EQ(waypoints[0].lat, track_points[0].lat);
    EXPECT_EQ(waypoints[1].lon, track_points[10].lon);
    // The waypoint takes over the time of its track point: 1000 + 10 * 10.
    EXPECT_EQ(waypoints[1].time, 1100);
    EXPECT_EQ(from_q(op2()->anz->text()), "2 route points");
    EXPECT_EQ(wayp_new_name, "TR-002");
}

// The corner is point 10 at (1000, 0). The line from the start to point 11 at (1000, 100) passes
// it at about 99.5 m, within the 150 m allowed; the line to point 12 would pass it at about 196 m.
// So point 11 is the furthest that can be reached in one leg, and the rest is straight.
TEST_F(RouteFromTrack, AnLShapedTrackTurnsAtTheFirstPointAfterTheCorner) {
    for (int i = 0; i <= 10; ++i) track_append(tp_at(100.0 * i, 0));
    for (int i = 1; i <= 10; ++i) track_append(tp_at(1000, 100.0 * i));
    mark(0, 20);
    run("0.15 L");
    ASSERT_EQ(route_last, 0);
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(waypoints[1].lat, track_points[11].lat);
    EXPECT_EQ(waypoints[1].lon, track_points[11].lon);
    EXPECT_EQ(waypoints[2].lat, track_points[20].lat);
}

TEST_F(RouteFromTrack, ANearbyWaypointIsUsedAndAFarOneIsNot) {
    for (int i = 0; i <= 10; ++i) track_append(tp_at(100.0 * i, 0));
    // With 100 m allowed, NEAR lies 50 m from the first track point and can stand in for it, while
    // FAR is 150 m from the nearest part of the track.
    add_waypoint("NEAR", tp_at(0, 50));
    add_waypoint("FAR", tp_at(500, 150));
    mark(0, 10);
    run("W0.1 R");
    ASSERT_EQ(route_last, 0);
    std::vector<std::string> pts = entries(routes[0].points);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.front(), "NEAR");
    for (const std::string& p : pts) EXPECT_NE(p, "FAR");
    // Indexes 0 and 1 are NEAR and FAR, so 2 is the first waypoint the run added.
    EXPECT_EQ(waypoints[2].name, "TR-001");  // the first one made
}

TEST_F(RouteFromTrack, ATwoPointRangeGivesTwoPointsWhateverTheDistance) {
    for (const char* d : {"0", "0.001", "50"}) {
        // SetUp runs once for the whole test, so each distance has to clear the stores and the
        // next name itself.
        route_store_reset();
        wayp_store_reset();
        wayp_rows().clear();
        wayp_new_name = "TR-001";
        track_store_reset();
        track_append(tp_at(0, 0));
        track_append(tp_at(300, 400));
        // Lies outside the marked range 0 to 1 and must not get into the route.
        track_append(tp_at(900, 400));
        mark(0, 1);
        run(std::string(d) + " R");
        ASSERT_EQ(route_last, 0) << d;
        EXPECT_EQ(entries(routes[0].points).size(), 2u) << d;
    }
}

// Neighbouring parts share one point, so the sizes add up to the points plus the parts less one:
// 59 + 1 = 30 + 30, and 60 + 2 = 30 + 30 + 2.
struct SplitCase {
    const char* name;
    int32_t points;
    std::vector<size_t> sizes;
};

class Split : public RouteFromTrack, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(Split, LongRoutesSplitIntoPartsThatShareTheirEnds) {
    const SplitCase& c = GetParam();
    zigzag(c.points);
    mark(0, c.points - 1);
    std::string anw, split_caption;
    // The answer has to be lined up before run(), because the dialog opens and closes inside that
    // call. The captions are copied out while it is open and compared afterwards.
    modal_expect<class T_to_R2>(
        [&](class T_to_R2& d) {
            anw = d.anw->Caption();
            split_caption = d.akt[1]->Caption();
            click_option(d.akt[1]);
        },
        "OK");
    run("0.05 TR-7");
    EXPECT_EQ(anw, "The route has " + std::to_string(c.points) +
                       " points, but a Garmin receiver holds only 30 points per route.");
    EXPECT_EQ(split_caption, "Split it into " + std::to_string(c.sizes.size()) + " routes.");
    ASSERT_EQ(route_last + 1, static_cast<store_index>(c.sizes.size()));
    for (size_t k = 0; k < c.sizes.size(); ++k) {
        std::vector<std::string> pts = entries(routes[k].points);
        EXPECT_EQ(pts.size(), c.sizes[k]) << k;
        EXPECT_EQ(entries(routes[k].speeds).size(), c.sizes[k]) << k;
        EXPECT_EQ(routes[k].colour, routes[0].colour);
        // Part names count from 1, so the route at index 1 is "TR-7-2".
        if (k > 0) {
            EXPECT_EQ(pts.front(), entries(routes[k - 1].points).back());
            EXPECT_EQ(trim_blanks(routes[k].name), "TR-7-" + std::to_string(k + 1));
        }
    }
    // A shared end is one waypoint named in two routes: 59 points make 59 waypoints although the
    // two routes list 60 entries.
    EXPECT_EQ(wayp_last + 1, c.points);
}

INSTANTIATE_TEST_SUITE_P(Table, Split,
                         ::testing::Values(SplitCase{"FiftyNine", 59, {30, 30}},
                                           SplitCase{"Sixty", 60, {30, 30, 2}}),
                         [](const ::testing::TestParamInfo<SplitCase>& i) {
                             // GoogleTest builds the test name from this text, which must be
                             // unique and free of blanks and punctuation.
                             return std::string(i.param.name);
                         });

// Exactly at the limit. No dialog answer is lined up here, since the question belongs to 31 points
// and more.
TEST_F(RouteFromTrack, ThirtyPointsAreCompleteWithoutAQuestion) {
    zigzag(30);
    mark(0, 29);
    run("0.05 R");
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(entries(routes[0].points).size(), 30u);
}

// One point over the limit brings up the question. By then waypoints have been made, so discarding
// must remove them and also set the next free name back to TR-001.
TEST_F(RouteFromTrack, DiscardLeavesNothingAndSaysCancelled) {
    zigzag(31);
    mark(0, 30);
    modal_expect<class T_to_R2>([](class T_to_R2& d) { click_option(d.akt[3]); }, "OK");
    run("0.05 R");
    EXPECT_EQ(route_last, -1);
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(from_q(op2()->anz->text()), "Cancelled");
    EXPECT_EQ(wayp_new_name, "TR-001");
}

TEST_F(RouteFromTrack, ALargerDistanceBuildsTheRouteAgainWithFewerPoints) {
    // A gentle zig-zag: 45 route points at 5 m, far fewer at the larger distances.
    for (int32_t i = 0; i < 45; ++i) track_append(tp_at(100.0 * i, (i % 2) * 30.0));
    // 45 points are over the limit of 30, since each point left out would lie 30 m off the line,
    // against the 5 m allowed.
    mark(0, 44);
    modal_expect<class T_to_R2>([](class T_to_R2& d) { click_option(d.akt[2]); }, "OK");
    dialogs_expect_msg(id_ok);
    run("0.005 R");
    std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    // rfind with position 0 tests only how the text begins; the distance the run settled on is
    // left open.
    EXPECT_EQ(q[0].prompt.rfind("The route was made with a distance of ", 0), 0u) << q[0].prompt;
    ASSERT_EQ(route_last, 0);
    std::vector<std::string> pts = entries(routes[0].points);
    EXPECT_LE(pts.size(), 30u);
    // Equal counts show that the waypoints of the first, too long attempt were removed before the
    // second.
    EXPECT_EQ(wayp_last + 1, static_cast<store_index>(pts.size()));
}

// One refused call: the marked range, the parameter text, the limit on points per route during the
// run, and how the message must begin.
struct Refusal {
    const char* name;
    int32_t from, to;
    const char* params;
    int16_t limit;
    const char* message_start;
};

class Refused : public RouteFromTrack, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, WithAClearMessageAndNothingChanged) {
    const Refusal& c = GetParam();
    for (int i = 0; i <= 10; ++i) track_append(tp_at(100.0 * i, 0));
    add_waypoint("KEEP", tp_at(0, 10));
    // A selected row is part of what must survive: a refusal may not clear the user's selection.
    wayp_rows().select_key("I0", true);
    mark(c.from, c.to);
    limit_route_points = c.limit;
    dialogs_expect_msg(id_ok);
    run(c.params);
    std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt.rfind(c.message_start, 0), 0u) << q[0].prompt;
    EXPECT_EQ(route_last, -1);
    EXPECT_EQ(wayp_last, 0);
    EXPECT_TRUE(wayp_rows().selected(0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(Refusal{"NoRange", -1, -1, "0.5 R", 30, "No track range is marked"},
                      Refusal{"Reversed", 8, 3, "0.5 R", 30, "No track range is marked"},
                      Refusal{"NegativeDistance", 0, 10, "-0.5 R", 30,
                              "The largest distance -0.5 km is negative"},
                      Refusal{"LimitBelowTwo", 0, 10, "0.5 R", 1,
                              "A route must hold at least 2 points"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// A and C are selected and B is not, so both a lost mark and one set by mistake would be noticed.
TEST_F(RouteFromTrack, CancelDuringThePreparationLeavesListMarksAndRoutes) {
    for (int i = 0; i <= 10; ++i) track_append(tp_at(100.0 * i, 0));
    add_waypoint("A", tp_at(0, 10));
    add_waypoint("B", tp_at(500, 10));
    add_waypoint("C", tp_at(900, 10));
    wayp_rows().select_key("I0", true);
    wayp_rows().select_key("I2", true);
    old_route("A$B$");
    mark(0, 10);
    // The timer fires when the run first lets events through, which puts the cancel inside run()
    // and not before it.
    QTimer::singleShot(0, [] { abort_requested = -1; });
    run("W0.1 R");
    EXPECT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "A$B$");
    EXPECT_EQ(route_current, 0);
    EXPECT_EQ(wayp_last, 2);
    EXPECT_TRUE(wayp_rows().selected(wayp_to_list_row(0)));
    EXPECT_FALSE(wayp_rows().selected(wayp_to_list_row(1)));
    EXPECT_TRUE(wayp_rows().selected(wayp_to_list_row(2)));
    EXPECT_EQ(from_q(op2()->anz->text()), "Cancelled");
}

TEST_F(RouteFromTrack, CancelWhileMakingPointsRemovesTheNewWaypointsAndKeepsTheMarks) {
    zigzag(40);
    // 5 km off the track, so it takes no part in the route and only shows whether older waypoints
    // are kept.
    add_waypoint("KEEP", tp_at(0, 5000));
    wayp_rows().select_key("I0", true);
    mark(0, 39);
    // The first route point is made before events run; the cancel lands after it.
    QTimer::singleShot(0, [] { abort_requested = -1; });
    run("0.05 R");
    EXPECT_EQ(route_last, -1);
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(waypoints[0].name, "KEEP");
    EXPECT_TRUE(wayp_rows().selected(0));
    // The list rows of the removed waypoints must go too, not just their records.
    EXPECT_EQ(wayp_rows().count(), 1);
}

// The main list's rows, failing once as a list control can (out of memory) when the n-th row
// is added: the user has pressed Cancel meanwhile.
class RowsFailingOnAdd : public ForwardingRows {
  public:
    explicit RowsFailingOnAdd(int fail_at) : fail_at_(fail_at) {}
    void add(const std::string& key, Cells cells, Tips tips) override {
        // The row is added before the error is thrown, so the clean-up meets a row whose adding
        // was reported as failed. The comparison with == lets later adds through, so the list
        // works again afterwards.
        in_->add(key, std::move(cells), std::move(tips));
        if (++adds_ == fail_at_) {
            abort_requested = -1;
            throw std::runtime_error("Out of memory");
        }
    }

  private:
    int fail_at_, adds_ = 0;
};

// A run-time error after the user asked to cancel still clears away what the run made.
TEST_F(RouteFromTrack, AnErrorAfterACancelStillRemovesWhatTheRunMade) {
    // The adds are counted from here: KEEP is the first, the run's first new waypoint the second,
    // and its next one the third, which fails.
    wayp_rows_attach(std::make_unique<RowsFailingOnAdd>(3));
    add_waypoint("KEEP", tp_at(0, 5000));  // the first row
    wayp_rows().select_key("I0", true);
    old_route("KEEP$");
    zigzag(10);
    mark(0, 9);
    dialogs_expect_msg(id_ok);
    run("0.05 R");  // the third row (the second new waypoint) fails
    const std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, "Out of memory in T_to_R");
    EXPECT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "KEEP$");
    EXPECT_EQ(route_current, 0);
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(wayp_rows().count(), 1);
    EXPECT_TRUE(wayp_rows().selected(0));
    EXPECT_EQ(wayp_new_name, "TR-001");
    // The error is reported in its own message, yet the run still ends as cancelled because the
    // flag was set before the throw.
    EXPECT_EQ(from_q(op2()->anz->text()), "Cancelled");
    // Puts ordinary rows back in place of the failing ones, which would otherwise stay attached
    // after this test.
    wayp_rows_attach(wayp_rows_memory());
}

// Made from the Edit Track frame while the map is shown: the new route joins the panel's route
// list, selected alone, and is drawn with the routes layer and "only the selected" ticked.
TEST_F(RouteFromTrack, ANewRouteIsListedSelectedAndDrawnOnTheShownMap) {
    for (int i = 0; i <= 10; ++i) track_append(tp_at(100.0 * i, 0, 1000 + 10 * i));
    add_waypoint("KEEP", tp_at(0, 5000));
    old_route("KEEP$");
    profile_name = "Standard";
    zeich_pu_destroy();
    zeich_akt_Click();
    class zeich_st* f = zeich_st();
    f->zeigen_t->SetValue(1);
    // Both boxes start unticked, so finding them ticked at the end shows that the new route did
    // it.
    f->zeigen_r->SetValue(0);
    f->zeigen_rm->SetValue(0);
    QTest::mouseClick(f->OK[0], Qt::LeftButton);  // the map is drawn and shown
    QApplication::processEvents();
    ASSERT_NE(map_window_state, 0);
    ASSERT_EQ(f->Routen_m->ListCount(), 1);
    QTest::mouseClick(f->Edit_t, Qt::LeftButton);
    track_range_from = 0;
    track_range_to = 10;
    track_set_point(0);
    std::string name;
    // The dialog opens from the menu click further down, so its answer must be ready first. The
    // name it proposes is kept, to be looked for in the route list.
    modal_expect<class T_to_R>(
        [&name](class T_to_R& t) {
            name = t.Rounam->Text();
            t.limit->SetText("0.15");
            click_option(t.erzeug[1]);
        },
        "OK");
    zeich_pu& pu = zeich_pu_form();
    QTest::mouseClick(pu.Bearb[2], Qt::LeftButton);
    QApplication::processEvents();
    // A menu entry is an action and not a widget of its own, so the click goes to the menu at the
    // middle of the entry's rectangle.
    QTest::mouseClick(pu.nwp, Qt::LeftButton, {}, pu.nwp->actionGeometry(pu.neu_WP[2]).center());
    QApplication::processEvents();
    // OLD keeps index 0 and the new route is added after it.
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(from_q(op2()->anz->text()), "2 route points");
    ASSERT_EQ(f->Routen_m->ListCount(), 2);
    EXPECT_EQ(f->Routen_m->List(1), name);
    EXPECT_FALSE(f->Routen_m->Selected(0));
    EXPECT_TRUE(f->Routen_m->Selected(1));
    EXPECT_EQ(f->zeigen_r->Value(), 1);
    EXPECT_EQ(f->zeigen_rm->Value(), 1);
    // The drawing that followed took the ticked boxes.
    EXPECT_EQ(zeich_st_values.zeigen_r, 1);
    EXPECT_EQ(zeich_st_values.zeigen_rm, 1);
    // The panel, the map window and its state outlive this test, so they are closed and reset by
    // hand; the map form may not exist.
    pu.schliess_pu_Click();
    f->hide();
    if (zeich_form) zeich_form->hide();
    map_window_state = 0;
}

TEST(RouteFromTrackParts, ParamsSplitCountAndPartNames) {
    TtoRParams p = T_to_R_params("W0.8 MY ROUTE");
    EXPECT_TRUE(p.reuse);
    EXPECT_FLOAT_EQ(p.dist, 0.8f);
    EXPECT_EQ(p.name, "MY ROUTE");
    p = T_to_R_params("0.5 TR-3");
    EXPECT_FALSE(p.reuse);
    EXPECT_EQ(p.name, "TR-3");
    // The first part takes 30 points and each further one only 29 new ones, as it repeats the last
    // point before it. Two parts therefore reach 59 points, and the 60th needs a third.
    EXPECT_EQ(T_to_R_split_count(31, 30), 2);
    EXPECT_EQ(T_to_R_split_count(59, 30), 2);
    EXPECT_EQ(T_to_R_split_count(60, 30), 3);
    EXPECT_EQ(T_to_R_part_name("TR-7", 2), "TR-7-2");
    // The number is added only while the name stays within 16 characters: 14 letters and "-3" just
    // fit, whereas 16 letters leave no room and the name comes back unchanged.
    EXPECT_EQ(T_to_R_part_name("ABCDEFGHIJKLMN", 3), "ABCDEFGHIJKLMN-3");
    EXPECT_EQ(T_to_R_part_name("ABCDEFGHIJKLMNOP", 3), "ABCDEFGHIJKLMNOP");
}

}  // namespace
