// What a unit holds after an upload is what the user was told: every waypoint sent is held once,
// at its place, under the name it was told it got (or its own, as the unit holds names), the
// counts told are the counts held, and no waypoint the unit held before is replaced by a name
// made up for the upload; a name the user gave replaces the unit's waypoint of that name, as
// uploads always do. Checked over the kinds of unit (keeping case, upper case, with proximity
// waypoints held among the waypoints in one memory, holding names already, merging names no
// published type tells of) and the kinds of upload (waypoints, waypoints with a route through
// them), from the simulated unit's own record of what it holds as it is switched off.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "../receiver/sim_xfer.h"
#include "platform/text.h"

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

// The renames told (full name -> name sent), from the message that tells them.
std::map<std::string, std::string> renames(const std::vector<DialogQuestion>& asked) {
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

class UploadHeld : public SimXfer, public ::testing::WithParamInterface<HeldCase> {};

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

namespace {

// ---- Magellan ----
// A Magellan unit keeps one waypoint per name and holds names in upper case; a route names its
// waypoints only. The names made up for it (case twins counted on, characters a sentence cannot
// carry replaced, a tagged twin's bare name counted on) go past the names the unit holds.

// A waypoint of the list to send: name, comment (an "@" tag completes the full name), place.
struct MagSent {
    std::string name, comment;
    double lat, lon;
};

// Case twins, a name with a character a sentence cannot carry, an umlaut, tagged twins and a
// name the unit holds for another place (HOME).
const std::vector<MagSent>& mag_sent_list() {
    static const std::vector<MagSent> s = {
        {"Hut", "", 46.50, 8.00},           {"HUT", "", 46.51, 8.01},
        {"hut", "", 46.52, 8.02},           {"CAMP,N", "", 46.53, 8.03},
        {"M\xFCller", "", 46.54, 8.04},     {"BASE", "@ABC camp", 46.55, 8.05},
        {"BASE", "@XYZ hill", 46.56, 8.06}, {"HOME", "", 46.59, 8.09},
    };
    return s;
}

struct MagUnit {
    const char* label;
    const char* fixture;
    std::vector<std::string> extra;
    bool upper;                         // it holds every name in upper case
    int after;                          // the waypoints it holds after the list went
    std::vector<std::string> replaced;  // held before, replaced by a name the user gave
};

// magellan_held.sim holds HUT2, CAMP-N, MULLER and BASE2 elsewhere, HOME, and HUT3 where an
// earlier upload put "HUT": the eight go, HOME and HUT3 are replaced (13).
const MagUnit mag_units[] = {
    {"HoldsNamesTheCountingMeets", "magellan_held.sim", {}, false, 13, {"HOME"}},
    {"HoldsThemInUpperCase", "magellan_held.sim", {"--upper-case"}, true, 13, {"HOME"}},
    {"HoldsNone", "magellan_empty.sim", {}, false, 8, {}},
    {"HoldsOtherNames", "garmin_d108.sim", {"--upper-case"}, true, 12, {}},
};

enum class MagKind { waypoints, routes_with_waypoints, routes_alone };

struct MagCase {
    MagUnit unit;
    MagKind kind;
};

std::string mag_case_name(const MagCase& c) {
    static const char* kinds[] = {"Waypoints", "RouteWithWaypoints", "RouteAlone"};
    return std::string(c.unit.label) + kinds[static_cast<int>(c.kind)];
}

void PrintTo(const MagCase& c, std::ostream* os) {
    *os << mag_case_name(c);
}

void PrintTo(MagKind k, std::ostream* os) {
    *os << mag_case_name({mag_units[0], k}).substr(std::string(mag_units[0].label).size());
}

std::vector<MagCase> mag_cases() {
    std::vector<MagCase> r;
    for (const MagUnit& u : mag_units)
        for (MagKind k :
             {MagKind::waypoints, MagKind::routes_with_waypoints, MagKind::routes_alone})
            r.push_back({u, k});
    return r;
}

std::string place_text(double lat, double lon) {
    char b[64];
    std::snprintf(b, sizeof b, "%.6f|%.6f", lat, lon);
    return b;
}

// The route points as the unit's dump shows them, in order: the name each sentence carried and
// where it leads ("lat|lon" of the waypoint the unit holds by that name, or "NOT HELD").
std::vector<std::pair<std::string, std::string>> mag_route_points(const std::string& dump) {
    std::vector<std::pair<std::string, std::string>> r;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("LEADS ", 0) != 0) continue;
        const size_t sp = line.find(' ', 6);
        r.emplace_back(line.substr(6, sp - 6), line.substr(sp + 1));
    }
    return r;
}

