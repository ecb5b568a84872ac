#include "files/foreign_read.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/services.h"
#include "files/fmt_text.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "waypoints/wayp_list.h"

ForeignRecord foreign_kind(ForeignRecord::Kind kind) {
    ForeignRecord r;
    r.kind = kind;
    return r;
}

ForeignRecord foreign_point(const std::string& lat, const std::string& lon, bool complete,
                            FileFieldBits bad) {
    ForeignRecord r;
    r.kind = ForeignRecord::Kind::point;
    r.north = lat;
    r.east = lon;
    r.complete = complete;
    r.bad = bad;
    return r;
}

ForeignRecord foreign_wayp_point(const std::string& name, const std::string& comment,
                                 const std::string& lat, const std::string& lon, int32_t time,
                                 bool complete, FileFieldBits bad) {
    ForeignRecord r = foreign_point(lat, lon, complete, bad);
    r.wayp.name = name;
    r.wayp.comment = comment;
    r.wayp.time = time;
    return r;
}

ForeignRecord foreign_route_line(RouteStep step, const std::string& text) {
    ForeignRecord r;
    r.route = step;
    r.route_text = text;
    return r;
}

namespace {
// The position of a point record; false (the line skipped and named) when it has none.
bool record_position(FileReadOp& op, const ForeignRecord& r, size_t line, Position& p) {
    if (r.not_layout) {
        op.issues.skipped(line, FileField::layout);
        return false;
    }
    if (!r.in_form) {
        op.issues.skipped(line, FileField::position);
        return false;
    }
    return op.position(r.zone, r.east, r.north, line, p);
}

// The route a waypoint reader assembles, and whether it is open (takes the points that join
// an open route only).
class RouteBuild {
  public:
    // A point whose waypoint the insert left out: it leaves the route the point joins, which
    // names it when handed over.
    void step_left_out(RouteStep s, const std::string& text) {
        if (s == RouteStep::join || (s == RouteStep::join_open && open_)) route_.left_out(text);
    }
    void step(WaypReadOp& op, RouteStep s, const std::string& text, size_t line) {
        switch (s) {
            case RouteStep::none:
                break;
            case RouteStep::begin:
            case RouteStep::begin_closed:
                hand_over(op);
                route_.name(text);
                open_ = s == RouteStep::begin;
                head_ = line;
                empty_head_ = open_ ? line : 0;
                break;
            case RouteStep::join:
                route_.add(text);
                break;
            case RouteStep::join_open:
                if (open_) route_.add(text);
                break;
            case RouteStep::end:
                if (open_) close(op);
                break;
            case RouteStep::end_points:
                if (route_.has_points()) close(op);
                break;
        }
    }
    // The route table keeps no route without points from these formats: a route the file
    // holds without any is named in the read's report at its head line.
    void hand_over(WaypReadOp& op) {
        if (empty_head_ != 0 && !route_.has_points())
            op.issues.skipped(empty_head_, FileField::route_empty);
        empty_head_ = 0;
        route_.hand_over(op);
    }
    bool open() const { return open_; }
    size_t head() const { return head_; }
    void drop() {
        route_ = FileRoute();
        open_ = false;
        empty_head_ = 0;
    }

  private:
    void close(WaypReadOp& op) {
        hand_over(op);
        route_.reset_name();
        open_ = false;
    }
    FileRoute route_;
    bool open_ = false;
    size_t head_ = 0;        // the line of the route head (1-based)
    size_t empty_head_ = 0;  // the head of the route being assembled, until it is handed over
};
// The loop over the lines from 'first' on: the record of each line, the cut-off check, the
// record taken (take(record, line number)) and the tick. False when the rule stopped the read
// early (nothing more is to be done).
template <class Op, class Take>
bool record_loop(Op& op, const std::vector<TxtLine>& lines, size_t first,
                 const ForeignLineRule& rule, Take&& take) {
    for (size_t i = first; i < lines.size(); ++i) {
        ForeignRecord r = rule(lines[i].text);
        if (r.kind == ForeignRecord::Kind::stop) {
            // The format ends its file here: the lines that hold something after it are named
            // as not read.
            for (size_t k = i + 1; k < lines.size(); ++k)
                if (!trim_blanks(lines[k].text).empty())
                    op.issues.skipped(k + 1, FileField::unread);
            break;
        }
        if (r.kind == ForeignRecord::Kind::stop_early) {
            op.stopped_early = true;
            return false;
        }
        if (!op.cut_off(lines[i], i + 1, r.complete)) {
            if (r.kind == ForeignRecord::Kind::pass) continue;
            take(r, i + 1);
        }
        if (!op.tick(lines[i].end)) break;
    }
    return true;
}

}  // namespace

