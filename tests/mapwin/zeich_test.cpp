// The map window worked with real mouse events: right-button zoom box, pan drags and clicks with
// modifier keys, the refused zoom beyond the semicircle range, moving a waypoint by dragging it,
// the calibration popup and its point command, closing to minimised.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "frame/zeich.h"
#include "mapwin/cal_panel.h"
#include "mapwin/zeich_gestures.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin_window.h"
#include "platform/dialogs.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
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

TEST_F(MapWin, ZoomOutBeyondTheSemicircleRangeIsRefusedAndLeavesTheView) {
    // A view of 1:20 million near 170 degrees east: twice its span passes 180 degrees.
    extent_min = deg_pos(40, 165);
    extent_max = deg_pos(50, 175);
    drawing_scale = 20000000;
    const int before = drawings;
    const Position min0 = extent_min, max0 = extent_max;
    QTest::mouseClick(z, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, px(140, 95));
    EXPECT_EQ(extent_min, min0);
    EXPECT_EQ(extent_max, max0);
    EXPECT_EQ(drawings, before);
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
    const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
    EXPECT_EQ((Position{r.lat, r.lon}), target);
    EXPECT_GE(r.time, t0);
    EXPECT_LE(r.time, t0 + 5);
    EXPECT_EQ(ref_point.lat, r.lat);  // the reference point moved with it
    EXPECT_EQ(wayp_modified, -1);
    EXPECT_EQ(hover_waypoint, -1);
    EXPECT_EQ(wayp_current, -1);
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
