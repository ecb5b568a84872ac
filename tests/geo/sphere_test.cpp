// Distance, bearing, destination point, legs, bearing correction and area on the sphere.
#include "geo_test_util.h"
#include "platform/runtime.h"

TEST(Sphere, InverseTrigonometry) {
    EXPECT_EQ(arccos(1), 0.0f);
    EXPECT_EQ(arccos(-1), 3.1415927f);
    EXPECT_NEAR(arccos(0.5), 1.0471976, 1e-6);
    EXPECT_EQ(arcsin(1), 1.570796326794895);
    EXPECT_NEAR(arcsin(0.5), 0.5235987756, 1e-10);
    EXPECT_THROW(arcsin(1.5), Fault);
    EXPECT_EQ(arctan2(0, 0), 0);
    EXPECT_EQ(arctan2(0, -2), -1.570796326794895);
    EXPECT_NEAR(arctan2(-1, 0), geo_pi, 1e-15);
    EXPECT_NEAR(arctan2(-1, -1), -3 * geo_pi / 4, 1e-14);
}

TEST(Sphere, BearingCorrection) {
    EXPECT_EQ(kurs_korr(350, "20"), 10);
    EXPECT_EQ(kurs_korr(10, "-20"), 350);
    EXPECT_EQ(kurs_korr(10, ""), 10);
    EXPECT_EQ(kurs_korr(10, "5.6"), 16);
    EXPECT_EQ(kurs_korr(10, "2.5"), 12);  // 12.5 rounds to the even 12
    EXPECT_EQ(kurs_korr(0, "-720"), 0);
}

TEST(Sphere, DistanceAndBearing) {
    float d, b;
    const Position o = pos_deg(48, 11);
    dist_dir_sphere(o, o, d, b, 1000);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(b, 0);
    dist_dir_sphere(pos_deg(47, 11), o, d, b, 1000);
    EXPECT_EQ(b, 180);
    EXPECT_NEAR(d, 111.319, 0.001);
    dist_dir_sphere(pos_deg(49, 11), o, d, b, 1000);
    EXPECT_EQ(b, 0);
    dist_dir_sphere(pos_deg(0, 1), pos_deg(0, 0), d, b, 1000);  // target on the equator
    EXPECT_NEAR(b, 90, 1e-4);
    dist_dir_sphere(pos_deg(0, -179), pos_deg(0, 179), d, b, 1000);  // across 180 degrees
    EXPECT_NEAR(b, 90, 1e-4);
    EXPECT_NEAR(d, 222.64, 0.01);
    dist_dir_sphere(pos_deg(0, 179), pos_deg(0, -179), d, b, 1852);
    EXPECT_NEAR(b, 270, 1e-4);
    EXPECT_NEAR(d, 120.2, 0.1);  // nautical miles
    // Rounded bearing: 359.6 becomes 360.
    int16_t ib;
    const Position t{semi(48 + 0.1 * std::cos(0.4 * M_PI / 180)),
                     semi(11 - 0.1 * std::sin(0.4 * M_PI / 180) / std::cos(48 * M_PI / 180))};
    get_dist_dir(t, o, d, ib, 1000);
    EXPECT_EQ(ib, 360);
}

TEST(Sphere, ApproximateDistanceAndBearing) {
    float d, b;
    dist_dir_approx(pos_deg(47, 11), pos_deg(48, 11), d, b, 1000);
    EXPECT_EQ(b, 180);
    EXPECT_NEAR(d, 111.319, 0.01);
    dist_dir_approx(pos_deg(48, 12), pos_deg(48, 11), d, b, 1000);
    EXPECT_NEAR(b, 90, 1e-3);
}

