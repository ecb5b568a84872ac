// Hard names through every format that writes waypoints, and back through its own reader
// (name_trip.h says what must hold): first the lists that showed each fault, then lists drawn
// from the hard names by seed. A failing list is printed whole, so that it can be kept here.
#include "name_trip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "foreign_fixture.h"

namespace {
class NameTrip : public ForeignFile, public ::testing::WithParamInterface<NameTripFormat> {
  protected:
    void check(const NameTripList& list) {
        const std::string fault = name_trip(GetParam(), list, home.path());
        if (fault.empty()) return;
        std::string shown = "width " + std::to_string(list.width) + ":";
        for (const NameTripWayp& w : list.w)
            shown += " {" + name_trip_detail::shown(w.name) + ", " +
                     name_trip_detail::shown(w.comment) + "}";
        for (size_t k = 0; k < list.routes.size(); ++k) {
            shown += " route";
            if (k < list.route_names.size())
                shown += " " + name_trip_detail::shown(list.route_names[k]) + ":";
            for (size_t i : list.routes[k]) shown += " " + std::to_string(i);
        }
        ADD_FAILURE() << shown << "\n" << fault;
    }
};

std::string case_name(const ::testing::TestParamInfo<NameTripFormat>& i) {
    std::string n = i.param.key;
    n.erase(std::remove_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }), n.end());
    return n;
}
}  // namespace

TEST_P(NameTrip, TheListsThatShowedTheFaultsComeBackWhole) {
    struct Case {
        const char* what;
        NameTripList list;
    };
    const Case cases[] = {
        // Names that every name of the own text comes back as (upper case) are not told.
        {"ordinary names", {{{"Home", ""}, {"Work", ""}}, {{0, 1}}, 10}},
        {"names and tags that differ in case",
         {{{"Hut", "@ab x"}, {"HUT", "@AB x"}}, {{0, 1}}, 10}},
        {"a comment that begins as a tag written in Gardown",
         {{{"Hut", "-XY"}, {"Hut", "@XY "}}, {{1, 0}}, 10}},
        {"names that only a tag told apart",
         {{{"Hut", "@AB"}, {"Hut", ""}, {"Hut2", ""}}, {{0, 1, 2}}, 10}},
        {"long names that share their first ten characters",
         {{{"LongSharedPrefix_Alpha", ""}, {"LongSharedPrefix_Bravo", ""}}, {{0, 1, 0}}, 10}},
        {"a no-break blank and a blank", {{{"Nb\xa0sp", ""}, {"Nb sp", ""}}, {{0, 1}}, 10}},
        {"a tag with and without its blank", {{{"A", "@XY "}, {"A", "@XY"}}, {{0, 1}}, 10}},
        {"names that begin a comment line", {{{";Hut", ""}, {"#Hut", ""}}, {{0, 1}}, 10}},
        {"a line feed and an empty name", {{{"\n", ""}, {"", ""}, {"X", ""}}, {{2, 0, 1}}, 10}},
        {"an umlaut", {{{"M\xfcller", ""}, {"Muller", ""}}, {{0, 1}}, 10}},
        // Found by the fuzz target: a route names "Home@XY ", whose tag Gardown writes trimmed;
        // "Home@XY", which no route names, is no route point for it.
        {"a routed tag with its blank beside the same tag without",
         {{{"Home", "@XY "}, {"Home", "@XY"}, {"Home", "-XY rest"}}, {{0}}, 10}},
        // Found by the fuzz target: a comment whose tag follows a blank, which the PCX5 reader
        // trims off, so that the tag comes back unless it is written otherwise.
        {"a tag after a blank",
         {{{"Home", ""}, {"Home", " @o-"}, {"Route66", "-XY rest"}}, {{2, 0, 1, 2, 1}}, 6}},
        // An "@" after blanks or line breaks begins no name tag: the readers that trim a
        // comment would find one ("Cab" beside "Cab@AB" would come back twice).
        {"an @ after blanks, line breaks or a Tab",
         {{{"Cab", " @AB"},
           {"Cab", "@AB"},
           {"Dab", "\r\r@XY z"},
           {"Eab", "\t@AB"},
           {"Fab", "\n@AB"},
           {"Gab", "\r\n  @AB x"}},
          {{0, 1, 2, 3, 4, 5}},
          10}},
        // Route names that a layout cannot hold as they stand, or that its reader takes for
        // another record: blank ones, line breaks, a "$", blanks at either end, 16 characters.
        {"hard route names",
         {{{"A", ""}, {"B", ""}, {"C", ""}},
          {{0, 1}, {1, 2}, {2, 0}, {0}, {1}, {2}, {0, 2}, {2, 1}, {1, 0, 2}},
          10,
          {" ", "  ", "Tour\nA", "Tour\rA", "Tour$A", " Lead", "Trail ", "ABCDEFGHIJKLMNOP",
           "Tour,A"}}},
        // A route without points, which the own files keep and the others' readers do not:
        // the save tells it where it is not kept.
        {"a route without points",
         {{{"A", ""}, {"B", ""}}, {{0, 1}, {}, {1}}, 10, {"R1", "EMPTY", " "}}},
        // The cut to the receiver's length ends in a blank ("Hotel "): the insert stores
        // "Hotel", which the route points name.
        {"names whose cut ends in a blank",
         {{{"Hotel Post", ""}, {"Hotel Post", "@AB x"}, {"Hotel", ""}}, {{0, 1, 2, 0}}, 6}},
        // Names that begin with the bytes of a UTF-8 byte order mark, which every reader skips
        // at the start of a file: one of them is written first.
        {"names that begin as a byte order mark",
         {{{"\xef\xbb\xbf"
            "A",
            ""},
           {"\xef\xbb\xbf"
            "B",
            ""}},
          {{0, 1}},
          10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c.list);
    }
}

namespace {
// A list drawn from the hard names, route names and comment leads by a seed.
NameTripList seeded_list(uint32_t seed) {
    std::mt19937 gen(seed);
    auto pick = [&gen](int n) {
        return n <= 0 ? 0 : static_cast<int>(gen() % static_cast<uint32_t>(n));
    };
    NameTripList l = name_trip_list(pick);
    name_trip_more(l, pick);
    return l;
}
}  // namespace

TEST_P(NameTrip, ListsOfHardNamesComeBackWhole) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        check(seeded_list(seed));
    }
}

