// The map window worked with real mouse events: right-button zoom box, pan drags and clicks with
// modifier keys, zooming out across the 180th meridian, moving a waypoint by dragging it,
// the calibration popup and its point command, closing to minimised.
#include "mapwin/zeich.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "mapwin/cal_panel.h"
#include "mapwin/zeich_gestures.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin_window.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "tracks/track_store.h"
#include "waypoints/einfueg_q.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

TEST_F(MapWin, RightDragBoxZoomsToItsCornersWhicheverWayItIsDrawn) {
    const Position ll = at(50, 120), ur = at(150, 50);
    drag(Qt::RightButton, px(150, 50), px(50, 120));
    EXPECT_EQ(extent_min, ll);
    EXPECT_EQ(extent_max, ur);
    EXPECT_EQ(massstab_akt(), 2);
    EXPECT_EQ(quer_value(), 1);  // wider than high
    EXPECT_TRUE(z->m_zoom[5]->isEnabled());
    EXPECT_EQ(right_drag[0], 0);
    EXPECT_EQ(cursor_x, -1);
    EXPECT_EQ(drawings, 2);
    // Back returns to the view before the zoom, once.
    const Position before = saved_view.extent_min;
    m_zoom_Click(5);
    EXPECT_EQ(extent_min, before);
    EXPECT_FALSE(z->m_zoom[5]->isEnabled());
}

TEST_F(MapWin, ShiftRightClickZoomsInAboutTheCursor) {
    int32_t sl = 0, sn = 0;
    view_extent(sl, sn);
    const Position p = at(100, 80);
    QTest::mouseClick(z, Qt::RightButton, Qt::ShiftModifier, px(100, 80));
    EXPECT_EQ(extent_min.lat, static_cast<int32_t>(round_even(p.lat - sl / 4.0)));
    EXPECT_EQ(extent_max.lon, static_cast<int32_t>(round_even(p.lon + sn / 4.0)));
    EXPECT_EQ(massstab_akt(), 2);
}

TEST_F(MapWin, AReleaseTwoMillimetresFromThePressIsAClick) {
    const Position min0 = extent_min;
    // 2 mm with Ctrl: the overview command (a click), not a zoom box.
    drag(Qt::RightButton, px(100, 80), px(102, 80), Qt::ControlModifier);
    EXPECT_EQ(massstab_akt(), 0);
    EXPECT_EQ(extent_min, min0);
}

TEST_F(MapWin, FixedScalePanDragMovesTheSheetInTenths) {
    massstab_akt_set(1);
    area_width = 100;
    z->m_maus[1]->trigger();  // the right drag pans
    drag(Qt::RightButton, px(200, 100), px(75, 100));
    EXPECT_FLOAT_EQ(sheet_x, 1.2f);  // 1.25 sheets: 12.5 tenths go to the even 12
    EXPECT_FLOAT_EQ(sheet_y, 0);
}

TEST_F(MapWin, PanDragMovesThePlaceUnderThePressToTheRelease) {
    z->m_maus[1]->trigger();
    const Position a = at(100, 100), b = at(140, 90);
    const Position min0 = extent_min;
    drag(Qt::RightButton, px(100, 100), px(140, 90));
    EXPECT_EQ(extent_min.lat, min0.lat - (b.lat - a.lat));
    EXPECT_EQ(extent_min.lon, min0.lon - (b.lon - a.lon));
    EXPECT_EQ(massstab_akt(), 2);
}

