// PCX5 files: blank-separated text in the Windows code page with CR LF. The first token of a line
// is the record type: "H" headings, "I" the writing program, "M" the datum, "U" the coordinate
// system, "W" a waypoint (in a route file a point of the current route), "R" a route head, "T"
// a track point. A waypoint's description is a fixed column of 40 characters.
//
// Pure line rules; the branches in pcx5_file.cpp do the datum, the positions and the stores.
#pragma once
#include <cstdint>
#include <string>

#include "files/read_issues.h"

// The datum text written when the file is on WGS 84.
extern const char* const pcx5_wgs84;
// The heading line of the track points.
extern const char* const pcx5_track_header;

// Position form of a "U" text: 0 decimal degrees, 1 degrees and minutes, 2 degrees, minutes and
// seconds; -1 for any other text.
int pcx5_form(const std::string& u_text);
// Lines 1 to 10 of a file, the last one the heading of the waypoints or the track points.
std::string pcx5_head(const std::string& version, const std::string& datum, bool track);

// Latitude and longitude tokens from the texts of position format 1 ("N 48°30.123'",
// "E011°30.123'"): "N4830.12300 " and "E01130.12300 ".
std::string pcx5_lat_token(const std::string& lat_text);
std::string pcx5_lon_token(const std::string& lon_text);
// "18-FEB-02 11:28:04" of a receiver time (calendar time, no zone shift).
std::string pcx5_date_time(int32_t t);

struct Pcx5Out {
    std::string name, comment;
    std::string lat, lon;  // tokens
    int32_t time = 0;
    int16_t alt = -32768;
};
std::string pcx5_waypoint_line(const Pcx5Out& w);
// A waypoint's name as its line carries it: the first six characters, blanks and line breaks
// made "-"; an empty name is "-".
std::string pcx5_name_token(const std::string& name);
// The description as a waypoint line carries it: the first 40 characters, line breaks made
// blanks, an "@" that begins it once it is trimmed (a name tag, as the reader would take it)
// made "-".
std::string pcx5_comment_text(const std::string& comment);
std::string pcx5_track_line(const std::string& lat, const std::string& lon, int32_t time,
                            int16_t alt);

// Coordinate tokens of a file in a position form, as texts of that form of the position list:
// form 1 gets its degree sign, form 2 its degree sign and minute mark.
std::string pcx5_coord_text(const std::string& token, int form, bool longitude);

// What a "W" or "T" line gives after its type token ('rest' is the line after it).
struct Pcx5Point {
    std::string name;      // "W" only
    std::string lat, lon;  // tokens as written
    int32_t time = 0;
    int16_t alt = -32768;
    std::string comment;    // "W" only
    int16_t proximity = 0;  // "W" only, 100 m units
    FileFieldBits bad = 0;  // fields beyond their range or no number, left at none
    bool complete = true;   // the record reaches its last field (altitude, proximity)
};
Pcx5Point pcx5_point_fields(std::string rest, bool waypoint);
