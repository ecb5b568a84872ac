// The round trip of hard names through a writing format and its own reader, shared by the file
// tests and a fuzz target. A list of waypoints at places far apart, with routes through them, is
// written in a format and read back into an empty list. What must hold, whatever the names:
//  - every waypoint comes back once, at its place, and no other;
//  - no duplicate question is asked, and no message but those a read of such a file gives
//    (names longer than the receiver's cut, a file that names no datum);
//  - every route comes back with each point at its waypoint's place;
//  - the save tells exactly the names that read back otherwise than the format gives back every
//    name (its rule for all names, stated here apart from the writers), as they read back; a
//    comment gives a name tag back only where it had one;
//  - every route comes back under its name as the route table tidies every name, or the save
//    tells the name it reads back under;
//  - the read counts the waypoints and routes it kept, and the save the routes that come back.
// The harness sets the stores, the main window's choices (degrees, WGS 84) and the receiver's
// name length itself; it answers the questions it meets and takes the test mode's log and queue.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Form1.h"
#include "app/services.h"
#include "files/file_op.h"
#include "files/services.h"
#include "files/streetatlas_file.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/helpers.h"
#include "platform/listview.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "routes/route_store.h"
#include "shown_text.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

struct NameTripWayp {
    std::string name, comment;
};
struct NameTripList {
    std::vector<NameTripWayp> w;
    std::vector<std::vector<size_t>> routes;  // indexes into w
    int16_t width = 10;                       // the receiver's name length when written and read
    // The routes' names, in the order of 'routes'; a route beyond them is "R" and its number.
    std::vector<std::string> route_names = {};
};

struct NameTripFormat {
    const char* key;
    const char* file;
    bool routes;          // written and read with its routes
    const char* version;  // the answer to the version question, "" for none
    // The own waypoint file holds every name whole: it is read with the receiver's name length
    // the list was made with (a shorter one cuts names on any read, a rule of the list).
    bool whole = false;
};
inline const NameTripFormat name_trip_formats[] = {
    {"Waypoints", "n.wp", true, "", true}, {"Pelmora", "n.txt", true, ""},
    {"OziExplorer", "n.rte", true, ""},    {"Waypoint+", "n.txt", true, ""},
    {"Gardown", "n.gd", true, ""},         {"Atlas", "n.bna", true, ""},
    {"Fugawi", "n.txt", false, "3"},       {"StreetAtlas", "n.txt", false, ""},
    {"Garlink", "n.swp", false, ""},       {"CORPSCON", "n.geo", false, ""},
    {"PCX5", "n.wpt", false, "2"},
};

namespace name_trip_detail {

inline std::string shown(const std::string& t) {
    return shown_text(t);
}

inline int32_t semi_of(double deg) {
    return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180));
}

inline Position place(size_t i) {
    // About 1.7 km apart: far beyond what any format's coordinates lose, and in cells of their own
    // for the insert's search by position.
    return Position{semi_of(10.0 + 0.011 * static_cast<double>(i)),
                    semi_of(20.0 + 0.013 * static_cast<double>(i))};
}

inline void list_clear() {
    wayp_store_reset();
    route_store_reset();
    form1()->Waypl2->Clear();
}

// The first four characters of a comment that begins with "@".
inline bool tagged(const std::string& c) {
    return !c.empty() && c[0] == '@';
}

inline std::string trimmed(const std::string& s) {
    return trim_blanks(s);
}

// A comment as it comes back, 'back', from one written as 'c': with a name tag only when 'c'
// had one (a reader that trims the comment finds none after the blanks of 'c').
inline std::string tag_as(const std::string& c, std::string back) {
    if (tagged(back) && !tagged(c)) back[0] = '-';
    return back;
}

// What every name of the format comes back as, stated apart from the writers: the name and the
// comment the reader hands the insert for a waypoint whose name reads back as it stands.
inline std::string rule(const char* key, const WaypointRecord& w, bool tag_routed) {
    const std::string k = key;
    std::string n = w.name, c = w.comment;
    if (k == "Waypoints") {
        // everything as it was
    } else if (k == "Pelmora") {
        n = upper(n);  // the format holds names and comments in upper case
        c = tag_as(c, upper(trimmed(c)));
    } else if (k == "Garlink") {
        c = "";  // no name tag comes back
    } else if (k == "Gardown") {
        c = tag_routed && tagged(c) ? trimmed(c.substr(0, 16)) : "";  // only a route gives it back
    } else if (k == "CORPSCON") {
        c = n + std::string(14, ' ');  // the name's field is the comment too
        n = c;
    } else if (k == "StreetAtlas") {
        n = c = upper(trimmed(streetatlas_wayp_text(w.name, w.comment)));  // one text for both
    } else if (k == "PCX5") {
        n = n.substr(0, 6);  // the format's name field holds six characters
        c = "";              // no name tag comes back
    } else {
        c = tag_as(c, trimmed(c));  // the comma-separated formats give comments back trimmed
    }
    return wayp_insert_full_name(n, c);
}

