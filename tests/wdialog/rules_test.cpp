// Key filters, preset, zone line, mean, units and lists of the waypoint dialog and list commands.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/lang.h"
#include "waypoints/wdialog_rules.h"

namespace {
// Types 'keys' one by one at the end of the text through the coordinate filter.
std::string type_coord(int format, bool is_lat, const std::string& keys,
                       std::string* beeps = nullptr) {
    std::string t;
    for (char k : keys) {
        bool beep = false;
        // The caret is the text's length, so the filter judges a key against what the earlier keys
        // left. A result of 0 inserts nothing; a beep is recorded separately, as the key typed and
        // not as the character returned.
        char c = coord_key_filter(format, is_lat, t, static_cast<int>(t.size()), k, beep);
        if (beep && beeps) beeps->push_back(k);
        if (c) t.push_back(c);
    }
    return t;
}

// One row types its keys into an empty text and states both outcomes: the cp1252 text that results
// and the keys that beeped, in the order typed.
struct KeyCase {
    const char* name;
    int format;
    bool is_lat;
    const char* keys;
    const char* expect;
    const char* beeps;
};
// Shown in test listings by its name.
[[maybe_unused]] void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class CoordKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CoordKeys, TypedTextBecomes) {
    const KeyCase& c = GetParam();
    std::string beeps;
    EXPECT_EQ(type_coord(c.format, c.is_lat, c.keys, &beeps), c.expect);
    EXPECT_EQ(beeps, c.beeps);
}

// The literals break after \xB0 where a digit follows, since a hex escape swallows the hex digits
// behind it. In "N47,12,3," the first comma becomes the degree sign, the second the point and the
// third the minute sign.
const KeyCase kKeyCases[] = {
    {"f0_point_then_degree", 0, true, "n47.5,", "N47.5\xB0", ""},
    {"f0_blank_after_digits", 0, true, "N47 123", "N47.123", ""},
    {"f1_commas", 1, true, "N47,12,3,",
     "N47\xB0"
     "12.3'",
     ""},
    {"f1_blanks", 1, true, "N47 12 345.",
     "N47\xB0"
     "12.345'",
     ""},
    {"f1_blank_first_and_second_stay", 1, true, "  ", "  ", ""},
    {"f1_blank_after_N4", 1, true, "N4 ", "N4\xB0", ""},
    {"f2_all_separators", 2, false, "e8,1,2,5,",
     "E8\xB0"
     "1'2.5\"",
     ""},
    {"lat_refuses_w", 1, true, "w", "", "w"},
    {"lon_o_is_E", 1, false, "o", "E", ""},
    {"lon_refuses_n", 1, false, "n", "", "n"},
    {"lat_s_upper", 0, true, "s", "S", ""},
    {"grid_comma_is_point", 3, false, "512,5.", "512.5.", ""},
    {"grid_refuses_N_in_easting", 3, false, "N", "", "N"},
    {"other_letters_upper", 4, false, "ab", "AB", ""},
};

// GoogleTest puts this string into the test name, so a row's name must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, CoordKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

// One key may give two characters: the filter returns the second and hands over the one before it
// in 'first', where 0 means there is none. So ä in a name gives 'A' in first and 'E' as the
// result.
TEST(OtherKeys, ZoneNameCommentSearch) {
    EXPECT_EQ(zone_key_filter(' '), 0);
    EXPECT_EQ(zone_key_filter('u'), 'U');
    char first;
    EXPECT_EQ(name_key_filter('\xE4', first), 'E');  // ä
    EXPECT_EQ(first, 'A');
    EXPECT_EQ(name_key_filter('\xDF', first), 'S');  // ß
    EXPECT_EQ(first, 'S');
    EXPECT_EQ(name_key_filter(' ', first), '-');
    EXPECT_EQ(name_key_filter('x', first), 'X');
    // The ß above left 'S' here, so 0 shows that a plain key clears the variable and no stale
    // letter comes before it.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(komm_key_filter("", '\xE4', first), 'E');
    EXPECT_EQ(first, 'A');
    EXPECT_EQ(komm_key_filter("", 'a', first), 'A');
    EXPECT_EQ(komm_key_filter("", '@', first), '@');
    EXPECT_EQ(komm_key_filter("X $ 5", 'a', first), 'a');  // after "$" and a digit: as typed
    EXPECT_EQ(first, 0);
    EXPECT_EQ(komm_key_filter("X $A", 'a', first), 'A');
    EXPECT_EQ(such_key_filter('\xF6', first), 'E');  // ö
    EXPECT_EQ(first, 'O');
    EXPECT_EQ(such_key_filter('@', first), '@');
    EXPECT_EQ(such_key_filter('b', first), 'B');
}

