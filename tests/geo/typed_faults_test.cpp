// Inputs that once hung or converted out of range, kept in tests/fixtures/geo/faults: typed
// positions at a pole with a map-millimetre offset, a Lambert zone of "667E8", huge polar
// bearings, and Datum.ini lines whose ellipsoid is not one of the Earth.
#include <cmath>

#include "geo_test_util.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "test_support.h"

namespace {

std::string unescape_tab(std::string s) {
    for (size_t p; (p = s.find("\\t")) != std::string::npos;) s.replace(p, 2, "\t");
    return s;
}

}  // namespace

TEST_F(GeoTest, TypedPositionsThatOnceHungOrOverflowedAreRead) {
    int rows = 0;
    for (const auto& f : fixture_rows("geo/faults/typed_positions.tsv")) {
        if (f[0] != "koord") continue;
        ASSERT_EQ(f.size(), 8u);
        ++rows;
        const int format = static_cast<int>(val(f[1]));
        const int16_t datum = datum_index(format_datums[static_cast<size_t>(format)]);
        SCOPED_TRACE(f[2] + " | " + f[3] + " | " + f[4]);
        Position p{12345, 67890};
        ASSERT_TRUE(koord_lesen(f[2], unescape_tab(f[3]), unescape_tab(f[4]), p,
                                static_cast<int16_t>(format), datum));
        EXPECT_LE(metres_apart(p, pos_deg(val(f[5]), val(f[6]))), val(f[7]));
    }
    EXPECT_GE(rows, 1);
}

TEST_F(GeoTest, HugeBearingsActAsTheirRemainderOfAFullTurn) {
    int rows = 0;
    for (const auto& f : fixture_rows("geo/faults/typed_positions.tsv")) {
        if (f[0] != "polar") continue;
        ASSERT_EQ(f.size(), 4u);
        ++rows;
        const float d = static_cast<float>(val(f[1]));
        const float b = static_cast<float>(val(f[2]));
        float expect = f[3] == "mod" ? std::fmod(b, 360.0f) : static_cast<float>(val(f[3]));
        if (expect < 0) expect += 360;
        const Position start = pos_deg(47.5, 8.5);
        Position huge, plain;
        dist_to_wgs(d, b, start, huge, 1.0);
        dist_to_wgs(d, expect, start, plain, 1.0);
        EXPECT_EQ(huge, plain) << f[2];
    }
    EXPECT_GE(rows, 1);
}

TEST_F(GeoTest, LambertPresetZoneWithoutParametersIsDrawnInZoneTwo) {
    // "667E8" passes the zone field's key filter; it names no zone and must not become a
    // zone number by an out-of-range conversion.
    geo_cur.datum = D("NTF");
    geo_cur.relativ = 1;
    geo_cur.coord_preset_lon = "0600000";
    geo_cur.coord_preset_lat = "2200000";
    std::string z, big_e, big_n, two_e, two_n;
    for (const char* zone : {"667E8", "-3", "5", "2"}) {
        geo_cur.coord_preset_zone = zone;
        zone_memory = {};
        pos_to_text(pos_deg(46.9, 2.5), z, two_e, two_n, 0, 7);
        EXPECT_EQ(zone_memory.last_zone_index, 2) << zone;
        if (std::string(zone) == "667E8") {
            big_e = two_e;
            big_n = two_n;
        }
    }
    EXPECT_EQ(big_e, two_e);
    EXPECT_EQ(big_n, two_n);
    EXPECT_EQ(lambert_zone_number("667E8"), 0);
    EXPECT_EQ(lambert_zone_number("4"), 4);
    EXPECT_EQ(lambert_zone_number("3.7"), 3);
    EXPECT_EQ(lambert_zone_number("-1E300"), 0);
}

TEST(DatumTable, EllipsoidsNotOfTheEarthAreSkippedWithTheirLines) {
    const std::string bytes = *read_file_bytes(fixture_path("geo/faults/datum_bad_ellipsoids.ini"));
    DatumTable t = datum_table_parse(bytes);
    // Axis 0, axis -66666666666666, a value beyond single precision, a flattening of 1/75, a
    // grid with scale factor 0 and one with a meridian beyond single precision.
    EXPECT_EQ(t.bad_lines, (std::vector<int>{3, 4, 5, 6, 8, 9}));
    ASSERT_EQ(t.datums.size(), 2u);
    EXPECT_EQ(t.datums[1].name, "Potsdam (Rauenberg)");
    ASSERT_EQ(t.grid_names, (std::vector<std::string>{"Good grid"}));

    TempHome home;
    write_all(home.file("Datum.ini"), bytes);
    ASSERT_TRUE(datum_ini_lesen_file(home.file("Datum.ini")));
    EXPECT_EQ(dialogs_take_log().size(), 6u);
    // What is left gives numbers in every grid.
    for (int16_t d = 0; d < static_cast<int16_t>(datums.size()); ++d)
        for (int format = 3; format <= 11; ++format) {
            GeoChoice ch;
            ch.datum = d;
            ZoneMemory mem;
            std::string z, e, n;
            pos_to_text(ch, mem, pos_deg(50, 9), z, e, n, -1, format);
            EXPECT_TRUE(std::isfinite(val(e)) && std::isfinite(val(n))) << format;
        }
}
