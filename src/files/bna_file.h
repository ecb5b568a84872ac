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
// one, and a "," inside quotes separates nothing, so every name and comment reads back whole.
// A route whose record the end of the file cuts off (fewer coordinate lines follow than its
// head counts) is left out and named, as a route that did not arrive whole from a receiver.
#pragma once
#include <cstdint>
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
// The fields of a head line, split at the commas outside quotes, quotes removed.
std::vector<std::string> bna_head_fields(std::string_view line);
// The head line's count: 1 for a point record, else the number of its coordinate lines (at
// least 1).
int32_t bna_head_count(const std::vector<std::string>& fields, bool& point);

// Coordinate lines.
std::string bna_coord_line(int posform, const PosTexts& pos);
struct BnaCoords {
    std::string zone, x, y;
};
// zone: the zone in force, replaced when the line has one.
BnaCoords bna_coord_fields(std::string line, std::string& zone);

// A name and a comment as a point record's head holds them: a line break, which no head line
// holds, is written as "-" in a name and as a blank in the comment, which goes trimmed.
std::string bna_name_field(std::string name);
std::string bna_comment_field(std::string comment);
std::string bna_wayp_head(const std::string& name, const std::string& comment);
std::string bna_route_head(int32_t number, const std::string& name16, int32_t points);
std::string bna_track_head(int32_t points);

void bna_wayp_read_branch(WaypReadOp& op);
void bna_wayp_write_branch(WaypWriteOp& op);
void bna_track_read_branch(TrackReadOp& op);
void bna_track_write_branch(TrackWriteOp& op);
