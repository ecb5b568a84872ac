// Shared set-up of the route window tests: the waypoint tests' store and units, the main window
// with its real list, and helpers that act on the route window as a user does (clicks on
// buttons, rows and menu entries, keys, drags) through real events.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "../waypoints/wayp_fixture.h"
#include "app/Form1_list.h"
#include "app/Form1_menus.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "routes/Routen.h"
#include "routes/route_ops.h"
#include "routes/services.h"
#include "tracks/track_store.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_clip.h"

class RoutesTest : public WaypTest {
  protected:
    void SetUp() override {
        WaypTest::SetUp();
        static bool connected = false;
        Form1* f = form1();
        if (!connected) {
            form1_menus_connect(f);
            list_commands_connect();
            connected = true;
        }
        f->Waypl2->Clear();
        wayp_rows_attach(wayp_rows_view(f->Waypl2));
        limit_route_points = 30;
        limit_routes = 20;
        route_names_unique = 0;
        speed_unit_m = 1000;
        speed_unit_name = "km/h";
        alt_unit_m = 1;
        alt_unit_name = "m";
        window_raise_mode = 0;
        f->show();
    }
    void TearDown() override {
        if (Routen* r = Routen_if_created()) {
            if (r->popped) r->popped->hide();
            r->hide();
        }
        route_window_open = 0;
        form1()->hide();
        WaypTest::TearDown();
    }

    // A waypoint at lat, lon degrees (one insert batch of its own); its index.
    static int wpt(const std::string& name, double lat, double lon, int16_t alt = -32768) {
        WaypointInput in;
        in.name = name;
        in.lat = semi(lat);
        in.lon = semi(lon);
        in.altitude = alt;
        wayp_insert(in, -1);
        WaypointInput end;
        wayp_insert(end, 1);
        return wayp_find_name(name, "", -1, wayp_last);
    }
    // Points a little over 1 km apart along the equator eastwards: A at 0, B at 1 km, ...
    static void line_of(const std::string& names) {
        const double km = 180.0 / (6378137.0 * 3.14159265358979323846) * 1000;
        for (size_t i = 0; i < names.size(); ++i)
            wpt(std::string(1, names[i]), 0, static_cast<double>(i) * (km + 1e-6));
    }
    static RouteRecord& route(const std::string& name, const std::string& points,
                              const std::string& speeds = "", const std::string& corr = "",
                              const std::string& texts = "") {
        route_ensure(route_last + 1);
        RouteRecord& r = routes[route_last];
        r.name = route_name16(name);
        r.points = points;
        r.speeds = speeds;
        r.corrections = corr;
        r.texts = texts;
        r.colour = 2;
        return r;
    }

    // The main window's route button, clicked.
    static Routen& open_window() {
        QTest::mouseClick(form1()->Routen_akt, Qt::LeftButton);
        Routen& w = Routen_get();
        EXPECT_TRUE(w.isVisible());
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        return w;
    }
    static ListView* table() { return Routen_get().W_Liste2; }
    static std::string cell(int row, int col) { return table()->Item(row)->SubItem(col); }
    static std::vector<int> marked_rows() {
        std::vector<int> m;
        for (int r = 0; r < table()->Count(); ++r)
            if (table()->Selected(r)) m.push_back(r);
        return m;
    }
    // The centre of a row of the table, in the viewport's pixels.
    static QPoint row_point(int row) {
        ListView* lv = table();
        return lv->visualRect(lv->model()->index(row, 1)).center();
    }
    static void click_row(int row, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, mods, row_point(row));
    }
    // Presses on one row, moves over the rows between and releases on another.
    static void drag_rows(int from, int to) {
        QWidget* v = table()->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, row_point(from));
        const int step = to > from ? 1 : -1;
        for (int r = from; r != to; r += step) {
            QMouseEvent move(QEvent::MouseMove, row_point(r + step), v->mapToGlobal(row_point(r + step)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v, &move);
        }
        QTest::mouseRelease(v, Qt::LeftButton, {}, row_point(to));
    }
    // Picks a menu entry as the user does: the menu opens (its aboutToShow runs, so entries
    // are enabled as the window decides) and the entry is clicked; a disabled entry does
    // nothing and false is returned.
    static bool pick(QMenu* menu, QAction* entry) {
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        const bool enabled = entry->isEnabled() && entry->isVisible();
        QRect r = menu->actionGeometry(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        if (menu->isVisible()) menu->hide();
        return enabled;
    }
    static void key(int qt_key, Qt::KeyboardModifiers mods = {}) {
        table()->setFocus();
        QTest::keyClick(table(), static_cast<Qt::Key>(qt_key), mods);
    }
    static void type(TextBox* t, const std::string& s) {
        t->setFocus();
        QApplication::processEvents();
        if (!t->hasFocus()) t->GotFocus();
        for (char c : s) {
            QChar q = to_q_char(c);
            if (q.unicode() < 128)
                QTest::keyClick(t, c);
            else
                QTest::sendKeyEvent(QTest::Click, t, Qt::Key_unknown, QString(q), Qt::NoModifier);
        }
    }
};
