// The approximate distance over short distances: a few hundred metres due north or south are
// measured, not lost to the rounding of the cosine of a small latitude difference.
#include <gtest/gtest.h>

#include <cmath>

#include "geo/geo.h"

namespace {

int32_t semi_deg(double deg) {
    return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180));
}

TEST(ApproxShort, NorthSouthOffsetsOfAFewHundredMetresAreMeasured) {
    const double m_per_deg = 6378137.0 * geo_pi / 180;
    for (double metres : {5.0, 100.0, 400.0, 1500.0}) {
        Position o{semi_deg(48.0), semi_deg(11.0)};
        Position t{semi_deg(48.0 + metres / m_per_deg), semi_deg(11.0)};
        float d = 0, b = 0;
        dist_dir_approx(t, o, d, b, 1.0);
        EXPECT_NEAR(d, metres, metres * 1e-3 + 0.5) << metres;
        EXPECT_NEAR(b, 0.0, 1e-3) << metres;
        dist_dir_approx(o, t, d, b, 1.0);
        EXPECT_NEAR(d, metres, metres * 1e-3 + 0.5) << metres;
        EXPECT_NEAR(b, 180.0, 1e-3) << metres;
        // A point 'metres' east of the leg's middle lies that far from a north-south leg.
        Position e{semi_deg(48.0 + 2 * metres / m_per_deg), semi_deg(11.0)};
        Position mid{semi_deg(48.0 + metres / m_per_deg),
                     semi_deg(11.0 + metres / (m_per_deg * std::cos(48.0 * geo_pi / 180)))};
        EXPECT_NEAR(leg_abstand(e, o, mid, 1.0), metres, metres * 2e-3 + 0.5) << metres;
    }
}

}  // namespace