TEST_F(MapWin, ZoomOutAcrossTheDateLineGoesOnEastOfIt) {
    // A view of 1:20 million near 170 degrees east: twice its span passes 180 degrees, where
    // the view goes on with the western longitudes.
    extent_min = deg_pos(40, 165);
    extent_max = deg_pos(50, 175);
    drawing_scale = 20000000;
    const int before = drawings;
    int32_t lat_span = 0, lon_span = 0;
    view_extent(lat_span, lon_span);
    const Position p = at(140, 95);
    QTest::mouseClick(z, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, px(140, 95));
    EXPECT_EQ(drawings, before + 1);
    EXPECT_LT(extent_max.lon, 0);  // east of 180 degrees
    EXPECT_GT(extent_min.lon, 0);
    EXPECT_NEAR(static_cast<double>(extent_max.lon) - extent_min.lon + 4294967296.0,
                2.0 * lon_span, 2);
    // Centred on the point under the mouse (east of 180 degrees itself), once round the circle.
    const double mid = extent_min.lon / 2.0 + (extent_max.lon + 4294967296.0) / 2.0;
    EXPECT_NEAR(std::remainder(mid - p.lon, 4294967296.0), 0, 1);
}

TEST_F(MapWin, DraggingAWaypointMovesItAfterTheQuestionAndStampsTheTime) {
    const store_index w = add_waypoint("HUT", at(100, 100));
    ref_point = {"HUT", waypoints[0].lat, waypoints[0].lon};
    pass();
    float wx = 0, wy = 0;
    wayp_xy(w, wx, wy);
    const Position target = at(wx + 20, wy + 5);
    dialogs_expect_msg(id_yes);
    const int32_t t0 = receiver_time_now();
    drag(Qt::LeftButton, px(wx, wy), px(wx + 20, wy + 5));
    EXPECT_EQ(dialogs_pending(), 0u);
    // "Move HUT by 1.234 km   75°?": the bearing carries its degree sign.
    const auto asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt.substr(asked[0].prompt.size() - 2), "\xB0?") << asked[0].prompt;
    const int32_t t1 = receiver_time_now();
    const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
    EXPECT_EQ((Position{r.lat, r.lon}), target);
    // Stamped with the time of the move, between the press of the button and now.
    EXPECT_GE(r.time, t0);
    EXPECT_LE(r.time, t1);
    EXPECT_EQ(ref_point.lat, r.lat);  // the reference point moved with it
    EXPECT_EQ(wayp_modified, -1);
    EXPECT_EQ(hover_waypoint, -1);
    EXPECT_EQ(wayp_current, -1);
}

TEST_F(MapWin, TheMoveQuestionKeepsTheLeadingZeroOfADistanceBelowOne) {
    const store_index w = add_waypoint("HUT", at(100, 100));
    pass();
    float wx = 0, wy = 0;
    wayp_xy(w, wx, wy);
    dialogs_expect_msg(id_no);
    drag(Qt::LeftButton, px(wx, wy), px(wx + 4, wy));
    const auto asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    const std::string& q = asked[0].prompt;
    EXPECT_NE(q.find(" 0."), std::string::npos) << q;  // 4 mm at 1 : 50 000: about 0.2 km
    EXPECT_EQ(q.find(" ."), std::string::npos) << q;
}

TEST_F(MapWin, AMovedWaypointsListRowLookupAndDistanceFollowItsNewPlace) {
    add_waypoint("HOME", at(60, 60));
    const store_index w = add_waypoint("HUT", at(100, 100));
    ref_point = {"HOME", waypoints[0].lat, waypoints[0].lon};
    wayp_dist_all();
    WaypRows& rows = wayp_rows();
    const std::string key = "I" + std::to_string(w);
    rows.select_key(key, true);
    const std::string old_dist = rows.cell(rows.row_of_key(key), 4);
    pass();
    float wx = 0, wy = 0;
    wayp_xy(w, wx, wy);
    dialogs_expect_msg(id_yes);
    drag(Qt::LeftButton, px(wx, wy), px(wx + 30, wy + 10));
    ASSERT_EQ(dialogs_pending(), 0u);
    const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
    float d = 0;
    int16_t b = 0;
    get_dist_dir(Position{r.lat, r.lon}, Position{ref_point.lat, ref_point.lon}, d, b);
    EXPECT_FLOAT_EQ(r.ref_distance, d);
    EXPECT_EQ(r.ref_bearing, b);
    // The row shows the record as it is now, distance and position, and keeps its mark.
    int row = rows.row_of_key(key);
    EXPECT_TRUE(rows.selected(row));
    std::array<std::string, 8> shown_cells;
    for (int c = 0; c < 8; ++c) shown_cells[static_cast<size_t>(c)] = rows.cell(row, c);
    EXPECT_NE(shown_cells[4], old_dist);
    wayp_list_row_replace(w);
    row = rows.row_of_key(key);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(rows.cell(row, c), shown_cells[static_cast<size_t>(c)]) << c;
    // Another waypoint entered at the new place is found there: the duplicate question comes.
    modal_expect<einfueg_q>(
        [](einfueg_q& f) {
            QTest::mouseClick(f.wp_sel[2], Qt::LeftButton, {}, QPoint(6, f.wp_sel[2]->height() / 2));
        },
        "OK");
    add_waypoint("SHED", Position{r.lat, r.lon});
    EXPECT_EQ(modal_pending(), 0u);
}

