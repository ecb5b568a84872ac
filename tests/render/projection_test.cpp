#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geo/lon_wrap.h"
#include "platform/dialogs.h"
#include "render/wgs_to_xy.h"
#include "render_fixture.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

namespace {

struct RoundTrip {
    const char* name;
    int16_t mode;
    double lat, lon;
};

class WgsToXyRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(WgsToXyRoundTrip, TheInverseReturnsThePositionWithinTwoSemicircles) {
    layout_standard(GetParam().mode);
    const Position p = deg(GetParam().lat, GetParam().lon);
    float x = 0, y = 0;
    wgs_to_xy(p, x, y, -1);
    ASSERT_NE(x, no_xy);
    Position back;
    xy_to_wgs(x, y, back, 0);
    EXPECT_NEAR(back.lat, p.lat, 2);
    EXPECT_NEAR(back.lon, p.lon, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Projections, WgsToXyRoundTrip,
    ::testing::Values(RoundTrip{"default_centre", 2, 48.1, 11.55},
                      RoundTrip{"default_corner", 2, 48.0, 11.4},
                      RoundTrip{"default_outside", 2, 48.3, 11.2},
                      RoundTrip{"mercator_centre", 1, 48.1, 11.55},
                      RoundTrip{"mercator_north_east", 1, 48.19, 11.69}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(WgsToXyM, TheDefaultProjectionPutsTheFirstReferenceAtTheOrigin) {
    layout_standard(2);
    float x = 1, y = 1;
    wgs_to_xy_m(extent_min, x, y, extent_min, extent_max);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    // One hundredth of a degree north is R x 0.01 degree in radians.
    const Position p{extent_min.lat + static_cast<int32_t>(0.01 / 180 * 2147483648.0),
                     extent_min.lon};
    wgs_to_xy_m(p, x, y, extent_min, extent_max);
    EXPECT_NEAR(y, 6378137.0 * 0.01 * geo_pi / 180, 0.5);
}

TEST(WgsToXyM, MercatorHasNoValueFromTheLatitudeLimitOn) {
    layout_standard(1);
    float x = 0, y = 0;
    wgs_to_xy_m({mercator_lat_limit, 0}, x, y, extent_min, extent_max);
    EXPECT_EQ(x, no_xy);
    EXPECT_EQ(y, no_xy);
    wgs_to_xy_m({mercator_lat_limit - 1, 0}, x, y, extent_min, extent_max);
    EXPECT_NE(x, no_xy);
}

TEST(WgsToXy, AWaypointAtEightyNineSevenDegreesHasNoDrawingPositionInMercator) {
    layout_standard(1);
    waypoints.assign(1, WaypointRecord{});
    waypoints[0].lat = deg(89.7, 11.5).lat;
    waypoints[0].lon = deg(89.7, 11.5).lon;
    wayp_last = 0;
    float x = 0, y = 0;
    wayp_xy(0, x, y);
    EXPECT_EQ(x, no_xy);
    EXPECT_EQ(waypoints[0].draw_x, no_xy);  // cached: not projected again
}

TEST(WgsToXy, TheScaleMarginsAndSheetPlaceTheExtentCorner) {
    layout_standard(2);
    float x = 0, y = 0;
    wgs_to_xy(extent_min, x, y, 0);
    EXPECT_FLOAT_EQ(x, 10);            // margin_left
    EXPECT_FLOAT_EQ(y, 190 - 5);       // H - margin_bottom
    sheet_x = 1;
    sheet_y = 0.5f;
    wgs_to_xy(extent_min, x, y, 0);
    EXPECT_FLOAT_EQ(x, 10 - 260);
    EXPECT_FLOAT_EQ(y, 185 + 90);
    // Metres only with map -2.
    wgs_to_xy({extent_min.lat, extent_min.lon}, x, y, -2);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
}

TEST(WgsToXy, AZeroScaleGivesTheOriginAndAHiddenMapWindowLeavesTheOutputs) {
    layout_standard(2);
    drawing_scale = 0;
    float x = 7, y = 7;
    wgs_to_xy(deg(48.1, 11.5), x, y, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    map_window_state = 0;
    x = y = 7;
    wgs_to_xy(deg(48.1, 11.5), x, y, 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

TEST(WgsToXy, MapMinusOneTakesTheShiftOfTheMapDrawnUnderThePoint) {
    layout_standard(2);
    const Position p = deg(48.03, 11.5);
    float x0 = 0, y0 = 0;
    wgs_to_xy(p, x0, y0, 0);
    map_list.resize(2);
    map_list[1].shift_x = 5;
    map_last = 1;
    // Map 1 is drawn over a block of cells around the point and a little to the right.
    for (int cx = nint(x0) - 3; cx <= nint(x0) + 12; ++cx)
        for (int cy = nint(y0) - 3; cy <= nint(y0) + 3; ++cy) drawing_grid.at(cx, cy, 2) = 2;
    float x = 0, y = 0;
    ASSERT_EQ(drawing_grid.value_at(x0, y0, 2), 2) << x0 << " " << y0;
    wgs_to_xy(p, x, y, -1);
    EXPECT_FLOAT_EQ(x, x0 + 5);
    EXPECT_FLOAT_EQ(y, y0);
    Position back;
    xy_to_wgs(x, y, back, 0);
    EXPECT_NEAR(back.lon, p.lon, 2);
    // A point whose cell shows no map keeps map 0.
    const Position q = deg(48.01, 11.42);
    float qx0 = 0, qy0 = 0;
    wgs_to_xy(q, qx0, qy0, 0);
    wgs_to_xy(q, x, y, -1);
    EXPECT_FLOAT_EQ(x, qx0);
}

TEST(XyToWgs, ARotatedMapIsUndoneInModeZeroOnly) {
    layout_standard(2);
    map_list[0].rotation = 12.5f;
    map_list[0].y_stretch = 1.02f;
    const Position p = deg(48.12, 11.6);
    float x = 0, y = 0;
    wgs_to_xy(p, x, y, -1);
    Position back0, back1;
    xy_to_wgs(x, y, back0, 0);
    xy_to_wgs(x, y, back1, -1);
    EXPECT_NEAR(back0.lat, p.lat, 3);
    EXPECT_NEAR(back0.lon, p.lon, 3);
    EXPECT_GT(std::abs(back1.lon - p.lon) + std::abs(back1.lat - p.lat), 10000);
}

TEST(XyToWgs, ModeMinusTwoInvertsTheMetres) {
    layout_standard(1);
    const Position p = deg(48.15, 11.5);
    float x = 0, y = 0;
    wgs_to_xy_m(p, x, y, extent_min, extent_max);
    Position back;
    xy_to_wgs(x, y, back, -2);
    EXPECT_NEAR(back.lat, p.lat, 2);
    EXPECT_NEAR(back.lon, p.lon, 2);
}

// A place far off the drawing (a map corner of a calibration whose picture lies billions of
// pixels from its points) lies many turns round the globe: its longitude is the one there,
// wrapped before it is counted in semicircles, in Mercator and on the sphere; a place at no
// finite distance is a fault told, with no position.
TEST(XyToWgs, ALongitudeManyTurnsAwayIsWrappedBeforeItIsCounted) {
    for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
        layout_standard(mode);
        // What Mercator and the sphere make of x metres east of the extent's west edge, in long
        // double: the radians there, and the semicircles they come to once wrapped.
        const long double pi = 3.141592653589793238462643383279502884L;
        const long double sc = pi / 2147483648.0L, r = 6378137.0L;
        const long double phi_min = extent_min.lat * sc, phi_max = extent_max.lat * sc;
        for (const float x : {6.5e16f, -7e16f, 1e18f, -3.3e18f}) {
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(x));
            long double lon = 0;
            if (mode == 1) {
                lon = extent_min.lon * sc + x / std::cos((phi_min + phi_max) / 2) / r;
            } else {
                const long double west =
                    (static_cast<long double>(extent_min.lon) - extent_max.lon) / 2 * sc;
                lon = (west * std::cos(phi_min) * r + x) / std::cos(phi_min) / r +
                      (static_cast<long double>(extent_min.lon) + extent_max.lon) / 2 * sc;
            }
            ASSERT_GT(std::fabs(lon), 1.4e10L);  // beyond what 64 bits count in semicircles
            long double turns = std::fmod(lon, 2 * pi);
            if (turns >= pi) turns -= 2 * pi;
            if (turns < -pi) turns += 2 * pi;
            const double want = static_cast<double>(turns / sc);
            Position p;
            xy_to_wgs(x, 0, p, -2);
            // The longitude holds to the last bits of its double only: a few of them, counted in
            // semicircles.
            const double tol = 4 * static_cast<double>(std::fabs(lon) / sc) *
                               std::numeric_limits<double>::epsilon();
            EXPECT_NEAR(lon_diff(p.lon, static_cast<int32_t>(std::lround(want))), 0, tol)
                << p.lon << " " << want;
        }
        Position p{1, 2};
        dialogs_expect_msg(id_ok);
        xy_to_wgs(std::numeric_limits<float>::infinity(), 0, p, -2);
        const std::vector<DialogQuestion> asked = dialogs_take_log();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].prompt, "Overflow in xy_to_wgs");
        EXPECT_EQ(p, (Position{1, 2}));
    }
}

// The conic over an extent on or near the equator, where the cone is nearly flat (radii of
// 10^8 to 10^10 m) or, centred on the equator, the Mercator cylinder: 50 m north and 50 m east
// of the extent's middle are 50 m away on the drawing, the way back finds the position, and no
// error is reported. A track recorded without a fix lies within a few metres of 0, 0.
TEST(WgsToXyM, TheConicDrawsAnExtentAtTheEquatorTrueToScale) {
    struct Extent {
        const char* name;
        Position mn, mx;
    };
    const Extent extents[] = {
        {"centred on the equator", deg(-0.2, -78.6), deg(0.2, -78.3)},
        {"across the equator", deg(-0.25, 36.6), deg(0.35, 37.1)},
        {"north of the equator", deg(1.2, 103.6), deg(1.5, 104.0)},
        {"a few metres at 0, 0", {100, 200}, {120, 220}},
    };
    const double a = 6378137.0, e2 = 0.00669438;
    for (const Extent& ex : extents) {
        layout_standard(0);
        extent_min = ex.mn;
        extent_max = ex.mx;
        extent_centre = {ex.mn.lat / 2 + ex.mx.lat / 2, ex.mn.lon / 2 + ex.mx.lon / 2};
        dialogs_take_log();
        const Position p = extent_centre;
        const double phi = p.lat * semicircle_rad, s2 = std::sin(phi) * std::sin(phi);
        const double meridian = a * (1 - e2) / std::pow(1 - e2 * s2, 1.5);
        const double parallel = a * std::cos(phi) / std::sqrt(1 - e2 * s2);
        const Position north{p.lat + static_cast<int32_t>(std::lround(50 / meridian / semicircle_rad)),
                             p.lon};
        const Position east{p.lat,
                            p.lon + static_cast<int32_t>(std::lround(50 / parallel / semicircle_rad))};
        float x = 0, y = 0, xn = 0, yn = 0, xe = 0, ye = 0;
        wgs_to_xy_m(p, x, y, extent_min, extent_max);
        wgs_to_xy_m(north, xn, yn, extent_min, extent_max);
        wgs_to_xy_m(east, xe, ye, extent_min, extent_max);
        EXPECT_NEAR(yn - y, 50, 0.05) << ex.name;
        EXPECT_NEAR(xn - x, 0, 0.05) << ex.name;
        EXPECT_NEAR(xe - x, 50, 0.05) << ex.name;
        EXPECT_NEAR(ye - y, 0, 0.05) << ex.name;
        for (const Position& q : {p, north, east}) {
            float qx = 0, qy = 0;
            wgs_to_xy_m(q, qx, qy, extent_min, extent_max);
            Position back;
            xy_to_wgs(qx, qy, back, -2);
            EXPECT_NEAR(back.lat, q.lat, 3) << ex.name;
            EXPECT_NEAR(back.lon, q.lon, 3) << ex.name;
        }
        EXPECT_TRUE(dialogs_take_log().empty()) << ex.name;
    }
}

TEST(WgsToXy, TheGridOptionInKilometresGivesTheSameDrawingPositions) {
    layout_standard(3);  // UTM
    std::string zone, e, n;
    pos_to_text(geo_cur, zone_memory, extent_centre, zone, e, n, 0, 3);
    const Position p = deg(48.13, 11.61);
    float x_m = 0, y_m = 0, x_km = 0, y_km = 0;
    geo_cur.grid_dot_km = 0;
    wgs_to_xy(p, x_m, y_m, 0);
    geo_cur.grid_dot_km = -1;
    wgs_to_xy(p, x_km, y_km, 0);
    EXPECT_NEAR(x_km, x_m, 0.001);
    EXPECT_NEAR(y_km, y_m, 0.001);
    // And the grid inverse returns the position within a metre's worth of semicircles.
    Position back;
    xy_to_wgs(x_m, y_m, back, 0);
    EXPECT_NEAR(back.lat, p.lat, 150);
    EXPECT_NEAR(back.lon, p.lon, 150);
    geo_cur.grid_dot_km = 0;
}

TEST(TrackPointXy, TheIndexIsClampedAndAnEmptyTrackHasNoPosition) {
    layout_standard(2);
    float x = 0, y = 5;
    track_last = -1;
    track_point_xy(0, x, y);
    EXPECT_EQ(x, no_xy);
    EXPECT_EQ(y, 0);
    track_points.assign(3, TrackPoint{});
    for (int i = 0; i < 3; ++i) {
        track_points[static_cast<size_t>(i)].lat = deg(48.05 + 0.05 * i, 11.5).lat;
        track_points[static_cast<size_t>(i)].lon = deg(48.05, 11.5 + 0.05 * i).lon;
    }
    track_last = 2;
    struct Case {
        int32_t asked, got;
    };
    for (Case c : {Case{-5, 0}, Case{1, 1}, Case{track_last + 10, 2}}) {
        float ex = 0, ey = 0;
        wgs_to_xy({track_points[static_cast<size_t>(c.got)].lat,
                   track_points[static_cast<size_t>(c.got)].lon},
                  ex, ey, -1);
        track_point_xy(c.asked, x, y);
        EXPECT_FLOAT_EQ(x, ex) << c.asked;
        EXPECT_FLOAT_EQ(y, ey) << c.asked;
    }
}

// The track is projected several points at a time as the drawing asks for it in turn: each
// point holds what wgs_to_xy gives it alone, with the map drawn under it, in the conic and in
// projection 2; a point moved (its cache reset) in the middle of a run is projected again.
TEST(TrackPointXy, PointsProjectedTogetherHoldWhatEachGetsAlone) {
    for (int16_t mode : {int16_t(0), int16_t(2)}) {
        layout_standard(mode);
        map_list.resize(2);
        map_list[1].shift_x = 5;
        map_last = 1;
        // Map 1 is drawn over the middle third of the drawing.
        for (int cx = 90; cx <= 180; ++cx)
            for (int cy = 0; cy <= drawing_grid.y_max(); ++cy) drawing_grid.at(cx, cy, 2) = 2;
        track_points.assign(50, TrackPoint{});
        for (size_t i = 0; i < track_points.size(); ++i) {
            const Position p = deg(48.02 + 0.003 * static_cast<double>(i),
                                   11.41 + 0.0057 * static_cast<double>(i));
            track_points[i].lat = p.lat;
            track_points[i].lon = p.lon;
        }
        track_last = 49;
        int32_t shifted = 0;
        for (int32_t i = 0; i <= track_last; ++i) {
            TrackPoint& t = track_points[static_cast<size_t>(i)];
            if (i == 20) {
                // Moved while its drawing position was kept.
                t.lat += 300000;
                t.draw_x = 0;
            }
            float ex = 0, ey = 0, x = 0, y = 0;
            wgs_to_xy({t.lat, t.lon}, ex, ey, -1);
            track_point_xy(i, x, y);
            EXPECT_EQ(x, ex) << mode << " " << i;
            EXPECT_EQ(y, ey) << mode << " " << i;
            float x0 = 0, y0 = 0;
            wgs_to_xy({t.lat, t.lon}, x0, y0, 0);
            shifted += x != x0;
        }
        EXPECT_GT(shifted, 5) << mode;
        EXPECT_LT(shifted, 45) << mode;
    }
}

TEST(WaypXy, ASecondCallReadsTheCacheAndAnIndexOutsideGivesNoPosition) {
    layout_standard(2);
    waypoints.assign(1, WaypointRecord{});
    waypoints[0].lat = deg(48.1, 11.5).lat;
    waypoints[0].lon = deg(48.1, 11.5).lon;
    wayp_last = 0;
    float x = 0, y = 0;
    wayp_xy(0, x, y);
    EXPECT_NE(x, 0);
    waypoints[0].draw_x = 123;  // a cached value is returned as it stands
    waypoints[0].draw_y = 45;
    wayp_xy(0, x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    wayp_xy(1, x, y);
    EXPECT_EQ(x, no_xy);
    wayp_xy(-1, x, y);
    EXPECT_EQ(y, no_xy);
}

TEST(ViewExtent, AViewAcrossTheDateLineSpansEastAcrossIt) {
    layout_standard(2);
    int32_t lat_span = 0, lon_span = 0;
    view_extent(lat_span, lon_span);
    EXPECT_GT(lat_span, 0);
    EXPECT_GT(lon_span, 0);
    // 1:50 000 x 260 mm is 13 km across at 48 degrees: about 0.175 degrees.
    EXPECT_NEAR(lon_span / 2147483648.0 * 180, 0.175, 0.01);
    // UTM zone 60 goes on east of 180 degrees, where longitudes start again at -180: the span
    // is still the view's width, 13 km at 17 degrees south (about 0.122 degrees).
    projection_mode = 3;
    extent_min = deg(-17.1, 179.95);
    extent_max = deg(-17.0, 179.99);
    extent_centre = extent_min;
    view_extent(lat_span, lon_span);
    EXPECT_NEAR(lon_span / 2147483648.0 * 180, 0.122, 0.01);
}

TEST(BboxExtend, EachSideWidensApart) {
    Position mn{2147483647, 2147483647}, mx{-2147483647 - 1, -2147483647 - 1};
    bbox_extend({10, -20}, mn, mx);
    bbox_extend({-5, 30}, mn, mx);
    EXPECT_EQ(mn, (Position{-5, -20}));
    EXPECT_EQ(mx, (Position{10, 30}));
}

TEST(DrawingGrid, BoundsRoundHalvesToEvenAndTheRimHoldsABlockAtTheCorner) {
    drawing_grid.create(100.5f, 70.5f);
    EXPECT_EQ(drawing_grid.x_max(), 102);
    EXPECT_EQ(drawing_grid.y_max(), 72);
}

}  // namespace

namespace {

// A projection through the kept constants, and the same with nothing kept: equal bit for bit.
struct KeptAndFresh {
    float x = 0, y = 0;
};
KeptAndFresh project_kept_and_fresh(int16_t mode, const Position& p) {
    KeptAndFresh k;
    wgs_to_xy_m_mode(mode, p, k.x, k.y, extent_min, extent_max);
    wgs_to_xy_reset();
    float x = 0, y = 0;
    wgs_to_xy_m_mode(mode, p, x, y, extent_min, extent_max);
    EXPECT_EQ(k.x, x);
    EXPECT_EQ(k.y, y);
    return k;
}

struct ConstantsChange {
    const char* name;
    int16_t mode;
    std::function<void()> change;
    // The change moves the position (some move the reference with it: only kept constants of
    // the old choices would show them).
    bool moves = true;
};

void fix_zone_at(double lat, double lon, int16_t format) {
    std::string z, e, n;
    pos_to_text(deg(lat, lon), z, e, n, 0, format);
}

const ConstantsChange constants_changes[] = {
    {"conic_datum", 0, [] { geo_cur.datum = datum_index("Potsdam (Rauenberg)"); }},
    {"conic_datum_redefined_at_its_index", 0,
     [] {
         datums[static_cast<size_t>(geo_cur.datum)] =
             datum_record_make("WGS 84", 251, 0.14192702e-4f, 0, 0, 0);
     }},
    {"conic_extent_north", 0, [] { extent_max.lat += deg(0.05, 0).lat; }},
    {"conic_extent_west", 0, [] { extent_min.lon -= deg(0, 0.05).lon; }},
    {"mercator_first_reference", 1, [] { extent_min.lat -= deg(0.05, 0).lat; }},
    {"mercator_second_reference", 1, [] { extent_max.lat += deg(0.5, 0).lat; }},
    {"projection_2_references", 2, [] { extent_max.lon += deg(0, 0.05).lon; }},
    {"utm_zone", 3, [] { fix_zone_at(48.1, 2.5, 3); }},
    {"utm_datum", 3, [] { geo_cur.datum = datum_index("European 1950"); }},
    {"utm_kilometres", 3, [] { geo_cur.grid_dot_km = -1; }, false},
    {"mgrs_square", 4, [] { fix_zone_at(48.9, 11.55, 4); }, false},
    {"gauss_krueger_zone", 5, [] { zone_memory.last_zone_index = 4; }},
    {"swiss_datum", 6, [] { geo_cur.datum = datum_index("CH-1903"); }},
    {"french_lambert_zone", 7, [] { zone_memory.last_zone_index = 1; }},
    {"french_lambert_datum", 7, [] { geo_cur.datum = datum_index("NTF"); }},
    {"british_square", 8, [] { zone_memory.last_zone_text = "NT"; }, false},
    {"user_grid_false_easting", 11, [] { user_grids.at(0).false_easting += 1000; }, false},
    {"user_grid_origin", 11, [] { user_grids.at(0).lat_origin += 1; }, false},
    {"user_grid_central_meridian", 11, [] { user_grids.at(0).central_meridian += 1; }},
};

class KeptProjectionConstants : public ::testing::TestWithParam<ConstantsChange> {};

TEST_P(KeptProjectionConstants, AreMadeAgainWhenWhatTheyComeFromChanges) {
    const ConstantsChange& c = GetParam();
    layout_standard(c.mode);
    const std::vector<DatumRecord> saved_datums = datums;
    const std::vector<UserGrid> saved_grids = user_grids;
    geo_cur.posform = c.mode > 2 ? c.mode : 0;
    if (c.mode > 2) {
        std::string z, e, n;
        pos_to_text(extent_centre, z, e, n, 0, c.mode);
        if (c.mode == 8) zone_memory.last_zone_text = "SU";  // Munich has no British square
    }
    const Position p = deg(48.13, 11.61);
    const KeptAndFresh before = project_kept_and_fresh(c.mode, p);
    c.change();
    // Kept constants of the old choices would give another result than fresh ones.
    const KeptAndFresh after = project_kept_and_fresh(c.mode, p);
    if (c.moves) {
        EXPECT_TRUE(after.x != before.x || after.y != before.y);
    }
    datums = saved_datums;
    user_grids = saved_grids;
}

INSTANTIATE_TEST_SUITE_P(EveryProjection, KeptProjectionConstants,
                         ::testing::ValuesIn(constants_changes),
                         [](const ::testing::TestParamInfo<ConstantsChange>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