inline std::string message_head(int text) {
    const std::string t = res_text(text);
    return t.substr(0, t.find('#'));
}

}  // namespace name_trip_detail

// Runs the round trip; "" when everything held, else what did not.
inline std::string name_trip(const NameTripFormat& f, const NameTripList& list,
                             const std::string& folder) {
    using namespace name_trip_detail;
    const std::string path = folder + "/" + f.file;
    list_clear();
    main_box_set_index(MainBox::posform, 0);
    main_box_set_index(MainBox::datum, datum_wgs84);
    limit_route_points = 200;
    // The list as the insert stores it, names up to 40 characters whole.
    name_length_max = 40;
    for (size_t i = 0; i < list.w.size(); ++i) {
        WaypointInput in;
        in.name = list.w[i].name;
        in.comment = list.w[i].comment;
        const Position p = place(i);
        in.lat = p.lat;
        in.lon = p.lon;
        insert_batch.dup_answers[0] = insert_batch.dup_answers[1] = 5;  // keep both, unasked
        wayp_insert(in, -1);
    }
    {
        WaypointInput end;
        wayp_insert(end, 2);
    }
    const int32_t n = wayp_last + 1;
    if (n != static_cast<int32_t>(list.w.size())) return "the list was not built whole";
    const std::vector<WaypointRecord> before(waypoints.begin(), waypoints.end());
    std::map<std::string, bool> routed;  // full names that a route names
    for (size_t ri = 0; ri < list.routes.size(); ++ri) {
        const std::vector<size_t>& r = list.routes[ri];
        std::string points;
        for (size_t i : r)
            if (i < before.size())
                points += wayp_full_name(before[i].name, before[i].comment) + "$";
        // A route that repeats another, or runs it backwards, is told as such by every read: the
        // list holds each once. A route without points is no repeat.
        bool again = false;
        for (int32_t k = 0; k <= route_last && !points.empty(); ++k) {
            const std::string& other = routes[static_cast<size_t>(k)].points;
            again = again || other == points || dollar_liste(other) == points;
        }
        if (again) continue;
        route_ensure(route_last + 1);
        RouteRecord& rt = routes[static_cast<size_t>(route_last)];
        rt.name = route_name16(ri < list.route_names.size() ? list.route_names[ri]
                                                            : "R" + std::to_string(route_last + 1));
        rt.colour = 1;
        rt.points = points;
        for (const std::string& e : dlist_split(points)) routed[e] = true;
    }
    if (!f.routes) route_store_reset();
    const std::vector<RouteRecord> routes_before(routes.begin(), routes.end());

    // Write.
    if (!f.whole) name_length_max = list.width;
    route_names_unique = 0;  // route names as the route table tidies every one, no more
    dialogs_take_log();
    modal_take_log();
    if (*f.version) dialogs_expect_input(f.version);
    for (int i = 0; i < 4; ++i) dialogs_expect_msg(id_ok);
    datei_wahl = path;
    wayp_format = f.key;
    D_W_Schreiben(f.routes ? "WR" : "W");
    const FileOpResult written = file_op_last;
    std::string fault;
    auto note = [&fault](const std::string& what) { fault += (fault.empty() ? "" : "\n") + what; };
    if (!written.written) return std::string("the ") + f.key + " file was not written";
    for (const DialogQuestion& q : dialogs_take_log()) {
        if (q.kind == DialogQuestion::Input) continue;  // the version
        if (q.prompt.rfind(message_head(2563), 0) != 0)
            note("the save said: " + shown(q.prompt));
        else if (written.renamed.empty() && written.renamed_routes.empty() &&
                 written.routes_not_kept.empty())
            note("the save told names without a list");
    }
    dialogs_reset();

    // Read back: an Ozi .rte is read after its .wpt, into the list the .wpt made.
    list_clear();
    for (int i = 0; i < 6; ++i) dialogs_expect_msg(id_ok);
    const std::string key = f.key;
    // A read counts what it kept: into the empty list, every waypoint it stored and every
    // route the route table holds after it.
    auto counted = [&note](const char* what, int32_t count, int32_t kept) {
        if (count != kept)
            note(std::string("the read counted ") + std::to_string(count) + " " + what +
                 " and kept " + std::to_string(kept));
    };
    if (key == "OziExplorer") {
        datei_wahl = path.substr(0, path.size() - 4) + ".wpt";
        wayp_format = f.key;
        D_W_Lesen();
        counted("waypoints", file_op_last.waypoints, wayp_last + 1);
    }
    const int32_t routes_held = route_last + 1;
    datei_wahl = path;
    wayp_format = f.key;
    D_W_Lesen();
    // The route file after the waypoint file counts its points' waypoints again.
    if (key != "OziExplorer") counted("waypoints", file_op_last.waypoints, wayp_last + 1);
    counted("routes", file_op_last.routes, route_last + 1 - routes_held);
    if (written.routes - static_cast<int32_t>(written.routes_not_kept.size()) != route_last + 1)
        note("the save said " + std::to_string(written.routes) + " routes written and " +
             std::to_string(written.routes_not_kept.size()) + " not kept, " +
             std::to_string(route_last + 1) + " came back");
    // A route without points is told by the read as well: kept for its name (the own files),
    // or named as not kept.
    const bool pointless = std::any_of(routes_before.begin(), routes_before.end(),
                                       [](const RouteRecord& r) { return r.points.empty(); });
    for (const DialogQuestion& q : dialogs_take_log()) {
        const bool cut = q.prompt.rfind(message_head(2035), 0) == 0;
        const bool no_datum = q.prompt == res_text(2990);
        const bool no_points = pointless && (q.prompt == res_text(1750) ||
                                             q.prompt.find(res_text(1641)) != std::string::npos);
        if (!cut && !no_datum && !no_points) note("the read said: " + shown(q.prompt));
    }
    dialogs_reset();
    for (const std::string& w : modal_take_log()) note("the read opened the window " + w);

    // Every waypoint back once at its place.
    std::vector<int32_t> back(before.size(), -1);
    std::vector<int> taken(static_cast<size_t>(wayp_last + 1), 0);
    for (size_t i = 0; i < before.size(); ++i) {
        const Position p{before[i].lat, before[i].lon};
        for (int32_t j = 0; j <= wayp_last; ++j) {
            const WaypointRecord& y = waypoints[static_cast<size_t>(j)];
            if (dist_sphere(Position{y.lat, y.lon}, p, 1.0) > 30.0f) continue;
            if (back[i] >= 0) note(shown(before[i].name) + " came back twice");
            back[i] = j;
            ++taken[static_cast<size_t>(j)];
        }
        if (back[i] < 0)
            note(shown(wayp_full_name(before[i].name, before[i].comment)) + " is lost");
    }
    for (size_t j = 0; j < taken.size(); ++j)
        if (taken[j] == 0)
            note(shown(wayp_full_name(static_cast<int32_t>(j))) + " came from nowhere");

    // Told exactly the names that read back otherwise than the rule has them.
    std::vector<std::pair<std::string, std::string>> want;
    for (size_t i = 0; i < before.size(); ++i) {
        if (back[i] < 0) continue;
        const std::string was = wayp_full_name(before[i].name, before[i].comment);
        const std::string got = wayp_full_name(back[i]);
        const bool tag_routed = routed.count(was) != 0 && f.routes;
        if (got != rule(f.key, before[i], tag_routed)) want.emplace_back(was, got);
    }
    std::vector<std::pair<std::string, std::string>> told = written.renamed;
    std::sort(want.begin(), want.end());
    std::sort(told.begin(), told.end());
    for (const auto& w : want)
        if (!std::binary_search(told.begin(), told.end(), w))
            note(shown(w.first) + " read back as " + shown(w.second) + " untold");
    for (const auto& t : told)
        if (!std::binary_search(want.begin(), want.end(), t))
            note("told " + shown(t.first) + " -> " + shown(t.second) + ", which it is not");

    // Every route back, in its order, but those the save told as not kept and those the route
    // table keeps of no read (without points and without a name).
    std::vector<int32_t> expected;  // indexes into routes_before
    for (int32_t r = 0; r < static_cast<int32_t>(routes_before.size()); ++r) {
        const RouteRecord& rt = routes_before[static_cast<size_t>(r)];
        const bool not_kept =
            std::count(written.routes_not_kept.begin(), written.routes_not_kept.end(), r) != 0;
        if (!rt.points.empty()
                ? !not_kept
                : !not_kept && !trim_blanks(route_name_tidy(rt.name, r, false)).empty())
            expected.push_back(r);
        else if (not_kept && !rt.points.empty())
            note("told route " + std::to_string(r + 1) + " as not kept, which has points");
    }
    const int32_t route_count = static_cast<int32_t>(expected.size());
    if (route_last + 1 != route_count)
        note(std::to_string(route_last + 1) + " routes came back of " +
             std::to_string(route_count));
    // Every route under its name as the route table tidies every name, or told as it reads back.
    std::vector<FileOpResult::RouteRenamed> told_routes = written.renamed_routes;
    for (int32_t i = 0; i <= route_last && i < route_count; ++i) {
        const int32_t r = expected[static_cast<size_t>(i)];
        const RouteRecord& rb = routes_before[static_cast<size_t>(r)];
        const std::string& got = routes[static_cast<size_t>(i)].name;
        const bool pts = !rb.points.empty();
        const std::string want = route_name_tidy(rb.name, i, pts);
        const auto it = std::find_if(told_routes.begin(), told_routes.end(),
                                     [r](const auto& t) { return t.route == r; });
        const bool told_as = it != told_routes.end() && it->name == rb.name &&
                             route_name_tidy(it->back, i, pts) == got;
        if (got != want && !told_as)
            note("route " + std::to_string(r + 1) + " " + shown(rb.name) + " read back as " +
                 shown(got) + " untold");
        if (it == told_routes.end()) continue;
        if (got == want || !told_as)
            note("told route " + std::to_string(r + 1) + " " + shown(it->name) + " -> " +
                 shown(it->back) + ", which it is not");
        told_routes.erase(it);
    }
    for (const auto& t : told_routes)
        note("told route " + std::to_string(t.route + 1) + " " + shown(t.name) + " -> " +
             shown(t.back) + ", which did not come back");
    for (int32_t i = 0; i <= route_last && i < route_count; ++i) {
        const int32_t r = expected[static_cast<size_t>(i)];
        const std::vector<std::string> was =
            dlist_split(routes_before[static_cast<size_t>(r)].points);
        const std::vector<std::string> got = dlist_split(routes[static_cast<size_t>(i)].points);
        if (was.size() != got.size()) {
            note("route " + std::to_string(r + 1) + " came back with " +
                 std::to_string(got.size()) + " points of " + std::to_string(was.size()));
            continue;
        }
        for (size_t p = 0; p < was.size(); ++p) {
            int32_t a = -1, b = -1;
            for (size_t i = 0; i < before.size() && a < 0; ++i)
                if (wayp_full_name(before[i].name, before[i].comment) == was[p])
                    a = static_cast<int32_t>(i);
            for (int32_t j = 0; j <= wayp_last && b < 0; ++j)
                if (wayp_full_name(j) == got[p]) b = j;
            if (a < 0 || b < 0 || back[static_cast<size_t>(a)] != b)
                note("route " + std::to_string(r + 1) + " point " + std::to_string(p + 1) + " " +
                     shown(was[p]) + " leads to " + shown(got[p]));
        }
    }
    if (!fault.empty()) {
        // The file as written, to see what the reader met.
        const std::string bytes = read_file_bytes(path).value_or("");
        fault += "\n--- " + std::string(f.file) + ":\n";
        for (size_t a = 0; a < bytes.size() && a < 4000;) {
            const size_t e = bytes.find('\n', a);
            const size_t n = (e == std::string::npos ? bytes.size() : e + 1) - a;
            fault += shown(bytes.substr(a, n)) + "\n";
            a += n;
        }
    }
    return fault;
}