// The search folds both sides the way the search field folds typed keys, and only the comment's
// text: a name, and the name tag that begins a comment, are compared as they stand.
TEST(Search, CommentsMatchWhateverTheirCaseNamesAndTagsAsTheyStand) {
    EXPECT_EQ(such_fold("Meersburg ferry"), "MEERSBURG FERRY");
    // Nine characters become sixteen, as seven of them fold to two letters each; a position in
    // folded text is therefore no position in the original.
    EXPECT_EQ(such_fold("\xE4\xF6\xFC\xDF\xE5\xF8\xE6@x"), "AEOEUESSAAOEAE@X");
    EXPECT_EQ(such_fold("AEOEUESSAAOEAE@X"), "AEOEUESSAAOEAE@X");  // typed text stays as it is
    // The name "X" contains none of the searched texts, so its rows turn on the comment alone. The
    // tag is "@" with the three characters behind it: in "@abcHut" the search finds "HUT" but not
    // "CHUT", because the c belongs to the tag and stays small.
    const struct {
        const char* name;
        const char* comment;
        const char* s;
        bool at_start, names, comments, found;
    } cases[] = {
        {"X", "Meersburg ferry", "FERRY", false, true, true, true},
        {"X", "Meersburg ferry", "MEERSBURG F", true, false, true, true},
        {"X", "Meersburg ferry", "FERRY", true, true, true, false},
        {"X", "Meersburg ferry", "FERRY", false, true, false, false},
        {"X", "Meersburg ferry", "ferry", false, false, true, true},  // pasted, not typed
        {"X", "Fahrt nach \xC5lesund", "AALESUND", false, false, true, true},
        {"X", "M\xFCller", "M\xDCLLER", false, false, true, true},
        {"X", "MUELLER", "M\xDCLLER", false, false, true, true},
        {"Hut", "", "HUT", false, true, true, false},  // a name as it stands
        {"Hut", "", "Hut", false, true, true, true},
        {"X", "@abcHut", "@ABC", true, false, true, false},  // a tag as it stands
        {"X", "@abcHut", "@abc", true, false, true, true},
        {"X", "@abcHut", "CHUT", false, false, true, false},
        {"X", "@abcHut", "HUT", false, false, true, true},
        {"X", "@ABChut", "@ABCHUT", true, false, true, true},
        {"X", "@a", "@A", true, false, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(such_match(c.name, c.comment, c.s, c.at_start, c.names, c.comments), c.found)
            << c.name << " / " << c.comment << " / " << c.s;
}

TEST(Preset, CutAtCaretAndPadded) {
    // Caret after the first minute digit: that digit, a "0" and the separator.
    PresetTexts p = preset_from_fields(1,
                                       "E011\xB0"
                                       "31.000'",
                                       "N48\xB0 07.038'", 6);
    // The first six characters, up to the minute digit 3, stay; the "0" completes the minutes and
    // the point follows, so 31.000 becomes "30." with the decimals still to be typed.
    EXPECT_EQ(p.lon,
              "E011\xB0"
              "30.");
    // lat and lon of equal length are cut at the same place
    PresetTexts q = preset_from_fields(1,
                                       "E011\xB0"
                                       "31.00'",
                                       "N048\xB0"
                                       "07.03'",
                                       6);
    EXPECT_EQ(q.lon,
              "E011\xB0"
              "30.");
    EXPECT_EQ(q.lat,
              "N048\xB0"
              "00.");
    // unequal lengths: the whole texts
    PresetTexts r = preset_from_fields(1, "E11", "N4", 1);
    EXPECT_EQ(r.lon, "E11");
    EXPECT_EQ(r.lat, "N4");
    // no caret: full length; grid: no padding
    PresetTexts g = preset_from_fields(3, "512345", "5412345", 0);
    EXPECT_EQ(g.lon, "512345");
    PresetTexts g2 = preset_from_fields(3, "5123456", "5412345", 3);
    EXPECT_EQ(g2.lon, "512");
    EXPECT_EQ(g2.lat, "541");
    // A bare number gets a plus, a signed one keeps its sign, and empty text does not turn into a
    // lone "+".
    EXPECT_EQ(offset_sign_fix("12"), "+12");
    EXPECT_EQ(offset_sign_fix("-3"), "-3");
    EXPECT_EQ(offset_sign_fix(""), "");
}

TEST(ZoneLine, PerFormat) {
    bool shown;
    std::string z = res_text(4240);
    // The central meridian is zone times 6 minus 183: zone 32 gives 9 degrees, zone 1 gives -177,
    // with 3 degrees to either side.
    EXPECT_EQ(zone_halt_text(3, "32U", "", false, shown), z + " 32 : 9\xB0 \xB1"
                                                              "3\xB0");
    EXPECT_EQ(zone_halt_text(4, "1", "", false, shown), z + " 1 : -177\xB0 \xB1"
                                                            "3\xB0");
    // No zone is given, so the leading 3 of 3512345 supplies it; these zones are 3 degrees wide,
    // hence 3 * 3 = 9 with 1.5 to either side.
    EXPECT_EQ(zone_halt_text(5, "", "3512345", false, shown), z + " 3 : 9\xB0 \xB1"
                                                                  "1.5\xB0");
    EXPECT_EQ(zone_halt_text(7, "5", "", false, shown), z + " 2?");
    EXPECT_EQ(zone_halt_text(7, "", "", false, shown), z + " 2?");
    EXPECT_EQ(zone_halt_text(7, "2", "", false, shown), z + " 2 Centrale");
    EXPECT_EQ(zone_halt_text(7, "2", "", true, shown), res_text(4290, z + " 2 Centrale"));
    zone_halt_text(6, "", "", false, shown);
    EXPECT_FALSE(shown);
}

namespace {
double flat_dist_km(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
    const double k = 180.0 / 2147483648.0 * 111.32;
    // Taken in double, since the difference of two int32 longitudes can exceed int32. The
    // corrections then go the short way round: 179.5 E against 179.5 W differs by 359 degrees and
    // becomes -1.
    double dl = (static_cast<double>(lon1) - lon2);
    if (dl > 2147483648.0) dl -= 4294967296.0;
    if (dl < -2147483648.0) dl += 4294967296.0;
    return std::hypot((lat1 - static_cast<double>(lat2)) * k, dl * k);
}
// Because of the rounding up, 180 * kDeg is 2147483700 and no longer fits an int32; multiples must
// stay below that.
constexpr int32_t kDeg = 11930465;  // semicircles per degree (rounded)
}  // namespace

// An input is latitude, longitude, time and altitude, with -32768 for no altitude. A negative time
// marks an averaged waypoint and holds its weight plus the start of a day in seconds: -(86400 * 3
// + 5) is weight 5 on day 3.
TEST(Mean, WeightsTimesAndAltitude) {
    // two plain waypoints at one place, the later on day 10000
    MeanResult r =
        wayp_mean({{100, 200, 864000000 + 5, 300}, {100, 200, 3600, -32768}}, flat_dist_km);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lat, 100);
    EXPECT_EQ(r.lon, 200);
    // Two plain points make weight 2, and the later one's day starts at 10000 * 86400 = 864000000;
    // its 5 seconds past midnight are dropped.
    EXPECT_EQ(r.time, -(2 + 864000000));
    EXPECT_EQ(r.alt_weight, 1);
    EXPECT_DOUBLE_EQ(r.alt_m, 300);
    EXPECT_FALSE(r.spread);
    // one averaged waypoint of weight 5 alone
    r = wayp_mean({{kDeg, kDeg, -(86400 * 3 + 5), -32768}}, flat_dist_km);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.weight, 5);
    EXPECT_EQ(r.time, -(5 + 86400 * 3));
    EXPECT_EQ(r.lat, kDeg);
    EXPECT_EQ(r.alt_weight, 0);
    // one plain waypoint alone, and none
    EXPECT_FALSE(wayp_mean({{1, 2, 5, 0}}, flat_dist_km).ok);
    EXPECT_FALSE(wayp_mean({}, flat_dist_km).ok);
    // weighted: an averaged point of weight 3 and a plain one
    r = wayp_mean({{0, 0, -3, 10}, {4000, 8000, 0, 30}}, flat_dist_km);
    // With weights 3 and 1 the latitude is (3 * 0 + 4000) / 4 = 1000 and the altitude (3 * 10 +
    // 30) / 4 = 15.
    EXPECT_EQ(r.lat, 1000);
    EXPECT_EQ(r.lon, 2000);
    EXPECT_DOUBLE_EQ(r.alt_m, 15);
    EXPECT_EQ(r.time, -4);
}

