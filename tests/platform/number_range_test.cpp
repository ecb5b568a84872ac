// Numbers from outside text that become integers in the platform layer: integer keys of the
// settings file and places in twips (window places and column widths from the settings).
#include <gtest/gtest.h>

#include <QWidget>
#include <climits>
#include <cmath>

#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/twips.h"
#include "test_support.h"

namespace {

struct IntKeyCase {
    std::string text;
    int want;
};

// The leading integer of the value; a number beyond 32 bits is refused like a missing key (7).
TEST(IniIntegerKey, TakesTheLeadingIntegerAndRefusesWhatNoIntegerHolds) {
    TempHome home;
    const std::string file = home.file("pelmora.ini");
    const std::vector<IntKeyCase> hostile_wants = {{"667E8", 667}, {"1E58", 1}, {"1e30", 1},
                                                   {"-9223372036854775808", 7},
                                                   {"99999999999", 7}, {"4d40'", 4},
                                                   {"nan", 0}, {"inf", 0}, {"", 7}};
    ASSERT_EQ(hostile_wants.size(), hostile_number_texts.size());
    std::vector<IntKeyCase> cases;
    for (size_t i = 0; i < hostile_wants.size(); ++i)
        cases.push_back({hostile_number_texts[i], hostile_wants[i].want});
    cases.insert(cases.end(), {{"2147483647", INT_MAX},
                               {"-2147483648", INT_MIN},
                               {"2147483648", 7},
                               {"-2147483649", 7},
                               {"4294967297", 7},
                               {"+12x", 12}});
    for (const IntKeyCase& c : cases) {
        ASSERT_TRUE(ini_write(file, "Main", "Key", c.text));
        EXPECT_EQ(ini_get_int(file, "Main", "Key", 7), c.want) << "Key=" << c.text;
    }
}

// Twips from the settings become pixels within what a widget takes, whatever the text held.
TEST(TwipsToPixels, StaysWithinTheWidgetLimitForEveryNumberText) {
    const int limit = QWIDGETSIZE_MAX;
    // "4d40'" reads as 4E40: D marks an exponent as E does.
    const std::vector<int> hostile_wants = {limit, limit, limit, -limit, limit, limit, 0, 0, 0};
    ASSERT_EQ(hostile_wants.size(), hostile_number_texts.size());
    for (size_t i = 0; i < hostile_wants.size(); ++i)
        EXPECT_EQ(tw_to_px(val(hostile_number_texts[i])), hostile_wants[i])
            << hostile_number_texts[i];
    EXPECT_EQ(tw_to_px(std::nan("")), 0);
    EXPECT_EQ(tw_to_px(HUGE_VAL), limit);
    EXPECT_EQ(tw_to_px(-HUGE_VAL), -limit);
    // Ordinary places keep the rounding of halves away from zero.
    EXPECT_EQ(tw_to_px(22.5), 2);
    EXPECT_EQ(tw_to_px(-22.5), -2);
    EXPECT_EQ(tw_to_px(7.4), 0);
    EXPECT_EQ(tw_to_px(1440), 96);
}

}  // namespace