// ---- Lists of hard names ----
// Names and comments that formats write otherwise or read back alike: separators of the
// layouts, a ";" or "#" that begins a comment line, comment tags with and without a blank at
// their end, names that differ in case only, no-break blanks, control characters, empty names,
// names longer than the receiver's, characters cp1252 leaves undefined, umlauts, quotes.
inline const char* const name_trip_names[] = {
    "Home",
    "Work",
    "Hut",
    "HUT",
    "hut",
    "Hut2",
    "hut2",
    "M\xfcller",
    "Muller",
    "MULLER",
    "A,B",
    "A-B",
    "A;B",
    ";Hut",
    "; Hut",
    "#Hut",
    "@Hut",
    "Route66",
    "<end>",
    "<x",
    "Nb\xa0sp",
    "Nb sp",
    "Nb-sp",
    "",
    "\t",
    "x\ty",
    "Ctl\x01",
    "Ctl-",
    "\x81\x8d\x8f",
    "Q\"uote",
    "$Dollar",
    "-Dollar",
    "LongSharedPrefix_Alpha",
    "LongSharedPrefix_Bravo",
    "LongShared",
    "LongShare2",
    "\xd1"
    "ame",
    ",ame",
    "x\x82y",
    "x,y",
    "Line\nFeed",
    "Line-Feed",
    "\n",
    "Hotel Post",
    "\xef\xbb\xbf"
    "A",
};
inline const char* const name_trip_comments[] = {
    "",
    "@AB ",
    "@AB",
    "@ab x",
    "@AB x",
    "@XY ",
    "@XY",
    "-XY",
    "-XY rest",
    "@\xd1"
    "ab",
    "@a,b",
    "x,y",
    "  pad  ",
    "@\xa0"
    "ab",
    "note",
    "@a\nb",
    "line\nfeed",
    "@",
    "@$ab",
};

