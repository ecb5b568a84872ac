// The datum table file, its loading and the datum shifts.
#include "frame/lang.h"
#include "geo_test_util.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "test_support.h"

namespace {
const std::string wgs = "WGS 84,0,0,0,0,0\r\n";
}

TEST(DatumTable, FirstLineGivesEachFormatItsDefaultDatum) {
    // Eleven names and more: the twelfth is ignored.
    DatumTable t = datum_table_parse("a,b,c,d,e,f,g,h,i,j,k,l\r\n" + wgs);
    ASSERT_EQ(t.format_datums.size(), 11u);
    EXPECT_EQ(t.format_datums[4], "e");
    EXPECT_EQ(t.format_datums[10], "k");
    // Ten names: a line without MGRS, which takes the UTM datum.
    t = datum_table_parse("a,b,c,d,e,f,g,h,i,j\r\n" + wgs);
    EXPECT_EQ(t.format_datums[3], "d");
    EXPECT_EQ(t.format_datums[4], "d");
    EXPECT_EQ(t.format_datums[5], "e");
    EXPECT_EQ(t.format_datums[10], "j");
    // An empty first line leaves every default empty; names keep their blanks.
    t = datum_table_parse("\r\n" + wgs);
    for (const auto& n : t.format_datums) EXPECT_EQ(n, "");
    t = datum_table_parse(" WGS 84 ,b\r\n");
    EXPECT_EQ(t.format_datums[0], " WGS 84 ");
}

TEST(DatumTable, FlatteningDifferenceInBothForms) {
    DatumTable t = datum_table_parse(
        "x\r\nA,-251,-0.14192702,1,2,3\r\nB,-251,-0.0000141927,1,2,3\r\nC,0,0.0002,1,2,3\r\n"
        "D,0,0.00021,1,2,3\r\n");
    ASSERT_EQ(t.datums.size(), 4u);
    EXPECT_FLOAT_EQ(t.datums[0].f, static_cast<float>(0.003352810665 + 0.000014192702f));
    EXPECT_FLOAT_EQ(t.datums[0].a, 6378388.0f);
    EXPECT_FLOAT_EQ(t.datums[1].f, static_cast<float>(0.003352810665 + 0.0000141927f));
    EXPECT_FLOAT_EQ(t.datums[2].f, static_cast<float>(0.003352810665 - 0.0002f));  // not divided
    EXPECT_FLOAT_EQ(t.datums[3].f, static_cast<float>(0.003352810665 - 0.000000021f));
    // Derived values, each in single precision.
    const DatumRecord& d = t.datums[0];
    EXPECT_FLOAT_EQ(d.b, static_cast<float>(static_cast<double>(d.a) * (1 - d.f)));
    EXPECT_FLOAT_EQ(d.e2, static_cast<float>(2.0 * d.f - static_cast<double>(d.f) * d.f));
    EXPECT_NEAR(d.n, (6378388.0 - 6356911.946) / (6378388.0 + 6356911.946), 1e-7);
}

TEST(DatumTable, Nad83WithDecimalComma) {
    DatumTable t = datum_table_parse(
        "x\r\nNAD83,0,-0,0000016,1,2,3\r\nNAD83,0,-0.5,7,8,9,10\r\nnad83,0,-0,0000016,4,5,6\r\n");
    ASSERT_EQ(t.datums.size(), 3u);
    EXPECT_FLOAT_EQ(t.datums[0].f, static_cast<float>(0.003352810665 + 0.0000016f));
    EXPECT_EQ(t.datums[0].dx, 1);
    EXPECT_EQ(t.datums[0].dz, 3);
    // Third field not "-0": an ordinary line.
    EXPECT_EQ(t.datums[1].dx, 7);
    // Small letters are never joined: "-0" is df, the next fields are the shifts.
    EXPECT_EQ(t.datums[2].dx, 16);
    EXPECT_EQ(t.datums[2].dy, 4);
}

TEST(DatumTable, ShiftsAndFalseOriginsRoundHalvesToEven) {
    DatumTable t = datum_table_parse("x\r\nA,0,0,12.5,13.5,-12.5\r\n#G,A,9,0,1,500000.5,1.5\r\n");
    EXPECT_EQ(t.datums[0].dx, 12);
    EXPECT_EQ(t.datums[0].dy, 14);
    EXPECT_EQ(t.datums[0].dz, -12);
    ASSERT_EQ(t.grids.size(), 1u);
    EXPECT_EQ(t.grids[0].false_easting, 500000);
    EXPECT_EQ(t.grids[0].false_northing, 2);
    EXPECT_EQ(t.grid_names[0], "G");
    EXPECT_EQ(t.format_datums.size(), 12u);
    EXPECT_EQ(t.format_datums[11], "A");
}