// The user's locale changes nothing of it: under a decimal comma (de_DE) and under a decimal
// sign the code page cannot hold (ar_EG), the hard names and their places come back as well.
TEST_P(NameTrip, HardNamesComeBackWholeUnderEveryLocale) {
    for (const char* locale : {"de_DE", "ar_EG"}) {
        SCOPED_TRACE(locale);
        LocaleScope loc(locale);
        for (uint32_t seed = 101; seed <= 110; ++seed) {
            SCOPED_TRACE(seed);
            check(seeded_list(seed));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WritingFormats, NameTrip, ::testing::ValuesIn(name_trip_formats),
                         case_name);

// A name that begins with the bytes of a UTF-8 byte order mark, written at the very start of a
// file: every reader skips those bytes there. The files that can begin with a name (Fugawi, and
// CORPSCON with an empty header template of the user's) give it back whole and untold, as do the
// formats that begin with a head of their own.
TEST_F(ForeignFile, ANameThatBeginsAsAByteOrderMarkComesBackFromTheStartOfAFile) {
    struct Case {
        const char* what;
        NameTripFormat format;
        const char* templ;  // the user's CORPSCON header template; nullptr: the delivered one
        bool name_first;    // the file begins with the name
    };
    const Case cases[] = {
        {"Fugawi", {"Fugawi", "n.txt", false, "3"}, nullptr, true},
        {"CORPSCON, an empty template", {"CORPSCON", "n.geo", false, ""}, "", true},
        {"CORPSCON, the delivered template", {"CORPSCON", "n.geo", false, ""}, nullptr, false},
        {"StreetAtlas", {"StreetAtlas", "n.txt", false, ""}, nullptr, false},
        {"OziExplorer", {"OziExplorer", "n.rte", true, ""}, nullptr, false},
    };
    const std::string bom = "\xef\xbb\xbf";
    const NameTripList list{{{bom + "A", ""}, {bom + "B", "note"}}, {{0, 1}}, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string templ = home.file("c_header.geo");
        if (c.templ)
            write_all(templ, c.templ);
        else
            std::remove(templ.c_str());
        EXPECT_EQ(name_trip(c.format, list, home.path()), "");
        // The case meets the fault only where the name stands at the start.
        const std::string bytes = read_all(home.file(c.format.file));
        const size_t lead = bytes.find_first_not_of(' ');
        EXPECT_EQ(lead != std::string::npos && bytes.compare(lead, 4, bom + "A") == 0, c.name_first)
            << bytes.substr(0, bytes.find('\r'));
    }
}

// What the save says of route names: a name the layout cannot hold as it stands is written so
// that it comes back, and named with what it reads back as; a blank name, which the route table
// numbers whoever wrote it, is not named.
TEST_F(ForeignFile, TheSaveNamesTheRouteNamesThatReadBackOtherwise) {
    struct Case {
        const char* key;
        const char* file;
        const char* first;  // what the first two read back as (CR LF as the layout has it)
        const char* second;
    };
    const Case cases[] = {
        {"OziExplorer", "r.rte", "TOUR-A", "TOUR B"},
        {"Waypoint+", "r.txt", nullptr, "TOUR B"},  // its name runs to the end of the line
        {"Gardown", "r.gd", nullptr, "TOUR-B"},
        {"Atlas", "r.bna", nullptr, "TOUR-B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        clear_list();
        add("A", 45, 8);
        add("B", 46, 9);
        end_batch(2);
        add_route("TOUR,A", "A$B$");
        add_route("TOUR\nB", "B$A$B$");
        add_route(" ", "A$");
        path = home.file(c.file);
        format = c.key;
        EXPECT_EQ(save_w("WR"), "OK");
        std::string list;
        if (c.first) list += "\r\n" + res_text(2564, "TOUR,A") + "  ->  " + c.first;
        list += "\r\n" + res_text(2564, "TOUR\nB") + "  ->  " + c.second;
        EXPECT_EQ(asked(), std::vector<std::string>{res_text(2563, datei_name(path), list)});
        clear_list();
        open_w();
        EXPECT_EQ(asked(), std::vector<std::string>{});
        ASSERT_EQ(route_last, 2);
        EXPECT_EQ(trim_blanks(routes[0].name), c.first ? c.first : "TOUR,A");
        EXPECT_EQ(trim_blanks(routes[1].name), c.second);
        EXPECT_EQ(routes[2].name, "--------------03");
        EXPECT_EQ(op2()->anz_text(),
                  res_text(2530, res_count(2, 2531, 2532), res_count(3, 2533, 2534)));
    }
}
