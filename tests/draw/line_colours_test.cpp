// Track line colours: the colour rule by sections and by a value against two thresholds with
// hysteresis bands, the threshold texts, and the check of a colouring that cannot work.
#include <gtest/gtest.h>

#include <vector>

#include "frame/settings.h"
#include "render/line_colours.h"
#include "tracks/track_store.h"

namespace {
// Colours of a walk over values with the given colouring and threshold texts.
std::vector<int> walk(int16_t mode, const std::string& t0, const std::string& t1,
                      const std::vector<float>& values) {
    // One state runs through the whole walk, because the colour of a point inside a band depends
    // on the points before it. Altitude and time are filled in for each point, so none counts as
    // missing and the values alone decide.
    line_colours_reset();
    LineColourState st;
    std::vector<int> out;
    for (size_t i = 0; i < values.size(); ++i) {
        LineColourInput in{static_cast<int32_t>(i), 0, 100, 1000, values[i]};
        out.push_back(line_colour_step(st, mode, line_colour_levels, lfarbe_band(t0),
                                       lfarbe_band(t1), in));
    }
    return out;
}
}  // namespace

// The number before the h is the centre, the one after it the full width of the band: 30h10 gives
// 30 - 5 = 25 up to 30 + 5 = 35. Without an h both limits equal the centre. A blank text switches
// the threshold off, while a text without a number, such as abc, leaves it on at 0.
TEST(LineColours, ThresholdTextsReadCentreAndBand) {
    struct Case {
        const char* text;
        bool on;
        float lo, hi;
    } cases[] = {{"30", true, 30, 30},     {"30h10", true, 25, 35}, {" 2,5h1 ", true, 2, 3},
                 {"", false, 0, 0},        {"   ", false, 0, 0},     {"abc", true, 0, 0},
                 {"-5h2", true, -6, -4},   {"h4", true, -2, 2}};
    for (const Case& c : cases) {
        ColourBand b = lfarbe_band(c.text);
        EXPECT_EQ(b.on, c.on) << c.text;
        EXPECT_FLOAT_EQ(b.lo, c.lo) << c.text;
        EXPECT_FLOAT_EQ(b.hi, c.hi) << c.text;
    }
}

TEST(LineColours, SpeedWithTwoThresholdsGivesBlueCyanRed) {
    EXPECT_EQ(walk(1, "30", "60", {20, 45, 70, 45, 20}), (std::vector<int>{3, 5, 4, 5, 3}));
}

TEST(LineColours, BandKeepsTheColourUntilTheValueLeavesIt) {
    // 40 cyan; falling to 27 stays cyan inside 25..35; only below 25 it turns blue.
    EXPECT_EQ(walk(1, "30h10", "60", {40, 27, 33, 24, 27, 36}),
              (std::vector<int>{5, 5, 5, 3, 3, 5}));
}

// The state starts with colour 4, and 28 and 31 lie within 25..35, so nothing replaces it. 36 is
// the first value outside the band and takes the middle colour 5.
TEST(LineColours, PointsInsideABandBeforeLeavingItOnceAreRed) {
    EXPECT_EQ(walk(1, "30h10", "", {28, 31, 36}), (std::vector<int>{4, 4, 5}));
}

TEST(LineColours, WithoutSecondThresholdNoPointTakesTheTopColour) {
    EXPECT_EQ(walk(1, "30", "", {10, 100, 1000}), (std::vector<int>{3, 5, 5}));
}

TEST(LineColours, EmptyFirstThresholdKeepsThePreviousColourBelowTheSecond) {
    line_colours_reset();
    // The table is indexed by mode plus 0 below, 5 between and 10 above the thresholds, so 11 is
    // the top colour of mode 1.
    line_colour_levels[1 + 10] = 6;  // magenta above the second threshold
    LineColourState st;
    std::vector<int> got;
    const float values[] = {10, 70, 10, 50};
    for (int i = 0; i < 4; ++i)
        got.push_back(line_colour_step(st, 1, line_colour_levels, lfarbe_band(""),
                                       lfarbe_band("60"), LineColourInput{i, 0, 1, 1, values[i]}));
    // 10 keeps the starting colour 4, 70 takes 6, and the later 10 and 50 keep that 6.
    EXPECT_EQ(got, (std::vector<int>{4, 6, 6, 6}));
}