TEST(Mean, SpreadAndLargeWeights) {
    // 1.5 km apart (0.0135 degrees of latitude)
    MeanResult r = wayp_mean(
        {{0, 0, 0, -32768}, {static_cast<int32_t>(0.0135 * kDeg), 0, 0, -32768}}, flat_dist_km);
    EXPECT_TRUE(r.spread);
    // Altitude weights far above 32767 are fine; the time weight is capped at 86000.
    std::vector<MeanInput> many(3, MeanInput{0, 0, -86000, 100});
    r = wayp_mean(many, flat_dist_km);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.alt_weight, 258000);
    EXPECT_DOUBLE_EQ(r.alt_m, 100);
    // The weight shares this number with the day start, and from 86400 up it would read as a
    // further day; that is why 258000 is not stored here.
    EXPECT_EQ(r.time, -86000);
    // "no time" gives no day start and no overflow
    r = wayp_mean({{0, 0, 2147483647, -32768}, {0, 0, 0, -32768}}, flat_dist_km);
    EXPECT_EQ(r.time, -2);
}

TEST(Mean, AcrossTheDateLine) {
    const int32_t e179 = 179 * kDeg + kDeg / 2;     // 179.5 E
    const int32_t w179 = -(179 * kDeg + kDeg / 2);  // 179.5 W
    // A plain average of these two longitudes is 0, on the far side of the globe, although the
    // points lie one degree apart.
    MeanResult r = wayp_mean({{0, e179, 0, -32768}, {0, w179, 0, -32768}}, flat_dist_km);
    ASSERT_TRUE(r.ok);
    // On the 180th meridian (either sign), not on the zero meridian.
    EXPECT_GT(std::abs(static_cast<double>(r.lon)), 2147483648.0 - 2);
    r = wayp_mean({{0, e179, 0, -32768},
                   {0, e179, 0, -32768},
                   {0, w179, 0, -32768},
                   {0, w179 + kDeg, 0, -32768}},
                  flat_dist_km);
    // mean of 179.5, 179.5, 180.5, 181.5 = 180.25, that is 179.75 W
    EXPECT_NEAR(r.lon / static_cast<double>(kDeg), -179.75, 1e-4);
}

