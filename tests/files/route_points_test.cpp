// Route points through waypoints whose full name carries a comment tag ("@" and the comment's
// next three characters, a blank among them): every format that holds routes gives back each
// point of a route it wrote as the waypoint it was, or tells the user which points it could not
// keep and why. The names a format changes (characters replaced, cut, upper case) stay unique,
// so that two waypoints of one name that only their tags told apart stay two route points.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foreign_fixture.h"

namespace {
struct Spot {
    const char* name;
    const char* comment;
    double lat, lon;
};
// Hut@AB  -> Cabin@ABC -> Hut@XY : the full names of the two huts end in a blank.
const Spot tagged[] = {
    {"Hut", "@AB tag", 48.125, 11.25},
    {"Cabin", "@ABCtag", 47.5, 10.75},
    {"Hut", "@XY other", 46.875, 9.5},
};
const char* const tagged_route = "Hut@AB $Cabin@ABC$Hut@XY $";

// The formats that write routes (PCX5 and Mapsource text hold routes, but are not written
// with them).
struct FormatCase {
    const char* key;
    const char* file;
    bool keeps_empty;    // a route without points comes back (else its head line is named)
    bool changes_names;  // writes "," in a name otherwise or folds its case on the way back
};
const FormatCase route_formats[] = {
    {"Waypoints", "r.wp", true, false},    {"Pelmora", "r.txt", true, true},
    {"Atlas", "r.bna", false, false},      {"Gardown", "r.gd", false, false},
    {"OziExplorer", "r.rte", false, true}, {"Waypoint+", "r.txt", false, true},
};

// Takes the messages that tell which names the file holds otherwise out of 'said' and gives
// their number.
size_t told_names(std::vector<std::string>& said) {
    const std::string told = res_text(2563);
    const std::string head = told.substr(0, told.find(" in "));
    const auto end = std::remove_if(said.begin(), said.end(), [&head](const std::string& a) {
        return a.find(head) != std::string::npos;
    });
    const size_t n = static_cast<size_t>(said.end() - end);
    said.erase(end, said.end());
    return n;
}

class FileRoutePoints : public ForeignFile, public ::testing::WithParamInterface<FormatCase> {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = GetParam().key;
        path = home.file(GetParam().file);
    }
    // Writes every waypoint and route, then reads the file into an empty list; the questions
    // of both steps are given back.
    std::vector<std::string> round_trip() {
        EXPECT_EQ(save_w("WR"), "OK");
        std::vector<std::string> said = asked();
        clear_list();
        open_w();
        for (const std::string& a : asked()) said.push_back(a);
        return said;
    }
    // The first waypoint of the store whose full name is the entry (as the route window finds
    // a point's waypoint), -1 for none.
    static int32_t point_wayp(const std::string& entry) {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (wayp_full_name(i) == entry) return i;
        return -1;
    }
    // The points of route r, each as the place of its waypoint.
    static std::vector<std::pair<int32_t, int32_t>> route_places(int32_t r) {
        std::vector<std::pair<int32_t, int32_t>> v;
        std::string rest = routes[static_cast<size_t>(r)].points;
        while (!rest.empty()) {
            const std::string e = feld_next(rest, '$');
            const int32_t w = point_wayp(e);
            if (w < 0) {
                ADD_FAILURE() << "no waypoint for route point \"" << e << "\"";
                continue;
            }
            v.emplace_back(waypoints[static_cast<size_t>(w)].lat,
                           waypoints[static_cast<size_t>(w)].lon);
        }
        return v;
    }
    static void expect_places(const std::vector<std::pair<int32_t, int32_t>>& got,
                              const std::vector<Spot>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].first, semi(want[i].lat), 400);
            EXPECT_NEAR(got[i].second, semi(want[i].lon), 400);
        }
    }
};

std::string case_name(const ::testing::TestParamInfo<FormatCase>& i) {
    std::string n = i.param.key;
    n.erase(std::remove_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }), n.end());
    return n;
}
}  // namespace

