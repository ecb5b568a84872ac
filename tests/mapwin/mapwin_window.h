// The map window test fixture: the real window on a laid-out drawing near Munich, a stand-in
// for the drawing pass, and helpers for mouse gestures in drawing millimetres and for answering
// the popup that opens next.
#pragma once
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "mapwin/zeich.h"
#include "mapwin/zeich_gestures.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin_fixture.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

constexpr double px_per_mm = 4;

// Stands in for the drawing pass: the layout near Munich on a 1120 x 760 pixel window, the
// extent kept once the view has one, every waypoint entered in the drawing grid.
class MapWin : public testing::Test {
  protected:
    void SetUp() override {
        layout_munich(2);
        map_window_state = 2;
        // The Edit Track frame lives on from test to test: hand drawing left on would turn
        // every left click into a new track point.
        if (zeich_pu_exists()) zeich_pu_form().handz->SetValue(0);
        z = zeich_win();
        z->resize(1120, 760);
        z->showNormal();  // a test may have left it minimised or maximised
        QApplication::processEvents();
        pass();
        wayp_rows_attach(wayp_rows_memory());
    }
    void pass() {
        ++drawings;
        map_canvas().resize_px(1120, 760);
        map_canvas().set_scale_mm(drawing_width_mm, drawing_height_mm);
        drawing_grid.create(drawing_width_mm, drawing_height_mm);
        for (store_index i = 0; i <= wayp_last; ++i) {
            waypoints[static_cast<size_t>(i)].draw_x = 0;
            float x = 0, y = 0;
            wayp_xy(i, x, y);
            if (drawing_grid.inside(nint(x), nint(y))) drawing_grid.hit(nint(x), nint(y)) = i + 1;
        }
    }
    static QPoint px(double x_mm, double y_mm) {
        return {static_cast<int>(std::lround(x_mm * px_per_mm)),
                static_cast<int>(std::lround(y_mm * px_per_mm))};
    }
    void drag(Qt::MouseButton b, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(z, b, mods, from.toPoint());
        QMouseEvent move(QEvent::MouseMove, to, z->mapToGlobal(to), Qt::NoButton, b, mods);
        QApplication::sendEvent(z, &move);
        QTest::mouseRelease(z, b, mods, to.toPoint());
    }
    static Position at(double x_mm, double y_mm) {
        Position p;
        xy_to_wgs(static_cast<float>(x_mm), static_cast<float>(y_mm), p, 0);
        return p;
    }
    // A track of n points along y = 100 mm, 15 mm apart from x = 40 mm, with times.
    static void track_along(int n) {
        track_points.assign(static_cast<size_t>(n), TrackPoint{});
        for (int i = 0; i < n; ++i) {
            TrackPoint& p = track_points[static_cast<size_t>(i)];
            const Position q = at(40 + 15 * i, 100);
            p.lat = q.lat;
            p.lon = q.lon;
            p.time = 1000 + i;
        }
        track_last = n - 1;
    }
    store_index add_waypoint(const std::string& name, const Position& p) {
        return test_waypoint_add(name, p);
    }
    // Answers the popup that opens next: pick returns the entry to click (null closes it).
    static void popup_answer(std::function<QAction*(QMenu&)> pick) {
        QTimer::singleShot(0, [pick] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(m, nullptr);
            QAction* a = pick(*m);
            if (a) QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
            else m->close();
        });
    }
    zeich* z = nullptr;
    int drawings = 0;
    OpFake fake{"ZEI", [this](const std::string&) { pass(); }};
};
