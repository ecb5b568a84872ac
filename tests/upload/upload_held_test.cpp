// What a unit holds after an upload is what the user was told: every waypoint sent is held once,
// at its place, under the name it was told it got (or its own, as the unit holds names), the
// counts told are the counts held, and no waypoint the unit held before is replaced by a name
// made up for the upload; a name the user gave replaces the unit's waypoint of that name, as
// uploads always do. Checked over the kinds of unit (keeping case, upper case, with proximity
// waypoints held among the waypoints in one memory, holding names already, merging names no
// published type tells of) and the kinds of upload (waypoints, waypoints with a route through
// them), from the simulated unit's own record of what it holds as it is switched off.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/text.h"
#include "../receiver/sim_xfer.h"

namespace {

// A waypoint of the list to send: name, place, proximity (100 m units).
struct Sent {
    std::string name;
    double lat, lon;
    int16_t prox;
};

// Names of one case (two of them with proximity), a long name with proximity and one without,
// both cut alike on a unit of 6 characters, a blank, and names that stand as they are.
const std::vector<Sent>& sent_list() {
    static const std::vector<Sent> s = {
        {"Hut", 46.50, 8.00, 5},       {"HUT", 46.51, 8.01, 0},
        {"hut", 46.52, 8.02, 3},       {"Cristorede", 46.56, 8.06, 2},
        {"CRISTOBAL", 46.57, 8.07, 0}, {"Hotel Post", 46.58, 8.08, 0},
        {"HOME", 46.59, 8.09, 0},
    };
    return s;
}

// A waypoint as the unit's dump shows it (a fixture line's fields).
struct Held {
    std::string name;
    double lat = 0, lon = 0;
    std::string dist;  // proximity distance in metres, "" for none
};

std::vector<Held> held_lines(const std::string& text, const std::string& tag) {
    std::vector<Held> r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(tag + " ", 0) != 0) continue;
        std::vector<std::string> f;
        std::string rest = line.substr(tag.size() + 1) + "|";
        for (size_t p = rest.find('|'); p != std::string::npos; p = rest.find('|')) {
            f.push_back(rest.substr(0, p));
            rest.erase(0, p + 1);
        }
        f.resize(8);
        r.push_back(
            {f[0], std::strtod(f[1].c_str(), nullptr), std::strtod(f[2].c_str(), nullptr), f[7]});
    }
    return r;
}

bool same_place(double lat1, double lon1, double lat2, double lon2) {
    return std::abs(lat1 - lat2) < 1e-6 && std::abs(lon1 - lon2) < 1e-6;
}

struct HeldUnit {
    const char* label;
    const char* fixture;
    std::vector<std::string> extra;
    int before;         // waypoints the unit holds before
    bool upper;         // it holds every name in upper case
    bool proximity;     // A400: proximity waypoints among the waypoints, in upper case
    bool merges;        // it merges names no published type tells of (--upper-case on D108)
    bool renames_told;  // the upload changes names beyond the unit's upper case
    std::vector<std::string> replaced;  // held before, replaced by a name the user gave
};

const HeldUnit held_units[] = {
    {"CaseKeeping", "garmin_d109.sim", {}, 4, false, false, false, false, {}},
    {"UpperCase", "garmin_d104.sim", {}, 2, true, false, false, true, {}},
    {"UpperCaseWithProximity", "garmin_d103.sim", {}, 4, true, true, false, true, {}},
    {"D108WithProximity", "garmin_d108.sim", {}, 4, false, true, false, true, {}},
    {"D109WithProximity", "garmin_d109_prx.sim", {}, 3, false, true, false, true, {}},
    {"HoldsNamesAlready", "garmin_d104_held.sim", {}, 5, true, false, false, true, {"HOME"}},
    {"MergesNames", "garmin_d108.sim", {"--upper-case"}, 4, false, true, true, true, {}},
};

struct HeldCase {
    HeldUnit unit;
    bool route;  // a route through every waypoint goes too
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.unit.label << (c.route ? "WithRoute" : "");
}

std::vector<HeldCase> held_cases() {
    std::vector<HeldCase> r;
    for (const HeldUnit& u : held_units)
        for (bool route : {false, true}) r.push_back({u, route});
    return r;
}

class UploadHeld : public SimXfer, public ::testing::WithParamInterface<HeldCase> {
  protected:
    // The renames told (full name -> name sent), from the message that tells them.
    static std::map<std::string, std::string> renames(const std::vector<DialogQuestion>& asked) {
        std::map<std::string, std::string> r;
        for (const DialogQuestion& q : asked) {
            std::istringstream in(q.prompt);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const size_t arrow = line.find("  ->  ");
                if (arrow != std::string::npos) r[line.substr(0, arrow)] = line.substr(arrow + 6);
            }
        }
        return r;
    }
};

