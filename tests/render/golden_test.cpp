// Whole drawings in every projection the map draws with, compared pixel for pixel with the
// pictures of tests/fixtures/render/golden (their README gives the command that made them). Each
// case draws a view and then the view after the map window's zoom step about a point off its
// middle, with every object phase on: the track coloured by speed, waypoints with name labels,
// routes with their names, the coordinate grid with its labels and milestones.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/settings.h"
#include "render/draw_options.h"
#include "render/line_colours.h"
#include "render/zeich_st_link.h"
#include "render_fixture.h"
#include "routes/route_store.h"
#include "test_support.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

struct GoldenCase {
    const char* name;
    int16_t posform;     // position format; 0 with the projection below
    int16_t karte_proj;  // projection of the degree formats: 0 Conic, 1 Mercator, 2 projection 2
    double lat, lon;     // middle of the content, where the format's grid is defined
};

const GoldenCase golden_cases[] = {
    {"conic", 0, 0, 48.1, 11.5},          {"mercator", 0, 1, 48.1, 11.5},
    {"sinus", 0, 2, 48.1, 11.5},          {"utm", 3, 0, 48.1, 11.5},
    {"mgrs", 4, 0, 48.1, 11.5},           {"gauss_krueger", 5, 0, 48.1, 11.5},
    {"swiss", 6, 0, 46.95, 7.44},         {"french_lambert", 7, 0, 46.8, 2.3},
    {"british", 8, 0, 52.0, -1.5},        {"irish", 9, 0, 53.3, -7.5},
    {"new_zealand", 10, 0, -41.2, 174.8}, {"user_grid", 11, 0, 59.3, 18.0},
};

// A track of 1 500 points winding over about 20 x 30 km, a point every 5 s at speeds from about
// 10 to 90 km/h; 64 waypoints on a grid with names; three routes through them with names.
void golden_content(const GoldenCase& c) {
    track_points.clear();
    for (int i = 0; i < 1500; ++i) {
        const double a = i / 1500.0 * 2 * 3.14159265358979;
        TrackPoint p;
        const Position q = deg(c.lat + 0.09 * std::sin(3 * a) + 0.01 * std::sin(40 * a),
                               c.lon + 0.13 * std::sin(a) + 0.02 * std::cos(17 * a));
        p.lat = q.lat;
        p.lon = q.lon;
        p.time = 400000000 + 5 * i;
        track_points.push_back(p);
    }
    track_last = 1499;
    waypoints.assign(64, WaypointRecord{});
    for (int i = 0; i < 64; ++i) {
        WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        const Position q = deg(c.lat - 0.08 + 0.022 * (i % 8), c.lon - 0.12 + 0.032 * (i / 8));
        w.lat = q.lat;
        w.lon = q.lon;
        w.name = "WP" + std::to_string(10 + i);
    }
    wayp_last = 63;
    wayp_rows_attach(wayp_rows_memory());
    for (int i = 0; i <= wayp_last; ++i) wayp_list_row(i, 0);
    route_ensure(2);
    for (int r = 0; r < 3; ++r) {
        RouteRecord& rr = routes[static_cast<size_t>(r)];
        rr.name = route_name16("ROUTE " + std::to_string(r + 1));
        rr.colour = static_cast<int16_t>(r + 2);
        rr.points.clear();
        for (int k = 0; k < 6; ++k)
            rr.points += waypoints[static_cast<size_t>(r * 9 + k * 7)].name + "$";
    }
}

void golden_options(const GoldenCase& c) {
    datum_table_load();
    geo_cur.posform = c.posform;
    geo_cur.zone = 0;
    const int16_t d = datum_index(format_datums.at(static_cast<size_t>(c.posform)));
    geo_cur.datum = d >= 0 ? d : datum_wgs84;
    karte_proj = c.karte_proj;
    dist_unit_m = 1000;
    geo_cur.dist_unit_m = 1000;
    speed_unit_m = 1000;
    alt_unit_m = 1;
    dist_unit_name = "km";
    speed_unit_name = "km/h";
    ZeichStValues& st = zeich_st_values;
    st.zeigen_w = st.gesamt_w = st.zeigen_t = st.gesamt_t = 1;
    st.zeigen_r = st.zeigen_g = 1;
    st.massstab_akt = 2;
    st.quer = 1;
    draw_opt.Zeigen_wn = 1;
    draw_opt.zeigen_rn = 1;
    draw_opt.zeigen_meil = 1;
    draw_opt.meil_feld = "5";
    draw_opt.Lfarbe_sel = 1;
    lfarbe_schwelle_text[0] = "30";
    lfarbe_schwelle_text[1] = "60";
    extent_min = deg(c.lat - 0.1, c.lon - 0.15);
    extent_max = deg(c.lat + 0.1, c.lon + 0.15);
}

// The zoom step of the map window about a point a quarter of the way into the map area: the
// visible spans halved around it.
void zoom_in_off_middle() {
    int32_t sl = 0, sn = 0;
    view_extent(sl, sn);
    Position p;
    xy_to_wgs(static_cast<float>(margin_left + area_width * 0.4),
              static_cast<float>(margin_bottom + area_height * 0.6), p, 0);
    extent_min = {static_cast<int32_t>(std::lround(p.lat - sl * 0.25)),
                  static_cast<int32_t>(std::lround(p.lon - sn * 0.25))};
    extent_max = {static_cast<int32_t>(std::lround(p.lat + sl * 0.25)),
                  static_cast<int32_t>(std::lround(p.lon + sn * 0.25))};
}

// Compares the map window's picture with the kept one, or writes it where PELMORA_GOLDEN_WRITE
// names a folder (that is how the kept pictures were made).
void check_picture(const std::string& name) {
    const QImage shown = map_canvas().backing().convertToFormat(QImage::Format_RGB32);
    const std::string file = name + ".png";
    if (const char* out = std::getenv("PELMORA_GOLDEN_WRITE")) {
        ASSERT_TRUE(shown.save(QString::fromStdString(std::string(out) + "/" + file), "PNG"));
        return;
    }
    QImage kept(QString::fromStdString(fixture_path("render/golden/" + file)));
    ASSERT_FALSE(kept.isNull()) << "no kept picture " << file;
    kept = kept.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), kept.size()) << file;
    int64_t differ = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (a[x] != b[x]) {
                if (differ++ == 0) first_x = x, first_y = y;
            }
    }
    if (differ != 0) {
        const std::string where = QDir::tempPath().toStdString() + "/golden_diff_" + file;
        shown.save(QString::fromStdString(where), "PNG");
        ADD_FAILURE() << file << ": " << differ << " pixels differ, the first at (" << first_x
                      << ", " << first_y << "); the drawing is in " << where;
    }
}

class DrawingGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DrawingGolden, DrawsTheViewAndTheZoomedViewAsTheProgramAlwaysDrewThem) {
    const GoldenCase& c = GetParam();
    ShownMapWindow win{640, 452};
    golden_options(c);
    golden_content(c);
    zeich_zeichnen_do(0);
    check_picture(std::string("golden_") + c.name + "_view");
    zoom_in_off_middle();
    zeich_zeichnen_do(0);
    check_picture(std::string("golden_") + c.name + "_zoomed");
}

INSTANTIATE_TEST_SUITE_P(EveryProjection, DrawingGolden, ::testing::ValuesIn(golden_cases),
                         [](const ::testing::TestParamInfo<GoldenCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
