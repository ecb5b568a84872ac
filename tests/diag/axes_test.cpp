// The diagram's scales as tables: distance steps and their label patterns, the time steps, the
// value grid and its labels, and the time-of-day ticks.
#include <gtest/gtest.h>

#include <vector>

#include "frame/settings.h"
#include "platform/helpers.h"
#include "tracks/diag_axes.h"

// A scale gets between four and ten steps here: 3.7 in steps of 0.5 makes 7.4, 9.99 in steps of 1
// just under ten. The pattern has as many decimals as the step needs, so 0.05 goes with "0.00" and
// 20 with "0.".
TEST(DiagAxes, DistanceStepsAndPatterns) {
    struct Case {
        double total, step;
        const char* pattern;
    };
    const Case cases[] = {
        {3.7, 0.5, "0.0"},  {12, 2, "0."},     {0.35, 0.05, "0.00"}, {1, 0.2, "0.0"},
        {9.99, 1, "0."},    {150, 20, "0."},   {0.08, 0.01, "0.00"}, {2, 0.5, "0.0"},
    };
    for (const Case& c : cases) {
        const DiagDistStep s = diag_dist_step(c.total);
        // The tolerance is relative to the step, since the steps run from 0.01 to 20 and those
        // such as 0.05 have no exact binary value.
        EXPECT_NEAR(s.step, c.step, c.step * 1e-9) << c.total;
        EXPECT_EQ(s.pattern, c.pattern) << c.total;
    }
    EXPECT_EQ(diag_dist_step(0).step, 0) << "no extent, no step";
}

// The pattern "0." taken literally would give "4."; the label must drop that point, while a
// pattern with decimals keeps them even for zero.
TEST(DiagAxes, DistanceLabelsKeepNoBarePoint) {
    const DiagDistStep whole = diag_dist_step(12), tenths = diag_dist_step(3.7);
    EXPECT_EQ(diag_dist_text(4, whole), "4");
    EXPECT_EQ(diag_dist_text(1.5, tenths), localise("1.5"));
    EXPECT_EQ(diag_dist_text(0, tenths), localise("0.0"));
}

TEST(DiagAxes, TimeStepsByExtent) {
    struct Case {
        double total;
        int32_t step;
    };
    // Extents in seconds, mostly in pairs around a limit, which belongs to the coarser step: 59
    // still gives 10, 60 gives 30.
    const Case cases[] = {{59, 10},       {60, 30},       {299, 30},      {300, 60},
                          {599, 60},      {1799, 120},    {2500, 300},    {3599, 300},
                          {3600, 600},    {7200, 1800},   {18000, 3600},  {36000, 7200},
                          {86399, 7200},  {86400, 14400}, {172799, 14400}, {172800, 86400}};
    for (const Case& c : cases) EXPECT_EQ(diag_time_step(c.total), c.step) << c.total;
}

// Lines are multiples of the step, with the minimum left out and the maximum let in: 500 to 900
// starts at 600 and ends at 900, and -3 to 4 starts at -2.
TEST(DiagAxes, ValueGridLiesAboveTheMinimumUpToTheMaximum) {
    struct Case {
        double vmin, vmax, step;
        std::vector<double> lines;
    };
    const Case cases[] = {
        {500, 900, 100, {600, 700, 800, 900}},
        {-3, 4, 2, {-2, 0, 2, 4}},
        {0, 15, 5, {5, 10, 15}},
        {12.3, 13.1, 0.2, {12.4, 12.6, 12.8, 13.0}},
        {-40, -10, 10, {-30, -20, -10}},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(diag_value_step(c.vmin, c.vmax), c.step) << c.vmin << ".." << c.vmax;
        const std::vector<double> got = diag_grid_values(c.vmin, c.vmax);
        // Ends the test on a mismatch, because the loop below indexes the expected lines by the
        // size of the result.
        ASSERT_EQ(got.size(), c.lines.size()) << c.vmin << ".." << c.vmax;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.lines[i], 1e-9);
    }
    EXPECT_TRUE(diag_grid_values(12, 12).empty()) << "equal values give no grid";
}

