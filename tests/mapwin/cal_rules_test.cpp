// The calibration panel's and the map window's rules as tables: the short number text, the key
// filter of the coordinate boxes, the map scale of a calibration, the border items of the
// calibration popup and the border commands, the sheet roundings and the release classification.
#include <gtest/gtest.h>

#include "mapwin/cal_rules.h"

namespace {

TEST(NumTextShort, DropsAZeroDecimal) {
    EXPECT_EQ(num_text_short(12), "12");
    EXPECT_EQ(num_text_short(12.5f), "12.5");
    EXPECT_EQ(num_text_short(12.04f), "12");
    EXPECT_EQ(num_text_short(0), "0");
    EXPECT_EQ(num_text_short(-3.25f), "-3.3");
}

// Types the keys into a box as the panel does: each key goes through the filter at the end of
// the text; the result is the text and the number of beeps.
std::pair<std::string, int> type(int posform, bool is_lat, const std::string& keys) {
    std::string text;
    int beeps = 0;
    for (char c : keys) {
        int k = static_cast<unsigned char>(c);
        if (cal_key_filter(posform, is_lat, text, static_cast<int>(text.size()), k)) ++beeps;
        if (k != 0) text += static_cast<char>(k);
    }
    return {text, beeps};
}

struct KeyCase {
    const char* name;
    int posform;
    bool is_lat;
    std::string keys;
    std::string text;
    int beeps;
};

class KeyFilter : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilter, GivesTheText) {
    const KeyCase& c = GetParam();
    auto [text, beeps] = type(c.posform, c.is_lat, c.keys);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(beeps, c.beeps);
}

