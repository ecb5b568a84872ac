// Names that a unit's record type cuts (6 characters in the fixed-width D-types, D403 proximity
// waypoints among them), that a unit holds in upper case, and the bare names of waypoints with a
// name tag: they stay unique among the names sent together, compared as the unit holds them, the
// same waypoint goes under the same name in its proximity, waypoint and route point records, and
// the user is told which names the unit got changed beyond its upper case.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/helpers.h"
#include "receiver/garmin_wpt.h"
#include "../receiver/sim_xfer.h"

namespace {

// Name fields: 6 characters in upper case (D100-D104, D107, D15x, D400, D403, D450); any length
// as it stands (D105, D106, D108, D109); 6 characters as they stand (no published type, a check
// of the cut alone).
const GarminNameField upper6(6, true), any_text(0, false), keep6(6, false);

// One upload as a table: (waypoint, stored name, name field) in the order sent -> name sent.
// Names that go unchanged are reserved first, as the upload does.
struct NameCase {
    const char* name;
    std::vector<std::tuple<int32_t, std::string, GarminNameField>> sent;
    std::vector<std::string> expect;
};

const NameCase name_cases[] = {
    {"NamesThatFitGoAsTheyAre",
     {{0, "HOME", upper6}, {1, "CRISTOREDE", any_text}},
     {"HOME", "CRISTOREDE"}},
    {"ALongNameIsCut", {{0, "CRISTOREDE", upper6}}, {"CRISTO"}},
    {"TwoNamesCutAlikeAreCountedUp",
     {{0, "CRISTOREDE", upper6}, {1, "CRISTOBAL", upper6}, {2, "CRISTOFORO", upper6}},
     {"CRISTO", "CRIST2", "CRIST3"}},
    {"ACutNameYieldsToANameThatFits",
     {{0, "CRISTOREDE", upper6}, {1, "CRISTO", upper6}, {2, "CRIST2", upper6}},
     {"CRIST3", "CRISTO", "CRIST2"}},
    // A proximity record of 6 characters beside a waypoint record of any length: the cut name
    // must not land on the waypoint that holds it whole, and the waypoint goes under the cut
    // name in its waypoint record too (one waypoint, one name to the unit).
    {"AProximityNameYieldsToAWaypointsWholeNameAndStaysTheWaypointsName",
     {{0, "CRISTOREDE", upper6}, {1, "CRISTO", any_text}, {0, "CRISTOREDE", any_text}},
     {"CRIST2", "CRISTO", "CRIST2"}},
    {"OneWaypointKeepsItsCutNameInEveryList",
     {{0, "CRISTOREDE", upper6}, {1, "CRISTOBAL", upper6}, {0, "CRISTOREDE", upper6}},
     {"CRISTO", "CRIST2", "CRISTO"}},
    {"BlanksAtTheCutEndAreNotSent", {{0, "ABCD  EFGH", keep6}}, {"ABCD"}},
};

class UploadNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UploadNames, GiveWhatTheTableSays) {
    GarminUploadNames n;
    for (const auto& [id, name, field] : GetParam().sent) n.reserve(id, name, field);
    std::vector<std::string> got;
    for (const auto& [id, name, field] : GetParam().sent) got.push_back(n.name(id, name, field));
    EXPECT_EQ(got, GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Table, UploadNames, ::testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Waypoints with a name tag go under their bare name, which other waypoints of the same upload
// may go under too, and a unit that holds upper case holds names of one case alike: (waypoint,
// stored name, comment, name field) in the order sent -> name sent, and the names told as changed
// (full name -> name sent).
struct TaggedCase {
    const char* name;
    std::vector<std::tuple<int32_t, std::string, std::string, GarminNameField>> sent;
    std::vector<std::string> expect;
    std::vector<std::pair<std::string, std::string>> told;
};

const TaggedCase tagged_cases[] = {
    {"ATagAloneGoesBareAndIsNotTold", {{0, "HUT", "@AB tag", any_text}}, {"HUT"}, {}},
    {"TwoTagsOfOneNameAreCountedApart",
     {{0, "HUT", "@AB tag", any_text},
      {1, "HUT", "@XY other", any_text},
      {0, "HUT", "@AB tag", any_text}},
     {"HUT", "HUT2", "HUT"},
     {{"HUT@XY", "HUT2"}}},
    {"AnUntaggedNameKeepsItsOwn",
     {{0, "HUT", "@AB tag", any_text}, {1, "HUT", "", any_text}},
     {"HUT2", "HUT"},
     {{"HUT@AB", "HUT2"}}},
    // Tag and cut at once: both tagged names cut alike, past the untagged name that fits.
    {"TaggedNamesCutAlikeYieldToANameThatFits",
     {{0, "HUTTENDORF", "@AB tag", upper6},
      {1, "HUTTEN", "", upper6},
      {2, "HUTTENDORF", "@XY other", upper6}},
     {"HUTTE2", "HUTTEN", "HUTTE3"},
     {{"HUTTENDORF@AB", "HUTTE2"}, {"HUTTENDORF@XY", "HUTTE3"}}},
    // A blank as the tag's fourth character ends the full name; the name sent has none.
    {"ATagEndingInABlank",
     {{0, "CABIN", "@AB ", upper6}, {1, "CABIN", "@ABCtag", upper6}},
     {"CABIN", "CABIN2"},
     {{"CABIN@ABC", "CABIN2"}}},
    // A unit that holds upper case: names that differ in case only are one name to it and go
    // apart, the first in list order keeping it; its upper case is not told.
    {"NamesOfOneCaseGoApartOnAnUpperCaseUnit",
     {{0, "Hut", "", upper6}, {1, "HUT", "", upper6}, {2, "hut", "", upper6}},
     {"HUT", "HUT2", "HUT3"},
     {{"HUT", "HUT2"}, {"hut", "HUT3"}}},
    // An umlaut becomes its one letter, which the user is told; a name the letter makes equal
    // to another that goes unchanged yields to it.
    {"UmlautsGoAsOneLetterAndAreTold",
     {{0, "M\xFCller", "", upper6}, {1, "Muller", "", upper6}, {2, "\xC4rger", "", upper6}},
     {"MULLE2", "MULLER", "ARGER"},
     {{"M\xFCller", "MULLE2"}, {"\xC4rger", "ARGER"}}},
    // Blanks and signs the unit cannot hold become "-"; a long name is cut first, without the
    // blanks the cut leaves; a control character is no part of a name either.
    {"OtherCharactersBecomeHyphens",
     {{0, "Hotel Post", "", upper6}, {1, "a.b", "", upper6}, {2, "X\tY", "", upper6}},
     {"HOTEL", "A-B", "X-Y"},
     {{"Hotel Post", "HOTEL"}, {"a.b", "A-B"}, {"X\tY", "X-Y"}}},
    // Names that are unique as the unit holds them go as they stand.
    {"UniqueNamesStayOnAnUpperCaseUnit",
     {{0, "Home", "", upper6}, {1, "WORK", "", upper6}, {2, "x-1", "", upper6}},
     {"HOME", "WORK", "X-1"},
     {}},
    // A unit that keeps case (D108, D109) gets every name as it stands: "Hut" and "HUT" are two
    // names to it, and an umlaut stays.
    {"ACaseKeepingUnitGetsNamesAsTheyStand",
     {{0, "Hut", "", any_text}, {1, "HUT", "", any_text}, {2, "M\xFCller", "", any_text}},
     {"Hut", "HUT", "M\xFCller"},
     {}},
    // A D108 unit with D403 proximity records: a waypoint goes in upper case in its proximity
    // record, apart from another waypoint's name, and under that one name in its waypoint record
    // too; the other waypoint's name fits both as it stands.
    {"AProximityRecordInUpperCaseGivesTheWaypointItsName",
     {{0, "Hut", "", upper6},
      {1, "HUT", "", any_text},
      {0, "Hut", "", any_text},
      {1, "HUT", "", upper6}},
     {"HUT2", "HUT", "HUT2", "HUT"},
     {{"Hut", "HUT2"}}},
};

class TaggedUploadNames : public ::testing::TestWithParam<TaggedCase> {};

TEST_P(TaggedUploadNames, GiveWhatTheTableSays) {
    GarminUploadNames n;
    for (const auto& [id, name, comment, field] : GetParam().sent)
        n.reserve(id, name, field, comment);
    std::vector<std::string> got;
    for (const auto& [id, name, comment, field] : GetParam().sent)
        got.push_back(n.name(id, name, field, comment));
    EXPECT_EQ(got, GetParam().expect);
    EXPECT_EQ(n.changed(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Table, TaggedUploadNames, ::testing::ValuesIn(tagged_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The names the unit holds already, each at its place (in semicircles): (waypoint, stored name,
// place) sent in that order on a unit of 6 upper-case characters -> name sent, and the names
// told as changed.
struct HeldNameCase {
    const char* name;
    std::vector<std::tuple<std::string, int32_t, int32_t>> held;
    std::vector<std::tuple<int32_t, std::string, int32_t>> sent;  // place: latitude, longitude 0
    std::vector<std::string> expect;
    std::vector<std::pair<std::string, std::string>> told;
};

const HeldNameCase held_name_cases[] = {
    // A unit holding HUT2 already: the names counted on pass it, and it stays the unit's.
    {"AMadeUpNameIsCountedOnPastTheUnitsNames",
     {{"HUT2", 900, 0}},
     {{0, "Hut", 100}, {1, "HUT", 200}, {2, "hut", 300}},
     {"HUT", "HUT3", "HUT4"},
     {{"HUT", "HUT3"}, {"hut", "HUT4"}}},
    {"ACutNameIsCountedOnPastTheUnitsNames",
     {{"CRISTO", 900, 0}},
     {{0, "CRISTOREDE", 100}},
     {"CRIST2"},
     {{"CRISTOREDE", "CRIST2"}}},
    // The user's own name (in the unit's upper case) replaces the unit's waypoint of that name,
    // as every upload does.
    {"AUsersNameReplacesTheUnitsWaypointOfThatName",
     {{"HOME", 900, 0}, {"HUT", 901, 0}},
     {{0, "HOME", 100}, {1, "Hut", 200}},
     {"HOME", "HUT"},
     {}},
    // The unit's waypoint at the waypoint's own place is the one an earlier upload sent under
    // the name made up then: the same name goes again.
    {"AMadeUpNameGoesToTheUnitsWaypointAtItsOwnPlace",
     {{"HOTEL", 100, 0}, {"HUT2", 200, 0}},
     {{0, "Hotel Post", 100}, {1, "Hut", 300}, {2, "HUT", 200}},
     {"HOTEL", "HUT", "HUT2"},
     {{"Hotel Post", "HOTEL"}, {"HUT", "HUT2"}}},
};

class HeldUploadNames : public ::testing::TestWithParam<HeldNameCase> {};

TEST_P(HeldUploadNames, GiveWhatTheTableSays) {
    GarminUploadNames n;
    for (const auto& [ident, lat, lon] : GetParam().held) n.hold(ident, lat, lon);
    n.held_all_known();
    for (const auto& [id, name, lat] : GetParam().sent) n.reserve(id, name, upper6);
    std::vector<std::string> got;
    for (const auto& [id, name, lat] : GetParam().sent)
        got.push_back(n.name(id, name, upper6, "", GarminPlace{lat, 0, true}));
    EXPECT_EQ(got, GetParam().expect);
    EXPECT_EQ(n.changed(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldUploadNames, ::testing::ValuesIn(held_name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UploadNameWidth, FixedNameFieldsHoldSixCharactersOthersAnyLength) {
    for (int d : {100, 103, 107, 150, 154, 400, 403, 450, 999})
        EXPECT_EQ(garmin_wpt_name_width(d), 6u) << d;
    for (int d : {105, 106, 108, 109}) EXPECT_EQ(garmin_wpt_name_width(d), 0u) << d;
}

// The types whose published ident holds upper-case letters and digits hold names in upper case;
// D105, D106, D108 and D109 take names as they stand. A type the tables do not know goes as D100.
TEST(UploadNameWidth, FixedNameFieldsHoldUpperCaseOthersNamesAsTheyStand) {
    for (int d : {100, 101, 102, 103, 104, 107, 150, 151, 152, 154, 155, 400, 403, 450, 999})
        EXPECT_TRUE(garmin_wpt_name_field(d).upper) << d;
    for (int d : {105, 106, 108, 109}) EXPECT_FALSE(garmin_wpt_name_field(d).upper) << d;
}

std::string changed_list(const std::vector<std::pair<std::string, std::string>>& names) {
    std::string list;
    for (const auto& [from, to] : names) list += "\r\n" + from + "  ->  " + to;
    return res_text(2969, list);
}

// A unit with D108 waypoints (names of any length) and D403 proximity waypoints (6 characters)
// in one memory: a proximity waypoint goes under a cut name that no waypoint of the upload has,
// in its proximity record and in its waypoint record alike, so the unit holds each place once;
// the user is told which names were cut, and the count told is the count held.
TEST_F(SimXfer, ProximityWaypointsGoUnderOneCutNameInBothRecords) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("CRISTOREDE", 48.5, 11.25, 520, 5);
    add("CRISTOBAL", 48.6, 11.25, 520, 3);
    add("CRISTO", 48.7, 11.25, 520, 0);
    selwp_choice.ausw_w = true;
    dialogs_expect_msg(id_ok);
    G_W_schreiben();
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, changed_list({{"CRISTOBAL", "CRIST2"}, {"CRISTOREDE", "CRIST3"}}));
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "7", "3"));
    sim.stop();
    const std::string d = dump();
    for (const char* line :
         {"PRX CRIST2|", "PRX CRIST3|", "WPT CRIST3|", "WPT CRIST2|", "WPT CRISTO|",
          "KEPT proximity waypoints: 2 data packets", "KEPT waypoints: 3 data packets",
          "HOLDS CRIST3|48.500000|11.250000|", "HOLDS CRIST2|48.600000|11.250000|",
          "HOLDS CRISTO|48.700000|11.250000|"})
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
    for (const char* line : {"PRX CRISTO|", "CRISTOREDE|", "CRISTOBAL|"})
        EXPECT_EQ(d.find(line), std::string::npos) << line << "\n" << d;
}

// A unit whose waypoint, proximity and route point records all hold 6 characters (D103, D403,
// D103): a waypoint goes under one name in all three, names cut alike are counted up past the
// names that fit, and the user is told once, not again by the route upload.
TEST_F(SimXfer, OneWaypointGoesUnderOneCutNameInEveryRecord) {
    SimProcess sim("garmin", fx("garmin_d103.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("CRISTOREDE", 48.5, 11.25, 520, 5);
    add("CRISTOBAL", 48.6, 11.25, 520, 0);
    add("CRIST2", 48.7, 11.25, 520, 0);
    route_ensure(0);
    routes[0].name = route_name16("VIEW");
    routes[0].points = "CRISTOBAL$CRISTOREDE$";
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_r = true;
    // Each identification says that the unit keeps 6 characters of a name (text 2037); the
    // names it got are told once.
    for (int i = 0; i < 3; ++i) dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    std::vector<std::string> prompts;
    for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
    EXPECT_EQ(prompts,
              (std::vector<std::string>{
                  res_text(2037), changed_list({{"CRISTOREDE", "CRISTO"}, {"CRISTOBAL", "CRIST3"}}),
                  res_text(2037)}));
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "7", "3"));
    sim.stop();
    const std::string d = dump();
    for (const char* line : {"PRX CRISTO|", "WPT CRISTO|", "WPT CRIST3|", "WPT CRIST2|",
                             "RPT CRIST3|", "RPT CRISTO|", "KEPT routes: "})
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
}

// Tagged waypoints of one name, sent with a route through them, and read back from the unit: the
// unit holds each at its own place, and the route's points lead to them.
struct TaggedUpload {
    const char* fixture;
    std::string name;               // the bare name of the two tagged waypoints
    std::string untagged;           // an untagged waypoint in the route between them
    std::vector<std::string> sent;  // names the unit got: first tagged, untagged, second tagged
    int prompts_before_told;        // messages of names the unit cuts, before the told ones
};

class TaggedXfer : public SimXfer, public ::testing::WithParamInterface<TaggedUpload> {
  protected:
    // The waypoint at a place, by its position in semicircles; -1 when none or several.
    static int32_t at(double lat, double lon) {
        int32_t found = -1;
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (std::abs(waypoints[i].lat - semi(lat)) < 4 &&
                std::abs(waypoints[i].lon - semi(lon)) < 4) {
                if (found >= 0) return -1;
                found = i;
            }
        return found;
    }
};

TEST_P(TaggedXfer, TaggedWaypointsOfOneNameReachTheUnitApart) {
    const TaggedUpload& c = GetParam();
    SimProcess sim("garmin", fx(c.fixture), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add(c.name, 46.5, 8.25, 2100, 0, "@AB tag");
    add(c.name, 46.75, 8.5, 1800, 0, "@XY other");
    add(c.untagged, 46.6, 8.4, 1500, 0);
    ASSERT_EQ(wayp_last, 2);
    route_ensure(0);
    routes[0].name = route_name16("LOOP");
    routes[0].points = c.name + "@AB $" + c.untagged + "$" + c.name + "@XY $";
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_r = true;
    for (int i = 0; i < c.prompts_before_told * 2 + 1; ++i) dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    std::vector<std::string> prompts;
    for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
    std::vector<std::pair<std::string, std::string>> told;
    if (c.sent[0] != c.name) told.emplace_back(c.name + "@AB", c.sent[0]);
    if (c.sent[2] != c.name) told.emplace_back(c.name + "@XY", c.sent[2]);
    std::vector<std::string> expect_prompts;
    for (int i = 0; i < c.prompts_before_told; ++i) expect_prompts.push_back(res_text(2037));
    expect_prompts.push_back(changed_list(told));
    for (int i = 0; i < c.prompts_before_told; ++i) expect_prompts.push_back(res_text(2037));
    EXPECT_EQ(prompts, expect_prompts);
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    for (const std::string& n : c.sent) {
        EXPECT_NE(dump().find("WPT " + n + "|"), std::string::npos) << n << "\n" << dump();
        EXPECT_NE(dump().find("RPT " + n + "|"), std::string::npos) << n << "\n" << dump();
    }

    // What the unit holds now, read into empty stores.
    wayp_store_reset();
    route_store_reset();
    dialogs_expect_msg(id_no);  // the routes come next, on their own
    G_W_lesen();
    G_R_Lesen();
    dialogs_take_log();
    const int32_t first = at(46.5, 8.25), second = at(46.75, 8.5), between = at(46.6, 8.4);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(between, 0);
    EXPECT_EQ(waypoints[first].name, c.sent[0]);
    EXPECT_EQ(waypoints[between].name, c.sent[1]);
    EXPECT_EQ(waypoints[second].name, c.sent[2]);
    int32_t loop = -1;
    for (int32_t i = 0; i <= route_last; ++i)
        if (routes[static_cast<size_t>(i)].name == route_name16("LOOP")) loop = i;
    ASSERT_GE(loop, 0);
    std::vector<int32_t> leads_to;
    std::string rest = routes[static_cast<size_t>(loop)].points;
    while (!rest.empty()) {
        const std::string p = feld_next(rest, '$');
        int32_t w = -1;
        for (int32_t j = 0; j <= wayp_last && w < 0; ++j)
            if (wayp_full_name(j) == p) w = j;
        leads_to.push_back(w);
    }
    EXPECT_EQ(leads_to, (std::vector<int32_t>{first, between, second}))
        << routes[static_cast<size_t>(loop)].points;
    sim.stop();
}

// D108 and D103 with names that fit: the tag alone makes the names alike; D103 with long names:
// tag and cut at once, past an untagged name that fits.
const TaggedUpload tagged_uploads[] = {
    {"garmin_d108.sim", "HUT", "CABIN", {"HUT", "CABIN", "HUT2"}, 0},
    {"garmin_d103.sim", "HUT", "CABIN", {"HUT", "CABIN", "HUT2"}, 0},
    {"garmin_d103.sim", "HUTTENDORF", "HUTTEN", {"HUTTE2", "HUTTEN", "HUTTE3"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Units, TaggedXfer, ::testing::ValuesIn(tagged_uploads),
                         [](const auto& info) {
                             return std::string(info.param.fixture).substr(7, 4) +
                                    (info.param.name.size() > 6 ? "Cut" : "");
                         });

// ---- Units that hold names in upper case ----

// Eleven waypoints at places of their own: three names of one case, umlauts and a name an umlaut
// makes equal to another, long names cut alike, a blank, and names that stand as they are.
struct Place {
    std::string name;
    double lat, lon;
    std::string held;  // the name an upper-case unit gets
};

const std::vector<Place>& places() {
    static const std::vector<Place> p = {
        {"Hut", 46.50, 8.00, "HUT"},           {"HUT", 46.51, 8.01, "HUT2"},
        {"hut", 46.52, 8.02, "HUT3"},          {"M\xFCller", 46.53, 8.03, "MULLE2"},
        {"Muller", 46.54, 8.04, "MULLER"},     {"\xC4rger", 46.55, 8.05, "ARGER"},
        {"Cristorede", 46.56, 8.06, "CRIST2"}, {"CRISTOBAL", 46.57, 8.07, "CRISTO"},
        {"Hotel Post", 46.58, 8.08, "HOTEL"},  {"HOME", 46.59, 8.09, "HOME"},
        {"WORK", 46.60, 8.10, "WORK"},
    };
    return p;
}

// The route through the first eight.
const char* const route_points = "Hut$HUT$hut$M\xFCller$Muller$\xC4rger$Cristorede$CRISTOBAL$";

struct UpperUnit {
    const char* fixture;
    int before;  // waypoints the unit holds before
    bool lax;    // a unit that keeps each record as it comes
    const char* label;
};

void PrintTo(const UpperUnit& u, std::ostream* os) {
    *os << u.label;
}

// The eleven waypoints and the route through eight of them, chosen to send.
class PlacesXfer : public SimXfer {
  protected:
    void add_places() {
        for (const Place& p : places()) add(p.name, p.lat, p.lon, -32768, 0);
        ASSERT_EQ(wayp_last, static_cast<int32_t>(places().size()) - 1);
        route_ensure(0);
        routes[0].name = route_name16("EIGHT");
        routes[0].points = route_points;
        selwp_choice.ausw_w = true;
        selwp_choice.ausw_r = true;
    }
    // The waypoint of the store under 'name', at the place it should be.
    void expect_at(const std::string& name, double lat, double lon) {
        const int32_t k = find(name);
        ASSERT_GE(k, 0) << name;
        EXPECT_NEAR(waypoints[k].lat, semi(lat), 4) << name;
        EXPECT_NEAR(waypoints[k].lon, semi(lon), 4) << name;
    }
    // Whether the store holds a route of exactly these points.
    static bool route_of(const std::string& points) {
        for (int32_t i = 0; i <= route_last; ++i)
            if (routes[static_cast<size_t>(i)].points == points) return true;
        return false;
    }
};

class UpperCaseUnit : public PlacesXfer, public ::testing::WithParamInterface<UpperUnit> {
  protected:
    std::vector<std::string> extra() const {
        return GetParam().lax ? std::vector<std::string>{"--lax"} : std::vector<std::string>{};
    }
};

std::string held_route() {
    std::string r;
    for (size_t i = 0; i < 8; ++i) r += places()[i].held + "$";
    return r;
}

// Names of one case, umlauts, long names and a blank go to a unit that holds upper case unique as
// it holds them: the unit keeps all eleven apart, each route point leads to its own waypoint, the
// user is told each name that changed beyond the unit's upper case (not "Hut" as "HUT"), and the
// result counts what the unit holds. Read back and sent again, the names stay as they are and
// nothing is told.
TEST_P(UpperCaseUnit, NamesGoUniqueAsTheUnitHoldsThemAndComeBackAsSent) {
    SimProcess sim("garmin", fx(GetParam().fixture), extra(), dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add_places();
    // Each identification says that the unit keeps 6 characters of a name (text 2037).
    for (int i = 0; i < 3; ++i) dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    std::vector<std::string> prompts;
    for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
    // Told in the order of the list, which shows names without regard to case: CRISTOBAL before
    // Cristorede, so CRISTOBAL gets the cut name first; "Hut" before "HUT" and "hut".
    std::vector<std::pair<std::string, std::string>> told;
    for (int32_t row = 0; row <= wayp_last; ++row)
        for (const Place& p : places())
            if (p.name == waypoints[list_row_to_wayp(row)].name && upper(p.name) != p.held)
                told.emplace_back(p.name, p.held);
    EXPECT_EQ(prompts,
              (std::vector<std::string>{res_text(2037), changed_list(told), res_text(2037)}));
    const int n = static_cast<int>(places().size());
    EXPECT_EQ(op2()->anz_text(),
              res_text(2980, "Garmin", std::to_string(GetParam().before + n), std::to_string(n)));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    garmin().set_PortOpen(false);

    // What the unit holds, read into empty stores and an empty list: every name at its own place,
    // the route through them.
    wayp_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    route_store_reset();
    dialogs_expect_msg(id_no);  // the routes come next, on their own
    G_W_lesen();
    G_R_Lesen();
    EXPECT_EQ(dialogs_take_log().size(), 1u);
    for (const Place& p : places()) expect_at(p.held, p.lat, p.lon);
    EXPECT_TRUE(route_of(held_route())) << held_route();
    garmin().set_PortOpen(false);
    // The unit answered the download after it had done with the upload: its dump is whole.
    const size_t first_upload = dump().size();
    {
        const std::string d = dump();
        // What the unit got is what it holds: no ident held otherwise than it came.
        EXPECT_EQ(d.find("IDENT "), std::string::npos) << d;
        EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
        for (size_t i = 0; i < 8; ++i) {
            char leads[80];
            std::snprintf(leads, sizeof leads, "LEADS %s %.6f|%.6f", places()[i].held.c_str(),
                          places()[i].lat, places()[i].lon);
            EXPECT_NE(d.find(leads), std::string::npos) << leads << "\n" << d;
        }
    }

    // Sent back as read: the same names, nothing told, nothing held otherwise; each replaced
    // the waypoint of its name, which the result says.
    selwp_choice = SendChoice{};
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_r = true;
    G_R_Schreiben(G_W_schreiben());
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(op2()->anz_text(),
              res_text(2980, "Garmin", std::to_string(GetParam().before + n), "0") + " " +
                  res_text(2985));
    sim.stop();
    const std::string again = dump().substr(first_upload);
    for (const Place& p : places())
        EXPECT_NE(again.find("WPT " + p.held + "|"), std::string::npos) << p.held << "\n" << again;
    EXPECT_EQ(again.find("IDENT "), std::string::npos) << again;
    EXPECT_EQ(again.find("REFUSED"), std::string::npos) << again;
}

const UpperUnit upper_units[] = {
    {"garmin_d100.sim", 2, false, "D100"},   {"garmin_d103.sim", 4, false, "D103"},
    {"garmin_d103.sim", 4, true, "D103Lax"}, {"garmin_d104.sim", 2, false, "D104"},
    {"garmin_d107.sim", 1, false, "D107"},   {"garmin_l002.sim", 1, false, "D150"},
};

INSTANTIATE_TEST_SUITE_P(Units, UpperCaseUnit, ::testing::ValuesIn(upper_units),
                         [](const auto& info) { return std::string(info.param.label); });

// The neighbour rule: a unit whose waypoint type takes names of any text (D108, D109) keeps
// case, so every name goes as it stands, nothing is told, and the unit holds all eleven.
class CaseKeepingUnit : public UpperCaseUnit {};

TEST_P(CaseKeepingUnit, NamesGoAsTheyStand) {
    SimProcess sim("garmin", fx(GetParam().fixture), extra(), dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add_places();
    G_R_Schreiben(G_W_schreiben());
    EXPECT_TRUE(dialogs_take_log().empty());
    const int n = static_cast<int>(places().size());
    EXPECT_EQ(op2()->anz_text(),
              res_text(2980, "Garmin", std::to_string(GetParam().before + n), std::to_string(n)));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    sim.stop();
    const std::string d = dump();
    for (const Place& p : places()) {
        EXPECT_NE(d.find("WPT " + p.name + "|"), std::string::npos) << p.name << "\n" << d;
    }
    for (const char* rpt : {"RPT Hut|", "RPT HUT|", "RPT hut|", "RPT M\xFCller|"})
        EXPECT_NE(d.find(rpt), std::string::npos) << rpt << "\n" << d;
    EXPECT_EQ(d.find("IDENT "), std::string::npos) << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

INSTANTIATE_TEST_SUITE_P(Units, CaseKeepingUnit,
                         ::testing::Values(UpperUnit{"garmin_d108.sim", 4, false, "D108"},
                                           UpperUnit{"garmin_d109.sim", 4, false, "D109"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A second and independent host reads what the unit holds after our upload: gpsbabel finds the
// eleven names at their own places, and the route's points, in order, at the places of the
// waypoints they name.
struct GpxPoint {
    std::string name;
    double lat = 0, lon = 0;
};

// The waypoints and the points of the first route of a GPX file.
void read_gpx(const std::string& path, std::vector<GpxPoint>& wpts, std::vector<GpxPoint>& route) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    QXmlStreamReader x(&f);
    GpxPoint cur;
    std::vector<GpxPoint>* into = nullptr;
    int routes = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("rte")) ++routes;
        if (x.isStartElement() &&
            (x.name() == QLatin1String("wpt") || x.name() == QLatin1String("rtept"))) {
            into = x.name() == QLatin1String("wpt") ? &wpts : routes == 1 ? &route : nullptr;
            cur = GpxPoint{};
            cur.lat = x.attributes().value("lat").toDouble();
            cur.lon = x.attributes().value("lon").toDouble();
        } else if (x.isStartElement() && x.name() == QLatin1String("name") && into) {
            // gpsbabel gives a route point's fixed-width ident with its padding blanks.
            cur.name = x.readElementText().trimmed().toStdString();
        } else if (x.isEndElement() &&
                   (x.name() == QLatin1String("wpt") || x.name() == QLatin1String("rtept"))) {
            if (into) into->push_back(cur);
            into = nullptr;
        }
    }
}

TEST_F(PlacesXfer, GpsbabelReadsTheNamesAnUpperCaseUnitHoldsAtTheirPlaces) {
    if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
    SimProcess sim("garmin", fx("garmin_d103.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add_places();
    for (int i = 0; i < 3; ++i) dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    dialogs_take_log();
    garmin().set_PortOpen(false);  // the port is ours while open
    const std::string out = prog_dir() + "/back.gpx";
    QProcess babel;
    babel.start("/usr/bin/gpsbabel",
                {"-w", "-r", "-i", "garmin", "-f", QString::fromStdString(sim.pty()), "-o", "gpx",
                 "-F", QString::fromStdString(out)});
    ASSERT_TRUE(babel.waitForFinished(60000));
    ASSERT_EQ(babel.exitCode(), 0) << babel.readAllStandardError().toStdString();
    std::vector<GpxPoint> wpts, route;
    read_gpx(out, wpts, route);
    auto near = [](const GpxPoint& g, const Place& p) {
        return std::abs(g.lat - p.lat) < 1e-6 && std::abs(g.lon - p.lon) < 1e-6;
    };
    for (const Place& p : places()) {
        int found = 0;
        for (const GpxPoint& g : wpts)
            if (g.name == p.held) found += near(g, p) ? 1 : 100;
        EXPECT_EQ(found, 1) << p.held;
    }
    ASSERT_EQ(route.size(), 8u);
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_EQ(route[i].name, places()[i].held) << i;
        EXPECT_TRUE(near(route[i], places()[i])) << places()[i].held;
    }
}

}  // namespace
