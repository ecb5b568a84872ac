// The two-point fit against calibrations made from a known truth: a picture of W x H pixels at a
// known scale, turned by a known rotation and stretched in y, whose second reference position is
// derived from the first along the picture vector. The fit must give back the rotation within
// 0.01 degree, the scale within 1e-5 relative and the corners within 1 m, in every projection
// mode, landscape and portrait.
#include <cmath>

#include "mapwin_fixture.h"
#include "platform/dialogs.h"
#include "render/wgs_to_xy.h"

namespace {

struct Truth {
    const char* name;
    int16_t mode;  // 0 conic, 1 Mercator, 2 sphere, 3 UTM grid
    double rot_deg;
    float stretch_pct;
    int32_t w, h;
};

class CalSetTruth : public testing::TestWithParam<Truth> {
  protected:
    void SetUp() override {
        layout_munich(GetParam().mode == 3 ? 3 : GetParam().mode);
        if (GetParam().mode == 2) extent_max = extent_min;  // no extent: the sphere is used
        geo_cur.posform = GetParam().mode == 3 ? 3 : 0;
    }
    void TearDown() override { geo_cur.posform = 0; }
};

constexpr double px_per_m = 0.2;  // 5 m per pixel

TEST_P(CalSetTruth, GivesBackRotationScaleAndCorners) {
    const Truth& t = GetParam();
    cal_stretch = t.stretch_pct;
    MapRecord& m = map_list[0];
    m.width = t.w;
    m.height = t.h;
    double s = 1 + t.stretch_pct / 100.0;
    if (t.w > t.h) s = 1 / s;
    const double r = t.rot_deg * grad_faktor;
    // The two reference positions and the ground vector between them in the mode's own frame,
    // measured forward only (east, north in metres).
    Position a = deg_pos(48.08, 11.52), b = deg_pos(48.105, 11.545);
    std::string zone, t1, t2;
    double ga = 0, gb = 0;
    float fe1 = 0, fn1 = 0;
    if (t.mode <= 1) {
        float fe2 = 0, fn2 = 0;
        wgs_to_xy_m(a, fe1, fn1, extent_min, extent_max);
        wgs_to_xy_m(b, fe2, fn2, extent_min, extent_max);
        ga = double{fe2} - fe1;
        gb = double{fn2} - fn1;
    } else if (t.mode == 2) {
        float d = 0, dir = 0;
        dist_dir_sphere(b, a, d, dir, 1);
        ga = d * std::sin(dir * grad_faktor);
        gb = d * std::cos(dir * grad_faktor);
    } else {
        // Whole grid metres, so that the grid texts hold the points exactly.
        pos_to_text(a, zone, t1, t2, 0);
        ASSERT_TRUE(koord_lesen(zone, t1, t2, a));
        // Grid numbers keep their full number of digits (a shorter one is completed with zeros).
        const std::string e2 = format_num(val(t1) + 2500, std::string(t1.size(), '0'));
        const std::string n2 = format_num(val(t2) + 2800, std::string(t2.size(), '0'));
        ASSERT_TRUE(koord_lesen(zone, e2, n2, b));
        ga = 2500;
        gb = 2800;
    }
    // The picture vector: the ground vector turned back by the rotation, at the scale, with
    // the picture's y stretched.
    const double len = std::hypot(ga, gb) * px_per_m, ang = std::atan2(gb, ga) - r;
    CalPoint p1{120, 90, a.lat, a.lon, "A"};
    CalPoint p2{120 + len * std::cos(ang), 90 + len * std::sin(ang) * s, b.lat, b.lon, "B"};

    float scale = 0;
    cal_set(p1, p2, scale, 0);
    EXPECT_NEAR(scale / (px_per_m * 1000), 1.0, 1e-5);
    EXPECT_NEAR(m.rotation, t.rot_deg, 0.01);
    EXPECT_FLOAT_EQ(m.y_stretch, static_cast<float>(s));
    // Each corner's ground offset from point 1, and where the fit put it.
    const double corners[2][2] = {{0, 0}, {double(t.w), double(t.h)}};
    const Position got[2] = {m.corner_ll, m.corner_ur};
    for (int c = 0; c < 2; ++c) {
        const double vx = corners[c][0] - p1.x, vy = (corners[c][1] - p1.y) / s;
        const double d = std::hypot(vx, vy) / px_per_m, an = std::atan2(vy, vx) + r;
        const double de = d * std::cos(an), dn = d * std::sin(an);
        double err = 0;
        if (t.mode <= 1) {
            float e = 0, n = 0;
            wgs_to_xy_m(got[c], e, n, extent_min, extent_max);
            err = std::hypot(e - fe1 - de, n - fn1 - dn);
        } else if (t.mode == 2) {
            Position want;
            dist_to_wgs(static_cast<float>(d), static_cast<float>(90 - an / grad_faktor), a, want,
                        1);
            float dist = 0, dir = 0;
            dist_dir_sphere(got[c], want, dist, dir, 1);
            err = dist;
        } else {
            std::string z, e, n;
            pos_to_text(got[c], z, e, n, 1);
            err = std::hypot(val(e) - val(t1) - de, val(n) - val(t2) - dn);
        }
        EXPECT_LT(err, 1.0) << "corner " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Truths, CalSetTruth,
    testing::Values(Truth{"ConicNorthUp", 0, 0, 0, 1000, 800},
                    Truth{"ConicTurned30Stretched", 0, 30, 2, 1000, 800},
                    Truth{"ConicPortraitMinus120", 0, -120, 2, 800, 1000},
                    Truth{"MercatorTurned30", 1, 30, 0, 1000, 800},
                    Truth{"MercatorPortraitMinus120Stretched", 1, -120, 2, 800, 1000},
                    Truth{"SphereNorthUp", 2, 0, 0, 1000, 800},
                    Truth{"SphereTurned30Stretched", 2, 30, 2, 1000, 800},
                    Truth{"SpherePortraitMinus120", 2, -120, 0, 800, 1000},
                    Truth{"UtmNorthUpStretched", 3, 0, 2, 1000, 800},
                    Truth{"UtmPortraitTurned30", 3, 30, 0, 800, 1000},
                    Truth{"UtmMinus120", 3, -120, 2, 1000, 800}),
    [](const testing::TestParamInfo<Truth>& i) { return std::string(i.param.name); });

TEST(CalSet, StretchIsStoredForTheShapeAndAloneWhenThePointsCoincide) {
    layout_munich(0);
    cal_stretch = 2;
    map_list[0].width = 1000;
    map_list[0].height = 800;
    map_list[0].rotation = 7;
    const Position a = deg_pos(48.1, 11.5);
    CalPoint p{10, 10, a.lat, a.lon, ""};
    float scale = 1;
    cal_set(p, p, scale, 0);
    EXPECT_EQ(scale, 0);
    EXPECT_FLOAT_EQ(map_list[0].y_stretch, 1 / 1.02f);
    EXPECT_EQ(map_list[0].rotation, 7);
    map_list[0].width = 800;
    map_list[0].height = 1000;
    cal_set(p, p, scale, 0);
    EXPECT_FLOAT_EQ(map_list[0].y_stretch, 1.02f);
}

TEST(CalSet, NegativeMapIndexLeavesTheCornersAndANorthUpPairHasNoRotation) {
    layout_munich(0);
    cal_stretch = 0;
    map_list[0].width = 1000;
    map_list[0].height = 800;
    map_list[0].corner_ll = {1, 2};
    // On the conic projection's central meridian (the extent's centre) north is straight up.
    const Position a = deg_pos(48.1, 11.55), b = deg_pos(48.12, 11.55);
    float scale = 0;
    cal_set(CalPoint{500, 100, a.lat, a.lon, ""}, CalPoint{500, 700, b.lat, b.lon, ""}, scale, -1);
    EXPECT_GT(scale, 0);
    EXPECT_NEAR(map_list[0].rotation, 0, 0.01);
    EXPECT_EQ(map_list[0].corner_ll, (Position{1, 2}));
}

// A reference point Mercator has no metres for (beyond its latitude limit, near the pole) fits
// nothing: the fit is refused with a message and the map keeps its corners, instead of placing
// them from the point's marker as if it lay billions of kilometres away. The calibration a
// reader takes: a picture of 551 667 194 x 956 964 896 pixels, points at x = 1.9e9 and -2.0e9.
TEST(CalSet, APointMercatorCannotPlaceIsRefusedWithAMessage) {
    layout_munich(1);
    cal_stretch = 0;
    MapRecord& m = map_list[0];
    m.width = 551667194;
    m.height = 956964896;
    m.corner_ll = {1, 2};
    m.corner_ur = {3, 4};
    const Position far_north = deg_pos(90, 0), equator = deg_pos(0, 0);
    for (const int16_t map_index : {int16_t{0}, int16_t{-1}}) {
        dialogs_expect_msg(id_ok);
        float scale = 5;
        cal_set(CalPoint{1.9e9, 0, far_north.lat, far_north.lon, "N"},
                CalPoint{-2.0e9, 0, equator.lat, equator.lon, "E"}, scale, map_index);
        const std::vector<DialogQuestion> asked = dialogs_take_log();
        ASSERT_EQ(asked.size(), 1u) << map_index;
        EXPECT_EQ(asked[0].prompt, "Invalid procedure call or argument in cal_set");
        EXPECT_EQ(m.corner_ll, (Position{1, 2}));
        EXPECT_EQ(m.corner_ur, (Position{3, 4}));
    }
}

}  // namespace
