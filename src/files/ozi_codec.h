// OziExplorer files: the waypoint file (.wpt), the route file (.rte) and the track file (.plt),
// comma-separated text in the Windows code page with CR LF. Positions are decimal degrees on
// the datum of line 2; altitudes are feet (-777 = none); dates are day numbers (days since
// 1899-12-30, the time of day as fraction).
//
// Pure line rules: a line's fields in, the values a reader takes out; a record's values in, the
// line a writer puts out. Coordinates stay texts here; the branches in ozi_file.cpp turn them
// into positions on the file's datum.
#pragma once
#include <cstdint>
#include <string>

#include "files/fmt_text.h"
#include "files/read_issues.h"

// Head lines 1, 3 and 4 of each kind (line 2 names the datum).
extern const char* const ozi_head_wpt;
extern const char* const ozi_head_rte;
extern const char* const ozi_head_plt;
// Whether line 1 opens a file the waypoint reader takes (waypoint or route file) / a track file.
bool ozi_is_wayp_head(const std::string& line);
bool ozi_is_track_head(const std::string& line);

// What a waypoint line or a route's W line gives. 'rest' begins at the name field (the first
// field of a waypoint line, or the first four of a W line, already cut).
struct OziWaypoint {
    std::string name, lat, lon, comment;
    int32_t time = 0;    // the date only (00:00), 0 when none or out of range
    int16_t symbol = 0;  // slot + 256 x display mode
    int16_t alt = -32768;
    FileFieldBits bad = 0;  // fields beyond their range, left at none
};
OziWaypoint ozi_waypoint_fields(std::string rest);

// What a track file's point line gives; a text line (field 3 "3") only carries 'text'.
struct OziTrackLine {
    bool text_line = false;
    std::string text;
    std::string lat, lon;
    bool pause = false;
    int16_t alt = -32768;
    int32_t time = 0;
    FileFieldBits bad = 0;  // fields beyond their range, left at none
};
// Altitudes are feet, or metres in a file whose line 3 says so (ozi_metres).
OziTrackLine ozi_track_fields(std::string line, bool metres = false);
// Whether line 3 of a track file states its altitudes in metres ("Altitude is in Meters", as
// other programs write it when asked for metres).
bool ozi_metres(const std::string& line3);

// A name as a waypoint line holds it: "," becomes "-", CR and LF blanks.
std::string ozi_name_text(const std::string& name);
// The description of a waypoint line: a "," written as "Ñ" (which reads back as ","), CR and
// LF as blanks; the reader trims it, so an "@" after blanks goes as "-" (it begins no name tag).
std::string ozi_comment_text(const std::string& comment);
// The description of a route's point line: up to its first "," after the name tag (a "," in the
// tag written as "Ñ"), an "@" after blanks as in a waypoint line.
std::string ozi_route_comment_text(const std::string& comment);
// A description as read: trimmed, each "Ñ" a ",".
std::string ozi_comment_read(std::string text);

// A waypoint as the writers put it out.
struct OziOut {
    int32_t number = 0;  // index in the store + 1
    std::string name, comment;
    DegFields pos;
    int32_t time = 0;
    int16_t symbol = 0;  // slot
    int16_t alt = -32768;
};
std::string ozi_waypoint_line(const OziOut& w);
std::string ozi_route_line(int32_t route_no, const std::string& name16);
std::string ozi_route_point_line(int32_t route_no, int32_t point_no, const OziOut& w);
// Lines 1 to 4 of a .wpt or .rte file.
std::string ozi_head(const char* head, const std::string& datum);
// Lines 1 to 6 of a .plt file.
std::string ozi_track_head(const std::string& datum, const std::string& title, int32_t count);
std::string ozi_track_line(const DegFields& pos, bool pause, int16_t alt, int32_t time);
