// Numbers from outside text that the drawing makes integers of: the paper size kept in the
// profile and the speeds of route legs (route files, the route window).
#include <gtest/gtest.h>

#include "frame/settings.h"
#include "platform/runtime.h"
#include "render/drawing_state.h"
#include "render/label_texts.h"
#include "render/zeich_steps.h"
#include "test_support.h"

namespace {

struct PaperCase {
    std::string key;
    float long_mm, short_mm;
};

// A paper that the drawing area's 16-bit millimetres cannot hold, or with a side of 0 or less,
// is the default paper.
TEST(PaperKey, APairThatIsNoPaperGivesTheDefault) {
    profile_name = "Standard";
    std::vector<PaperCase> cases;
    for (const std::string& h : hostile_number_texts) {
        cases.push_back({h + " 197", 278.9f, 197.4f});
        cases.push_back({"297 " + h, 278.9f, 197.4f});
    }
    cases.insert(cases.end(), {{"297", 278.9f, 197.4f},
                               {"40000 210", 278.9f, 197.4f},
                               {"-297 -210", 278.9f, 197.4f},
                               {"420.5 297.25", 420.5f, 297.25f}});
    for (const PaperCase& c : cases) {
        ini_schreiben(profile_name, "Printer", c.key);
        paper_long_mm = paper_short_mm = -1;
        paper_from_profile();
        EXPECT_FLOAT_EQ(paper_long_mm, c.long_mm) << "Printer=" << c.key;
        EXPECT_FLOAT_EQ(paper_short_mm, c.short_mm) << "Printer=" << c.key;
    }
}

// A leg whose speed makes its duration longer than 32 bits of seconds is a run-time fault that
// the drawing pass reports, never an integer made of a number beyond its range.
TEST(RouteLabelSpeeds, ADurationBeyondThirtyTwoBitsIsAnOverflow) {
    const RouteLabelOptions o{true, false, true, false, true};
    for (const std::string& h : hostile_number_texts) {
        RouteLabelRun run;
        EXPECT_NO_THROW(route_leg_texts(o, run, 10, 0, h, "", "", 1000, 1000, "km", "km/h")) << h;
    }
    for (const char* slow : {"1e-30", "1E-58", "0.0000001"}) {
        RouteLabelRun run;
        try {
            route_leg_texts(o, run, 10, 0, slow, "", "", 1000, 1000, "km", "km/h");
            ADD_FAILURE() << slow << " gave a duration";
        } catch (const Fault& f) {
            EXPECT_STREQ(f.what(), "Overflow") << slow;
        }
    }
    // The running sum overflows on its own, after legs that each fit.
    RouteLabelRun run;
    const RouteLabelOptions sums{true, false, false, true, true};
    route_leg_texts(sums, run, 10, 0, "0.00002", "", "", 1000, 1000, "km", "km/h");
    EXPECT_THROW(route_leg_texts(sums, run, 10, 0, "0.00002", "", "", 1000, 1000, "km", "km/h"),
                 Fault);
}

}  // namespace
