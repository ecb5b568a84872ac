// Shared set-up of the coordinate tests: the delivered datum table and fresh choices.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geo/geo.h"
#include "platform/dialogs.h"

inline int32_t semi(double deg) {
    return static_cast<int32_t>(std::llround(deg / 180.0 * 2147483648.0));
}
inline double deg(int32_t s) {
    return s / 2147483648.0 * 180.0;
}
inline Position pos_deg(double lat, double lon) {
    return {semi(lat), semi(lon)};
}

// Distance in metres between two positions (sphere, good to a millimetre at these distances).
inline double metres_apart(const Position& a, const Position& b) {
    const double r = 6378137.0, k = M_PI / 2147483648.0;
    const double dlat = (static_cast<double>(a.lat) - b.lat) * k;
    // The longitude difference the short way round (across 180 degrees too).
    const int32_t dl =
        static_cast<int32_t>(static_cast<uint32_t>(a.lon) - static_cast<uint32_t>(b.lon));
    const double dlon = dl * k * std::cos(a.lat * k);
    return r * std::sqrt(dlat * dlat + dlon * dlon);
}

// Loads data/Datum.ins of the source tree and resets every choice and the zone memory.
inline void geo_reset() {
    ASSERT_TRUE(datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins"));
    geo_cur = GeoChoice{};
    geo_cur.datum = datum_wgs84;
    zone_memory = ZoneMemory{};
    scale_denominator = 50000;
}

class GeoTest : public ::testing::Test {
  protected:
    void SetUp() override { geo_reset(); }
    static int16_t D(const char* name) {
        int16_t i = datum_index(name);
        EXPECT_GE(i, 0) << name;
        return i;
    }
};
