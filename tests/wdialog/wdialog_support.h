// Shared set-up of the waypoint dialog tests: a fresh store, list and datum table, and typing
// into real widgets.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "../waypoints/wayp_fixture.h"
#include "frame/settings.h"
#include "platform/text.h"
#include "waypoints/WAYPOINT.h"

// The store's set-up of the waypoint tests, with the dialog's state on top: every format's
// default datum WGS 84, the scale 1:50000, an empty reference point box.
class WdialogTest : public WaypTest {
  protected:
    void SetUp() override {
        WaypTest::SetUp();
        wayp_choice.refp_text.clear();
        format_datums.assign(11, "WGS 84");
        geo_cur = GeoChoice{};
        geo_cur.datum = 0;
        scale_denominator = 50000;
        alt_unit_m = 1;
        wayp_dlg_ref = RefPointRecord{};
        wayp_preset_shown = 0;
        wayp_new_name.clear();
        ref_point = RefPointRecord{};
        WAYPOINT& d = WAYPOINT_form();
        d.hemisphere_warned = 0;
        d.Massstab_akt->SetValue(0);
        d.relativ->SetValue(0);
    }
    void TearDown() override {
        WAYPOINT_form().hide();
        WaypTest::TearDown();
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
