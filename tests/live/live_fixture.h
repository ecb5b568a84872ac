// Shared set-up of the live, playback and track-to-route tests: metric units, English texts, a
// receiver that holds 30 points per route, and helpers that lay out tracks in metres.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "tracks/track_store.h"

inline int32_t semi(double deg) {
    return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180));
}

// A point 'east' metres east and 'north' metres north of 48 N 11 E (on the sphere of the
// program's measures).
inline TrackPoint tp_at(double east, double north, int32_t time = 0, int16_t alt = track_alt_none) {
    const double m_per_deg = 6378137.0 * 3.14159265358979 / 180;
    TrackPoint p;
    p.lat = semi(48.0 + north / m_per_deg);
    p.lon = semi(11.0 + east / (m_per_deg * std::cos(48.0 * 3.14159265358979 / 180)));
    p.time = time;
    p.alt = alt;
    return p;
}

// A sentence with its checksum, as a receiver sends it (without the line end).
inline std::string nmea_sentence(const std::string& body) {
    unsigned x = 0;
    for (char c : body) x ^= static_cast<unsigned char>(c);
    char sum[4];
    std::snprintf(sum, sizeof sum, "*%02X", x & 0xFF);
    return "$" + body + sum;
}

// Opens the menu and clicks the entry as a user does; false when it was not offered.
inline bool menu_pick(QMenu* menu, QAction* entry) {
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    const bool offered = entry->isEnabled() && entry->isVisible();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QApplication::processEvents();
    if (menu->isVisible()) menu->hide();
    return offered;
}

class LiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        track_store_reset();
        lang_index = 0;
        dist_unit_m = 1000;
        speed_unit_m = 1000;
        alt_unit_m = 1;
        dist_unit_name = "km";
        speed_unit_name = "km/h";
        alt_unit_name = "m";
        geo_cur.dist_unit_m = 1000;
        limit_route_points = 30;
        receiver_brand = "Garmin";
        name_length_max = 6;
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        geo_cur.datum = 0;
        geo_cur.posform = 0;
        geo_cur.zone = 0;
    }
    static void load(const std::vector<TrackPoint>& pts) {
        for (const TrackPoint& p : pts) track_append(p);
    }
    static void mark(int32_t from, int32_t to) {
        track_range_from = from;
        track_range_to = to;
    }
};
