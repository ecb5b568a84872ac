// Shared set-up of the profile diagram tests: the map window's canvas of 280 x 190 mm at four
// pixels a millimetre with the diagram band below a map part of 152 mm (band 38 mm, margins 10
// and 5 mm: the chart runs from x 10 to 270 and from y 154.5 up to 187.5), metric units, English
// texts, the list time zone UTC, and tracks laid out in metres east of 48 N 11 E.
#pragma once
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "tracks/diag_axes.h"
#include "tracks/diag_zeichnen.h"
#include "tracks/services.h"
#include "tracks/track_store.h"

// The canvas record read back (Rec, parse_records).
#include "../draw/draw_fixture.h"

// A point 'east' metres east of 48 N 11 E along the parallel.
inline TrackPoint diag_point(double east, int32_t time = 0, int16_t alt = track_alt_none) {
    const double pi = 3.14159265358979;
    const double deg = east / (6378137.0 * std::cos(48.0 * pi / 180)) * 180 / pi;
    TrackPoint p;
    p.lat = static_cast<int32_t>(std::lround(48.0 * 2147483648.0 / 180));
    p.lon = static_cast<int32_t>(std::lround((11.0 + deg) * 2147483648.0 / 180));
    p.time = time;
    p.alt = alt;
    return p;
}

inline bool is_red(const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
inline bool is_white(const QColor& c) {
    return c == QColor(255, 255, 255);
}

class DiagTest : public ::testing::Test {
  protected:
    static constexpr float band_bottom = 187.5f, band_top = 154.5f, band_left = 10,
                           band_right = 270;
    std::vector<std::string> record;

    void SetUp() override {
        lang_index = 0;
        dist_unit_m = 1000;
        speed_unit_m = 1000;
        alt_unit_m = 1;
        dist_unit_name = "km";
        speed_unit_name = "km/h";
        alt_unit_name = "m";
        geo_cur.dist_unit_m = 1000;
        list_zone = "+0";
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        geo_cur.datum = 0;
        drawing_width_mm = 280;
        drawing_height_mm = 152;
        diag_height_mm = 38;
        margin_left = 10;
        margin_bottom = 5;
        area_width = 260;
        area_height = 142;
        drawing_scale = 25000;
        diag_y_mode = diag_alt;
        diag_x_mode = diag_by_distance;
        line_colour_mode = 0;
        MapCanvas& c = map_canvas();
        c.resize_px(1120, 760);
        c.set_scale_mm(280, 190);
        c.clear();
        c.surface().set_font("Liberation Sans", 8);
        c.surface().record = &record;
    }
    void TearDown() override { map_canvas().surface().record = nullptr; }

    // Appends the points, every one in line colour 4 (red), as a drawing of the track leaves it.
    static void load(const std::vector<TrackPoint>& pts) {
        for (TrackPoint p : pts) {
            const int32_t n = track_append(p);
            track_points[static_cast<size_t>(n)].line_colour = 4;
        }
    }
    std::vector<Rec> recs() const { return parse_records(record); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Rec& r : recs())
            if (r.kind == "text") out.push_back(r.text);
        return out;
    }
    // The text records at the x axis (their top at the band's bottom), left to right.
    std::vector<Rec> x_labels() const {
        std::vector<Rec> out;
        for (const Rec& r : recs())
            if (r.kind == "text" && std::fabs(r.v[1] - band_bottom) < 0.01) out.push_back(r);
        return out;
    }
    // The canvas colour at drawing millimetres (x, y).
    static QColor pixel(double x, double y) {
        const QImage& img = map_canvas().backing_ref();
        const QPointF p = map_canvas().to_px(x, y);
        return img.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    // y of a value in a chart from vmin to vmax.
    static double y_of(double v, double vmin, double vmax) {
        return band_bottom + (v - vmin) / (vmax - vmin) * (band_top - band_bottom);
    }
};

// For whole passes over the drawing of DrawTest (near Munich): the track layer with an altitude
// diagram over the distance, no waypoints, the overview in landscape, and a track of twenty
// points across the extent that climbs from 500 to 880 m, slowing down.
inline void diag_pass_layout() {
    map_canvas().surface().record = nullptr;
    karte_proj = 2;
    alt_unit_name = "m";
    ZeichStValues& v = zeich_st_values;
    v.zeigen_w = 0;
    v.zeigen_t = 1;
    v.gesamt_t = 1;
    v.massstab_akt = 0;
    v.quer = 1;
    v.zeigen_diag = 1;
    v.zeigen_diag_y = 1;  // altitude
    v.zeigen_diag_x = 0;  // distance
    for (int k = 0; k < 20; ++k) {
        TrackPoint p;
        const Position q = deg(48.02, 11.42 + 0.0025 * k);
        p.lat = q.lat;
        p.lon = q.lon;
        p.alt = static_cast<int16_t>(500 + 20 * k);
        p.time = 100000 + 60 * k + 5 * k * k;  // slowing down
        track_append(p);
    }
}
