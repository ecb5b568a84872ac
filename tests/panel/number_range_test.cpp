// Drawing options from the profile that become integers: a number that no integer holds leaves
// its control as an unknown value does, and a count beyond 16 bits is the default count.
#include "panel_fixture.h"
#include "render/line_colours.h"

namespace {

using PanelNumbers = PanelTest;

struct OptionsCase {
    std::string text;
    int16_t best_maps;
    int zeit_box, criterion;
};

TEST_F(PanelNumbers, ProfileNumbersBeyondTheirIntegerAreRefused) {
    class zeich_st* f = open_panel();
    const std::vector<OptionsCase> hostile_wants = {
        {"667E8", 667, 1, 0}, {"1E58", 1, 1, 0},   {"1e30", 1, 1, 0},
        {"-9223372036854775808", 4, 1, 0},          {"99999999999", 4, 1, 0},
        {"4d40'", 4, 1, 0},   {"nan", 4, 0, 0},    {"inf", 4, 0, 0},
        {"", 4, 1, 0}};  // blanks in a row are one separator: the tick field reads "2.5"
    ASSERT_EQ(hostile_wants.size(), hostile_number_texts.size());
    std::vector<OptionsCase> cases;
    // "4d40'" reads as 4E40 (D marks an exponent) where a number is read, as 4 where an integer
    // key is read.
    for (size_t i = 0; i < hostile_wants.size(); ++i) {
        cases.push_back(hostile_wants[i]);
        cases.back().text = hostile_number_texts[i];
    }
    // Counts beyond 16 bits once wrapped round to 1 and 32767.
    cases.insert(cases.end(), {{"65537", 4, 1, 0}, {"-32769", 4, 1, 0}, {"3", 3, 1, 3}});
    for (const OptionsCase& c : cases) {
        f->zeigen_zeit->SetValue(1);
        ini_schreiben(profile_name, "K_MAX", c.text);
        ini_schreiben(profile_name, "Map_vals", "20 " + c.text + " 2.5 " + c.text);
        ini_schreiben(profile_name, "Map_levels", c.text + ",30,60,3,5,4");
        prof_karte_lesen();
        EXPECT_EQ(best_map_count, c.best_maps) << c.text;
        EXPECT_EQ(f->zeigen_zeit->Value(), c.zeit_box) << c.text;
        EXPECT_EQ(f->Lfarbe_sel->ListIndex(), c.criterion) << c.text;
    }
}

}  // namespace