TEST_P(FileRoutePoints, EveryPointThroughATaggedNameComesBackAsItsWaypoint) {
    for (const Spot& s : tagged) add(s.name, s.lat, s.lon, s.comment);
    end_batch(2);
    ASSERT_EQ(wayp_last, 2);
    add_route("TOUR", tagged_route);
    std::vector<std::string> said = round_trip();
    told_names(said);
    for (const std::string& a : said) EXPECT_EQ(a, "") << "asked";
    ASSERT_EQ(route_last, 0);
    expect_places(route_places(0), {tagged[0], tagged[1], tagged[2]});
}

// The neighbours of the tag: names the formats change on their way (a blank that Gardown writes
// as a no-break blank, a comma that the comma-separated formats replace, lower case that the own
// text reader makes upper case, a name longer than the receiver's that the read cuts) and a
// comment that is only its tag, whose blanks the writers trim. Every point still leads to its
// own waypoint; a name the read cuts is told.
TEST_P(FileRoutePoints, PointsThroughNamesTheFormatChangesLeadToTheirWaypoints) {
    const std::vector<Spot> spots = {
        {"My hut", "@AB tag", 45.5, 8.5},
        {"a,b", "@X  ", 45.25, 8.25},
        {"LONGNAME12345", "@LN long", 45.0, 8.0},
        {"My hut", "@XY", 44.75, 7.75},
    };
    name_length_max = 20;
    for (const Spot& s : spots) add(s.name, s.lat, s.lon, s.comment);
    end_batch(2);
    ASSERT_EQ(wayp_last, 3);
    add_route("TOUR", "My hut@AB $a,b@X  $LONGNAME12345@LN $My hut@XY$");
    name_length_max = 10;
    dialogs_expect_msg(id_ok);
    std::vector<std::string> said = round_trip();
    ASSERT_EQ(route_last, 0);
    expect_places(route_places(0), spots);
    EXPECT_EQ(told_names(said), GetParam().changes_names ? 1u : 0u);
    ASSERT_EQ(said.size(), 1u) << said.back();
    EXPECT_EQ(said[0].rfind(res_text(2035, str_int(10)), 0), 0u) << said[0];
}

// Two names that one format writes alike ("," replaced by "-", or lower case that comes back in
// upper case) stay two waypoints: the writer counts one of them on to a name no other waypoint of
// the file goes under, the route points go under the same names, and the user is told once what
// became of which name.
TEST_P(FileRoutePoints, NamesTheFormatWritesAlikeStayTwoWaypoints) {
    const std::vector<Spot> spots = {
        {"A,B", "", 45.5, 8.5},   {"A-B", "", 45.25, 8.25},        {"Hut", "", 45.0, 8.0},
        {"HUT", "", 44.75, 7.75}, {"Hut", "@XY other", 44.5, 7.5},
    };
    for (const Spot& s : spots) add(s.name, s.lat, s.lon, s.comment);
    end_batch(2);
    ASSERT_EQ(wayp_last, 4);
    add_route("TOUR", "A,B$A-B$Hut$HUT$Hut@XY $A-B$");
    std::vector<std::string> said = round_trip();
    EXPECT_EQ(wayp_last, 4);
    for (const Spot& s : spots) {
        bool found = false;
        for (int32_t i = 0; i <= wayp_last; ++i)
            found = found || (std::abs(waypoints[static_cast<size_t>(i)].lat - semi(s.lat)) < 400 &&
                              std::abs(waypoints[static_cast<size_t>(i)].lon - semi(s.lon)) < 400);
        EXPECT_TRUE(found) << s.name;
    }
    ASSERT_EQ(route_last, 0);
    expect_places(route_places(0), {spots[0], spots[1], spots[2], spots[3], spots[4], spots[1]});
    EXPECT_EQ(told_names(said), GetParam().changes_names ? 1u : 0u);
    for (const std::string& a : said) ADD_FAILURE() << "asked: " << a;
}

