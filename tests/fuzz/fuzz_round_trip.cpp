// The round trip of a list: a file of any format with a waypoint reader is read into an empty
// list; the list is saved as the own waypoint file and read back, then saved as the own text
// file and read back. What comes back must be the list, within what each file holds:
//  - the own waypoint file holds everything: the same waypoints (every field, the comment
//    trimmed) in the order of the list's rows, and the same routes with their four lists and
//    colours, routes without points too;
//  - the own text file holds names and comments made fit for their field and receiver-safe,
//    the positions as the list's position format writes them (the writer names the rows it
//    cannot write so that they read back at their place; those are left out of the
//    comparison), times, symbols and altitudes, and every route with its points (a route
//    without points, or none of whose points names a waypoint, comes back without points).
// Two waypoints the text file cannot tell apart (names the filter makes equal) are kept apart
// by the reader under counted-up names: the duplicate question is answered "keep both" for the
// whole batch, as a user who keeps everything would.
//
// The file is read in the position format and datum of a fresh start; the text file is saved
// in those the input chooses (round_trip.h).
#include <cmath>
#include <map>

#include "files/formats.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "round_trip.h"

namespace {
const char* const formats[] = {"OziExplorer", "PCX5",     "Waypoint+", "Fugawi",
                               "StreetAtlas", "Garlink",  "Gardown",   "Atlas",
                               "Mapsource",   "CORPSCON", "Pelmora"};

[[noreturn]] void fail(const std::string& what) {
    round_trip_fail("round trip", what, "list.txt");
}

struct Snapshot {
    std::vector<WaypointRecord> w;  // in the order of the list's rows
    std::vector<RouteRecord> r;
};

Snapshot take() {
    Snapshot s;
    for (int row = 0; row < wayp_rows().count(); ++row)
        s.w.push_back(waypoints[static_cast<size_t>(list_row_to_wayp(row))]);
    if (static_cast<int32_t>(s.w.size()) != wayp_last + 1) fail("a waypoint without a row");
    for (int32_t i = 0; i <= route_last; ++i) s.r.push_back(routes[static_cast<size_t>(i)]);
    return s;
}

// Every answer to the duplicate question "keep both, ask no more" (the batch's remembered
// answer), so that no window opens.
void keep_both() {
    insert_batch.dup_answers[0] = insert_batch.dup_answers[1] = 5;
}

void clear() {
    wayp_store_reset();
    route_store_reset();
    form1()->Waypl2->Clear();
}

// Saves the list in a format and reads it back into an empty list.
void save_and_read(const char* key, const std::string& name) {
    const std::string path = fuzz_home() + "/" + name;
    datei_wahl = path;
    wayp_format = key;
    D_W_Schreiben("WR");
    if (!file_op_last.written) fail(std::string("the ") + key + " file was not written");
    clear();
    datei_wahl = path;
    wayp_format = key;
    keep_both();
    D_W_Lesen();
}

std::string name_of(const WaypointRecord& w) {
    return wayp_full_name(w.name, w.comment);
}

void same_as_saved(const Snapshot& a) {
    const Snapshot b = take();
    if (a.w.size() != b.w.size()) fail("own file: another number of waypoints");
    for (size_t i = 0; i < a.w.size(); ++i) {
        const WaypointRecord &x = a.w[i], &y = b.w[i];
        if (x.name != y.name || trim_blanks(x.comment) != y.comment || x.lat != y.lat ||
            x.lon != y.lon || x.time != y.time || x.proximity != y.proximity ||
            x.symbol != y.symbol || x.display != y.display || x.altitude != y.altitude)
            fail("own file: waypoint " + round_trip_shown(x.name) + " came back as " +
                 round_trip_shown(y.name) + ": comment " + round_trip_shown(x.comment) + " " +
                 round_trip_shown(y.comment) + ", at " + std::to_string(x.lat) + " " +
                 std::to_string(x.lon) + " " + std::to_string(y.lat) + " " + std::to_string(y.lon) +
                 ", time " + std::to_string(x.time) + " " + std::to_string(y.time) +
                 ", proximity " + std::to_string(x.proximity) + " " + std::to_string(y.proximity) +
                 ", symbol " + std::to_string(x.symbol) + " " + std::to_string(y.symbol) +
                 ", display " + std::to_string(x.display) + " " + std::to_string(y.display) +
                 ", altitude " + std::to_string(x.altitude) + " " + std::to_string(y.altitude));
    }
    if (a.r.size() != b.r.size()) fail("own file: another number of routes");
    for (size_t i = 0; i < a.r.size(); ++i) {
        const RouteRecord &x = a.r[i], &y = b.r[i];
        if (x.name != y.name || x.points != y.points || x.colour != y.colour ||
            x.speeds != y.speeds || x.corrections != y.corrections || x.texts != y.texts)
            fail("own file: route " + round_trip_shown(x.name) + " came back as " +
                 round_trip_shown(y.name) + " " + round_trip_shown(y.points) + " (was " +
                 round_trip_shown(x.points) + ")");
    }
}

// The waypoint of the text file's list standing for x: within ten metres, with the fields the
// text holds, under the name 'want' when one has it. -1 for none.
int32_t text_match(const WaypointRecord& x, char sep, const std::string& want) {
    const std::string comment = name_garmin(txt_field_safe(trim_blanks(x.comment), sep), true);
    int32_t found = -1;
    for (int32_t j = 0; j <= wayp_last; ++j) {
        const WaypointRecord& y = waypoints[static_cast<size_t>(j)];
        if (dist_sphere(Position{y.lat, y.lon}, Position{x.lat, x.lon}, 1.0) > 10.0f) continue;
        if (y.comment == comment && y.time == x.time && y.symbol == x.symbol &&
            y.display == x.display && y.altitude == x.altitude) {
            if (y.name == want) return j;
            if (found < 0) found = j;
        }
    }
    return found;
}

void same_as_text(const Snapshot& a, int pf, char sep) {
    std::vector<int32_t> to(a.w.size(), -1);
    std::map<std::string, int> filtered;  // how many waypoints the filter gives each name
    for (const WaypointRecord& x : a.w) ++filtered[name_garmin(txt_field_safe(x.name, sep), false)];
    std::map<std::string, size_t> by_full;
    for (size_t i = 0; i < a.w.size(); ++i) {
        by_full.emplace(name_of(a.w[i]), i);
        const WaypointRecord& x = a.w[i];
        if (!txt_pos_reads_back(pf, Position{x.lat, x.lon}, sep)) continue;  // named when written
        const std::string want = name_garmin(txt_field_safe(x.name, sep), false);
        to[i] = text_match(x, sep, want);
        if (to[i] < 0) fail("text: waypoint " + x.name + " did not come back");
        if (filtered[want] == 1 && waypoints[static_cast<size_t>(to[i])].name != want)
            fail("text: waypoint " + x.name + " came back as " +
                 waypoints[static_cast<size_t>(to[i])].name);
    }
    // A point the writer named may leave its route empty: the routes are compared only when
    // every waypoint came back.
    for (int32_t j : to)
        if (j < 0) return;
    // Every route, in its order, each point at its waypoint's place; a route keeps as many
    // points as the receiver holds, as every file reader does.
    int32_t k = 0;
    for (const RouteRecord& x : a.r) {
        std::vector<size_t> want;
        for (const std::string& e : dlist_split(x.points)) {
            auto it = by_full.find(e);
            if (it == by_full.end()) continue;
            if (static_cast<int32_t>(want.size()) < limit_route_points) want.push_back(it->second);
        }
        if (k > route_last) fail("text: route " + x.name + " did not come back");
        const RouteRecord& y = routes[static_cast<size_t>(k++)];
        const std::vector<std::string> got = dlist_split(y.points);
        if (got.size() != want.size()) fail("text: route " + x.name + " has other points");
        for (size_t p = 0; p < got.size(); ++p) {
            int32_t j = -1;
            for (int32_t i = 0; i <= wayp_last; ++i)
                if (wayp_full_name(i) == got[p]) j = i;
            if (j < 0) fail("text: route " + x.name + " names no waypoint");
            const WaypointRecord& w = waypoints[static_cast<size_t>(j)];
            const WaypointRecord& o = a.w[want[p]];
            if (dist_sphere(Position{w.lat, w.lon}, Position{o.lat, o.lon}, 1.0) > 10.0f)
                fail("text: route " + x.name + " point " + got[p] + " is another waypoint");
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RoundTripInput in = round_trip_input(data, size, formats);
    Form1* f = form1();
    f->posform->SetListIndex(0);
    f->Datum->SetListIndex(datum_wgs84);
    insert_batch = InsertBatch{};
    wayp_format = in.key;
    keep_both();
    D_W_Lesen();
    dialogs_take_log();

    const Snapshot read = take();
    save_and_read("Waypoints", "list.wp");
    same_as_saved(read);

    // The text file in the position format and datum the input chooses.
    const Snapshot saved = take();
    f->posform->SetListIndex(in.posform % f->posform->ListCount());
    f->Datum->SetListIndex(in.datum % f->Datum->ListCount());
    selfil()->Trenn->SetListIndex(in.trenn);
    const int pf = f->posform->ListIndex();
    const char sep = txt_sep(in.trenn);
    const int dt = f->Datum->ListIndex();
    save_and_read("Pelmora", "list.txt");
    dialogs_take_log();
    if (f->posform->ListIndex() != pf) fail("text: the head line gave another position format");
    if (f->Datum->ListIndex() != dt) fail("text: the head line gave another datum");
    same_as_text(saved, pf, sep);
    return 0;
}
