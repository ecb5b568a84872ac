// Atlas GIS BNA ("Atlas", *.bna): records of a head line with two quoted names and a count, then
// that many coordinate lines. A waypoint is a point record (count 1), a route and each section
// of the track a line record (minus the number of its points):
//   «"HOME","GARDEN GATE",1»                 then one coordinate line
//   «"Route 1 ","TOUR            ",-3 »      then three
//   «"Track","Track",-250 »                  then 250
// A coordinate line is the zone text and "," when the position format has one, then the easting
// or longitude, ",", the northing or latitude, as the main window's position format and datum
// give them; format 0 writes signed degrees («011.50000,48.12345», «-011.50000,-05.50000»). The
// file names neither format nor datum: it reads back right in the choice it was written in.
//
// Names are quoted; a double quote inside a name or comment is written twice and read back as
// one, and a "," inside quotes separates nothing, so every name and comment reads back whole,
// but for a line break, which no head line holds (written "-" in a waypoint's or route's name).
// A route whose record the end of the file cuts off (fewer coordinate lines follow than its
// head counts) is left out and named, as a route that did not arrive whole from a receiver.
//
// Other writers give a record one to four quoted names before its count («"a",1»,
// «"a","b","c",-3»), blanks after the commas and blank lines between records. A line of white
// space only (blanks, Tabs, VT, FF, the no-break space) carries nothing, inside a record too.
// A line where a head belongs that is not one (another program's comma-separated lines, a
// coordinate line of no head) is skipped and named; a file without any head is not of the
// format.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/foreign_text.h"

class WaypReadOp;
class WaypWriteOp;
class TrackReadOp;
class TrackWriteOp;

// A text between quotes, its quotes doubled.
std::string bna_quoted(const std::string& text);
// A record's head line: its names (quotes removed), its kind and the number of its coordinate
// lines: 1 for a point record (count 1), else minus the count rounded, at least 1 (a count of 0
// or above 1 reads one line).
struct BnaHead {
    std::vector<std::string> names;
    bool point = false;
    int32_t count = 1;
};
// The head of a line that is one: white space, one to four quoted names each followed by ",",
// then the count, a number, and nothing after it but white space; none for any other line.
std::optional<BnaHead> bna_head(std::string_view line);
// Whether a line is white space only (blanks, Tab, VT, FF, the no-break space of the code page).
bool bna_white_only(std::string_view line);

// Coordinate lines.
std::string bna_coord_line(int posform, const PosTexts& pos);
struct BnaCoords {
    std::string zone, x, y;
};
// zone: the zone in force, replaced when the line has one.
BnaCoords bna_coord_fields(std::string line, std::string& zone);

// A name and a comment as a point record's head holds them: a line break, which no head line
// holds, is written as "-" in a name and as a blank in the comment, which goes trimmed (an "@"
// the trim brings to its front begins no name tag, and goes as "-").
std::string bna_name_field(std::string name);
std::string bna_comment_field(const std::string& comment);
std::string bna_wayp_head(const std::string& name, const std::string& comment);
std::string bna_route_head(int32_t number, const std::string& name16, int32_t points);
std::string bna_track_head(int32_t points);

void bna_wayp_read_branch(WaypReadOp& op);
void bna_wayp_write_branch(WaypWriteOp& op);
void bna_track_read_branch(TrackReadOp& op);
void bna_track_write_branch(TrackWriteOp& op);