TEST(Units, PolarProximityAndColours) {
    EXPECT_DOUBLE_EQ(polar_dist_units("2", false, 50000, 1000), 2);
    // The flag makes the text millimetres on the map: 40 mm at 1:50000 are 2000 m, and divided by
    // the unit of 1000 m that is 2.
    EXPECT_DOUBLE_EQ(polar_dist_units("40", true, 50000, 1000), 2);
    EXPECT_DOUBLE_EQ(polar_dist_units("1,5", false, 50000, 1000), 1.5);
    EXPECT_EQ(dist_range_colour("99", false, 50000), 0);
    EXPECT_EQ(dist_range_colour("150", false, 50000), 1);
    EXPECT_EQ(dist_range_colour("1500", false, 50000), 2);
    EXPECT_EQ(dist_range_colour("2000", true, 50000), 1);
    EXPECT_EQ(polar_dist_text(1.0, true, 50000, 1000), "20");
    // Proximity counts in steps of 100 m: 0.5 km gives 5, half of 1609.344 m is 804.7 m and rounds
    // to 8, and 10 mm on the map are again 500 m.
    EXPECT_EQ(std::lround(prox_units_from_text("0,5", false, 50000, 1000)), 5);
    EXPECT_EQ(std::lround(prox_units_from_text("0.5", false, 50000, 1609.344)), 8);
    EXPECT_EQ(std::lround(prox_units_from_text("10", true, 50000, 1000)), 5);
    EXPECT_EQ(prox_text(5, true, 50000, 1000), "10");
    EXPECT_EQ(prox_text(5, false, 50000, 1000), "0.5");
}

TEST(Lists, ZonesCriteriaSearchRoutes) {
    ZoneList z = zone_list_for_format(3);
    // Sixty zones follow the automatic entry, so index and zone number agree. The assertion ends
    // the test on a wrong size, because the next lines index into the list.
    ASSERT_EQ(z.entries.size(), 61u);
    EXPECT_EQ(z.entries[0], "Zone auto");
    EXPECT_EQ(z.entries[60], "Zone 60");
    EXPECT_EQ(z.selected, 0);
    z = zone_list_for_format(5);
    EXPECT_EQ(z.entries.size(), 7u);
    EXPECT_EQ(z.entries[1], "Zone 0");
    z = zone_list_for_format(7);
    EXPECT_EQ(z.entries[z.selected], "Zone 2 \xE9td");
    EXPECT_TRUE(zone_list_for_format(6).entries.empty());
    EXPECT_EQ(sort_criterion_for_format(3, 930), 960);
    EXPECT_EQ(sort_criterion_for_format(0, 950), 940);
    EXPECT_EQ(sort_criterion_for_format(0, 930), 0);
    EXPECT_EQ(column_criterion(6, 0, false), 930);
    EXPECT_EQ(column_criterion(6, 0, true), 940);
    EXPECT_EQ(column_criterion(6, 3, false), 960);
    EXPECT_EQ(column_criterion(3, 0, false), 2345);

    EXPECT_TRUE(such_match("ABC", "", "AB", true, true, true));
    // "AB" begins at the second character of "CAB", so only the search not tied to the start finds
    // it.
    EXPECT_FALSE(such_match("CAB", "", "AB", true, true, true));
    EXPECT_TRUE(such_match("CAB", "", "AB", false, true, true));
    EXPECT_TRUE(such_match("X", "ABOUT", "AB", true, true, true));
    EXPECT_FALSE(such_match("X", "ABOUT", "AB", true, true, false));
    EXPECT_FALSE(such_match("abc", "", "AB", false, true, true));
}