TEST(DatumTable, EmptyLinesAndTheWgs84Entry) {
    // An empty line is a datum with no name and the WGS 84 ellipsoid; after the WGS 84 line
    // it becomes the WGS 84 entry (the last all-zero line).
    DatumTable t = datum_table_parse("x\r\nA,1,0,0,0,0\r\n" + wgs + "\r\nB,0,0,0,0,1\r\n");
    ASSERT_EQ(t.datums.size(), 4u);
    EXPECT_EQ(t.datums[2].name, "");
    EXPECT_EQ(t.wgs84, 2);
    t = datum_table_parse("x\r\nA,1,0,0,0,0\r\n");
    EXPECT_EQ(t.wgs84, -1);
    // A name beginning with "#" is a user grid line.
    t = datum_table_parse("x\r\n#Grid,WGS 84,9,0,0.9996,500000,0\r\n");
    EXPECT_TRUE(t.datums.empty());
    EXPECT_EQ(t.grids.size(), 1u);
}

TEST(DatumTable, ValueOutOfRangeSkipsOnlyItsLine) {
    DatumTable t =
        datum_table_parse("x\r\nA,0,0,1,2,3\r\nB,0,0,40000,2,3\r\n#G,A,9,0,1,3e9,0\r\n" + wgs);
    ASSERT_EQ(t.datums.size(), 2u);
    EXPECT_EQ(t.datums[0].name, "A");
    EXPECT_EQ(t.datums[1].name, "WGS 84");
    EXPECT_EQ(t.wgs84, 1);
    EXPECT_TRUE(t.grids.empty());
    EXPECT_EQ(t.bad_lines, (std::vector<int>{3, 4}));
}

TEST(DatumTable, LoadingReportsSkippedLinesAndGoesOn) {
    TempHome home;
    write_all(home.file("Datum.ini"), "WGS 84\r\nA,0,0,1,2,3\r\nB,0,0,1,2,99999\r\n" + wgs);
    ASSERT_TRUE(datum_ini_lesen_file(home.file("Datum.ini")));
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1025, "3"));
    EXPECT_EQ(datums.size(), 2u);
    EXPECT_EQ(datum_wgs84, 1);
    EXPECT_EQ(geo_cur.datum, 1);  // format 0's default datum
    EXPECT_EQ(geo_cur.posform, 0);
    geo_reset();
}

TEST(DatumTable, LoadingWithoutWgs84Warns) {
    TempHome home;
    write_all(home.file("Datum.ini"), "Zz\r\nA,0,0,1,2,3\r\nB,0,0,4,5,6\r\n");
    ASSERT_TRUE(datum_ini_lesen_file(home.file("Datum.ini")));
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1020));
    EXPECT_EQ(datum_wgs84, -1);
    EXPECT_EQ(geo_cur.datum, 1);  // the last datum: "Zz" is not in the table
    EXPECT_FALSE(datum_ini_lesen_file(home.file("missing.ini")));
    geo_reset();
}

TEST_F(GeoTest, DeliveredTableHoldsTheDatumsTheFormatsName) {
    EXPECT_EQ(datums[static_cast<size_t>(datum_wgs84)].name, "WGS 84");
    for (const char* n : {"WGS 72", "NAD83", "NAD27 CONUS", "European 1950", "Potsdam (Rauenberg)",
                          "Potsdam", "CH-1903", "NTF", "OSGB36", "Ord Srvy Grt Britn",
                          "Ireland 1965", "NZGD49", "Geodetic Datum '49", "Tokyo", "Pulkovo 1942"})
        EXPECT_GE(datum_index(n), 0) << n;
    for (const auto& n : format_datums) EXPECT_GE(datum_index(n), 0) << n;
    std::vector<std::string> names = posform_names();
    ASSERT_EQ(names.size(), 11u + user_grids.size());
    EXPECT_EQ(names[3], "UTM");
    EXPECT_EQ(names[5], "(D) Gau\xDF-Kr\xFCger");
    EXPECT_EQ(names[11], "(S) RT90 2.5 gon V");
    // NAD83 is not taken for WGS 84: its flattening differs in the last digits.
    EXPECT_NE(datum_index("NAD83"), datum_wgs84);
}