// The route's point list and the list chosen for sending, by kind.
void mag_choose(MagKind kind, const std::string& points) {
    selwp_choice.ausw_w = kind != MagKind::routes_alone;
    selwp_choice.ausw_r = kind != MagKind::waypoints;
    if (kind == MagKind::waypoints) return;
    route_ensure(0);
    routes[0].name = route_name16("ALL");
    routes[0].points = points;
}

class MagHeldXfer : public MagXfer {
  protected:
    // The list to send, stored; gives the point list of a route through all of it.
    std::string mag_list_add() {
        std::string points;
        for (const MagSent& s : mag_sent_list()) {
            add(s.name, s.lat, s.lon, -32768, 0, s.comment);
            points += wayp_full_name(s.name, s.comment) + "$";
        }
        return points;
    }
};

class MagUploadHeld : public MagHeldXfer, public ::testing::WithParamInterface<MagCase> {};

// What the user is told is what the unit holds: every waypoint sent is held once at its place
// under the name told (or its own, as the unit holds names); every point of a route leads to its
// own waypoint's place, or under a made up name, sent alone, to no waypoint of the unit's other
// than that one; and what the unit held before is held still, but for a namesake of a name the
// user gave.
TEST_P(MagUploadHeld, NoMadeUpNameReplacesAWaypointOfTheUnit) {
    const MagUnit& u = GetParam().unit;
    const MagKind kind = GetParam().kind;
    const bool waypoints_go = kind != MagKind::routes_alone;
    SimProcess sim("magellan", fx(u.fixture), u.extra, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    const std::string points = mag_list_add();
    ASSERT_EQ(wayp_last + 1, static_cast<int>(mag_sent_list().size()));
    mag_choose(kind, points);
    dialogs_expect_msg(id_ok);
    G_R_Schreiben(G_W_schreiben());
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    // The names the unit holds came: no word of a waypoint that may have been replaced.
    EXPECT_EQ(asked[0].prompt.rfind(res_text(2967, ""), 0), 0u) << asked[0].prompt;
    EXPECT_EQ(asked[0].prompt.find(res_text(2986)), std::string::npos) << asked[0].prompt;
    const std::map<std::string, std::string> told = renames(asked);
    const std::string routes_sent = res_text(2810, "1");
    switch (kind) {
        case MagKind::waypoints:
            EXPECT_EQ(op2()->anz_text(), res_text(2965, "8"));
            break;
        case MagKind::routes_with_waypoints:
            EXPECT_EQ(op2()->anz_text(), res_text(2965, "8"));
            EXPECT_EQ(op2()->anz2_text(), routes_sent);
            break;
        case MagKind::routes_alone:
            EXPECT_EQ(op2()->anz_text(), routes_sent);
            break;
    }
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    const std::vector<Held> holds = held_lines(d, "HOLDS");
    std::set<std::string> idents;
    for (const Held& h : holds) EXPECT_TRUE(idents.insert(h.name).second) << h.name << "\n" << d;
    auto as_held = [&](const std::string& n) { return u.upper ? upper(n) : n; };

    // The name each waypoint went under: the one told, else its own.
    std::vector<std::string> names_sent;
    std::set<std::string> made_up;
    for (const MagSent& s : mag_sent_list()) {
        const auto t = told.find(wayp_full_name(s.name, s.comment));
        names_sent.push_back(t != told.end() ? t->second : s.name);
        if (t != told.end()) made_up.insert(as_held(t->second));
    }
    if (waypoints_go) {
        EXPECT_EQ(static_cast<int>(holds.size()), u.after) << d;
        for (size_t i = 0; i < mag_sent_list().size(); ++i) {
            const MagSent& s = mag_sent_list()[i];
            int at = 0;
            for (const Held& h : holds)
                if (same_place(h.lat, h.lon, s.lat, s.lon)) {
                    ++at;
                    EXPECT_EQ(h.name, as_held(names_sent[i])) << s.name;
                }
            EXPECT_EQ(at, 1) << s.name << "\n" << d;
        }
    } else {
        EXPECT_EQ(d.find("\nWPT "), std::string::npos) << d;
    }

    // A route names each point as its waypoint went, and leads there.
    if (kind != MagKind::waypoints) {
        const auto rpt = mag_route_points(d);
        ASSERT_EQ(rpt.size(), mag_sent_list().size()) << d;
        for (size_t i = 0; i < rpt.size(); ++i) {
            const MagSent& s = mag_sent_list()[i];
            EXPECT_EQ(rpt[i].first, as_held(names_sent[i])) << s.name;
            const std::string own_place = place_text(s.lat, s.lon);
            if (waypoints_go) {
                EXPECT_EQ(rpt[i].second, own_place) << s.name << "\n" << d;
            } else if (made_up.count(rpt[i].first) > 0) {
                EXPECT_TRUE(rpt[i].second == "NOT HELD" || rpt[i].second == own_place)
                    << s.name << " leads to a waypoint of the unit's own: " << rpt[i].second;
            }
        }
    }

    // What the unit held before is held still, at its place, unless a name the user gave (as the
    // unit holds it) replaced it.
    std::ifstream f(fx(u.fixture));
    std::set<std::string> gone;
    for (const Held& b : held_lines(std::string(std::istreambuf_iterator<char>(f), {}), "WPT")) {
        bool kept = false;
        for (const Held& h : holds)
            kept = kept || (h.name == b.name && same_place(h.lat, h.lon, b.lat, b.lon));
        if (kept) continue;
        gone.insert(b.name);
        EXPECT_EQ(made_up.count(b.name), 0u) << b.name << " was replaced by a made up name\n" << d;
    }
    EXPECT_EQ(gone, waypoints_go ? std::set<std::string>(u.replaced.begin(), u.replaced.end())
                                 : std::set<std::string>{})
        << d;
}

INSTANTIATE_TEST_SUITE_P(Units, MagUploadHeld, ::testing::ValuesIn(mag_cases()),
                         [](const auto& info) { return mag_case_name(info.param); });

// A Cancel while the unit sends the names it holds (here it stops after two of them) ends the
// upload with "Cancelled": nothing goes, neither waypoints nor a route, and hand-shake mode ends.
class MagCancelWhileNamesAreRead : public MagHeldXfer, public ::testing::WithParamInterface<MagKind> {};

TEST_P(MagCancelWhileNamesAreRead, NothingGoes) {
    const MagKind kind = GetParam();
    // The unit's third confirmation from the host (after the version's) goes unanswered.
    SimProcess sim("magellan", fx("magellan_held.sim"), {"--fault", "silence:CSM:2"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    const std::string points = mag_list_add();
    mag_choose(kind, points);
    op2()->set_anz2("");
    // The Cancel button, once the unit has begun to send its names.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dump().find("COMMAND WAYPOINT") != std::string::npos) abort_requested = -1;
    });
    watch.start(20);
    G_R_Schreiben(G_W_schreiben());
    watch.stop();
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(op2()->anz_text(), res_text(2656));
    EXPECT_EQ(op2()->anz2_text(),
              kind == MagKind::routes_with_waypoints ? res_text(2812) : std::string());
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(d.find("\nWPT "), std::string::npos) << d;
    EXPECT_EQ(d.find("\nRTE "), std::string::npos) << d;
    EXPECT_NE(d.find("COMMAND HANDOFF"), std::string::npos) << d;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MagCancelWhileNamesAreRead,
                         ::testing::Values(MagKind::waypoints, MagKind::routes_with_waypoints,
                                           MagKind::routes_alone),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}  // namespace