TEST_F(MapWin, MoveToTheTrackAsksOnceAndOnlyYesMovesTheWaypointAndItsRow) {
    struct Case {
        int answer;
        size_t questions;  // with Yes the differing altitude is asked about too
    } const cases[] = {{id_no, 1}, {id_yes, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        add_waypoint("HOME", at(60, 60));
        const store_index w = add_waypoint("HUT", at(101, 104));
        ref_point = {"HOME", waypoints[0].lat, waypoints[0].lon};
        wayp_dist_all();
        track_along(5);  // x = 40 .. 100 mm along y = 100 mm
        for (TrackPoint& t : track_points) t.alt = 812;
        pass();
        const WaypointRecord before = waypoints[static_cast<size_t>(w)];
        const std::string row_before = wayp_rows().cell(wayp_rows().row_of_key("I1"), 5);
        dialogs_take_log();
        dialogs_expect_msg(c.answer);
        if (c.questions == 2) dialogs_expect_msg(id_no);  // keep the altitude
        // A click on a waypoint waits out the double click before its popup opens.
        auto* poll = new QTimer(z);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m) return;
            poll->deleteLater();
            QAction* a = z->m_wayp[2];
            ASSERT_TRUE(a->isVisible());
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        });
        poll->start(20);
        float wx = 0, wy = 0;
        wayp_xy(w, wx, wy);
        QTest::mouseClick(z, Qt::LeftButton, {}, px(wx, wy));
        EXPECT_EQ(dialogs_pending(), 0u);
        EXPECT_EQ(dialogs_take_log().size(), c.questions);
        const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
        const std::string row_now = wayp_rows().cell(wayp_rows().row_of_key("I1"), 5);
        if (c.answer == id_no) {
            EXPECT_EQ(r.lat, before.lat);
            EXPECT_EQ(r.lon, before.lon);
            EXPECT_EQ(r.time, before.time);
            EXPECT_EQ(r.altitude, before.altitude);
            EXPECT_EQ(row_now, row_before);
        } else {
            const TrackPoint& t = track_points[4];  // the nearest point, 4 mm below
            EXPECT_EQ(r.lat, t.lat);
            EXPECT_EQ(r.lon, t.lon);
            EXPECT_EQ(r.time, t.time);
            EXPECT_EQ(r.altitude, before.altitude);
            float d = 0;
            int16_t b = 0;
            get_dist_dir(Position{r.lat, r.lon}, Position{ref_point.lat, ref_point.lon}, d, b);
            EXPECT_FLOAT_EQ(r.ref_distance, d);
            EXPECT_NE(row_now, row_before);  // the list shows the new position
            EXPECT_EQ(wayp_modified, -1);
        }
    }
}

