// The "Mapsource" branches (reading only): waypoints and routes, and track points. Positions are
// read in the grid's degree format on the file's datum; the list's position format and datum are
// put back afterwards.
#include <QLineEdit>
#include <algorithm>

#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/formats.h"
#include "files/mapsource_codec.h"
#include "files/txt_codec.h"
#include "frame/Form1.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
std::string line_at(const std::vector<TxtLine>& lines, size_t i) {
    return i < lines.size() ? std::string(lines[i].text) : std::string();
}

// Lines 1 and 2: the grid and the datum. -1 after a message (nothing is read).
int common_start(const std::vector<TxtLine>& lines) {
    int grid = mapsource_grid(line_at(lines, 0));
    if (grid < 0) {
        msg_box(res_text(grid == -1 ? 2430 : 2470), mb_critical);
        return -1;
    }
    std::string line2 = line_at(lines, 1);
    if (feld_next(line2, '\t') != "Datum") {
        msg_box(res_text(2430), mb_critical);
        return -1;
    }
    fmt_datum_read(grid, line2, "WGS 84");
    ::op()->anz->clear();
    return grid;
}

// The position of a record's position field (line i of the file, 0-based).
bool position_of(FileReadOp& op, const std::string& field, int grid, size_t i, Position& p) {
    std::string lat, lon;
    mapsource_position(field, grid, lat, lon);
    return op.position("", lon, lat, i + 1, p);
}

double zone_offset(double day) {
    return time_zone_offset(day, false);
}
}  // namespace

void mapsource_wayp_read_branch(WaypReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    int grid = common_start(lines);
    if (grid < 0) {
        op.stopped_early = true;
        return;
    }
    wayp_list_busy = -1;
    FileRoute route;
    for (size_t i = 2; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        const size_t fields = std::count(rest.begin(), rest.end(), '\t') + 1;
        std::string kind = feld_next(rest, '\t');
        if (kind == "Waypoint") {
            WaypointInput w;
            w.name = feld_next(rest, '\t');
            w.comment = trim_blanks(feld_next(rest, '\t'));
            feld_next(rest, '\t');
            Position p;
            // The record reaches its altitude, the sixth field.
            if (!op.cut_off(lines[i], i + 1, fields >= 6) &&
                position_of(op, feld_next(rest, '\t'), grid, i, p)) {
                ++op.wcount;
                w.lat = p.lat;
                w.lon = p.lon;
                FileFieldBits bad = 0;
                w.altitude = mapsource_alt(feld_next(rest, '\t'), bad);
                op.without(i + 1, bad);
                op.waypoint_noting(w);
            }
        } else if (kind == "Route") {
            ++op.rcount;
            route.hand_over(op);
            route.name(feld_next(rest, '\t'));
        } else if (kind == "Route Waypoint") {
            route.add(feld_next(rest, '\t'));
        }
        if (!op.tick(lines[i].end)) break;
    }
    op.finish(2);
    route.hand_over(op);
    wayp_list_busy = 0;
}

void mapsource_track_read_branch(TrackReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    int grid = common_start(lines);
    if (grid < 0) {
        op.stopped_early = true;
        return;
    }
    // Dates are read in the notation the file was written in, whatever the user's is; the
    // user's decides only where no date of the file shows its order.
    std::string order = mapsource_date_order(lines);
    if (order.empty()) order = fmt_locale_date_order();
    bool after_point = false;
    int32_t last_time = 0;
    for (size_t i = 2; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        const size_t fields = std::count(rest.begin(), rest.end(), '\t') + 1;
        if (feld_next(rest, '\t') != "Trackpoint") {
            after_point = false;
            continue;
        }
        Position p;
        // The record reaches its altitude, the fourth field.
        if (op.cut_off(lines[i], i + 1, fields >= 4) ||
            !position_of(op, feld_next(rest, '\t'), grid, i, p)) {
            if (!op.tick(lines[i].end)) break;
            continue;
        }
        TrackIn t;
        t.lat = p.lat;
        t.lon = p.lon;
        FileFieldBits bad = 0;
        const std::string date = feld_next(rest, '\t');
        t.time = mapsource_time(date, order, zone_offset);
        if (t.time == 0 && !trim_blanks(date).empty()) bad |= file_field_bit(FileField::time);
        t.alt = mapsource_alt(feld_next(rest, '\t'), bad);
        op.without(i + 1, bad);
        t.pause = !after_point;
        t.section = op.count > 0 && static_cast<int64_t>(t.time) - last_time >= 28800 ? 1 : 0;
        last_time = t.time;
        after_point = true;
        op.append(t);
        if (!op.tick(lines[i].end)) break;
    }
    op2()->set_anz(res_text(2410, res_count(op.count, 2535, 2536)));
}
