// Shared set-up of the waypoint dialog tests: a fresh store, list and datum table, and typing
// into real widgets.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "app/settings.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "routes/route_store.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/einfueg_q.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

constexpr double kSemiPerDeg = 2147483648.0 / 180.0;
inline int32_t semi(double deg) {
    return static_cast<int32_t>(std::lround(deg * kSemiPerDeg));
}

class WdialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wayp_store_reset();
        route_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        wayp_list_reset_headers();
        wayp_choice = WaypListChoice{};
        sort_hold = 0;
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        format_datums.assign(11, "WGS 84");
        datum_wgs84 = 0;
        geo_cur = GeoChoice{};
        geo_cur.datum = 0;
        scale_denominator = 50000;
        name_length_max = 6;
        receiver_proximity = 0;
        altitude_column_on = 0;
        symbol_set = 0;
        dist_unit_m = 1000;
        dist_unit_name = "km";
        alt_unit_m = 1;
        wayp_dlg_ref = RefPointRecord{};
        wayp_preset_shown = 0;
        wayp_new_name.clear();
        ref_point = RefPointRecord{};
        einfueg_q_reset();
        einfueg_q_on_unexpected([] { ADD_FAILURE() << "unexpected duplicate dialog"; });
        WAYPOINT& d = WAYPOINT_form();
        d.hemisphere_warned = 0;
        d.Massstab_akt->setChecked(false);
        d.relativ->setChecked(false);
    }
    void TearDown() override {
        EXPECT_EQ(WAYPOINT_pending(), 0u);
        EXPECT_EQ(einfueg_q_pending(), 0u);
        WAYPOINT_reset_scripts();
        WAYPOINT_form().hide();
    }

    // Adds a waypoint through the insert routine.
    static int add_wp(const std::string& name, double lat, double lon, int32_t time = 0,
                      int16_t alt = -32768, const std::string& comment = "") {
        WaypointInput in;
        in.name = name;
        in.comment = comment;
        in.lat = semi(lat);
        in.lon = semi(lon);
        in.time = time;
        in.altitude = alt;
        wayp_insert(in, -1);
        WaypointInput end;
        wayp_insert(end, 1);
        return wayp_find_name(name, comment, -1, wayp_last);
    }

    // Makes the dialog the active window so that clicks give the focus.
    static void activate(WAYPOINT& d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
    }
    // Clicks into a field and types cp1252 text key by key (through the key filters).
    static void type(QLineEdit* e, const std::string& s, bool click_first = true) {
        if (click_first) {
            e->setFocus();
            QApplication::processEvents();
        }
        for (char c : s) {
            QChar q = to_q_char(c);
            if (q.unicode() < 128)
                QTest::keyClick(e, c);
            else
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(q), Qt::NoModifier);
        }
    }
    static void clear(QLineEdit* e) {
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
    }
    static std::string txt(const QLineEdit* e) { return from_q(e->text()); }
    static double dist_m(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
        float d = 0;
        int16_t b = 0;
        get_dist_dir(Position{lat1, lon1}, Position{lat2, lon2}, d, b, 1.0);
        return d;
    }
};
