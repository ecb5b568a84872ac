// Position parsing: degree texts, grid numbers, zones and squares, the reference point, the
// map-millimetre offsets, and text that is not a position.
#include "geo_test_util.h"
#include "platform/runtime.h"

namespace {

struct DegCase {
    const char* name;
    const char* text;
    const char* letters;
    double want;
    bool beeps;
};

class DegreeText : public ::testing::TestWithParam<DegCase> {};

}  // namespace

TEST_P(DegreeText, Reads) {
    const DegCase& c = GetParam();
    const long before = geo_beep_count();
    EXPECT_NEAR(grad_lesen(c.text, c.letters) / grad_faktor, c.want, 1e-9) << c.text;
    EXPECT_EQ(geo_beep_count() - before, c.beeps ? 1 : 0) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Latitudes, DegreeText,
    ::testing::Values(DegCase{"NMinutes", "N48 12.345", "NS", 48.20575, false},
                      DegCase{"DegreeSign",
                              "48\xB0"
                              "12.345",
                              "NS", 48.20575, false},
                      DegCase{"Seconds",
                              "N 48\xB0"
                              "12'20.7",
                              "NS", 48.20575, false},
                      DegCase{"Decimal", "48.20575", "NS", 48.20575, false},
                      DegCase{"DecimalComma", "48,20575", "NS", 48.20575, false},
                      DegCase{"SouthFirst", "S33.5", "NS", -33.5, false},
                      DegCase{"SouthLast", "33.5S", "NS", -33.5, false},
                      DegCase{"Minus", "-33.5", "NS", -33.5, false},
                      DegCase{"SouthMinutes",
                              "S 00\xB0"
                              "30.000'",
                              "NS", -0.5, false},
                      DegCase{"BlankSeconds", "48 12 30", "NS", 68.5, false},
                      DegCase{"Beyond90", "95", "NS", 95, true},
                      DegCase{"FaultyDegrees", "4.5.6 12", "NS", 4.7, true},
                      DegCase{"Empty", "", "NS", 0, false},
                      DegCase{"TabOffsetIgnored", "N47.5\t12", "NS", 47.5, false},
                      DegCase{"West", "W3.5", "EW", -3.5, false},
                      DegCase{"EastAndWest", "E3.5W", "EW", 3.5, false},
                      DegCase{"Beyond180", "200", "EW", 200, true},
                      DegCase{"Format2",
                              "W122\xB0"
                              "30'00.0\"",
                              "EW", -122.5, false}),
    [](const ::testing::TestParamInfo<DegCase>& i) { return std::string(i.param.name); });

TEST(GridNumber, CompletesDigitsAndReadsKilometres) {
    EXPECT_EQ(gitter_zahl("0512345", 7), 512345);
    EXPECT_EQ(gitter_zahl("512345", 7), 5123450);  // six digits get one trailing zero
    EXPECT_EQ(gitter_zahl("512.345", 7), 512345);
    EXPECT_EQ(gitter_zahl("512,345", 7), 512345);
    EXPECT_EQ(gitter_zahl(" 123 ", 5), 12300);
    EXPECT_EQ(gitter_zahl("-12", 5), -12000);
    EXPECT_EQ(gitter_zahl("", 7), 0);
    EXPECT_EQ(gitter_zahl("12\t55", 5), 12000);
    EXPECT_THROW(gitter_zahl("9999999999", 7), Fault);
    EXPECT_EQ(dist_feld("512345\t10", 50000), 500);
    EXPECT_EQ(dist_feld("512345\t-2.5", 50000), -125);
    EXPECT_EQ(dist_feld("512345", 50000), 0);
    EXPECT_EQ(dist_feld("512345\t 1,5", 50000), 50);  // no decimal comma here: 1
}

