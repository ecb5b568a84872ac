// StreetAtlas 7.0 text ("StreetAtlas", *.txt): one position and a free text a line, for
// waypoints and for track points; no head, no datum named, no times, no routes.
//   latitude,longitude,text        «51.50000,007.25000,HOME GARDEN GATE»
// Latitudes have two integer digits, longitudes three, five decimals each, "-" for south and
// west. A waypoint's text is its name and its comment joined by a blank; reading takes the text,
// upper-cased, as both name and comment. A comment that already begins with the name (as one
// read from such a file does; the name may have been shortened or counted up to be unique since,
// and the rest of a long name put before the comment and a "<") is written alone, so that
// writing and reading again give the same text, not the name once more in front of it each
// time. A track point's text is the point's text.
#pragma once
#include <string>

#include "files/foreign_text.h"

class WaypReadOp;
class WaypWriteOp;
class TrackReadOp;
class TrackWriteOp;

struct StreetAtlasRecord {
    std::string lat, lon, text;  // text: the rest of the line, untouched
    bool complete = true;        // both commas are there
};
// The text written for a waypoint.
std::string streetatlas_wayp_text(const std::string& name, const std::string& comment);
StreetAtlasRecord streetatlas_fields(std::string line);
// A line as written (without CR LF).
std::string streetatlas_line(const PosTexts& pos, const std::string& text);

void streetatlas_wayp_read_branch(WaypReadOp& op);
void streetatlas_wayp_write_branch(WaypWriteOp& op);
void streetatlas_track_read_branch(TrackReadOp& op);
void streetatlas_track_write_branch(TrackWriteOp& op);