TEST(Sphere, DestinationPoint) {
    const Position s = pos_deg(48, 11);
    Position out;
    dist_to_wgs(0, 123, s, out, 1000);
    EXPECT_EQ(out, s);
    Position a, c;
    dist_to_wgs(0.5f, 33, s, a, 1000);
    dist_to_wgs_dir(0.5f, 33, s, c, 1000);
    EXPECT_EQ(a, c);
    // Bearings -90 and 270, 720 and 0 give the same point; 0 and 180 keep the longitude.
    Position w1, w2, n1, n2, s1;
    dist_to_wgs(10, -90, s, w1, 1000);
    dist_to_wgs(10, 270, s, w2, 1000);
    EXPECT_EQ(w1, w2);
    dist_to_wgs(10, 720, s, n1, 1000);
    dist_to_wgs(10, 0, s, n2, 1000);
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(n2.lon, s.lon);
    dist_to_wgs(10, 180, s, s1, 1000);
    EXPECT_EQ(s1.lon, s.lon);
    // Exactly one unit takes the spherical path and agrees with the distance measure.
    Position e;
    dist_to_wgs(1, 60, s, e, 1000);
    float d, b;
    dist_dir_sphere(e, s, d, b, 1000);
    EXPECT_NEAR(d, 1, 1e-5);
    EXPECT_NEAR(b, 60, 1e-3);
    dist_to_wgs(250, 137, s, e, 1000);
    dist_dir_sphere(e, s, d, b, 1000);
    EXPECT_NEAR(d, 250, 1e-3);
    EXPECT_NEAR(b, 137, 1e-3);
    // Over the pole to the opposite meridian.
    Position p;
    dist_to_wgs(300, 0, pos_deg(89, 10), p, 1000);
    EXPECT_NEAR(deg(p.lat), 88.3, 0.01);
    EXPECT_NEAR(deg(p.lon), -170, 1e-6);
    dist_to_wgs(300, 180, pos_deg(-89, 10), p, 1000);
    EXPECT_NEAR(deg(p.lat), -88.3, 0.01);
    // Across 180 degrees: back near -180, not beyond +180.
    dist_to_wgs(50, 90, pos_deg(0, 179.9), p, 1000);
    EXPECT_NEAR(deg(p.lon), -179.65, 0.01);
    // Start and result the same variable.
    Position same = s;
    dist_to_wgs(20, 45, same, same, 1000);
    dist_to_wgs(20, 45, s, e, 1000);
    EXPECT_EQ(same, e);
}

TEST(Sphere, DestinationAtExactly180East) {
    // From the last semicircle below 180 degrees east a step of 0.6 semicircles rounds to 2^31,
    // outside the 32-bit range: it comes back as 180 degrees west, without a fault.
    const double semicircle_m = 6378137.0 * geo_pi / 2147483648.0;
    Position p{5, 5};
    dist_to_wgs_dir(static_cast<float>(0.6 * semicircle_m), 90, Position{0, INT32_MAX}, p, 1);
    EXPECT_EQ(p.lon, INT32_MIN);
    EXPECT_EQ(p.lat, 0);
    Position q{5, 5};
    geo_cur.dist_unit_m = 1;
    dist_to_wgs(static_cast<float>(0.6 * semicircle_m), 90, Position{0, INT32_MAX}, q);
    geo_cur.dist_unit_m = 1000;
    EXPECT_EQ(q.lon, INT32_MIN);
    EXPECT_EQ(dialogs_take_log().size(), 0u);
}

TEST_F(GeoTest, TypedLongitudeOf180East) {
    Position p;
    ASSERT_TRUE(koord_lesen("", "E180", "N10", p, 0, -1));
    EXPECT_EQ(p.lon, INT32_MIN);
    EXPECT_NEAR(deg(p.lat), 10, 1e-6);
}

TEST(Sphere, DestinationFaultIsReportedByTheWrapper) {
    geo_cur.dist_unit_m = 1000;
    Position p{1, 2};
    dist_to_wgs(2, std::numeric_limits<float>::quiet_NaN(), pos_deg(1, 1), p);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].prompt.find(" in dist_to_wgs"), std::string::npos);
    EXPECT_EQ(p, (Position{1, 2}));
}

TEST(Sphere, ApproximateMeasuresAcross180) {
    // 0.2 degrees of longitude on the equator, across the 180 degree meridian: 22.3 km east.
    float d, b;
    dist_dir_approx(pos_deg(0, -179.9), pos_deg(0, 179.9), d, b, 1000);
    EXPECT_NEAR(d, 22.26, 0.01);
    EXPECT_NEAR(b, 90, 1e-3);
    dist_dir_approx(pos_deg(0, 179.9), pos_deg(0, -179.9), d, b, 1000);
    EXPECT_NEAR(b, 270, 1e-3);
    // A point beside a leg that crosses 180 degrees.
    EXPECT_NEAR(leg_abstand(pos_deg(0, -179.5), pos_deg(0, 179.5), pos_deg(0.1, -180), 1000), 11.13,
                0.05);
}

