// The "Waypoint+" branches of the four file operations: one file holds waypoints and routes, or a
// track; both start with the datum line.
#include <QLineEdit>
#include <unordered_map>

#include "files/file_op.h"
#include "files/formats.h"
#include "files/wpplus_codec.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
const QString kBusy = QStringLiteral("Waypoint+ TXT file");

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

// The position of a record of line i (0-based); false when it has none in decimal degrees
// (its second field is not "D") or none that reads, or when the end of the file cut it off.
bool position_of(FileReadOp& op, const WpplusRecord& r, const std::vector<TxtLine>& lines, size_t i,
                 Position& p) {
    if (op.cut_off(lines[i], i + 1, r.complete)) return false;
    if (r.bad) {
        op.issues.skipped(i + 1, FileField::position);
        return false;
    }
    if (!op.position("", r.lon, r.lat, i + 1, p)) return false;
    op.without(i + 1, r.lost);
    return true;
}
}  // namespace

void wpplus_wayp_read_branch(WaypReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!datum_head(lines, 0)) {
        op.stopped_early = true;
        return;
    }
    wayp_list_busy = -1;
    FileRoute route;
    for (size_t i = 1; i < lines.size(); ++i) {
        WpplusRecord r = wpplus_fields(std::string(lines[i].text));
        if (r.kind == "WP" || r.kind == "RP") {
            // A record whose position is not in decimal degrees or does not read is left
            // out; the route goes on with its next point.
            Position p;
            if (!position_of(op, r, lines, i, p)) {
                if (!op.tick(lines[i].end)) break;
                continue;
            }
            ++op.wcount;
            WaypointInput w;
            w.name = r.name;
            w.comment = r.comment;
            w.lat = p.lat;
            w.lon = p.lon;
            w.time = r.time;
            op.waypoint(w);
            if (r.kind == "RP") {
                route.add(r.name);
            } else if (route.named()) {
                route.hand_over(op);
                route.reset_name();
            }
        } else if (r.kind == "RN") {
            ++op.rcount;
            route.hand_over(op);
            feld_next(r.rest, ',');
            route.name(r.rest);
        }
        if (!op.tick(lines[i].end)) break;
    }
    op.finish(2);
    route.hand_over(op);
    wayp_list_busy = 0;
}

void wpplus_wayp_write_branch(WaypWriteOp& op) {
    std::string datum = fmt_datum_write(0, "WGS84");
    std::string& out = op.out;
    out = wpplus_datum_line(datum);
    ::op()->anz->setText(kBusy);
    do_events();
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        if (!c.by_listing) continue;  // with "R" alone the route records carry the points
        const WaypointRecord& w = waypoints[static_cast<size_t>(c.index)];
        out += wpplus_waypoint_line("WP", w.name, deg_fields(w.lat, w.lon), w.time, w.comment);
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
    }
    if (op.letters.find('R') == std::string::npos) return;
    std::unordered_map<std::string, int32_t> by_name;
    for (int32_t k = 0; k <= wayp_last; ++k) by_name.emplace(wayp_full_name(k), k);
    for (int32_t r : op.routes) {
        const RouteRecord& rt = routes[static_cast<size_t>(r)];
        ++op.rcount;
        out += wpplus_route_line(r, route_name16(rt.name));
        std::string rest = rt.points;
        while (!rest.empty()) {
            auto it = by_name.find(feld_next(rest, '$'));
            if (it == by_name.end()) continue;
            const WaypointRecord& w = waypoints[static_cast<size_t>(it->second)];
            out += wpplus_waypoint_line("RP", w.name, deg_fields(w.lat, w.lon), w.time, w.comment);
            ++op.wcount;
        }
    }
}

void wpplus_track_read_branch(TrackReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!datum_head(lines, 1)) {
        op.stopped_early = true;
        return;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        WpplusRecord r = wpplus_fields(std::string(lines[i].text));
        if (r.kind != "TP") continue;
        Position p;
        if (!position_of(op, r, lines, i, p)) {
            if (!op.tick(lines[i].end)) break;
            continue;
        }
        TrackIn t;
        t.lat = p.lat;
        t.lon = p.lon;
        t.time = r.time;
        t.pause = r.pause;
        op.append(t);
        if (!op.tick(lines[i].end)) break;
    }
    op2()->set_anz(res_text(2410, res_count(op.count, 2535, 2536)));
}

void wpplus_track_write_branch(TrackWriteOp& op) {
    std::string& out = op.out;
    out = wpplus_datum_line(fmt_datum_write(0, "WGS84"));
    ::op()->anz->setText(kBusy);
    do_events();
    out.reserve(out.size() + static_cast<size_t>(op.last - op.first + 1) * 48);
    for (int32_t k = op.first; k <= op.last; ++k) {
        const TrackPoint& t = track_points[static_cast<size_t>(k)];
        out += wpplus_track_line(deg_fields(t.lat, t.lon), t.time, t.pause != 0);
        ++op.count;
        if (!op.tick(k)) return;
    }
}
