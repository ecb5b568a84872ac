// The grid numbers the drawing projects with (grid_values) against the position texts they stand
// for: for every grid, datum, kilometre option and remembered zone, the numbers are those that the
// texts read back give, bit for bit, the same positions have no value, and the zone memory ends
// the same.
#include <random>

#include "geo_test_util.h"
#include "platform/runtime.h"

namespace {

struct ValueCase {
    int format;
    const char* datum;
    double lat, lon;  // middle of the grid's country: the remembered zone is fixed there
};

const ValueCase value_cases[] = {
    {3, "WGS 84", 48.1, 11.5},
    {3, "European 1950", -33.9, 18.4},
    {4, "WGS 84", 48.1, 11.5},
    {4, "WGS 84", -41.3, 174.8},
    {5, "Potsdam (Rauenberg)", 50.1, 8.7},
    {5, "WGS 84", 52.5, 13.4},
    {6, "CH-1903", 46.95, 7.44},
    {7, "NTF", 46.8, 2.3},
    {7, "NTF", 43.6, 1.4},
    {8, "OSGB36", 52.0, -1.5},
    {9, "Ireland 1965", 53.3, -7.5},
    {10, "NZGD49", -41.2, 174.8},
    {11, "RT 90", 59.3, 18.0},
};

TEST(GridValues, AreTheNumbersOfThePositionTextsInTheRememberedZone) {
    geo_reset();
    std::mt19937 rng(39);
    std::uniform_real_distribution<double> near(-4, 4), anywhere(-1, 1);
    int compared = 0, without_value = 0;
    for (const ValueCase& c : value_cases) {
        for (int16_t km : {int16_t(0), int16_t(-1)}) {
            geo_cur = GeoChoice{};
            geo_cur.datum = datum_index(c.datum);
            ASSERT_GE(geo_cur.datum, 0) << c.datum;
            geo_cur.grid_dot_km = km;
            for (int i = 0; i < 4000; ++i) {
                // The zone of the country's middle, as the drawing fixes it.
                zone_memory = ZoneMemory{};
                std::string z, e0, n0;
                pos_to_text(geo_cur, zone_memory, pos_deg(c.lat, c.lon), z, e0, n0, 0, c.format);
                // Mostly near the middle, some anywhere up to the poles.
                const Position p = i % 8 == 0 ? pos_deg(89.9 * anywhere(rng), 179.9 * anywhere(rng))
                                              : pos_deg(c.lat + near(rng), c.lon + near(rng));
                ZoneMemory by_text = zone_memory, by_value = zone_memory;
                std::string zone, e, n;
                pos_to_text(geo_cur, by_text, p, zone, e, n, 1, c.format);
                double ve = 1e300, vn = 1e300;
                const bool has = grid_values(geo_cur, by_value, p, c.format, ve, vn);
                ASSERT_EQ(has, !e.empty() && !n.empty())
                    << c.format << " " << c.datum << " " << e << " " << n;
                EXPECT_EQ(by_value.last_zone_index, by_text.last_zone_index);
                EXPECT_EQ(by_value.last_zone_text, by_text.last_zone_text);
                if (!has) {
                    ++without_value;
                    continue;
                }
                ++compared;
                ASSERT_EQ(ve, val(e))
                    << "format " << c.format << " " << c.datum << " km " << km << ": " << e;
                ASSERT_EQ(vn, val(n))
                    << "format " << c.format << " " << c.datum << " km " << km << ": " << n;
            }
        }
    }
    // Both kinds occurred: the comparison is not vacuous.
    EXPECT_GT(compared, 80000);
    EXPECT_GT(without_value, 100);
}

// A Gauss-Krueger zone remembered from another grid (UTM zone 32) puts more than one digit
// before the easting, and a remembered zone of nothing lets the position choose its own: the
// numbers still read as the texts do.
TEST(GridValues, FollowTheTextsOfOddRememberedZones) {
    geo_reset();
    const Position p = pos_deg(50.1, 8.7);
    for (int16_t remembered : {int16_t(0), int16_t(4), int16_t(33)}) {
        for (int16_t km : {int16_t(0), int16_t(-1)}) {
            geo_cur.grid_dot_km = km;
            ZoneMemory a, b;
            a.last_zone_index = b.last_zone_index = remembered;
            std::string z, e, n;
            pos_to_text(geo_cur, a, p, z, e, n, 1, 5);
            double ve = 0, vn = 0;
            ASSERT_EQ(grid_values(geo_cur, b, p, 5, ve, vn), !e.empty() && !n.empty());
            if (e.empty() || n.empty()) continue;
            EXPECT_EQ(ve, val(e)) << e;
            EXPECT_EQ(vn, val(n)) << n;
            EXPECT_EQ(a.last_zone_index, b.last_zone_index);
        }
    }
}

}  // namespace
