// Track points that lie beyond an edge of the drawing, told without projecting them: every edge
// a point is said to lie beyond, its projection lies beyond, over views of every shape of the
// cone; and a pass that leaves such points unprojected draws exactly what it draws from every
// point's projection.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <random>

#include "frame/op_state.h"
#include "geo/lon_wrap.h"
#include "render/draw_options.h"
#include "render/track_cull.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_st_link.h"
#include "render_fixture.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

// A random walk of n points in steps of up to step degrees from (lat, lon), and scattered
// points over the whole earth, poles and antimeridian included.
void walk_track(double lat, double lon, double step, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-step, step);
    track_points.clear();
    for (int i = 0; i < n; ++i) {
        lat = std::clamp(lat + d(rng), -89.99, 89.99);
        lon += d(rng);
        if (lon > 180) lon -= 360;
        if (lon < -180) lon += 360;
        TrackPoint p;
        p.lat = deg(lat, lon).lat;
        p.lon = deg(lat, lon).lon;
        track_points.push_back(p);
    }
    std::uniform_real_distribution<double> la(-90, 90), lo(-180, 180);
    for (int i = 0; i < n / 10; ++i) {
        TrackPoint p;
        const Position q = deg(la(rng), lo(rng));
        p.lat = q.lat;
        p.lon = q.lon;
        track_points.push_back(p);
    }
    for (double pole : {89.999, -89.999, 89.6, -89.6}) {
        TrackPoint p;
        p.lat = deg(pole, 0).lat;
        p.lon = deg(pole, 179.999).lon;
        track_points.push_back(p);
    }
    track_last = static_cast<int32_t>(track_points.size()) - 1;
}

struct View {
    const char* name;
    double lat0, lon0, lat1, lon1;  // the extent (south-west, north-east)
    int32_t scale;
    std::function<void()> more;  // rotation, stretch, sheet, shift
    double walk_step;
    double culled_at_least;  // share of the points said to lie beyond an edge
};

const View views[] = {
    {"munich", 48.0, 11.4, 48.2, 11.7, 50000, [] {}, 0.01, 0.2},
    {"munich_deep", 48.0, 11.4, 48.2, 11.7, 2000, [] {}, 0.002, 0.5},
    {"rotated_stretched_shifted", 48.0, 11.4, 48.2, 11.7, 50000,
     [] {
         map_list[0].rotation = 17.5f;
         map_list[0].y_stretch = 1.2f;
         map_list[0].shift_x = 31;
         map_list[0].shift_y = -12;
     },
     0.01, 0.2},
    {"rotated_backwards", 48.0, 11.4, 48.2, 11.7, 50000, [] { map_list[0].rotation = -100; },
     0.01, 0.2},
    {"second_sheet", 48.0, 11.4, 48.2, 11.7, 50000,
     [] {
         sheet_x = 1;
         sheet_y = -1;
     },
     0.01, 0.2},
    {"south", -34.0, 150.9, -33.8, 151.2, 50000, [] {}, 0.01, 0.2},
    {"across_the_date_line", -16.6, 179.8, -16.4, -179.9, 50000, [] {}, 0.01, 0.2},
    {"on_the_equator", -0.1, 30.0, 0.1, 30.3, 50000, [] {}, 0.01, 0.2},
    {"continent", 35.0, -10.0, 70.0, 40.0, 20000000, [] {}, 3.0, 0.2},
    {"near_the_pole", 80.0, -40.0, 88.0, 40.0, 5000000, [] {}, 1.0, 0.2},
};

void PrintTo(const View& v, std::ostream* os) {
    *os << v.name;
}

void layout(const View& v) {
    layout_standard(0, v.scale);
    extent_min = deg(v.lat0, v.lon0);
    extent_max = deg(v.lat1, v.lon1);
    extent_centre = {extent_min.lat / 2 + extent_max.lat / 2,
                     static_cast<int32_t>(std::lround(lon_mid(extent_min.lon, extent_max.lon)))};
    v.more();
}

class TrackCullView : public ::testing::TestWithParam<View> {};