TEST(LineColours, SectionColouringAlternatesAndTakesRouteColours) {
    line_colours_reset();
    LineColourState st;
    std::vector<int> got;
    for (int i = 0; i < 30; ++i) {
        // Section value 1 switches between colours 4 and 3, value 3 gives colour 2, and 0 carries
        // the colour on. Altitude and time are missing at all these points, which mode 0 does not
        // mind.
        int16_t sec = i == 10 || i == 20 ? 1 : i == 25 ? 3 : 0;
        got.push_back(line_colour_step(st, 0, line_colour_levels, {}, {},
                                       LineColourInput{i, sec, -32768, 0, 0}));
    }
    EXPECT_EQ(got[0], 4);
    EXPECT_EQ(got[9], 4);
    EXPECT_EQ(got[10], 3);
    EXPECT_EQ(got[19], 3);
    EXPECT_EQ(got[20], 4);
    EXPECT_EQ(got[25], 2);
    EXPECT_EQ(got[29], 2);
}

TEST(LineColours, MissingDataGivesZeroOrBlack) {
    line_colours_reset();
    LineColourState st;
    const ColourBand t0 = lfarbe_band("500"), off;
    // Altitude colouring: a point without altitude has no value.
    EXPECT_EQ(line_colour_step(st, 2, line_colour_levels, t0, off,
                               LineColourInput{0, 0, -32768, 1000, track_value_none}),
              0);
    // With altitude but without time the colour stands (time is not needed for altitude).
    EXPECT_EQ(line_colour_step(st, 2, line_colour_levels, t0, off,
                               LineColourInput{1, 0, 800, 0, 800}),
              4);
    // Speed without time: colour 0.
    EXPECT_EQ(line_colour_step(st, 1, line_colour_levels, lfarbe_band("30"), off,
                               LineColourInput{2, 0, 800, 0, 45}),
              0);
}

TEST(LineColours, TrackLineColorWritesTheAltitudeValueInTheUserUnit) {
    track_store_reset();
    line_colours_reset();
    // With feet as the unit, 200 m becomes 200 / 0.3048 = 656.17 and passes the threshold of 500.
    // Compared in metres it would stay below and get colour 3 instead of 4.
    alt_unit_m = 0.3048f;
    for (int16_t alt : {int16_t(100), int16_t(-32768), int16_t(200)}) {
        TrackPoint p;
        p.alt = alt;
        p.time = 1000;
        track_append(p);
    }
    line_colour_mode = 2;
    lfarbe_schwelle_text[0] = "500";
    std::vector<int> colours;
    for (int32_t n = 0; n <= track_last; ++n) colours.push_back(track_line_color(n));
    EXPECT_EQ(colours, (std::vector<int>{3, 0, 4}));
    EXPECT_NEAR(track_points[0].value, 328.08, 0.01);
    EXPECT_EQ(track_points[1].value, track_value_none);
    EXPECT_NEAR(track_points[2].value, 656.17, 0.01);
}

// The first threshold must be set and lie strictly below the second, if there is one, so 30 with
// 30 fails. A negative threshold is refused in mode 3 but accepted in mode 4.
TEST(LineColours, InvalidSettingsAreRecognised) {
    line_colours_reset();
    struct Case {
        int16_t mode;
        const char *t0, *t1;
        bool invalid;
    } cases[] = {{1, "30", "60", false}, {1, "60", "30", true},  {1, "", "60", true},
                 {1, "30", "30", true},  {3, "-5", "", true},    {2, "500", "", false},
                 {4, "-5", "5", false},  {1, "2,5", "3", false}};
    for (const Case& c : cases)
        EXPECT_EQ(lfarbe_setting_invalid(c.mode, line_colour_levels, c.t0, c.t1), c.invalid)
            << c.mode << " " << c.t0 << " " << c.t1;
    // The change is made in a copy to leave the global table alone. With only one threshold just
    // the lower two colours can appear, and equal ones would show nothing.
    int16_t same[15];
    std::copy(line_colour_levels, line_colour_levels + 15, same);
    same[1 + 5] = same[1];
    EXPECT_TRUE(lfarbe_setting_invalid(1, same, "30", ""));
}
