// Names that a unit's record type cuts (6 characters in the fixed-width D-types, D403 proximity
// waypoints among them): they stay unique among the names sent together, the same waypoint goes
// under the same name in its proximity, waypoint and route point records, and the user is told
// which names the unit got changed.
#include <gtest/gtest.h>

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

}  // namespace