TEST(DiagAxes, ValueLabels) {
    // The expected units are built from these globals; the vertical speed takes the altitude unit
    // and adds "/min".
    speed_unit_name = "km/h";
    alt_unit_name = "ft";
    struct Case {
        int16_t quantity;
        double v, step;
        const char* top;   // the value above the band
        const char* grid;  // a grid line's label
        const char* unit;
    };
    // The two labels round differently: 25.5 reads 26 above the band but 25 on a grid line. With
    // the step of 0.5 the grid label keeps its decimal; the wider steps give whole numbers.
    const Case cases[] = {
        {diag_alt, 899.6, 100, "900", "900", "ft"},
        {diag_speed, 12.34, 5, "12.3", "12", "km/h"},
        {diag_speed, 25.5, 5, "26", "25", "km/h"},
        {diag_vspeed, -2.5, 2, "-2.5", "-3", "ft/min"},
        {diag_slope, 3.5, 0.5, "3.5", "3.5", "%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diag_value_text(c.quantity, c.v), localise(c.top)) << c.v;
        EXPECT_EQ(diag_grid_text(c.quantity, c.v, c.step), localise(c.grid)) << c.v;
        EXPECT_EQ(diag_unit_text(c.quantity), c.unit);
    }
}

TEST(DiagAxes, ClockTicksStartAtTheFirstTimeAndFallOnTheStep) {
    list_zone = "+0";
    // 10:07:30, then every 100 s, one point without a time.
    const int32_t t0 = 1000 * 86400 + 10 * 3600 + 7 * 60 + 30;
    // A time of 0 marks a point without one. The leading 0 moves the first tick to point 1.
    const std::vector<int32_t> times = {0, t0, t0 + 100, t0 + 200, 0, t0 + 400, t0 + 500};
    const std::vector<double> xs = {10, 10, 20, 30, 35, 50, 60};
    // With 300 s the ticks after 10:07:30 fall on 10:10 and 10:15; 10:20 lies beyond the last
    // point at 10:15:50.
    const std::vector<DiagClockTick> ticks = diag_clock_ticks(times, xs, 300);
    ASSERT_EQ(ticks.size(), 3u);
    // A tick's point is the one that ends the stretch it lies in, or the first timed point for the
    // first tick.
    EXPECT_EQ(ticks[0].point, 1u);
    EXPECT_EQ(ticks[0].x, 10);
    EXPECT_EQ(diag_clock_text(ticks[0].label), "10:07") << "the first tick shows its own time";
    // 10:10:00 lies 150 s after t0: between points 2 (t0 + 100) and 3 (t0 + 200), half way.
    EXPECT_EQ(ticks[1].point, 3u);
    // Interpolated by time: 20 + (150 - 100) / 100 * (30 - 20) = 25.
    EXPECT_NEAR(ticks[1].x, 25, 1e-9);
    EXPECT_EQ(diag_clock_text(ticks[1].label), "10:10");
    // 10:15:00 (t0 + 450) across the point without a time, between t0 + 400 and t0 + 500.
    EXPECT_EQ(ticks[2].point, 6u);
    EXPECT_NEAR(ticks[2].x, 55, 1e-9);
    EXPECT_EQ(diag_clock_text(ticks[2].label), "10:15");
}

// The second point, at 01:16:40, passes 01:05, 01:10 and 01:15 at once; only the last gets a tick,
// at 900 of 1000 s, so x is 90.
TEST(DiagAxes, ClockTicksSkipStepsAPointJumpsOver) {
    list_zone = "+0";
    const int32_t t0 = 2000 * 86400 + 3600;  // 01:00:00
    const std::vector<int32_t> times = {t0, t0 + 1000};
    const std::vector<double> xs = {0, 100};
    const std::vector<DiagClockTick> ticks = diag_clock_ticks(times, xs, 300);
    ASSERT_EQ(ticks.size(), 2u) << "at most one tick per point";
    EXPECT_EQ(diag_clock_text(ticks[1].label), "01:15");
    EXPECT_NEAR(ticks[1].x, 90, 1e-9);
}