TEST(MgrsLetters, ColumnAndRowOffsets) {
    EXPECT_EQ(mgrs_col_index("32UMV"), 4);
    EXPECT_EQ(mgrs_row_offset("32UMV"), 54);
    EXPECT_EQ(mgrs_col_index("32U"), 0);
    EXPECT_EQ(mgrs_row_offset("32U"), 0);
    EXPECT_EQ(mgrs_col_index("31NAA"), 1);
    EXPECT_EQ(mgrs_row_offset("31NAA"), 0);    // odd zone, row A at the equator
    EXPECT_EQ(mgrs_row_offset("32NAF"), 0);    // even zone: F at the equator
    EXPECT_EQ(mgrs_row_offset("34HBH"), -38);  // southern: 100-km rows below the equator
}

TEST_F(GeoTest, UtmZoneTexts) {
    Position n, s, none, one, small;
    ASSERT_TRUE(koord_lesen("32U", "0500000", "5538631", n, 3, -1));
    EXPECT_NEAR(deg(n.lat), 50.0, 1e-5);
    EXPECT_NEAR(deg(n.lon), 9.0, 1e-5);
    ASSERT_TRUE(koord_lesen("32C", "0500000", "5538631", s, 3, -1));
    EXPECT_NEAR(deg(s.lat), -40.3, 0.1);  // 10000 km less
    ASSERT_TRUE(koord_lesen("32", "0500000", "5538631", none, 3, -1));
    EXPECT_EQ(none, s);  // no band letter counts as southern
    ASSERT_TRUE(koord_lesen("5T", "0500000", "5000000", one, 3, -1));
    EXPECT_NEAR(deg(one.lon), -153.0, 1e-5);  // 05T, central meridian 5 x 6 - 183
    ASSERT_TRUE(koord_lesen("5t", "0500000", "5000000", small, 3, -1));
    EXPECT_NEAR(deg(small.lon), -153.0, 1e-5);
    EXPECT_LT(small.lat, 0);  // not completed to 05T: zone 5 without band, southern
}

TEST_F(GeoTest, MgrsSquareAddsItsOffsets) {
    Position sq, full;
    ASSERT_TRUE(koord_lesen("32UMV", "12345", "67890", sq, 4, -1));
    ASSERT_TRUE(koord_lesen("32U", "0412345", "5467890", full, 3, -1));
    EXPECT_EQ(sq, full);
    // An easting of three digits is completed with two zeros.
    Position a, b;
    ASSERT_TRUE(koord_lesen("32UMV", "123", "678", a, 4, -1));
    ASSERT_TRUE(koord_lesen("32UMV", "12300", "67800", b, 4, -1));
    EXPECT_EQ(a, b);
}

TEST_F(GeoTest, KilometreTextsEqualMetreTexts) {
    Position m, k, c;
    ASSERT_TRUE(koord_lesen("32U", "0512345", "5538631", m, 3, -1));
    ASSERT_TRUE(koord_lesen("32U", "512.345", "5538.631", k, 3, -1));
    ASSERT_TRUE(koord_lesen("32U", "512,345", "5538,631", c, 3, -1));
    EXPECT_EQ(m, k);
    EXPECT_EQ(m, c);
}

TEST_F(GeoTest, GaussKruegerZoneDigitAndLambertZones) {
    Position p;
    geo_cur.datum = D("Potsdam (Rauenberg)");
    ASSERT_TRUE(koord_lesen("", "3500000", "5540000", p, 5, -1));
    double lat, lon;
    wgs_to_datum(p, geo_cur.datum, lat, lon);
    EXPECT_NEAR(lon / grad_faktor, 9.0, 1e-5);  // zone 3: 9 degrees, 500 km false easting
    geo_cur.datum = D("NTF");
    Position z1, z2, z5, ze;
    ASSERT_TRUE(koord_lesen("1", "0600000", "1200000", z1, 7, -1));
    ASSERT_TRUE(koord_lesen("2", "0600000", "2200000", z2, 7, -1));
    ASSERT_TRUE(koord_lesen("5", "0600000", "2200000", z5, 7, -1));
    ASSERT_TRUE(koord_lesen("", "0600000", "2200000", ze, 7, -1));
    wgs_to_datum(z1, geo_cur.datum, lat, lon);
    EXPECT_NEAR(lat / grad_faktor, 49.5, 1e-5);
    wgs_to_datum(z2, geo_cur.datum, lat, lon);
    EXPECT_NEAR(lat / grad_faktor, 46.8, 1e-5);
    EXPECT_NEAR(lon / grad_faktor, 2.3372222, 1e-5);
    EXPECT_EQ(z5, z2);
    EXPECT_EQ(ze, z2);
}

