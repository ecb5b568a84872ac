// The time-zone menus of the main window: a zone typed under "other" must be a time zone.
#include <gtest/gtest.h>

#include <QAction>

#include "app/Form1.h"
#include "app/settings_menus.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/dialogs.h"

namespace {

struct TypedZone {
    const char* name;
    // The whole answer typed into the dialog: an offset in hours, optionally followed by a blank
    // and further entries.
    const char* typed;
    bool taken;
};

class OtherZone : public ::testing::TestWithParam<TypedZone> {
  protected:
    // The zone list is global, so each case puts it back for the tests that run after it.
    void TearDown() override {
        list_zone = "+0";
        time_zone_cache_reset();
    }
};

TEST_P(OtherZone, IsTakenOnlyWithinFourteenHoursOfUtc) {
    const TypedZone& c = GetParam();
    Form1* f = form1();
    settings_menus_connect(*f);
    // No row types this value, so an unchanged list proves a refusal and a changed one proves the
    // zone was taken.
    list_zone = "+1 L3 L10";
    time_zone_cache_reset();
    // Queued before the trigger, because the menu action asks for its input while it runs.
    dialogs_expect_input(c.typed);
    f->Zeit_LZ[5]->trigger();
    auto log = dialogs_take_log();
    if (c.taken) {
        EXPECT_EQ(list_zone, c.typed);
    } else {
        EXPECT_EQ(list_zone, "+1 L3 L10");
        bool refused = false;
        // The message quotes only the text before the first blank: "1e30 L3 L10" is looked for as
        // "1e30", while "+14.5" has no blank and stays whole.
        for (const auto& q : log)
            refused = refused || q.prompt.find(res_text(1835, std::string(c.typed).substr(
                                                              0, std::string(c.typed).find(' ')))) !=
                                     std::string::npos;
        EXPECT_TRUE(refused);
    }
}

const TypedZone kZones[] = {
    {"east_edge", "+14", true},
    {"west_edge", "-14", true},
    {"half_hours", "+5.5", true},
    {"with_rules", "+10 L10 L3", true},
    {"beyond_east", "+14.5", false},
    {"huge_exponent", "+1E+20", false},
    {"huge_with_rules", "1e30 L3 L10", false},
};
INSTANTIATE_TEST_SUITE_P(Menu, OtherZone, ::testing::ValuesIn(kZones),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
