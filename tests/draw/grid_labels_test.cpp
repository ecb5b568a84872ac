// The arithmetic of the coordinate grid: steps by scale, truncated starts, the next line's text
// and the labels of the grids counted from a 100-km square.
#include <gtest/gtest.h>

#include "render/draw_grid_labels.h"

// Limits belong to the finer step: 400000 still gives 10 while 400001 gives 20. A higher density
// refines the step, at 100000 from 5 to 1, but 3200002 stays at 100 even with density 3.
TEST(GridLabels, StepFollowsScaleFormatAndDensity) {
    struct Case {
        int32_t n;
        int density, format, step;
    } cases[] = {
        {50000, 0, 3, 2},      {50000, 2, 3, 1},      {50000, 0, 1, 2},    {1000000, 0, 0, 50},
        {1000000, 0, 1, 100},  {1000000, 0, 2, 100},  {2000000, 0, 3, 100}, {500000, 0, 3, 20},
        {200000, 0, 3, 10},    {100000, 0, 3, 5},     {100000, 3, 3, 1},    {40000, 0, 3, 1},
        {400001, 0, 0, 20},    {400000, 0, 0, 10},    {25000, 0, 4, 1},     {3200002, 3, 3, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid_step(c.n, c.density, c.format), c.step)
            << c.n << " density " << c.density << " format " << c.format;
}

// The count includes the closing point, so n blanks n - 1 digits. Steps 2 and 5 thus start on a
// full ten, 20 and 50 on a full hundred.
TEST(GridLabels, DigitsKeptPerStep) {
    const int steps[] = {1, 2, 5, 10, 20, 50, 100};
    const int digits[] = {1, 2, 2, 2, 3, 3, 3};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(grid_digits(steps[k]), digits[k]) << steps[k];
}

// A value without a decimal point loses its last three digits first: 5312345 becomes 5312, then
// 5310. Negative values are cut towards zero, -12.345 giving -10.
TEST(GridLabels, GridStartsAreTruncatedToTheStep) {
    struct Case {
        const char *text;
        int step;
        const char* start;
    } cases[] = {{"512.345", 10, "510."}, {"512.345", 1, "512."},    {"512345", 10, "510."},
                 {"5312345", 2, "5310."}, {"5312.345", 20, "5300."}, {"95.123", 1, "95."},
                 {"-12.345", 10, "-10."}};
    for (const Case& c : cases)
        EXPECT_EQ(grid_start_grid(c.text, grid_digits(c.step)), c.start) << c.text;
}

// East and north are simply cut. West and south count away from zero, so the degree goes up by
// one, W012 34' starting at W013.
TEST(GridLabels, DegreeStartsLieWestAndSouthOfTheView) {
    EXPECT_EQ(grid_start_degree("W012\xB0" "34.000'", 1, false), "W013\xB0");
    EXPECT_EQ(grid_start_degree("S 47\xB0" "10.000'", 1, true), "S48\xB0");
    EXPECT_EQ(grid_start_degree("E011\xB0" "31.456'", 1, false), "E011\xB0");
    EXPECT_EQ(grid_start_degree("N 47\xB0" "10'12.0\"", 2, true), "N 47\xB0");
    EXPECT_EQ(grid_start_degree("E011.52427\xB0", 0, false), "E011.");
    EXPECT_EQ(grid_start_degree("W002.52427\xB0", 0, false), "W003\xB0");
}

// The width is kept with leading zeros where the sum is shorter, -10 + 10 giving 00, and grows
// where it is longer, 95 + 5 giving 100.
TEST(GridLabels, NextGridTextKeepsItsDigits) {
    EXPECT_EQ(grid_next_grid("510.", 10), "520.");
    EXPECT_EQ(grid_next_grid("5310.", 2), "5312.");
    EXPECT_EQ(grid_next_grid("95.", 5), "100.");
    EXPECT_EQ(grid_next_grid("-20.", 10), "-10.");
    EXPECT_EQ(grid_next_grid("-10.", 10), "00.");
    EXPECT_EQ(grid_next_grid("00.", 10), "10.");
    EXPECT_EQ(grid_next_grid("09.", 1), "10.");
}

TEST(GridLabels, DegreeLinesAdvanceAndCut) {
    EXPECT_EQ(grid_degree_advance(2, 1), 2 * 198841);
    EXPECT_EQ(grid_degree_advance(50, 0), 50 * 119305);
    // In semicircle units a hundredth of a degree is rounded to 119305, but step 100 advances by
    // one degree rounded as a whole, 11930465 rather than 11930500.
    EXPECT_EQ(grid_degree_advance(100, 0), 11930465);
    EXPECT_EQ(grid_degree_text("E012\xB0" "34.567'", 2), "E012\xB0" "34");
    EXPECT_EQ(grid_degree_text("E012.34567\xB0", 5), "E012.34");
    EXPECT_EQ(grid_degree_text("N 47\xB0" "10.123'", 100), "N 47\xB0");
    EXPECT_TRUE(grid_latitude_end("N 85\xB0"));
    EXPECT_FALSE(grid_latitude_end("N 84\xB0"));
    EXPECT_FALSE(grid_latitude_end("S 85\xB0"));
}

// The square is rounded down, so the remainder is never negative: -20 is square -1 plus 80. Square
// 0 gets no prefix.
TEST(GridLabels, SquareGridLabelsCountFromTheSquare) {
    struct Case {
        const char *value, *label;
    } cases[] = {{"510.", "+5 10."}, {"95.", "95."},     {"-20.", "-1 80."}, {"-100.", "-1 00."},
                 {"-120.", "-2 80."}, {"105.", "+1 05."}, {"-05.", "-1 95."}, {"-5.", "-1 95."},
                 {"00.", "00."}};
    for (int f : {4, 8, 9})
        for (const Case& c : cases) EXPECT_EQ(grid_label_text(c.value, f), c.label) << c.value;
    EXPECT_EQ(grid_label_text("510.", 3), "510.");
    EXPECT_EQ(grid_label_text("-120.", 5), "-120.");
}
