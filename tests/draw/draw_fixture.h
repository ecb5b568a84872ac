// A laid-out drawing for the tests of the object phases: 280 x 190 mm at 4 pixels a millimetre,
// margins 10 and 5 mm, 1:25 000 over an extent near Munich (48.00-48.04 N, 11.40-11.49 E) in the default projection, the datum
// table of data/, metric units, and the map window's canvas recording what is drawn.
#pragma once
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/runtime.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_pass.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

inline Position deg(double lat, double lon) {
    return {static_cast<int32_t>(std::lround(lat / 180.0 * 2147483648.0)),
            static_cast<int32_t>(std::lround(lon / 180.0 * 2147483648.0))};
}

// One recorded primitive: its kind ("line", "circle", "text", "fbox", ...), numbers, colour and
// the text of a "text" record.
struct Rec {
    std::string kind;
    std::vector<double> v;
    int32_t colour = -1;
    std::string text;
};
inline std::vector<Rec> parse_records(const std::vector<std::string>& lines) {
    std::vector<Rec> out;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        Rec r;
        in >> r.kind;
        if (r.kind == "text") {
            double x = 0, y = 0;
            in >> x >> y;
            r.v = {x, y};
            std::getline(in, r.text);
            if (!r.text.empty() && r.text[0] == ' ') r.text.erase(0, 1);
        } else {
            std::string w;
            while (in >> w) {
                if (w[0] == 'c')
                    r.colour = static_cast<int32_t>(std::stol(w.substr(1)));
                else
                    r.v.push_back(val(w));
            }
        }
        out.push_back(r);
    }
    return out;
}
inline std::vector<Rec> of_kind(const std::vector<Rec>& recs, const std::string& kind,
                                int32_t colour = -2) {
    std::vector<Rec> out;
    for (const Rec& r : recs)
        if (r.kind == kind && (colour == -2 || r.colour == colour)) out.push_back(r);
    return out;
}

class DrawTest : public ::testing::Test {
  protected:
    std::vector<std::string> record;
    DrawPass pass;

    void SetUp() override {
        if (datums.empty()) datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins");
        geo_cur.datum = datum_wgs84;
        geo_cur.posform = 0;
        geo_cur.dist_unit_m = 1000;
        dist_unit_m = 1000;
        speed_unit_m = 1000;
        alt_unit_m = 1;
        dist_unit_name = "km";
        speed_unit_name = "km/h";
        lang_index = 0;
        wayp_rows_attach(wayp_rows_memory());
        drawing_width_mm = 280;
        drawing_height_mm = 190;
        margin_left = 10;
        margin_bottom = 5;
        area_width = 260;
        area_height = 180;
        drawing_scale = 25000;
        overview_scale = 25000;
        projection_mode = 2;
        extent_min = deg(48.0, 11.4);
        extent_max = deg(48.04, 11.49);
        extent_centre = {extent_min.lat / 2 + extent_max.lat / 2,
                         extent_min.lon / 2 + extent_max.lon / 2};
        sheet_x = sheet_y = 0;
        map_window_state = 2;
        drawing_grid.create(drawing_width_mm, drawing_height_mm);
        map_list.assign(1, MapRecord{});
        map_last = 0;
        MapCanvas& c = map_canvas();
        c.resize_px(1120, 760);
        c.set_scale_mm(280, 190);
        c.clear();
        DrawSurface& s = c.surface();
        s.set_font("Liberation Sans", 8);
        s.fore_colour = 0;
        s.draw_width = 1;
        s.record = &record;
        use_format(0);
    }
    void TearDown() override { map_canvas().surface().record = nullptr; }

    // Drawing position of a position (map 0).
    static void xy(const Position& p, float& x, float& y) {
        x = y = no_xy;
        wgs_to_xy(p, x, y, 0);
    }
    // The backing image's colour at drawing millimetres (x, y).
    static QColor pixel(double x, double y) {
        const QImage img = map_canvas().backing();
        const QPointF p = map_canvas().to_px(x, y);
        return img.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    std::vector<Rec> recs() const { return parse_records(record); }
    // The position format of the drawing with its zone fixed at the extent's centre, as the
    // pass fixes it before the phases run.
    static void use_format(int16_t posform) {
        geo_cur.posform = posform;
        std::string z, a, b;
        pos_to_text(extent_centre, z, a, b, 0, -1);
    }
};

// Waypoints of the given names at the given positions, one insert batch, in this order.
struct WaypSpec {
    const char* name;
    Position pos;
    const char* comment = "";
};
void add_waypoints(std::initializer_list<WaypSpec> list);
void add_waypoints(const std::vector<WaypSpec>& list);
