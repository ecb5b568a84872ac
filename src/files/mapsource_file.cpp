// The "Mapsource" branches (reading only): waypoints and routes, and track points. Positions are
// read in the grid's degree format on the file's datum; the list's position format and datum are
// put back afterwards.
#include <algorithm>

#include "app/services.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/formats.h"
#include "files/mapsource_codec.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
std::string line_at(const std::vector<TxtLine>& lines, size_t i) {
    return i < lines.size() ? std::string(lines[i].text) : std::string();
}

// Lines 1 and 2: the grid and the datum. -1 after a message (nothing is read, the read stopped).
template <class Op>
int common_start(Op& op, const std::vector<TxtLine>& lines) {
    int grid = mapsource_grid(line_at(lines, 0));
    std::string line2 = line_at(lines, 1);
    if (grid >= 0 && feld_next(line2, '\t') != "Datum") grid = -1;
    if (grid < 0) {
        msg_box(res_text(grid == -2 ? 2470 : 2430), mb_critical);
        op.stopped_early = true;
        return -1;
    }
    fmt_datum_read(grid, line2, "WGS 84");
    op_progress_text("");
    return grid;
}

// The record of a point whose position field is 'field' (in the grid's format).
ForeignRecord point_of(const std::string& field, int grid, bool complete) {
    std::string lat, lon;
    mapsource_position(field, grid, lat, lon);
    return foreign_point(lat, lon, complete);
}

double zone_offset(double day) {
    return time_zone_offset(day, false);
}
}  // namespace

void mapsource_wayp_read_branch(WaypReadOp& op) {
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    const int grid = common_start(op, lines);
    if (grid < 0) return;
    foreign_read_wayp(op, lines, {.first = 2, .noting = true}, [grid](std::string_view l) {
        std::string rest(l);
        const size_t fields = uidx(std::count(rest.begin(), rest.end(), '\t') + 1);
        const std::string kind = feld_next(rest, '\t');
        if (kind == "Route") return foreign_route_line(RouteStep::begin, feld_next(rest, '\t'));
        if (kind == "Route Waypoint")
            return foreign_route_line(RouteStep::join, feld_next(rest, '\t'));
        if (kind != "Waypoint") return foreign_kind(ForeignRecord::Kind::line);
        const std::string name = feld_next(rest, '\t');
        const std::string comment = trim_blanks(feld_next(rest, '\t'));
        feld_next(rest, '\t');
        // The record reaches its altitude, the sixth field.
        ForeignRecord rec = point_of(feld_next(rest, '\t'), grid, fields >= 6);
        rec.wayp.name = name;
        rec.wayp.comment = comment;
        rec.wayp.altitude = mapsource_alt(feld_next(rest, '\t'), rec.bad);
        return rec;
    });
}

void mapsource_track_read_branch(TrackReadOp& op) {
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    const int grid = common_start(op, lines);
    if (grid < 0) return;
    // Dates are read in the notation the file was written in, whatever the user's is; the
    // user's decides only where no date of the file shows its order.
    std::string order = mapsource_date_order(lines);
    if (order.empty()) order = fmt_locale_date_order();
    // A point right after another point stored goes on its segment; one 8 hours or more after
    // the point before begins a new section.
    bool after_point = false;
    int32_t last_time = 0;
    auto rule = [&](std::string_view l) {
        std::string rest(l);
        const size_t fields = uidx(std::count(rest.begin(), rest.end(), '\t') + 1);
        if (feld_next(rest, '\t') != "Trackpoint") {
            after_point = false;
            return foreign_kind(ForeignRecord::Kind::pass);
        }
        // The record reaches its altitude, the fourth field.
        ForeignRecord rec = point_of(feld_next(rest, '\t'), grid, fields >= 4);
        TrackIn& t = rec.track;
        const std::string date = feld_next(rest, '\t');
        t.time = mapsource_time(date, order, zone_offset);
        if (t.time == 0 && !trim_blanks(date).empty()) rec.bad |= file_field_bit(FileField::time);
        t.alt = mapsource_alt(feld_next(rest, '\t'), rec.bad);
        t.pause = !after_point;
        t.section = op.count > 0 && static_cast<int64_t>(t.time) - last_time >= 28800 ? 1 : 0;
        return rec;
    };
    foreign_read_track(op, lines, 2, ForeignGap::none, rule, [&](const ForeignRecord& r) {
        last_time = r.track.time;
        after_point = true;
    });
}
