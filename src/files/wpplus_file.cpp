// The "Waypoint+" branches of the four file operations: one file holds waypoints and routes, or a
// track; both start with the datum line.
#include <unordered_map>

#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/formats.h"
#include "files/txt_codec.h"
#include "files/wpplus_codec.h"
#include "frame/lang.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
const char* const kBusy = "Waypoint+ TXT file";

// Line 1 must be a datum line; its second field names the datum. False (text 2430 shown) when
// it is not.
bool datum_head(const std::vector<TxtLine>& lines, int posform) {
    std::string line = lines.empty() ? std::string() : std::string(lines[0].text);
    if (feld_next(line, ',') != "Datum") {
        msg_box(res_text(2430), mb_critical);
        return false;
    }
    fmt_datum_read(posform, feld_next(line, ','), "WGS84");
    return true;
}

// The record of a "WP", "RP" or "TP" line: left out (and named) when its position is not in
// decimal degrees (its second field is not "D") or does not read.
ForeignRecord point_of(const WpplusRecord& r) {
    ForeignRecord rec =
        foreign_wayp_point(r.name, r.comment, r.lat, r.lon, r.time, r.complete, r.lost);
    rec.in_form = !r.bad;
    return rec;
}
}  // namespace

void wpplus_wayp_read_branch(WaypReadOp& op) {
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!datum_head(lines, 0)) {
        op.stopped_early = true;
        return;
    }
    foreign_read_wayp(op, lines, {.first = 1, .points_repeat = true}, [](std::string_view l) {
        WpplusRecord r = wpplus_fields(std::string(l));
        if (r.kind == "RN") {
            feld_next(r.rest, ',');
            return foreign_route_line(RouteStep::begin, r.rest);
        }
        if (r.kind != "WP" && r.kind != "RP") return foreign_kind(ForeignRecord::Kind::line);
        // A route point left out leaves the route open for its next point; a waypoint closes it.
        ForeignRecord rec = point_of(r);
        rec.route = r.kind == "RP" ? RouteStep::join : RouteStep::end;
        return rec;
    });
}

void wpplus_wayp_write_branch(WaypWriteOp& op) {
    std::string datum = fmt_datum_write(0, "WGS84");
    std::string& out = op.out;
    out = wpplus_datum_line(datum);
    op_progress_text(kBusy);
    do_events();
    // The reader gives the comment back trimmed, as the record holds it.
    FileNames names({
        .written = [](const std::string& n) { return field_fit(n, ','); },
        .back =
            [](int32_t k, const std::string& field) {
                return NameBack{
                    field,
                    trim_blanks(wpplus_comment_text(waypoints[static_cast<size_t>(k)].comment))};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{w.name, comment_trimmed(w.comment)};
            },
        .route_written = wpplus_route_name_text,
    });
    names.plan(op.waypoints);
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        if (!c.by_listing) continue;  // with "R" alone the route records carry the points
        const WaypointRecord& w = waypoints[static_cast<size_t>(c.index)];
        out += wpplus_waypoint_line("WP", names.name(c.index), deg_fields(w.lat, w.lon), w.time,
                                    w.comment);
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
    }
    if (op.letters.find('R') == std::string::npos) {
        names.tell(op.path);
        return;
    }
    std::unordered_map<std::string, int32_t> by_name;
    for (int32_t k = 0; k <= wayp_last; ++k) by_name.emplace(wayp_full_name(k), k);
    for (int32_t r : op.routes) {
        const RouteRecord& rt = routes[static_cast<size_t>(r)];
        ++op.rcount;
        out += wpplus_route_line(r, names.route(r));
        int32_t points = 0;
        for (const std::string& e : dlist_split(rt.points)) {
            auto it = by_name.find(e);
            if (it == by_name.end()) continue;
            const WaypointRecord& w = waypoints[static_cast<size_t>(it->second)];
            out += wpplus_waypoint_line("RP", names.name(it->second), deg_fields(w.lat, w.lon),
                                        w.time, w.comment);
            ++op.wcount;
            ++points;
        }
        if (points == 0) names.route_not_kept(r);
    }
    names.tell(op.path);
}

void wpplus_track_read_branch(TrackReadOp& op) {
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!datum_head(lines, 1)) {
        op.stopped_early = true;
        return;
    }
    foreign_read_track(op, lines, 1, ForeignGap::none, [](std::string_view l) {
        const WpplusRecord r = wpplus_fields(std::string(l));
        if (r.kind != "TP") return foreign_kind(ForeignRecord::Kind::pass);
        ForeignRecord rec = point_of(r);
        rec.track.time = r.time;
        rec.track.pause = r.pause;
        return rec;
    });
}

void wpplus_track_write_branch(TrackWriteOp& op) {
    std::string& out = op.out;
    out = wpplus_datum_line(fmt_datum_write(0, "WGS84"));
    op_progress_text(kBusy);
    do_events();
    out.reserve(out.size() + static_cast<size_t>(op.last - op.first + 1) * 48);
    for (int32_t k = op.first; k <= op.last; ++k) {
        const TrackPoint& t = track_points[static_cast<size_t>(k)];
        out += wpplus_track_line(deg_fields(t.lat, t.lon), t.time, t.pause != 0);
        ++op.count;
        if (!op.tick(k)) return;
    }
}
