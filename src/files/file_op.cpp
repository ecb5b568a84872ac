#include "files/file_op.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "app/services.h"
#include "files/foreign_read.h"
#include "files/formats.h"
#include "files/selfil.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "routes/services.h"
#include "tracks/loesch.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

std::string datei_wahl;
std::string wayp_datei;
std::string wayp_format;
std::string track_datei;
std::string track_format;
std::string track_titel;
std::string track_file_label;
FileOpResult file_op_last;

namespace {
// The list indices of the main window's datum, position format and zone at the start of a procedure
// (a format change refills the zone choice, so the zone goes back after the format).
struct SavedChoice {
    int datum = main_box_index(MainBox::datum);
    int posform = main_box_index(MainBox::posform);
    int zone = main_box_index(MainBox::zone);
    void restore() const {
        if (main_box_index(MainBox::posform) != posform)
            main_box_set_index(MainBox::posform, posform);
        if (main_box_index(MainBox::datum) != datum) main_box_set_index(MainBox::datum, datum);
        if (main_box_index(MainBox::zone) != zone && zone < main_box_count(MainBox::zone))
            main_box_set_index(MainBox::zone, zone);
    }
};

bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// One progress tick: the bar, the count text (made only when the tick draws), the events, the
// cancel. The clock is read at every 16th item only, as a tick draws at most once a second.
template <class Count>
bool tick_common(double fraction, bool draw_bar, bool force, const Count& count, int cancel_text) {
    static unsigned items = 0;
    if (force || op_progress_time() == 0 || (++items & 15) == 0) {
        int64_t now = mono_ms();
        if (file_tick_due(now, op_progress_time(), force)) {
            op_progress_time_set(now);
            if (draw_bar) op_progress_bar(fraction);
            std::string c = count();
            if (!c.empty()) op_progress_text(c);
            do_events();
        }
    }
    if (abort_requested) {
        msg_box(res_text(cancel_text), mb_critical);
        return false;
    }
    return true;
}

// Full names of the waypoints, for the route hand-over; rebuilt after any insert.
struct NameSet {
    std::unordered_set<std::string> names;
    bool valid = false;
    void build() {
        names.clear();
        names.reserve(static_cast<size_t>(wayp_last + 1) * 2);
        for (int32_t i = 0; i <= wayp_last; ++i) names.insert(wayp_full_name(i));
        valid = true;
    }
};
NameSet& read_names() {
    static NameSet s;
    return s;
}

// The entry of a route point as the route keeps it: the full name of a waypoint of 'names'
// (after the renames of this operation, where they apply), none when it names none. A full name
// may end in a blank (a comment tag such as "@AB "), so the entry is taken exactly first; only
// when that names no waypoint is it taken as older files and other hands write it: trimmed, and
// with the blank of " @" removed.
std::string route_entry_trimmed(const std::string& e) {
    std::string t = trim_blanks(e);
    for (size_t p; (p = t.find(" @")) != std::string::npos;) t.erase(p, 1);
    return t;
}

// What became of a route point's waypoint: the full name it holds, or that it was left out (an
// entry the renames send to "": the insert found no free name for it), or nothing of the list.
struct RouteEntry {
    std::optional<std::string> full;
    bool left_out = false;
};
RouteEntry route_entry(const std::string& e, const std::unordered_set<std::string>& names,
                       const std::unordered_map<std::string, std::string>& renamed) {
    auto kept = [&](const std::string& n) -> std::optional<RouteEntry> {
        const auto it = renamed.find(n);
        if (it != renamed.end() && it->second.empty()) return RouteEntry{std::nullopt, true};
        const std::string& full = it != renamed.end() ? it->second : n;
        if (names.count(full) == 0) return std::nullopt;
        return RouteEntry{full, false};
    };
    if (std::optional<RouteEntry> r = kept(e)) return *r;
    const std::string t = route_entry_trimmed(e);
    if (t == e) return {};
    return kept(t).value_or(RouteEntry{});
}

// The renames of this operation: a name as the source gave it -> the full name its waypoint now
// holds ("" where it was left out). Each entry is renamed once: a rename A -> B beside a rename
// B -> C sends a point of A to B, the waypoint that came in as A.
std::unordered_map<std::string, std::string> op_renames() {
    std::unordered_map<std::string, std::string> renamed;
    for (std::string o = op_names_old, n = op_names_new; !o.empty();) {
        std::string a = feld_next(o, '$');
        std::string b = feld_next(n, '$');
        renamed.emplace(a, b);
    }
    return renamed;
}

// The route hand-over. 'renamed' (none where the entries already are the names the points'
// waypoints hold) is applied to each entry once; 'left_out' names points the caller left out
// with their waypoints. A point whose waypoint was left out, or that names no waypoint, leaves
// the route with its leg entries, and the user is told which, by the route's name.
void route_append_with(RouteRecord& r, const std::unordered_set<std::string>& names,
                       const std::unordered_map<std::string, std::string>& renamed,
                       const std::vector<std::string>& left_out, bool keep_empty = false) {
    if (r.points.empty() && !keep_empty && left_out.empty()) return;
    std::vector<std::string> out;
    for (const std::string& n : left_out) out.push_back(route_entry_trimmed(n));
    route_ensure(route_last + 1);  // also the new route_last
    // A point whose waypoint is missing leaves the route with its leg entries, so that every
    // other point keeps its own speed, correction and text; entries beyond the last point stay
    // at the end.
    std::string kept, missing;
    std::string rest = r.points;
    std::string* legs[3] = {&r.speeds, &r.corrections, &r.texts};
    std::string legs_rest[3] = {r.speeds, r.corrections, r.texts};
    std::string legs_kept[3];
    bool dropped = false;
    while (!rest.empty()) {
        const std::string e = feld_next(rest, '$');
        const RouteEntry got = route_entry(e, names, renamed);
        const bool keep = got.full.has_value();
        if (keep)
            kept += *got.full + "$";
        else if (got.left_out)
            out.push_back(route_entry_trimmed(e));
        else
            missing += route_entry_trimmed(e) + " ";
        dropped = dropped || !keep;
        for (int k = 0; k < 3; ++k) {
            if (legs_rest[k].empty()) continue;
            std::string entry = feld_next(legs_rest[k], '$');
            if (keep) legs_kept[k] += entry + "$";
        }
    }
    if (dropped)
        for (int k = 0; k < 3; ++k) *legs[k] = legs_kept[k] + legs_rest[k];
    if (r.colour == 0) r.colour = static_cast<int16_t>(((route_last + 1) & 3) + 1);
    if (!missing.empty()) msg_box(res_text(1640, trim_blanks(r.name), missing), mb_critical);
    route_left_out_show(r.name, out);
    r.points = kept;
    routes[static_cast<size_t>(route_last)] = r;
    r.points.clear();
}

std::string read_whole(const std::string& path) {
    std::string b;
    if (const FileResult r = file_read(path, b); !r) throw std::runtime_error(r.text());
    return b;
}

// The one place where a write reaches the disk: nothing when the branch was cancelled or
// failed, else the further files of the export and the target together (write_files_atomic:
// every new file is whole before any old one is replaced, and a failure leaves them all as they
// were). What a killed write of a target left beside it goes first. op2 says what happened: the
// count text of a write, or that the old file (or files) were kept.
bool commit_all(bool cancelled, bool failed, const std::vector<FileOut>& side,
                const std::string& path, const std::string& existing, bool append,
                const std::string& out, const char* procedure, const std::string& written_text) {
    bool ok = !cancelled && !failed;
    if (ok) {
        std::vector<FileBytes> files;
        for (const FileOut& f : side) files.push_back({f.path, f.bytes});
        files.push_back({path, append ? existing + out : out});
        for (const FileBytes& f : files) file_temps_remove(file_write_target(f.path));
        const FileResult w = write_files_atomic(files);
        ok = static_cast<bool>(w);
        if (!ok) report_fault_text(w.text(), procedure);
    }
    op_result(ok ? written_text : res_text(cancelled ? 2500 : side.empty() ? 2505 : 2506));
    return ok;
}

// The main window's position format, datum and zone: the rows of the list show positions in
// the choice that was in force when each row was made.
struct ListChoice {
    int posform = -1, datum = -1, zone = -1;
    static ListChoice now() {
        return {main_box_index(MainBox::posform), main_box_index(MainBox::datum),
                main_box_index(MainBox::zone)};
    }
    bool operator==(const ListChoice&) const = default;
};

bool target_bytes(const std::string& path, std::string& bytes) {
    if (!file_exists(path)) return false;
    if (const FileResult r = file_read(path, bytes); !r) throw std::runtime_error(r.text());
    return !bytes.empty();
}
}  // namespace