TEST_P(TrackCullView, EveryEdgeAPointIsSaidToLieBeyondItsProjectionLiesBeyond) {
    const View& v = GetParam();
    layout(v);
    walk_track(v.lat0 / 2 + v.lat1 / 2, lon_mid(extent_min.lon, extent_max.lon) * 180 / 2147483648.0,
               v.walk_step, 20000, 7);
    uint32_t made = 0;
    const double n = drawing_cone(made).dn;
    // The cone opens north, south, or is the cylinder of an extent centred on the equator.
    const std::string name = v.name;
    if (name == "on_the_equator") {
        EXPECT_EQ(n, 0);
    } else if (name == "south") {
        EXPECT_LT(n, 0);
    } else if (name == "munich") {
        EXPECT_GT(n, 0);
    }
    int32_t said = 0, legs = 0;
    for (int32_t i = 0; i <= track_last; ++i) {
        const uint8_t bits = track_point_beyond(i);
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        float x = 0, y = 0;
        wgs_to_xy({p.lat, p.lon}, x, y, -1);
        if (bits) ++said;
        if (bits & beyond_left) {
            EXPECT_LT(x, 0) << i;
        }
        if (bits & beyond_right) {
            EXPECT_GT(x, drawing_width_mm) << i;
        }
        if (bits & beyond_top) {
            EXPECT_LT(y, 0) << i;
        }
        if (bits & beyond_bottom) {
            EXPECT_GT(y, drawing_height_mm) << i;
        }
        if (track_point_legs_beyond(i)) {
            ++legs;
            // Its neighbours share an edge with it.
            if (i > 0) {
                EXPECT_TRUE(bits & track_point_beyond(i - 1)) << i;
            }
            if (i < track_last) {
                EXPECT_TRUE(bits & track_point_beyond(i + 1)) << i;
            }
        }
    }
    EXPECT_GE(said, v.culled_at_least * (track_last + 1));
    EXPECT_GT(legs, 0);
    map_list.assign(1, MapRecord{});
}

INSTANTIATE_TEST_SUITE_P(Views, TrackCullView, ::testing::ValuesIn(views),
                         [](const ::testing::TestParamInfo<View>& i) {
                             return std::string(i.param.name);
                         });

TEST(TrackCull, NothingIsSaidBeyondOutsideTheConicOrWithSeveralMaps) {
    layout(views[0]);
    walk_track(48.1, 11.55, 0.01, 2000, 3);
    auto count = [] {
        int32_t n = 0;
        for (int32_t i = 0; i <= track_last; ++i) n += track_point_beyond(i) != 0;
        return n;
    };
    EXPECT_GT(count(), 0);
    projection_mode = 2;
    EXPECT_EQ(count(), 0);
    projection_mode = 0;
    map_list.resize(2);
    EXPECT_EQ(count(), 0);
    map_list.resize(1);
    drawing_scale = 0;
    EXPECT_EQ(count(), 0);
}

// A view zoomed in on a track that winds far beyond it on every side: the pass from cleared
// positions (which leaves the points with both legs beyond an edge unprojected) draws the same
// picture, and gives every point the same line colour, as the pass of the same view drawn again
// with every point's own projection.
TEST(TrackCull, APassThatLeavesPointsUnprojectedDrawsWhatTheirProjectionsDraw) {
    ShownMapWindow win{1058, 748};
    datum_table_load();
    wayp_rows().clear();
    route_store_reset();
    waypoints.clear();
    wayp_last = -1;
    zeich_st_values.zeigen_r = 0;
    geo_cur.posform = 0;
    karte_proj = 0;
    zeich_st_values.zeigen_w = zeich_st_values.gesamt_w = 0;
    zeich_st_values.zeigen_t = zeich_st_values.gesamt_t = 1;
    zeich_st_values.quer = 2;
    draw_opt.zeigen_p = 1;
    track_points.clear();
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * 3.14159265358979 / n;
        TrackPoint p;
        p.lat = deg(48.1 + 0.3 * std::sin(7 * a), 11.55 + 0.4 * std::cos(3 * a)).lat;
        p.lon = deg(48.1, 11.55 + 0.45 * std::cos(3 * a) + 0.02 * std::sin(40 * a)).lon;
        p.pause = static_cast<int16_t>(i % 997 == 0 ? -1 : 0);
        track_points.push_back(p);
    }
    track_last = n - 1;
    zeich_st_values.massstab_akt = 2;  // zoom mode: the extent stays
    extent_min = deg(48.05, 11.45);
    extent_max = deg(48.15, 11.6);
    zeich_zeichnen(0);
    ASSERT_EQ(projection_mode, 0);
    const QImage culled = map_canvas().backing();
    std::vector<int16_t> colours;
    int32_t unprojected = 0;
    for (const TrackPoint& p : track_points) {
        colours.push_back(p.line_colour);
        unprojected += p.draw_x == 0;
    }
    EXPECT_GT(unprojected, n / 10);
    for (int32_t i = 0; i <= track_last; ++i) {
        float x = 0, y = 0;
        track_point_xy(i, x, y);
    }
    zeich_zeichnen(0);
    for (const TrackPoint& p : track_points) EXPECT_NE(p.draw_x, 0);  // the view was kept
    const QImage projected = map_canvas().backing();
    EXPECT_TRUE(culled == projected);
    int32_t inside = 0;
    for (int32_t i = 0; i <= track_last; ++i) {
        EXPECT_EQ(track_points[static_cast<size_t>(i)].line_colour, colours[static_cast<size_t>(i)])
            << i;
        inside += colours[static_cast<size_t>(i)] != 0;
    }
    EXPECT_GT(inside, n / 50);
    draw_opt.zeigen_p = 0;
}

}  // namespace
