// The record loop of the foreign text formats. A format's line rule turns one line into a record
// (or says that the line carries none); the loop does the rest, the same for every format:
//  - the lines (txt_lines: a UTF-8 byte order mark skipped, CR LF, LF and a lone CR end a line),
//    from the first line of records on;
//  - the end of the file cutting off the last line (a record that lacks a field it needs, on a
//    line without its line end): the line is skipped and named;
//  - the position: a record whose coordinate texts are no position in the current position
//    format and datum is skipped and named; the fields a stored record lost are named;
//  - the hand-over of waypoints and track points to the stores, and the counts;
//  - the route a waypoint reader assembles from route heads and points, and its hand-over
//    (a route point repeating a waypoint record read before joins what it was stored as);
//  - the progress tick after each line that is not passed over (a cancel ends the loop);
//  - the ending: the waypoint batch closed with its summary, or the track count shown.
// The read report (FileReadIssues) is shown by the frame when the operation ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_op.h"
#include "files/read_issues.h"
#include "files/txt_codec.h"
#include "waypoints/wayp_store.h"

// What a line does to the route a waypoint reader assembles.
enum class RouteStep : uint8_t {
    none,
    begin,         // a route head: the route before is handed over; this one is named and open
    begin_closed,  // a route head that takes no points (counted; the route before handed over)
    join,          // the point joins the route, open or not
    join_open,     // the point joins an open route only
    end,           // an open route is handed over and closed
    end_points,    // a route that has points is handed over and closed
};

struct ForeignRecord {
    enum class Kind : uint8_t {
        line,        // no record (a head, a datum or route line, a line of another kind): the tick
        pass,        // passed over without a tick (a blank or comment line)
        point,       // a waypoint or track point at the coordinate texts below
        stop,        // the file ends before this line (a blank line ends an OziExplorer file)
        stop_early,  // the read stops here with a message of its own (nothing more is done)
    };
    Kind kind = Kind::line;
    // The line holds every field its record needs. When it does not and it is the last line,
    // without its line end, the end of the file cut it off: it is skipped and named.
    bool complete = true;
    // A point: the coordinate texts (zone, easting or longitude, northing or latitude);
    // 'in_form' false when the file gives the position in a form the format does not read.
    std::string zone, east, north;
    bool in_form = true;
    // The line is not one of the format (another program's layout): skipped and named so.
    bool not_layout = false;
    FileFieldBits bad = 0;  // the fields a stored record is stored without
    WaypointInput wayp;     // waypoint readers: what is stored besides the position
    TrackIn track;          // track readers: the same
    RouteStep route = RouteStep::none;
    // The name of a route head, or of the point that joins (without it, the waypoint as stored).
    std::optional<std::string> route_text;
};

// A record of one kind without anything else.
ForeignRecord foreign_kind(ForeignRecord::Kind kind);
// A point at these coordinate texts.
ForeignRecord foreign_point(const std::string& lat, const std::string& lon, bool complete,
                            FileFieldBits bad = 0);
// A waypoint with a name, a comment and a time (no proximity, symbol 0, no altitude).
ForeignRecord foreign_wayp_point(const std::string& name, const std::string& comment,
                                 const std::string& lat, const std::string& lon, int32_t time,
                                 bool complete, FileFieldBits bad = 0);
// A line that only steps the route (a head's name, or the name of a point joining).
ForeignRecord foreign_route_line(RouteStep step, const std::string& text);

// A format's line rule: the record of one line (its text without the line end).
using ForeignLineRule = std::function<ForeignRecord(std::string_view line)>;

struct ForeignWaypLoop {
    size_t first = 0;  // the first line of records (0-based)
    // The hand-over notes renamed waypoints for the routes that follow (wayp_insert_noting).
    bool noting = false;
    // A route point line that names its waypoint by full name follows a waypoint of this read
    // that the insert stored under another full name (its name cut to the receiver's length,
    // or made unique); the points given with their waypoint stay as stored.
    bool names_follow = false;
    // A route still open when a cut file ends (its last line without line end) is left out and
    // named at its head; an open route is handed over before the batch ends.
    bool cut_route_dropped = false;
    // A route point given with its whole waypoint record (an OziExplorer W line, a Waypoint+
    // RP record, a PCX5 W line in a route) that repeats a record read before (the same name and
    // comment tag as in the file, the same position as read) joins the waypoint that record was
    // stored as, without a second insert: the insert would cut its name again to one that another
    // waypoint holds, or ask once more about a name it made unique. The list keeps what the records
    // were stored as (wayp_read_note), so an OziExplorer .rte read after its .wpt finds them too; a
    // join takes a waypoint only while it stands at the point's own place. A record kept out for a
    // waypoint elsewhere ("keep old") is no such waypoint: its route point is inserted and asked
    // about as any other.
    bool points_repeat = false;
};
// Reads the waypoints and routes of the lines of op's file (txt_lines of its bytes):
// wayp_list_busy is held while the lines are read, the batch ends with mode 2.
void foreign_read_wayp(WaypReadOp& op, const std::vector<TxtLine>& lines,
                       const ForeignWaypLoop& how, const ForeignLineRule& rule);

// After a track point is appended: nothing, the gap rule keeping a break the append gave
// (Fugawi), or the gap rule clearing it (Gardown, Garlink).
enum class ForeignGap : uint8_t { none, keep, clear };
// Reads the track points of the lines of op's file from line 'first' (0-based) on; 'stored'
// (when given) learns each record stored.
void foreign_read_track(TrackReadOp& op, const std::vector<TxtLine>& lines, size_t first,
                        ForeignGap gap, const ForeignLineRule& rule,
                        const std::function<void(const ForeignRecord&)>& stored = {});

// After a read that met no line of its format ('met' false): a file that holds text all the
// same (another program's file, or UTF-16 text, whose every second byte is a NUL) is told as
// not of the format (2430), as the readers that check a head line tell it.
void foreign_no_format_line(const std::vector<TxtLine>& lines, bool met);