void foreign_read_wayp(WaypReadOp& op, const std::vector<TxtLine>& lines,
                       const ForeignWaypLoop& how, const ForeignLineRule& rule) {
    BusyFlag busy(wayp_list_busy);
    RouteBuild route;
    // Full name in the file -> the full name it was stored as; none where it was left out.
    std::unordered_map<std::string, std::optional<std::string>> stored_as;
    // A join looks its waypoint up by name, also before the first insert of the read builds the
    // store's lookup index; the batch end drops it.
    if (how.points_repeat && wayp_last >= 0) wayp_index_build();
    const bool whole = record_loop(op, lines, how.first, rule, [&](ForeignRecord& r, size_t line) {
        Position p;
        if (r.kind != ForeignRecord::Kind::point) {
            std::string text = r.route_text.value_or(std::string());
            // A point line names its waypoint as the file has it; a route head names the route.
            const bool point = r.route == RouteStep::join || r.route == RouteStep::join_open;
            if (const auto it = stored_as.find(text); point && it != stored_as.end()) {
                if (!it->second) {
                    route.step_left_out(r.route, text);
                    return;
                }
                text = *it->second;
            }
            route.step(op, r.route, text, line);
        } else if (record_position(op, r, line, p)) {
            const std::string in_file =
                wayp_name_listed(wayp_full_name(trim_blanks(r.wayp.name), r.wayp.comment));
            const bool point_of_route =
                r.route == RouteStep::join || (r.route == RouteStep::join_open && route.open());
            if (how.points_repeat && point_of_route && !r.route_text)
                if (const auto joined = wayp_read_joined(in_file, p.lat, p.lon)) {
                    route.step(op, r.route, *joined, line);
                    return;
                }
            op.without(line, r.bad);
            r.wayp.lat = p.lat;
            r.wayp.lon = p.lon;
            if (how.noting)
                op.waypoint_noting(r.wayp);
            else
                op.waypoint(r.wayp);
            const std::optional<std::string> held = wayp_held(r.wayp);
            if (!held) {
                // To be kept beside another waypoint of its name, it found no free name: the line
                // is left out and named, and a route it is a point of goes on without it (and
                // names it), as do the route lines that name it.
                op.issues.skipped(line, FileField::name_free);
                if (how.names_follow) stored_as[in_file] = std::nullopt;
                if (r.route == RouteStep::join || r.route == RouteStep::join_open)
                    route.step_left_out(r.route, in_file);
                else
                    route.step(op, r.route, std::string(), line);
                return;
            }
            // The read counts the waypoints it kept, each once: a point that joined one read
            // before did not come this far.
            ++op.wcount;
            if (how.points_repeat) wayp_read_note(in_file, p.lat, p.lon, r.wayp);
            // A point given with its waypoint is that waypoint as the insert left it (under
            // its own full name, a comment tag included, or the name it was stored under).
            const std::string& stored = *held;
            if (how.names_follow && (stored != in_file || stored_as.count(in_file) != 0))
                stored_as[in_file] = stored;
            route.step(op, r.route, r.route_text ? *r.route_text : stored, line);
        }
    });
    if (!whole) return;
    // A route the end of the file cut off (its last line lost its end) may have lost points
    // too: it is left out, and its head line named.
    if (how.cut_route_dropped && route.open() && !lines.back().ended) {
        op.issues.skipped(route.head(), FileField::cut);
        route.drop();
    }
    // The last route goes before the batch ends, so that the read's count holds it.
    route.hand_over(op);
    op.finish(2);
}

void foreign_read_track(TrackReadOp& op, const std::vector<TxtLine>& lines, size_t first,
                        ForeignGap gap, const ForeignLineRule& rule,
                        const std::function<void(const ForeignRecord&)>& stored) {
    const bool whole = record_loop(op, lines, first, rule, [&](ForeignRecord& r, size_t line) {
        Position p;
        if (r.kind != ForeignRecord::Kind::point || !record_position(op, r, line, p)) return;
        op.without(line, r.bad);
        r.track.lat = p.lat;
        r.track.lon = p.lon;
        op.append(r.track);
        if (gap != ForeignGap::none) op.gap_rule(gap == ForeignGap::clear);
        if (stored) stored(r);
    });
    if (whole) op_result(res_text(2410, res_count(op.count, 2535, 2536)));
}

void foreign_no_format_line(const std::vector<TxtLine>& lines, bool met) {
    if (met) return;
    for (const TxtLine& l : lines)
        if (!trim_blanks(l.text).empty()) {
            msg_box(res_text(2430), mb_critical);
            return;
        }
}
