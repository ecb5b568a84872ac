// Fugawi text ("Fugawi", *.txt): comma-separated lines without a head, one file of waypoints or
// one of track points, no routes, no datum named (the user confirms one). Lines starting "#" are
// comments.
//   waypoint: name,comment,latitude,longitude,date          «HOME,My
//   house,48.12345,008.12345,20020615» point:    latitude,longitude,-10000000,date,time
//   «48.12345,-008.12345,-10000000,20020615,143000»
// Latitudes have two integer digits, longitudes three, five decimals each, "-" for south and
// west. The date and time forms depend on the version asked for at each export: above 2
// "yyyymmdd" and "hhmmss", else the locale's short date and "hh:mm:ss".
//
// The line functions are pure; the branches run them inside the file operations.
#pragma once
#include <cstdint>
#include <string>

#include "files/foreign_text.h"
#include "files/read_issues.h"

class WaypReadOp;
class WaypWriteOp;
class TrackReadOp;
class TrackWriteOp;

// A record's time comes from its date field and the field after it, in the forms of the layout:
// "yymmdd" and "yyyymmdd" (a track's time "hhmmss" in the next field), "dd.mm.yy" with the time
// of day in the next field, anything else as a whole date text; 0 when it is no date.
struct FugawiRecord {
    std::string name, comment, lat, lon;
    int32_t time = 0;
    FileFieldBits bad = 0;  // a date field that is no date
    bool complete = true;   // the line holds every field up to the date
    // The line has no more fields than this layout (a waypoint line: up to its date and a time
    // of day after it; a point line: up to its time), and its coordinates are signed decimal
    // degrees, the only number form of this layout.
    bool in_layout = true, in_form = true;
};
// The fields of a waypoint line and of a track point line.
FugawiRecord fugawi_wayp_fields(std::string line);
FugawiRecord fugawi_point_fields(std::string line);

// The version of an answer: its leading number rounded to a whole number, 0 for none.
int fugawi_version(const std::string& answer);
// The name field of a waypoint line: trimmed, "," written as "-", a blank in front of a "#"
// that would make the line a comment line.
std::string fugawi_name_field(const std::string& name);
// The comment field: trimmed, "," written as "-"; an "@" that the trim brings to its front
// begins no name tag, and goes as "-".
std::string fugawi_comment_field(const std::string& comment);
// The lines as written (without CR LF), from the position texts of format 0.
std::string fugawi_wayp_line(const std::string& name, const std::string& comment,
                             const PosTexts& pos, int32_t time, int version);
std::string fugawi_point_line(const PosTexts& pos, int32_t time, int version);

void fugawi_wayp_read_branch(WaypReadOp& op);
void fugawi_wayp_write_branch(WaypWriteOp& op);
void fugawi_track_read_branch(TrackReadOp& op);
void fugawi_track_write_branch(TrackWriteOp& op);
