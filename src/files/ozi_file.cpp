// The "OziExplorer" branches of the four file operations. Waypoints and routes go to a .wpt and a
// .rte file beside each other (the frame writes both, or neither); the track
// goes to a .plt file. Readers fix the datum from line 2 and put the list's position format and
// datum back at the end.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/foreign_read.h"
#include "files/formats.h"
#include "files/ozi_codec.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
const char* const kBusy = "OziExplorer file";

std::string line_at(const std::vector<TxtLine>& lines, size_t i) {
    return i < lines.size() ? std::string(lines[i].text) : std::string();
}

// The target with the extension of one file kind: the chooser leaves ".wpt" or ".rte".
std::string with_ext(const std::string& path, const char* ext) {
    std::string e = datei_ext(path);
    return (e.size() == 4 ? path.substr(0, path.size() - 4) : path) + ext;
}

OziOut out_of(int32_t k, FileNames& names) {
    const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
    OziOut o;
    o.number = k + 1;
    o.name = names.name(k);
    o.comment = w.comment;
    o.pos = deg_fields(w.lat, w.lon);
    o.time = w.time;
    o.symbol = w.symbol;
    o.alt = w.altitude;
    return o;
}

// Line 1 must open a file of the kind ('is_head'); line 2 names the datum. False (text 2430
// shown, the read stopped) when it does not.
template <class Op>
bool head_read(Op& op, const std::vector<TxtLine>& lines, bool (*is_head)(const std::string&),
               int posform) {
    if (!is_head(line_at(lines, 0))) {
        msg_box(res_text(2430), mb_critical);
        op.stopped_early = true;
        return false;
    }
    fmt_datum_read(posform, line_at(lines, 1), "WGS 84");
    return true;
}
}  // namespace

void ozi_wayp_read_branch(WaypReadOp& op) {
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!head_read(op, lines, ozi_is_wayp_head, 0)) return;
    foreign_read_wayp(op, lines, {.first = 4, .points_repeat = true}, [](std::string_view l) {
        std::string rest(l);
        if (trim_blanks(rest).empty()) return foreign_kind(ForeignRecord::Kind::stop);
        // A waypoint line holds 15 fields, a route's W line 16, an R line 3.
        const size_t fields = uidx(std::count(rest.begin(), rest.end(), ',') + 1);
        const std::string kind = feld_next(rest, ',');
        const bool complete = fields >= (kind == "W" ? 16u : kind == "R" ? 3u : 15u);
        if (kind == "R") {
            feld_next(rest, ',');
            ForeignRecord rec = foreign_route_line(RouteStep::begin, feld_next(rest, ','));
            rec.complete = complete;
            return rec;
        }
        if (kind == "W")
            for (int k = 0; k < 3; ++k) feld_next(rest, ',');
        // A line whose position does not read (a "," in a name shifts every field after it)
        // is left out; an open route goes on with its next point. A waypoint line closes it.
        const OziWaypoint f = ozi_waypoint_fields(rest);
        ForeignRecord rec =
            foreign_wayp_point(f.name, f.comment, f.lat, f.lon, f.time, complete, f.bad);
        rec.wayp.symbol = f.symbol;
        rec.wayp.altitude = f.alt;
        rec.route = kind == "W" ? RouteStep::join : RouteStep::end;
        return rec;
    });
}