// A route without points (named before it got any, or emptied): the own files give it back; a
// foreign format whose routes the table does not take without points says so when it is saved,
// names its head line in the read's report, and the routes after it come back whole.
TEST_P(FileRoutePoints, ARouteWithoutPointsIsKeptOrNamed) {
    add("HOME", 48.5, 11.5);
    add("MILL", 48.25, 11.75);
    end_batch(2);
    add_route("EMPTY", "");
    add_route("TOUR", "HOME$MILL$");
    const std::vector<std::string> said = round_trip();
    if (GetParam().keeps_empty) {
        EXPECT_EQ(said, std::vector<std::string>{res_text(1750)});
        ASSERT_EQ(route_last, 1);
        EXPECT_EQ(trim_blanks(routes[0].name), "EMPTY");
        EXPECT_EQ(routes[0].points, "");
        EXPECT_EQ(routes[1].points, "HOME$MILL$");
    } else {
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[0], res_text(2563, datei_name(path),
                                    "\r\n" + res_text(2564, "EMPTY") + ": " + res_text(1641)));
        EXPECT_NE(said[1].find(res_text(1641)), std::string::npos) << said[1];
        ASSERT_EQ(route_last, 0);
        EXPECT_EQ(trim_blanks(routes[0].name), "TOUR");
        expect_places(route_places(0), {{"HOME", "", 48.5, 11.5}, {"MILL", "", 48.25, 11.75}});
    }
}

INSTANTIATE_TEST_SUITE_P(RouteFormats, FileRoutePoints, ::testing::ValuesIn(route_formats),
                         case_name);

// The waypoint lists of formats that change names on their way: Fugawi writes "," as "-",
// Garlink writes a comment's "@" as "-" so that the tag that told two names apart does not come
// back, the own text reader makes names upper case. Each waypoint comes back at their places
// without the duplicate question, and the save says once which name reads back as what.
TEST_F(ForeignFile, WaypointNamesTheFormatWritesAlikeStayTwoWaypoints) {
    struct Case {
        const char* key;
        const char* file;
        const char* version;  // the answer to the version question, "" for none
        std::vector<Spot> spots;
        const char* told;  // a line of the message
    };
    const Case cases[] = {
        {"Fugawi",
         "f.txt",
         "3",
         {{"A,B", "", 45.5, 8.5}, {"A-B", "", 45.25, 8.25}},
         "A,B  ->  A-B2"},
        {"Garlink",
         "g.swp",
         "",
         {{"HUT", "@AB tag", 45.5, 8.5}, {"HUT", "@XY other", 45.25, 8.25}},
         "HUT@XY   ->  HUT2"},
        {"Gardown",
         "g.gd",
         "",
         {{"HUT", "@AB tag", 45.5, 8.5}, {"HUT", "@XY other", 45.25, 8.25}},
         "HUT@XY   ->  HUT2"},
        // The own text reader gives names back in upper case: "hut2" reads back as no other
        // name and keeps it, so "Hut" is counted on past it.
        {"Pelmora",
         "t.txt",
         "",
         {{"HUT", "", 45.5, 8.5}, {"Hut", "", 45.25, 8.25}, {"hut2", "", 45.0, 8.0}},
         "Hut  ->  HUT3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        clear_list();
        format = c.key;
        path = home.file(c.file);
        for (const Spot& s : c.spots) add(s.name, s.lat, s.lon, s.comment);
        end_batch(2);
        if (*c.version) dialogs_expect_input(c.version);
        ASSERT_EQ(save_w("W"), "OK");
        std::vector<std::string> said = asked();
        EXPECT_EQ(std::count_if(
                      said.begin(), said.end(),
                      [&c](const std::string& a) { return a.find(c.told) != std::string::npos; }),
                  1);
        EXPECT_EQ(told_names(said), 1u);
        EXPECT_EQ(said.size(), *c.version ? 1u : 0u);  // the version question
        clear_list();
        if (*c.version) dialogs_expect_msg(id_ok);  // the file names no datum
        open_w();
        EXPECT_EQ(asked().size(), *c.version ? 1u : 0u);  // no duplicate question
        ASSERT_EQ(wayp_last, static_cast<int32_t>(c.spots.size()) - 1);
        // The list sorts by name: each place once, whichever row it took.
        for (const Spot& sp : c.spots) {
            int found = 0;
            for (const WaypointRecord& w : waypoints)
                found +=
                    std::abs(w.lat - semi(sp.lat)) < 400 && std::abs(w.lon - semi(sp.lon)) < 400;
            EXPECT_EQ(found, 1) << sp.name << sp.comment;
        }
    }
}