TEST(Sphere, DistanceFromALeg) {
    const Position s = pos_deg(48, 11), e = pos_deg(48, 12);
    EXPECT_NEAR(leg_abstand(e, s, pos_deg(48, 12.5), 1000), 37.24, 0.05);    // beyond the end
    EXPECT_NEAR(leg_abstand(e, s, pos_deg(48, 10.5), 1000), 37.24, 0.05);    // before the start
    EXPECT_NEAR(leg_abstand(e, s, pos_deg(48.1, 11.5), 1000), 11.13, 0.05);  // beside it
}

TEST(Sphere, LegCrossing) {
    const Position a = pos_deg(0, 0), b = pos_deg(1, 1), c = pos_deg(0, 1), d = pos_deg(1, 0);
    EXPECT_TRUE(leg_kreuzung(a, b, c, d));
    EXPECT_TRUE(leg_kreuzung(a, b, b, pos_deg(2, 0)));                   // touching at an end point
    EXPECT_FALSE(leg_kreuzung(a, b, pos_deg(0, 0.5), pos_deg(1, 1.5)));  // parallel
    EXPECT_FALSE(leg_kreuzung(a, pos_deg(1, 0), c, pos_deg(1, 1)));      // both vertical
    EXPECT_TRUE(leg_kreuzung(pos_deg(-1, 0.5), pos_deg(1, 0.5), pos_deg(0, 0), pos_deg(0, 1)));
    EXPECT_FALSE(leg_kreuzung(a, b, pos_deg(5, 5), pos_deg(6, 7)));
}

TEST(Sphere, LegCrossingAcross180) {
    // Two short legs crossing each other on the 180 degree meridian.
    const Position p{semi(-1), semi(179.5)}, q{semi(1), semi(-179.5)};
    const Position r{semi(1), semi(179.5)}, s{semi(-1), semi(-179.5)};
    EXPECT_TRUE(leg_kreuzung(p, q, r, s));
    EXPECT_TRUE(leg_kreuzung(r, s, p, q));
    // The leg across 180 degrees does not run round the world through Greenwich.
    EXPECT_FALSE(leg_kreuzung(p, q, pos_deg(-0.5, -0.5), pos_deg(0.5, 0.5)));
    EXPECT_FALSE(leg_kreuzung(p, q, pos_deg(10, 0), pos_deg(11, 1)));
    // A north-south leg on the far side of 180 degrees, given in west longitudes.
    EXPECT_TRUE(leg_kreuzung(p, q, pos_deg(-2, -179.8), pos_deg(2, -179.8)));
    EXPECT_FALSE(leg_kreuzung(p, q, pos_deg(-2, -179.2), pos_deg(2, -179.2)));
    // A vertical leg at 180 degrees west against a leg along the equator across it.
    const Position v1{semi(-1), INT32_MIN}, v2{semi(1), INT32_MIN};
    EXPECT_TRUE(leg_kreuzung(v1, v2, pos_deg(0, 179), pos_deg(0, -179)));
    EXPECT_TRUE(leg_kreuzung(pos_deg(0, 179), pos_deg(0, -179), v1, v2));
}

TEST_F(GeoTest, AreaOfPoints) {
    geo_cur.dist_unit_m = 1000;
    // An equilateral triangle of 1 km sides on the equator.
    const double m = 2147483648.0 / (geo_pi * 6378137.0);  // semicircles per metre
    std::vector<Position> tri{
        Position{0, 0}, Position{0, static_cast<int32_t>(1000 * m)},
        Position{static_cast<int32_t>(866.0254 * m), static_cast<int32_t>(500 * m)}};
    EXPECT_EQ(area_of_points(tri, 1), "0.00000");
    EXPECT_NEAR(val(area_of_points(tri, 2)), 0.433013, 0.00001);
    // In a grid format the plane is the grid's: UTM 3 degrees from the central meridian
    // enlarges areas by its scale squared (1.00196), and the sphere's latitude step is
    // shorter on the ellipsoid (1 - e^2 at the equator); texts in whole metres.
    geo_cur.posform = 3;
    EXPECT_NEAR(val(area_of_points(tri, 2)), 0.433013 * 1.00196 * (1 - 0.00669438), 0.0015);
    // A grid that cannot hold the first point.
    geo_cur.posform = 8;
    EXPECT_EQ(area_of_points(tri, 2), "??? ");
}

TEST(Sphere, SignificantDigits) {
    EXPECT_EQ(zahl_stellen(12345.6, 6), "12345.6");
    EXPECT_EQ(zahl_stellen(0.0123, 6), "0.0123000");
    EXPECT_EQ(zahl_stellen(1234567, 6), "1234567");
    EXPECT_EQ(zahl_stellen(0, 6), "0.00000");
}