TEST_P(UploadHeld, TheUnitHoldsWhatTheUserWasTold) {
    const HeldUnit& u = GetParam().unit;
    SimProcess sim("garmin", fx(u.fixture), u.extra, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    for (const Sent& s : sent_list()) add(s.name, s.lat, s.lon, -32768, s.prox);
    std::string points;
    for (const Sent& s : sent_list()) points += s.name + "$";
    selwp_choice.ausw_w = true;
    if (GetParam().route) {
        route_ensure(0);
        routes[0].name = route_name16("ALL");
        routes[0].points = points;
        selwp_choice.ausw_r = true;
    }
    // The names are the unit's: no word about the length the list allows.
    name_length_max = 6;
    if (u.renames_told) dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    EXPECT_EQ(asked.size(), u.renames_told ? 1u : 0u);
    const std::map<std::string, std::string> told = renames(asked);
    const std::string result = op2()->anz_text();
    if (GetParam().route) {
        EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    }
    sim.stop();
    const std::string d = dump();
    const std::vector<Held> holds = held_lines(d, "HOLDS");

    // The counts told are the counts held; fewer new than sent is said.
    const int after = static_cast<int>(holds.size()), n = static_cast<int>(sent_list().size());
    std::string counts =
        res_text(2980, "Garmin", std::to_string(after), std::to_string(after - u.before));
    if (after - u.before < n) counts += " " + res_text(2985);
    EXPECT_EQ(result, counts) << d;
    std::set<std::string> idents;
    for (const Held& h : holds) EXPECT_TRUE(idents.insert(h.name).second) << h.name << "\n" << d;
    if (u.merges) return;  // what it made of the names, no published type tells

    // Each waypoint sent is held once, at its place, under the name told or its own as the unit
    // holds names; a proximity waypoint with its alarm, on the waypoint itself.
    std::vector<std::string> names_sent;
    for (const Sent& s : sent_list()) {
        const auto t = told.find(s.name);
        const bool upper_name = u.upper || (u.proximity && s.prox > 0);
        const std::string name = t != told.end() ? t->second : upper_name ? upper(s.name) : s.name;
        names_sent.push_back(name);
        int at = 0;
        for (const Held& h : holds)
            if (same_place(h.lat, h.lon, s.lat, s.lon)) {
                ++at;
                EXPECT_EQ(h.name, name) << s.name;
                if (u.proximity) {
                    char dist[16];
                    std::snprintf(dist, sizeof dist, "%.1f", s.prox * 100.0);
                    EXPECT_EQ(h.dist, s.prox > 0 ? std::string(dist) : "") << s.name;
                }
            }
        EXPECT_EQ(at, 1) << s.name << "\n" << d;
    }
    // The route's points go under the names their waypoints went under.
    if (GetParam().route) {
        std::vector<std::string> rpt;
        for (const Held& h : held_lines(d, "RPT")) rpt.push_back(h.name);
        EXPECT_EQ(rpt, names_sent) << d;
    }

    // What the unit held before is held still, at its place, unless a name the user gave (as the
    // unit holds it) replaced it, or a waypoint sent to that very place.
    std::ifstream f(fx(u.fixture));
    std::set<std::string> gone;
    for (Held b : held_lines(std::string(std::istreambuf_iterator<char>(f), {}), "WPT")) {
        if (u.upper) b.name = b.name.substr(0, 6);  // as a record of 6 characters holds it
        bool kept = false;
        for (const Held& h : holds)
            kept = kept || (h.name == b.name && same_place(h.lat, h.lon, b.lat, b.lon));
        if (kept) continue;
        gone.insert(b.name);
        bool by_own_name = false;
        for (size_t i = 0; i < sent_list().size(); ++i)
            by_own_name =
                by_own_name || (names_sent[i] == b.name && told.count(sent_list()[i].name) == 0);
        EXPECT_TRUE(by_own_name) << b.name << " was replaced by a made up name\n" << d;
    }
    EXPECT_EQ(gone, std::set<std::string>(u.replaced.begin(), u.replaced.end())) << d;
}

INSTANTIATE_TEST_SUITE_P(Units, UploadHeld, ::testing::ValuesIn(held_cases()),
                         [](const auto& info) {
                             return std::string(info.param.unit.label) +
                                    (info.param.route ? "WithRoute" : "");
                         });

}  // namespace

namespace {

// Routes sent alone, through waypoints the upload gives made up names: the names the unit holds
// are read first (its list read to its end, not ended early), and a route point goes past them,
// so that it leads to no waypoint of the unit's own (the unit holds HUT2 elsewhere).
TEST_F(SimXfer, RoutePointsSentAloneGoPastTheNamesTheUnitHolds) {
    SimProcess sim("garmin", fx("garmin_d104_held.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("Hut", 46.50, 8.00, -32768, 0);
    add("HUT", 46.51, 8.01, -32768, 0);
    route_ensure(0);
    routes[0].name = route_name16("TWO");
    routes[0].points = "Hut$HUT$";
    selwp_choice.ausw_w = false;
    selwp_choice.ausw_r = true;
    name_length_max = 6;
    dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, res_text(2969, "\r\nHUT  ->  HUT3"));
    EXPECT_EQ(op2()->anz_text(), res_text(2810, "1"));
    sim.stop();
    const std::string d = dump();
    for (const char* line : {"RPT HUT|46.500000|8.000000|", "RPT HUT3|46.510000|8.010000|",
                             "KEPT routes: 3 data packets", "HOLDS HUT2|47.000000|9.000000|"})
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
    EXPECT_EQ(d.find("ABORTED"), std::string::npos) << d;
}

}  // namespace