bool file_tick_due(int64_t now, int64_t last, bool force) {
    return force || last == 0 || now - last >= 1000;
}

// ---- Reading, shared ----

namespace {
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// One plain number at i: digits with at most one decimal point, at least one digit.
bool plain_number_at(std::string_view t, size_t& i) {
    bool digits = false, point = false;
    while (i < t.size()) {
        if (digit(t[i])) {
            digits = true;
        } else if ((t[i] == '.' || t[i] == ',') && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    return digits;
}

bool blank(char c) {
    return c == ' ';
}
bool unit(char c) {
    return c == '\xb0' || c == '\'' || c == '"';
}

// A degree longitude text beyond 180 degrees (and short of 360) as the plain number of the
// same meridian on the other side; "" for any other text.
std::string longitude_wrapped(const std::string& east) {
    const double deg = grad_lesen(east, "EW") / grad_faktor;
    if (!(std::fabs(deg) > 180 && std::fabs(deg) < 360)) return {};
    const size_t tab = east.find('\t');
    return num_text(deg > 0 ? deg - 360 : deg + 360) +
           (tab == std::string::npos ? std::string() : east.substr(tab));
}

// Puts the list's position format and datum back after a read, however it ended; the own files
// and CORPSCON leave the file's choice in place.
void read_choice_restore(const SavedChoice& saved, const FileReadOp& ctx) {
    if (!ctx.keeps_choice) saved.restore();
}

// The lines a read could not take whole, named once at its end.
void read_issues_show(const FileReadOp& ctx) {
    if (!ctx.issues.empty()) msg_box(ctx.issues.report(ctx.path), mb_exclamation);
}
}  // namespace

bool file_coord_form(std::string_view text, int posform, const char* letters) {
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) return false;
    size_t i = 0;
    if (posform > 2) {
        if (t[0] == '-' || t[0] == '+') ++i;
        return plain_number_at(t, i) && i == t.size();
    }
    auto hemisphere = [letters](char c) {
        c = upper_char(c);
        return c == letters[0] || c == letters[1];
    };
    bool marked = false;  // a letter or a sign gave the side
    if (hemisphere(t[0]) || t[0] == '-' || t[0] == '+') {
        marked = true;
        ++i;
        while (i < t.size() && blank(t[i])) ++i;
    }
    for (int numbers = 0;; ++numbers) {
        if (numbers == 3 || !plain_number_at(t, i)) return false;
        // What follows a number: its unit, blanks, then the next number, a closing letter or
        // the end.
        if (i < t.size() && unit(t[i])) ++i;
        while (i < t.size() && blank(t[i])) ++i;
        if (i == t.size()) return true;
        if (hemisphere(t[i])) return !marked && i + 1 == t.size();
        if (!digit(t[i]) && t[i] != '.' && t[i] != ',') return false;
    }
}

bool FileReadOp::position(const std::string& zone, const std::string& east,
                          const std::string& north, size_t line, Position& p) {
    const int pf = geo_cur.posform;
    if (file_coord_form(east, pf, "EW") && file_coord_form(north, pf, "NS")) {
        if (koord_lesen(zone, east, north, p)) return true;
        if (geo_cur.posform <= 2) {
            std::string wrapped = longitude_wrapped(east);
            if (!wrapped.empty() && koord_lesen(zone, wrapped, north, p)) return true;
        }
    }
    issues.skipped(line, FileField::position);
    return false;
}

// ---- Waypoint reading ----

bool WaypReadOp::tick(size_t pos) {
    auto count = [this] {
        return wcount > 1 ? res_text(2530, res_count(wcount, 2531, 2532),
                                     res_count(rcount, 2533, 2534))
                          : std::string();
    };
    bool ok = tick_common(bytes.empty() ? 0 : static_cast<double>(pos) / static_cast<double>(bytes.size()),
                          !bytes.empty(), false, count, 2420);
    if (!ok) cancelled = true;
    return ok;
}

void WaypReadOp::note_row_choice() {
    ListChoice c = ListChoice::now();
    if (!rows_added) {
        rows_added = true;
        rows_posform = c.posform;
        rows_datum = c.datum;
        rows_zone = c.zone;
    } else if (c != ListChoice{rows_posform, rows_datum, rows_zone}) {
        rows_mixed = true;
    }
}

void WaypReadOp::waypoint(WaypointInput& w, bool own) {
    note_row_choice();
    int16_t mode = own ? (list_was_empty ? 0 : -2) : (list_was_empty ? -1 : -3);
    if (own)
        wayp_insert_noting(w, mode);
    else
        wayp_insert(w, mode);
    read_names().valid = false;
}

void WaypReadOp::waypoint_noting(WaypointInput& w) {
    note_row_choice();
    wayp_insert_noting(w, list_was_empty ? int16_t{-1} : int16_t{-3});
    read_names().valid = false;
}

void WaypReadOp::route(RouteRecord& r, bool keep_empty, const std::vector<std::string>& left_out) {
    NameSet& s = read_names();
    if (!s.valid) s.build();
    const store_index before = route_last;
    route_append_with(r, s.names, op_renames(), left_out, keep_empty);
    // The read counts the routes the table keeps: one appended without points and without a
    // name is gone again when the routes are tidied.
    if (route_last == before) return;
    const RouteRecord& kept = routes[static_cast<size_t>(route_last)];
    if (!kept.points.empty() || !trim_blanks(route_name_tidy(kept.name, route_last, false)).empty())
        ++rcount;
}

void WaypReadOp::finish(int16_t mode) {
    op_result(res_text(2530, res_count(wcount, 2531, 2532), res_count(rcount, 2533, 2534)));
    std::string summary = guard->close(mode);
    if (!summary.empty()) op_result_second_line(summary);
    if (wayp_rows().count() > 0) wayp_current = list_row_to_wayp(0);
}

void WaypReadOp::datum_fix(int posform_index, const std::string& datum_text,
                           const std::string& wgs84) {
    int saved = main_box_index(MainBox::datum);
    main_box_set_index(MainBox::posform, posform_index);
    main_box_set_index(MainBox::datum, saved);
    datum_lesen(datum_text, wgs84);
}

void route_append_checked(RouteRecord& r) {
    NameSet s;
    s.build();
    route_append_with(r, s.names, op_renames(), {});
}

void route_append_held(RouteRecord& r, const std::vector<std::string>& left_out) {
    NameSet s;
    s.build();
    route_append_with(r, s.names, {}, left_out);
}

namespace {
// After a read: the rows made while the reader had the file's position format or datum chosen
// show positions in that choice. Once the choice is back to what the list shows, such rows
// (and, when the read left another choice in place, the rows that were there before) are made
// again from their waypoints. So are all rows when the file changed another setting they show
// (the time zone of an own file).
void rows_follow_choice(const WaypReadOp& ctx, const ListChoice& before) {
    ListChoice now = ListChoice::now();
    bool stale = wayp_list_settings_stale() || (!ctx.list_was_empty && now != before) ||
                 (ctx.rows_added && (ctx.rows_mixed || ListChoice{ctx.rows_posform, ctx.rows_datum,
                                                                  ctx.rows_zone} != now));
    if (!stale || wayp_last < 0) return;
    const std::string keep = op_progress_text_shown();
    wayp_sort_do();
    op_progress_text(keep);
}
}  // namespace

void D_W_Lesen() {
    SavedChoice saved;
    const ListChoice before = ListChoice::now();
    WaypReadOp ctx;
    ctx.path = datei_wahl;
    ctx.list_was_empty = wayp_last == -1;
    if (ctx.list_was_empty) wayp_modified = 0;
    sort_hold = 2;
    read_names().valid = false;
    file_op_last = {};
    try {
        std::string bytes = read_whole(datei_wahl);
        ctx.bytes = bytes;
        const FileFormat* f = file_format_find(wayp_format);
        if (!f || !f->wayp_read) {
            msg_box(res_text(2480, datei_wahl), mb_critical);
        } else {
            WaypInsertBatchGuard guard;
            ctx.guard = &guard;
            f->wayp_read(ctx);
        }
        file_op_last.waypoints = ctx.wcount;
        file_op_last.routes = ctx.rcount;
        read_choice_restore(saved, ctx);
        if (!ctx.stopped_early) {
            route_pruef();
            wayp_anz();
            if (main_box_text(MainBox::sort) == res_text(1450)) {
                const std::string keep = op_progress_text_shown();
                wayp_sort_do();
                op_progress_text(keep);
            }
            route_liste_zeich();
        }
    } catch (const std::exception& e) {
        report_fault(e, "D_W_Lesen");
        read_choice_restore(saved, ctx);
    }
    read_names() = NameSet{};
    sort_hold = 0;
    rows_follow_choice(ctx, before);
    read_issues_show(ctx);
}

// ---- Waypoint writing ----

bool WaypWriteOp::tick(int32_t row, bool last) {
    auto count = [this] {
        return wcount > 1 ? res_text(2570, res_count(wcount, 2531, 2532)) : std::string();
    };
    bool ok = tick_common(last_row > 0 ? static_cast<double>(row) / last_row : 0, last_row > 0,
                          last, count, 2500);
    if (!ok) cancelled = true;
    return ok;
}

std::string WaypWriteOp::datum_write(int posform_index, const std::string& wgs84) {
    int saved = main_box_index(MainBox::datum);
    main_box_set_index(MainBox::posform, posform_index);
    main_box_set_index(MainBox::datum, saved);
    return datum_schreiben(wgs84);
}

void D_W_Schreiben(const std::string& letters) {
    SavedChoice saved;
    sort_hold = 2;
    file_op_last = {};
    WaypWriteOp ctx;
    ctx.path = datei_wahl;
    ctx.letters = letters;
    try {
        BusyCursor busy;
        // Route selection, and the full names its routes use.
        std::unordered_set<std::string> route_names;
        if (has(letters, "R")) {
            bool only_marked = has(letters, "RM");
            for (int32_t i = 0; i <= route_last; ++i) {
                if (only_marked && !selfil_route_chosen(i)) continue;
                ctx.routes.push_back(i);
                std::string rest = routes[static_cast<size_t>(i)].points;
                while (!rest.empty()) route_names.insert(feld_next(rest, '$'));
            }
        }
        // Waypoint selection in list order.
        bool all = has(letters, "W") && !has(letters, "WM");
        bool marked = has(letters, "WM");
        WaypRows& rows = wayp_rows();
        int n = rows.count();
        ctx.last_row = n - 1;
        for (int row = 0; row < n; ++row) {
            int32_t w = list_row_to_wayp(row);
            if (w < 0 || w > wayp_last) continue;
            bool listing = all || (marked && rows.selected(row));
            if (listing || (has(letters, "R") && route_names.count(wayp_full_name(w))))
                ctx.waypoints.push_back({w, row, listing});
        }
        std::string existing;
        ctx.target_has_data = target_bytes(datei_wahl, existing);
        const FileFormat* f = file_format_find(wayp_format);
        if (!f || !f->wayp_write) {
            msg_box(res_text(2480, datei_wahl), mb_critical);
        } else {
            f->wayp_write(ctx);
            file_op_last.waypoints = ctx.wcount;
            file_op_last.routes = ctx.rcount;
            if (commit_all(ctx.cancelled, ctx.failed, ctx.side_files, datei_wahl, existing,
                           ctx.append_to_target, ctx.out, "D_W_Schreiben",
                           res_text(2580, res_count(ctx.wcount, 2531, 2532),
                                    res_count(ctx.rcount, 2533, 2534)))) {
                file_op_last.written = true;
                if (ctx.ok_when_written) op_code_set("OK");
                if (ctx.clears_modified) wayp_modified = 0;
            }
        }
    } catch (const std::exception& e) {
        report_fault(e, "D_W_Schreiben");
        op_result(res_text(2505));
    }
    // The list gets its own position format and datum back however the write ended, unless the
    // file's stay chosen after it was written (CORPSCON).
    if (!(file_op_last.written && ctx.keeps_choice)) saved.restore();
    sort_hold = 0;
}

// ---- Track reading ----

void TrackReadOp::append(const TrackIn& p) {
    TrackPoint t;
    t.lat = p.lat;
    t.lon = p.lon;
    t.time = p.time;
    t.alt = p.alt;
    t.text = p.text;
    t.pause = p.pause ? int16_t{-1} : int16_t{0};
    t.section = track_section_fit(p.section);
    if (t.section != p.section) ++sections_fitted;
    if (count == 0) {
        t.pause = -1;
        if (t.section == 0) t.section = 1;
    }
    track_append(t);
    ++count;
}

void TrackReadOp::gap_rule(bool clear) {
    if (track_last <= 0) return;
    TrackPoint& p = track_points[static_cast<size_t>(track_last)];
    int64_t dt = static_cast<int64_t>(p.time) -
                 track_points[static_cast<size_t>(track_last - 1)].time;
    if (dt > 300)
        p.pause = -1;
    else if (clear)
        p.pause = 0;
}

bool TrackReadOp::tick(size_t pos) {
    auto c = [this] {
        return count > 1 ? res_text(2410, res_count(count, 2535, 2536)) : std::string();
    };
    bool ok = tick_common(bytes.empty() ? 0 : static_cast<double>(pos) / static_cast<double>(bytes.size()),
                          !bytes.empty(), false, c, 2420);
    if (!ok) cancelled = true;
    return ok;
}

void TrackReadOp::title(const std::string& t) {
    std::string s = track_was_empty ? t : track_titel + " & " + t;
    if (trim_blanks(s).empty()) s = res_text(1330);
    track_titel = s;
}

void D_T_Lesen_click() {
    SavedChoice saved;
    sort_hold = 2;
    file_op_last = {};
    if (track_last < 0) track_set_point(0);
    TrackReadOp ctx;
    ctx.path = datei_wahl;
    ctx.track_was_empty = track_last < 0;
    bool failed = false;
    try {
        std::string bytes = read_whole(datei_wahl);
        ctx.bytes = bytes;
        const FileFormat* f = file_format_find(track_format);
        BusyCursor busy;
        if (!f || !f->track_read)
            msg_box(res_text(2480, datei_wahl), mb_critical);
        else
            f->track_read(ctx);
        if (!ctx.stopped_early && track_last >= 0) {
            track_fit();
            track_points[0].pause = -1;
        }
    } catch (const std::exception& e) {
        report_fault(e, "D_T_Lesen_click");
        failed = true;
    }
    read_choice_restore(saved, ctx);
    file_op_last.points = ctx.count;
    // The undo copy belongs to the track before this read: applied now it would put those
    // points in place of the file's.
    if (ctx.track_was_empty || ctx.count > 0) track_undo_drop();
    if (ctx.sections_fitted > 0)
        msg_box(res_text(5736, std::to_string(ctx.sections_fitted)), mb_exclamation);
    // Whatever happened: the store holds exactly the points read, the range is cleared.
    track_fit();
    track_read_ending_panel(!failed && !ctx.stopped_early);
    sort_hold = 0;
    track_set_point(get_punkt_index());
    read_issues_show(ctx);
}

// ---- Track writing ----

bool TrackWriteOp::tick(int32_t index) {
    int32_t span = last - first;
    auto c = [this, index] {
        return index > 1 ? res_text(2490, res_count(count, 2535, 2536)) : std::string();
    };
    bool ok = tick_common(span > 0 ? static_cast<double>(count) / span : 0, span > 0,
                          index == last, c, 2500);
    if (!ok) cancelled = true;
    return ok;
}

void D_T_Schreiben(const std::string& letters) {
    SavedChoice saved;
    sort_hold = 2;
    file_op_last = {};
    TrackWriteOp ctx;
    ctx.path = datei_wahl;
    ctx.letters = letters;
    ctx.first = 0;
    ctx.last = track_last;
    if (has(letters, "B")) {
        ctx.first = track_range_from;
        ctx.last = std::min(track_range_to, track_last);
    }
    if (ctx.first < 0) ctx.first = 0;
    try {
        BusyCursor busy;
        std::string existing;
        ctx.target_has_data = target_bytes(datei_wahl, existing);
        const FileFormat* f = file_format_find(track_format);
        if (!f || !f->track_write) {
            msg_box(res_text(2480, datei_wahl), mb_critical);
        } else {
            f->track_write(ctx);
            file_op_last.points = ctx.count;
            if (commit_all(ctx.cancelled, ctx.failed, {}, datei_wahl, existing,
                           ctx.append_to_target, ctx.out, "D_T_Schreiben",
                           res_text(2490, res_count(ctx.count, 2535, 2536)))) {
                file_op_last.written = true;
                op_code_set("OK");
                if (ctx.clears_modified) track_modified = 0;
            }
        }
    } catch (const std::exception& e) {
        report_fault(e, "D_T_Schreiben");
        op_result(res_text(2505));
    }
    saved.restore();  // however the write ended
    sort_hold = 0;
}

// ---- Datum ----

void datum_lesen(const std::string& text, const std::string& wgs84_name) {
    const MainBox d = MainBox::datum;
    if (!wgs84_name.empty() && text.find(wgs84_name) != std::string::npos) {
        main_box_set_index(d, datum_wgs84);
        return;
    }
    for (int i = 0; i < main_box_count(d); ++i) {
        std::string name = main_box_entry(d, i);
        if (!name.empty() && text.find(name) != std::string::npos) {
            main_box_set_index(d, i);
            return;
        }
    }
    if (main_box_index(d) == datum_wgs84) {
        msg_box(res_text(2990), mb_exclamation);
        return;
    }
    if (msg_box(res_text(3000, main_box_text(d)), mb_yes_no | mb_exclamation) == id_yes)
        main_box_set_index(d, datum_wgs84);
}

std::string datum_schreiben(const std::string& wgs84_name) {
    const MainBox d = MainBox::datum;
    if (main_box_index(d) != datum_wgs84 &&
        msg_box(res_text(3010, main_box_text(d)), mb_yes_no | mb_exclamation) == id_yes)
        main_box_set_index(d, datum_wgs84);
    if (!wgs84_name.empty() && main_box_index(d) == datum_wgs84) return wgs84_name;
    return main_box_text(d);
}

void file_op_reset() {
    datei_wahl.clear();
    wayp_datei.clear();
    wayp_format.clear();
    track_datei.clear();
    track_format.clear();
    file_op_last = {};
    track_titel.clear();
    track_file_label.clear();
    read_names() = NameSet{};
}