// In format 1 the keys end in "345" with no key left for a minute sign: the rules give none.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFilter,
    testing::Values(
        KeyCase{"DegMinBlanksInsertSeparatorsInOrder", 1, true, "n47 12 345", "N47\xB0" "12.345", 0},
        KeyCase{"DegMinThirdSeparatorIsTheMinuteSign", 1, true, "n47 12 345 ", "N47\xB0" "12.345'", 0},
        KeyCase{"LetterOIsEastInLongitude", 1, false, "o", "E", 0},
        KeyCase{"CapitalOIsEastToo", 0, false, "O8", "E8", 0},
        KeyCase{"EastRefusedInLatitude", 1, true, "e", "", 1},
        KeyCase{"NorthRefusedInLongitude", 0, false, "n5s", "5", 2},
        KeyCase{"DecimalDegreesBlankAfterPointGivesDegreeSign", 0, true, "47.5 ", "47.5\xB0", 0},
        KeyCase{"DecimalDegreesCommaIsThePoint", 0, true, "47,5", "47.5", 0},
        KeyCase{"DmsSeparatorsInOrder", 2, true, "n47 12 30 5 ", "N47\xB0" "12'30.5\"", 0},
        KeyCase{"GridBlankAfterDigitIsKilometrePoint", 3, false, "512 3", "512.3", 0},
        KeyCase{"BlankAsSecondCharacterStays", 1, true, "4 ", "4 ", 0},
        KeyCase{"OtherLettersBecomeUpperCase", 4, true, "ab", "AB", 0}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(ZoneKeyFilter, DropsBlanksAndRaisesLetters) {
    int k = ' ';
    cal_zone_key_filter(k);
    EXPECT_EQ(k, 0);
    k = 'u';
    cal_zone_key_filter(k);
    EXPECT_EQ(k, 'U');
}

TEST(CalMapScale, RoundsToFiveHundredsFromTenThousandOn) {
    EXPECT_EQ(cal_map_scale(1000, 300, 40), 295500);
    // Scales that give 9999, 10249 and 10250 before the rounding to 500.
    const double k = 1000 * 100 * 39.3700787;
    EXPECT_EQ(cal_map_scale(1000, 100, k / 9999), 9999);
    EXPECT_EQ(cal_map_scale(1000, 100, k / 10249), 10000);
    EXPECT_EQ(cal_map_scale(1000, 100, k / 10250), 10500);
}

struct BorderCase {
    const char* name;
    double px, py;
    double borders[4];
    uint32_t items;
};

class BorderItems : public testing::TestWithParam<BorderCase> {};

TEST_P(BorderItems, ShowsTheItemsOfTheZone) {
    const BorderCase& c = GetParam();
    EXPECT_EQ(cal_border_items(c.px, c.py, 1000, 800, c.borders), c.items);
}

constexpr uint32_t bit(int i) {
    return 1u << i;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, BorderItems,
    testing::Values(
        BorderCase{"MiddleOffersNoBorder", 500, 400, {0, 0, 0, 0}, 0},
        BorderCase{"NearRightEdgeOffersRightOnly", 800, 400, {0, 0, 0, 0}, bit(0)},
        BorderCase{"LowerRightCorner", 900, 100, {0, 0, 0, 0}, bit(0) | bit(1) | bit(4)},
        BorderCase{"UpperLeftCorner", 100, 700, {0, 0, 0, 0}, bit(2) | bit(3) | bit(6)},
        BorderCase{"LeftOfPictureWithLeftBorderSet", -5, 400, {0, 0, 12, 0}, bit(10) | bit(12)},
        BorderCase{"LeftOfPictureWithoutBorders", -5, 400, {0, 0, 0, 0}, 0},
        BorderCase{"OnRightEdgeWithRightBorderSet", 1000, 400, {950, 0, 0, 0}, bit(8) | bit(12)},
        BorderCase{"OnRightEdgeWithOnlyTopBorderSet", 1000, 400, {0, 0, 0, 780}, bit(12)},
        BorderCase{"BelowPictureWithBottomBorder", 500, -1, {0, 20, 0, 0}, bit(9) | bit(12)}),
    [](const testing::TestParamInfo<BorderCase>& i) { return std::string(i.param.name); });

TEST(BorderApply, TwoBorderItemsSetTheirOwnSlotFirstFromTheSameClick) {
    double b[4] = {0, 0, 0, 0};
    cal_border_apply(7, 950.25, 760.5, b);
    EXPECT_DOUBLE_EQ(b[3], 760.5);
    EXPECT_DOUBLE_EQ(b[0], 950.25);
    cal_border_apply(5, 30, 40, b);
    EXPECT_DOUBLE_EQ(b[1], 40);
    EXPECT_DOUBLE_EQ(b[2], 30);
    cal_border_apply(8, 0, 0, b);
    EXPECT_DOUBLE_EQ(b[0], 0);
    EXPECT_DOUBLE_EQ(b[3], 760.5);
    cal_border_apply(12, 0, 0, b);
    for (double x : b) EXPECT_DOUBLE_EQ(x, 0);
}

TEST(SheetRounding, TenthsHalfToEvenAndZoomToScaleHalfSteps) {
    EXPECT_FLOAT_EQ(sheet_tenths(1.25), 1.2f);
    EXPECT_FLOAT_EQ(sheet_tenths(1.35), 1.4f);
    EXPECT_FLOAT_EQ(sheet_tenths(-0.34), -0.3f);
    EXPECT_FLOAT_EQ(sheet_half_steps(1.3), 1.0f);
    EXPECT_FLOAT_EQ(sheet_half_steps(1.8), 1.5f);
    EXPECT_FLOAT_EQ(sheet_half_steps(0.1), -0.5f);
}

TEST(Release, TwoMillimetresIsStillAClick) {
    EXPECT_FALSE(release_is_drag(10, 10, 12, 10));
    EXPECT_FALSE(release_is_drag(10, 10, 10, 8));
    EXPECT_TRUE(release_is_drag(10, 10, 12.01, 10));
    EXPECT_TRUE(release_is_drag(10, 10, 11.5, 11.5));
}

TEST(MarginSide, StrictComparisonsAroundTheArea) {
    int h = 9, v = 9;
    // Area x 10..110, y 10..90 of a 100 mm high drawing.
    margin_side(10, 50, 10, 100, 100, 10, 80, h, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 0);
    margin_side(9.9, 9.9, 10, 100, 100, 10, 80, h, v);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(v, 1);
    margin_side(110.1, 90.1, 10, 100, 100, 10, 80, h, v);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, -1);
}

}  // namespace
