// Names that a unit's record type cuts (6 characters in the fixed-width D-types, D403 proximity
// waypoints among them) and the bare names of waypoints with a name tag: they stay unique among
// the names sent together, the same waypoint goes under the same name in its proximity, waypoint
// and route point records, and the user is told which names the unit got changed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/helpers.h"
#include "receiver/garmin_wpt.h"
#include "sim_xfer.h"

namespace {

// One upload as a table: (waypoint, stored name, width) in the order sent -> name sent. Names
// that fit are reserved first, as the upload does.
struct NameCase {
    const char* name;
    std::vector<std::tuple<int32_t, std::string, size_t>> sent;
    std::vector<std::string> expect;
};

const NameCase name_cases[] = {
    {"NamesThatFitGoAsTheyAre", {{0, "HOME", 6}, {1, "CRISTOREDE", 0}}, {"HOME", "CRISTOREDE"}},
    {"ALongNameIsCut", {{0, "CRISTOREDE", 6}}, {"CRISTO"}},
    {"TwoNamesCutAlikeAreCountedUp",
     {{0, "CRISTOREDE", 6}, {1, "CRISTOBAL", 6}, {2, "CRISTOFORO", 6}},
     {"CRISTO", "CRIST2", "CRIST3"}},
    {"ACutNameYieldsToANameThatFits",
     {{0, "CRISTOREDE", 6}, {1, "CRISTO", 6}, {2, "CRIST2", 6}},
     {"CRIST3", "CRISTO", "CRIST2"}},
    // A proximity record of 6 characters beside a waypoint record of any length: the cut name
    // must not land on the waypoint that holds it whole.
    {"AProximityNameYieldsToAWaypointsWholeName",
     {{0, "CRISTOREDE", 6}, {1, "CRISTO", 0}, {0, "CRISTOREDE", 0}},
     {"CRIST2", "CRISTO", "CRISTOREDE"}},
    {"OneWaypointKeepsItsCutNameInEveryList",
     {{0, "CRISTOREDE", 6}, {1, "CRISTOBAL", 6}, {0, "CRISTOREDE", 6}},
     {"CRISTO", "CRIST2", "CRISTO"}},
    {"BlanksAtTheCutEndAreNotSent", {{0, "ABCD  EFGH", 6}}, {"ABCD"}},
};

class UploadNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UploadNames, GiveWhatTheTableSays) {
    GarminUploadNames n;
    for (const auto& [id, name, width] : GetParam().sent) n.reserve(id, name, width);
    std::vector<std::string> got;
    for (const auto& [id, name, width] : GetParam().sent) got.push_back(n.name(id, name, width));
    EXPECT_EQ(got, GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Table, UploadNames, ::testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Waypoints with a name tag go under their bare name, which other waypoints of the same upload
// may go under too: (waypoint, stored name, comment, width) in the order sent -> name sent, and
// the names told as changed (full name -> name sent).
struct TaggedCase {
    const char* name;
    std::vector<std::tuple<int32_t, std::string, std::string, size_t>> sent;
    std::vector<std::string> expect;
    std::vector<std::pair<std::string, std::string>> told;
};

const TaggedCase tagged_cases[] = {
    {"ATagAloneGoesBareAndIsNotTold", {{0, "HUT", "@AB tag", 0}}, {"HUT"}, {}},
    {"TwoTagsOfOneNameAreCountedApart",
     {{0, "HUT", "@AB tag", 0}, {1, "HUT", "@XY other", 0}, {0, "HUT", "@AB tag", 0}},
     {"HUT", "HUT2", "HUT"},
     {{"HUT@XY", "HUT2"}}},
    {"AnUntaggedNameKeepsItsOwn",
     {{0, "HUT", "@AB tag", 0}, {1, "HUT", "", 0}},
     {"HUT2", "HUT"},
     {{"HUT@AB", "HUT2"}}},
    // Tag and cut at once: both tagged names cut alike, past the untagged name that fits.
    {"TaggedNamesCutAlikeYieldToANameThatFits",
     {{0, "HUTTENDORF", "@AB tag", 6}, {1, "HUTTEN", "", 6}, {2, "HUTTENDORF", "@XY other", 6}},
     {"HUTTE2", "HUTTEN", "HUTTE3"},
     {{"HUTTENDORF@AB", "HUTTE2"}, {"HUTTENDORF@XY", "HUTTE3"}}},
    // A blank as the tag's fourth character ends the full name; the name sent has none.
    {"ATagEndingInABlank",
     {{0, "CABIN", "@AB ", 6}, {1, "CABIN", "@ABCtag", 6}},
     {"CABIN", "CABIN2"},
     {{"CABIN@ABC", "CABIN2"}}},
};

class TaggedUploadNames : public ::testing::TestWithParam<TaggedCase> {};

TEST_P(TaggedUploadNames, GiveWhatTheTableSays) {
    GarminUploadNames n;
    for (const auto& [id, name, comment, width] : GetParam().sent)
        n.reserve(id, name, width, comment);
    std::vector<std::string> got;
    for (const auto& [id, name, comment, width] : GetParam().sent)
        got.push_back(n.name(id, name, width, comment));
    EXPECT_EQ(got, GetParam().expect);
    EXPECT_EQ(n.changed(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Table, TaggedUploadNames, ::testing::ValuesIn(tagged_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UploadNameWidth, FixedNameFieldsHoldSixCharactersOthersAnyLength) {
    for (int d : {100, 103, 107, 150, 154, 400, 403, 450, 999})
        EXPECT_EQ(garmin_wpt_name_width(d), 6u) << d;
    for (int d : {105, 106, 108, 109}) EXPECT_EQ(garmin_wpt_name_width(d), 0u) << d;
}

std::string changed_list(const std::vector<std::pair<std::string, std::string>>& names) {
    std::string list;
    for (const auto& [from, to] : names) list += "\r\n" + from + "  ->  " + to;
    return res_text(2969, list);
}

// A unit with D108 waypoints (names of any length) and D403 proximity waypoints (6 characters):
// the proximity records go under cut names that no waypoint of the upload has, the waypoints
// under their whole names, and the user is told which names the proximity records cut.
TEST_F(SimXfer, ProximityNamesTheUnitCutsStayApartAndAreTold) {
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
         {"PRX CRIST2|", "PRX CRIST3|", "WPT CRISTOREDE|", "WPT CRISTOBAL|", "WPT CRISTO|",
          "KEPT proximity waypoints: 2 data packets", "KEPT waypoints: 3 data packets"})
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
    EXPECT_EQ(d.find("PRX CRISTO|"), std::string::npos) << d;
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

}  // namespace