// The waypoint a click opened the menu over goes away while the menu is open (an event that
// empties the list runs meanwhile): its entries say that no waypoint is chosen and do nothing.
TEST_F(MapWin, TheWaypointMenuOfAWaypointThatWentAwayDoesNothing) {
    for (const int entry : {2, 3, 4}) {
        SCOPED_TRACE(entry);
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        const store_index w = add_waypoint("HUT", at(101, 104));
        track_along(5);
        pass();
        dialogs_take_log();
        dialogs_expect_msg(id_ok);
        auto* poll = new QTimer(z);
        QObject::connect(poll, &QTimer::timeout, [this, poll, entry] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m) return;
            poll->deleteLater();
            wayp_store_reset();
            wayp_rows_attach(wayp_rows_memory());
            QAction* a = z->m_wayp[static_cast<size_t>(entry)];
            ASSERT_TRUE(a->isVisible() && a->isEnabled());
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        });
        poll->start(20);
        float wx = 0, wy = 0;
        wayp_xy(w, wx, wy);
        QTest::mouseClick(z, Qt::LeftButton, {}, px(wx, wy));
        EXPECT_TRUE(QTest::qWaitFor([] { return dialogs_pending() == 0; }, 5000));
        const auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].prompt, res_text(2050));
        EXPECT_EQ(wayp_last, -1);
        EXPECT_EQ(ref_point.name, "??????");
        EXPECT_EQ(track_last, 4);
    }
}

TEST_F(MapWin, DeclinedMoveLeavesTheWaypoint) {
    const store_index w = add_waypoint("HUT", at(100, 100));
    pass();
    float wx = 0, wy = 0;
    wayp_xy(w, wx, wy);
    const WaypointRecord before = waypoints[0];
    dialogs_expect_msg(id_no);
    drag(Qt::LeftButton, px(wx, wy), px(wx + 20, wy));
    EXPECT_EQ(waypoints[0].lat, before.lat);
    EXPECT_EQ(waypoints[0].lon, before.lon);
    EXPECT_EQ(waypoints[0].time, before.time);
}

TEST_F(MapWin, CalibrationPressNearTheRightEdgeOffersTheRightBorderAndSetsPointOne) {
    // A 1000 x 800 picture drawn north-up over the drawing between 40..240 mm and 170..10 mm.
    MapRecord& m = map_list[0];
    m.width = 1000;
    m.height = 800;
    m.corner_ll = at(40, 170);
    m.corner_ur = at(240, 10);
    CalPanel* p = cal_panel();
    p->x[0]->SetCaption("0 / 1000");
    p->y[0]->SetCaption("0 / 800");
    p->x[1]->SetCaption("1000 / 1000");
    p->y[1]->SetCaption("800 / 800");
    calibrating = -1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    wgs_to_xy(m.corner_ll, x0, y0, -1);
    wgs_to_xy(m.corner_ur, x1, y1, -1);
    // px = 0.8 W, py = 0.5 H.
    const double cx = x0 + (x1 - x0) * 0.8, cy = y0 + (y1 - y0) * 0.5;
    std::vector<bool> shown;
    popup_answer([&](QMenu& menu) {
        for (QAction* a : z->bord) shown.push_back(a->isVisible());
        EXPECT_EQ(&menu, z->m_calp);
        EXPECT_TRUE(z->calp[2]->isVisible());
        return z->calp[0];
    });
    QTest::mouseClick(z, Qt::LeftButton, {}, px(cx, cy));
    ASSERT_EQ(shown.size(), 13u);
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(shown[i], i == 0) << "bord " << i;
    EXPECT_EQ(p->x[0]->Caption(), "800/1000");
    EXPECT_EQ(p->y[0]->Caption(), "400/800");
    EXPECT_EQ(cursor_x, -1);
    EXPECT_EQ(cal_edit_state, 1);
}

TEST_F(MapWin, ClosingMinimisesTheWindow) {
    z->close();
    QApplication::processEvents();
    EXPECT_TRUE(z->isMinimized() || z->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(zeich_if_loaded(), z);
}

}  // namespace