TEST_F(GeoTest, ShiftRoundTripAndEllipsoidOnlyDatum) {
    const Position p = pos_deg(48.2, 16.37);
    double lat, lon;
    wgs_to_datum(p, datum_wgs84, lat, lon);
    EXPECT_LE(metres_apart(datum_to_wgs(datum_wgs84, lat, lon), p), 0.5);
    // Shifts all 0 but another ellipsoid: the latitude changes, the longitude does not.
    DatumRecord intl = datum_record_make("I", -251, -0.000014192702f, 0, 0, 0);
    wgs_to_datum(p, intl, lat, lon);
    EXPECT_GT(std::fabs(lat / grad_faktor - 48.2), 1e-5);
    EXPECT_NEAR(lon / grad_faktor, 16.37, 1e-7);
}

TEST_F(GeoTest, Wgs84ToWgs84IsNoShiftAtAll) {
    // Before, the single-precision geocentric step moved positions by up to a third of a metre.
    for (double lat : {48.12345, -33.98765, 0.00001, 64.0, 89.99999})
        for (double lon : {11.54321, -70.12345, 179.99999, -150.00001}) {
            const Position p = datum_to_wgs(datum_wgs84, lat * grad_faktor, lon * grad_faktor);
            EXPECT_NEAR(p.lat, semi(lat), 1) << lat << " " << lon;
            EXPECT_NEAR(p.lon, semi(lon), 1) << lat << " " << lon;
        }
    // A longitude beyond 180 degrees is the meridian on the other side, with the shift as well
    // (European 1950 moves this one 0.0009 degrees east, back across the 180th meridian).
    const DatumRecord ed50 = datum_record_make("E", -251, -0.000014192702f, -87, -98, -121);
    const double west = -180.00038 * grad_faktor;
    EXPECT_NEAR(deg(datum_to_wgs(datum_wgs84, 0.2, west).lon), 179.99962, 1e-7);
    EXPECT_NEAR(deg(datum_to_wgs(ed50, 0.2, west).lon), -179.99948, 2e-5);
}

TEST_F(GeoTest, ShiftToExactly180EastWrapsToWest) {
    const Position p = datum_to_wgs(datum_wgs84, 0.3, geo_pi);
    EXPECT_EQ(p.lon, INT32_MIN);
    EXPECT_THROW(datum_to_wgs(static_cast<int16_t>(datums.size()), 0, 0), Fault);
    EXPECT_THROW(datum_to_wgs(-1, 0, 0), Fault);
}

// The file readers take the first datum of the list whose name occurs in the file's datum text,
// and the live position matches a receiver's name with name_gleich: every delivered name must
// find itself (no earlier name inside it, not even with a format name in front, as the own text
// format's head line has it), and the spellings receivers and files use must be found.
TEST_F(GeoTest, DeliveredNamesAreFoundByTheFileAndReceiverLookups) {
    auto first_in = [](const std::string& text) {
        for (size_t i = 0; i < datums.size(); ++i)
            if (!datums[i].name.empty() && text.find(datums[i].name) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    for (size_t i = 0; i < datums.size(); ++i)
        for (const std::string& f : posform_names())
            EXPECT_EQ(first_in("Waypoints " + f + " " + datums[i].name), static_cast<int>(i))
                << datums[i].name << " after " << f;
    auto by_receiver = [](const std::string& name) {
        for (size_t i = 0; i < datums.size(); ++i)
            if (name_gleich(datums[i].name, name)) return static_cast<int>(i);
        return -1;
    };
    for (const char* n : {"WGS 84", "WGS84", "WGS-84"}) EXPECT_EQ(by_receiver(n), datum_wgs84) << n;
    for (const char* n : {"NAD27 CONUS", "NAD83", "European 1950", "Potsdam", "Ord Srvy Grt Britn",
                          "CH-1903", "Tokyo", "Geodetic Datum '49", "Ireland 1965", "RT 90",
                          "Pulkovo 1942", "WGS 72", "Rome 1940"})
        EXPECT_GE(by_receiver(n), 0) << n;
    EXPECT_EQ(first_in("Potsdam Rauenberg DHDN"), datum_index("Potsdam"));
    EXPECT_EQ(first_in("Pulkovo 1942 (1)"), datum_index("Pulkovo 1942"));
}