TEST_F(GeoTest, LambertReadsOnTheDatumItIsGiven) {
    // An explicit datum is read on its own ellipsoid, whatever the main window shows.
    Position a, b;
    geo_cur.datum = D("NTF");
    ASSERT_TRUE(koord_lesen("2", "0600000", "2200000", a, 7, -1));
    geo_cur.datum = datum_wgs84;
    ASSERT_TRUE(koord_lesen("2", "0600000", "2200000", b, 7, D("NTF")));
    EXPECT_EQ(a, b);
}

TEST_F(GeoTest, BritishAndIrishSquareCorners) {
    geo_cur.datum = D("OSGB36");
    Position so, so_full;
    ASSERT_TRUE(koord_lesen("SO", "0", "0", so, 8, -1));
    ASSERT_TRUE(koord_lesen("so", "00000", "00000", so_full, 8, -1));
    EXPECT_EQ(so, so_full);  // letters compared in capitals
    std::string z, t1, t2;
    pos_to_text(so, z, t1, t2, 0, 8);
    EXPECT_EQ(z, "SO");
    EXPECT_LE(std::abs(val(t1)), 1);
    EXPECT_LE(std::abs(val(t2)), 1);
    geo_cur.datum = D("Ireland 1965");
    Position r;
    ASSERT_TRUE(koord_lesen("R", "0", "0", r, 9, -1));
    pos_to_text(r, z, t1, t2, 0, 9);
    EXPECT_EQ(z, "R");
}

TEST_F(GeoTest, ReferencePointOfEachFormat) {
    struct Org {
        int format;
        const char* datum;
        double lat, lon;
    };
    const Org orgs[] = {{0, "WGS 84", 0, 0},
                        {3, "WGS 84", 0, 3},
                        {5, "Potsdam (Rauenberg)", 0, 9},
                        {6, "CH-1903", 46.952404, 7.4395833},
                        {7, "NTF", 46.8, 2.3372222},
                        {10, "NZGD49", -41, 173},
                        {11, "RT 90", 0, 15.8082777778}};
    for (const Org& o : orgs) {
        Position p;
        const int16_t d = D(o.datum);
        ASSERT_TRUE(koord_lesen("org", "", "", p, static_cast<int16_t>(o.format), d)) << o.format;
        double lat, lon;
        wgs_to_datum(p, d, lat, lon);
        EXPECT_NEAR(lat / grad_faktor, o.lat, 2e-5) << o.format;
        EXPECT_NEAR(lon / grad_faktor, o.lon, 2e-5) << o.format;
    }
    // MGRS: 5 km easting without square letters, 495 km west of 3 degrees east.
    Position m;
    ASSERT_TRUE(koord_lesen("org", "", "", m, 4, datum_wgs84));
    EXPECT_NEAR(deg(m.lon), 3 - 495000 / 0.9996 / 111319.49, 0.01);
}