// Route names: blank ones, line breaks, a "$" (which ends an entry of the route lists), blanks
// at either end, the separators of the layouts, the full 16 characters, names the route table
// tidies ("_", "<end>").
inline const char* const name_trip_route_names[] = {
    "",
    " ",
    "  ",
    "Tour\nA",
    "Tour\rA",
    "\n",
    "Tour$A",
    "$",
    " Lead",
    "Trail ",
    "ABCDEFGHIJKLMNOP",
    "ABCDEFGHIJKLMNOPQ",
    "Tour,A",
    "Tour;A",
    "Tour\tA",
    "\"Tour\"",
    "#Tour",
    "Route66",
    "<end>",
    "_",
    "Tour\xa0"
    "A",
    "M\xfcller",
};
// What goes in front of a comment: blanks, line breaks and a Tab, after which an "@" begins no
// name tag (" @AB", "\r\r@XY z").
inline const char* const name_trip_comment_leads[] = {"", " ", "  ", "\r\r", "\n", "\t", "\r\n "};

// Draws route names and what goes in front of the comments for a list; 0 from 'pick' leaves
// a route's name "R" and its number, and a comment as it is.
template <class Pick>
void name_trip_more(NameTripList& l, Pick&& pick) {
    constexpr size_t names = sizeof name_trip_route_names / sizeof *name_trip_route_names;
    constexpr size_t leads = sizeof name_trip_comment_leads / sizeof *name_trip_comment_leads;
    for (size_t r = 0; r < l.routes.size(); ++r) {
        const int k = pick(static_cast<int>(names) + 1);
        l.route_names.push_back(k == 0 ? "R" + std::to_string(r + 1)
                                       : name_trip_route_names[k - 1]);
    }
    for (NameTripWayp& w : l.w)
        w.comment = name_trip_comment_leads[pick(static_cast<int>(leads))] + w.comment;
}

// A list chosen by a source of small numbers ('pick(n)' gives 0..n-1).
template <class Pick>
NameTripList name_trip_list(Pick&& pick) {
    constexpr size_t names = sizeof name_trip_names / sizeof *name_trip_names;
    constexpr size_t comments = sizeof name_trip_comments / sizeof *name_trip_comments;
    NameTripList l;
    const int16_t widths[] = {6, 10, 16};
    l.width = widths[pick(3)];
    const size_t n = 2 + static_cast<size_t>(pick(11));
    for (size_t i = 0; i < n; ++i)
        l.w.push_back({name_trip_names[pick(static_cast<int>(names))],
                       name_trip_comments[pick(static_cast<int>(comments))]});
    const int r = pick(4);
    for (int k = 0; k < r; ++k) {
        std::vector<size_t> pts;
        const int m = 1 + pick(6);
        for (int p = 0; p < m; ++p) pts.push_back(static_cast<size_t>(pick(static_cast<int>(n))));
        l.routes.push_back(pts);
    }
    return l;
}