void ozi_wayp_write_branch(WaypWriteOp& op) {
    std::string datum = fmt_datum_write(0, "WGS 84");
    op_progress_text(kBusy);
    do_events();
    bool wayp = op.letters.find('W') != std::string::npos;
    bool rte = op.letters.find('R') != std::string::npos;
    // The summary counts each waypoint once, whether it went to the .wpt file, to a route
    // point of the .rte file, or to both.
    std::unordered_set<int32_t> written;
    // The .wpt and the .rte beside it are read together: their names are unique across both.
    // A waypoint of the .wpt comes back with its comment trimmed (a "," written as "Ñ", which
    // reads back as ","); one that only a route's point line carries, with its comment up to its
    // first ",". The reader gives every comment back trimmed.
    std::unordered_set<int32_t> in_wpt;
    if (wayp)
        for (const WaypChosen& c : op.waypoints)
            if (c.by_listing) in_wpt.insert(c.index);
    auto comment_back = [&in_wpt](int32_t k) {
        const std::string& c = waypoints[static_cast<size_t>(k)].comment;
        return ozi_comment_read(in_wpt.count(k) != 0 ? ozi_comment_text(c)
                                                     : ozi_route_comment_text(c));
    };
    FileNames names({
        .written = ozi_name_text,
        .back =
            [&comment_back](int32_t k, const std::string& field) {
                return NameBack{field, comment_back(k)};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{w.name, comment_trimmed(w.comment)};
            },
        .route_written = ozi_name_text,
    });
    names.plan(op.waypoints);
    if (wayp) {
        std::string out = ozi_head(ozi_head_wpt, datum);
        for (size_t i = 0; i < op.waypoints.size(); ++i) {
            const WaypChosen& c = op.waypoints[i];
            if (!c.by_listing) continue;  // the waypoints of chosen routes go to the .rte only
            out += ozi_waypoint_line(out_of(c.index, names));
            if (written.insert(c.index).second) ++op.wcount;
            if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
        }
        datei_wahl = with_ext(op.path, ".wpt");
        if (!rte) {
            op.out = std::move(out);
            names.tell(datei_wahl);
            return;
        }
        op.side_files.push_back({datei_wahl, std::move(out)});
    }
    if (!rte) return;
    std::unordered_map<std::string, int32_t> by_name;
    for (int32_t k = 0; k <= wayp_last; ++k) by_name.emplace(wayp_full_name(k), k);
    std::string out = ozi_head(ozi_head_rte, datum);
    for (int32_t r : op.routes) {
        const RouteRecord& rt = routes[static_cast<size_t>(r)];
        out += ozi_route_line(op.rcount, names.route(r));
        int32_t point = 0;
        for (const std::string& e : dlist_split(rt.points)) {
            auto it = by_name.find(e);
            if (it == by_name.end()) continue;
            out += ozi_route_point_line(op.rcount, ++point, out_of(it->second, names));
            if (written.insert(it->second).second) ++op.wcount;
        }
        if (point == 0) names.route_not_kept(r);
        ++op.rcount;
    }
    datei_wahl = with_ext(op.path, ".rte");
    op.out = std::move(out);
    names.tell(datei_wahl);
}

void ozi_track_read_branch(TrackReadOp& op) {
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!head_read(op, lines, ozi_is_track_head, 1)) return;
    op.title(trim_blanks(feld_nr(line_at(lines, 4), ',', 4)));
    const bool metres = ozi_metres(line_at(lines, 2));
    // A text line gives its text to the next point stored, which begins a section.
    std::optional<std::string> pending;
    auto rule = [&pending, metres](std::string_view l) {
        const std::string line(l);
        if (trim_blanks(line).empty()) return foreign_kind(ForeignRecord::Kind::stop);
        const OziTrackLine f = ozi_track_fields(line, metres);
        // A point line holds 5 fields, a text line 4.
        const size_t fields = uidx(std::count(line.begin(), line.end(), ',') + 1);
        const bool complete = fields >= (f.text_line ? 4u : 5u);
        if (f.text_line) {
            pending = f.text;
            ForeignRecord rec = foreign_kind(ForeignRecord::Kind::pass);
            rec.complete = complete;
            return rec;
        }
        ForeignRecord rec = foreign_point(f.lat, f.lon, complete, f.bad);
        rec.track.pause = f.pause;
        rec.track.alt = f.alt;
        rec.track.time = f.time;
        rec.track.section = pending ? 1 : 0;
        rec.track.text = pending.value_or(std::string());
        return rec;
    };
    foreign_read_track(op, lines, 6, ForeignGap::none, rule,
                       [&pending](const ForeignRecord&) { pending.reset(); });
}

void ozi_track_write_branch(TrackWriteOp& op) {
    std::string datum = fmt_datum_write(0, "WGS 84");
    std::string& out = op.out;
    out = ozi_track_head(datum, track_titel, op.last - op.first + 1);
    op_progress_text(kBusy);
    do_events();
    out.reserve(out.size() + static_cast<size_t>(op.last - op.first + 1) * 48);
    for (int32_t k = op.first; k <= op.last; ++k) {
        const TrackPoint& t = track_points[static_cast<size_t>(k)];
        out += ozi_track_line(deg_fields(t.lat, t.lon), t.pause != 0, t.alt, t.time);
        ++op.count;
        if (!op.tick(k)) return;
    }
}