TEST_F(GeoTest, MillimetreOffsetsMoveThePoint) {
    Position base, east, north, org100;
    ASSERT_TRUE(koord_lesen("", "E9", "N50", base, 0, -1));
    ASSERT_TRUE(koord_lesen("", "E9\t10", "N50", east, 0, -1));
    ASSERT_TRUE(koord_lesen("", "E9", "N50\t-10", north, 0, -1));
    float d, b;
    dist_dir_sphere(east, base, d, b, 1);
    EXPECT_NEAR(d, 500, 0.5);  // 10 mm at 1:50000
    EXPECT_NEAR(b, 90, 0.1);
    dist_dir_sphere(north, base, d, b, 1);
    EXPECT_NEAR(d, 500, 0.5);
    EXPECT_NEAR(b, 180, 0.1);
    // Grid offsets are added in metres before the projection.
    Position g0, g1;
    ASSERT_TRUE(koord_lesen("32U", "0500000", "5538631", g0, 3, -1));
    ASSERT_TRUE(koord_lesen("32U", "0500000\t4", "5538631", g1, 3, -1));
    dist_dir_sphere(g1, g0, d, b, 1);
    EXPECT_NEAR(d, 200 / 0.9996, 1);
    // The reference point with a TAB and 100 mm.
    Position o;
    ASSERT_TRUE(koord_lesen("org", "", "", o, 3, -1));
    ASSERT_TRUE(koord_lesen("org", "\t100", "", org100, 3, -1));
    dist_dir_sphere(org100, o, d, b, 1);
    EXPECT_NEAR(d, 5000 / 0.9996, 2);
    EXPECT_NEAR(b, 90, 0.1);
}

TEST_F(GeoTest, ExplicitFormatAndDatumOverrideTheChoice) {
    geo_cur.posform = 3;
    geo_cur.datum = D("Tokyo");
    Position a, b;
    ASSERT_TRUE(koord_lesen("", "E11.5", "N48.1", a, 0, datum_wgs84));
    EXPECT_NEAR(deg(a.lat), 48.1, 1e-5);
    EXPECT_NEAR(deg(a.lon), 11.5, 1e-5);
    ASSERT_TRUE(koord_lesen("", "E11.5", "N48.1", b, 1, datum_wgs84));
    EXPECT_EQ(a, b);  // the degree formats read alike
}

struct BadCase {
    const char* name;
    int format;
    const char* zone;
    const char* east;
    const char* north;
};

class NotAPosition : public GeoTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(NotAPosition, LeavesThePositionAndSaysSo) {
    const BadCase& c = GetParam();
    Position p{123, 456};
    EXPECT_FALSE(koord_lesen(c.zone, c.east, c.north, p, static_cast<int16_t>(c.format), -1));
    EXPECT_EQ(p, (Position{123, 456}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NotAPosition,
    ::testing::Values(BadCase{"WordsForDegrees", 0, "", "east", "N47"},
                      BadCase{"LetterOnly", 1, "", "E8", "N"},
                      BadCase{"UtmZoneZero", 3, "00U", "0500000", "5000000"},
                      BadCase{"UtmZone61", 3, "61U", "0500000", "5000000"},
                      BadCase{"UtmNoZone", 3, "", "0500000", "5000000"},
                      BadCase{"MgrsColumnI", 4, "32UIV", "12345", "12345"},
                      BadCase{"MgrsRowMissing", 4, "32UM", "12345", "12345"},
                      BadCase{"MgrsBandO", 4, "32OMV", "12345", "12345"},
                      BadCase{"BritishLetterI", 8, "SI", "12345", "12345"},
                      BadCase{"BritishOneLetter", 8, "S", "12345", "12345"},
                      BadCase{"IrishLetterI", 9, "I", "12345", "12345"},
                      BadCase{"GridTooLarge", 3, "32U", "99999999999", "5000000"},
                      BadCase{"FormatBeyondTable", 40, "", "1", "1"},
                      BadCase{"GridWords", 6, "", "abc", "200000"},
                      BadCase{"BeyondThePole", 0, "", "E8", "N95"},
                      BadCase{"Longitude190", 0, "", "E190", "N10"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST_F(GeoTest, NoDatumIsNotAPosition) {
    geo_cur.datum = -1;
    Position p{1, 2};
    EXPECT_FALSE(koord_lesen("", "E1", "N1", p));
    EXPECT_EQ(p, (Position{1, 2}));
}
