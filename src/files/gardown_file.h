// Gardown files ("Gardown", *.gd): waypoints, routes and track points, one record a line, the
// record's kind in the line's first three characters, fields separated by blanks:
//   "D  " datum              «D  100   WGS 84»
//   "W  " waypoint           «W  HOME N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 GARDEN GATE»
//   "R  " route head         «R  01 TOUR            » (number of at least two digits, 16-character name)
//   "WR " route point        «WR HOME» (a full waypoint name)
//   "E  " route end          «E  01 »
//   "T  " track point        «T  N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 »
// Positions are degrees and minutes (position format 1) on the datum of the datum line: the
// hemisphere letter with two (latitude) or three (longitude) degree digits, a blank, the minutes
// with four decimals, a blank. The date is four blanks, the month's three letters, day,
// "hh:mm:ss" and the four-digit year; a time of 0 is written as the epoch «Dec 31 00:00:00 1989»
// and reads back as 0. The comment holds the first 16 characters of a waypoint's comment. A blank
// in a waypoint or route point name would end the name field: it is written as a no-break blank
// (0xA0) and read back as a blank. A comment's leading "@" is written as "-" and read back as
// "@" where a route line of the file names the waypoint with that tag.
//
// A route head opens a route that collects the route points and the waypoints that follow until
// its end line; a head without a name opens none (its points are lost), so a blank route name is
// written as "_", and a line break in a name as "-". A route whose end line is missing ends at the next route head or at the end of
// the file and is kept with its own points, unless the end of the file cut its last line off:
// then the route is cut too, and it is left out and named.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>

#include "files/foreign_text.h"
#include "files/read_issues.h"

class WaypReadOp;
class WaypWriteOp;
class TrackReadOp;
class TrackWriteOp;

// Position pair and date field as written, from the texts of format 1.
std::string gardown_pos(const PosTexts& pos);
std::string gardown_date(int32_t time);
// The comment of a waypoint line: its first 16 characters, trimmed, line breaks made blanks,
// its "@" written as "-" where it begins the name tag, and where it would begin the comment as
// the reader trims it (after line breaks).
std::string gardown_comment_text(const std::string& comment);
std::string gardown_wayp_line(const std::string& name, const std::string& comment,
                              const PosTexts& pos, int32_t time);
// A route's name as its head holds it, the rest of the line: 16 characters, a line break "-",
// and "_" for a blank name (the reader opens no route for a head without a name).
std::string gardown_route_name_text(const std::string& name);
std::string gardown_route_head(int32_t number, const std::string& name);
std::string gardown_route_end(int32_t number);
std::string gardown_point_line(const PosTexts& pos, int32_t time);

// A waypoint or track point body after the name: the position texts ("N51°30.1230"), the time
// (0 when the date does not read) and the rest of the line (the comment, trimmed).
struct GardownFields {
    std::string name, lat, lon, rest;
    int32_t time = 0;
    FileFieldBits bad = 0;  // a date that does not read (a year of twenty digits, 2080)
    bool complete = true;   // the line holds the date up to its four-digit year
};
GardownFields gardown_wayp_fields(const std::string& body);
GardownFields gardown_point_fields(const std::string& body);
// A route head's body: the name after the number, cut or padded to 16 characters.
std::string gardown_route_name(const std::string& body);
// The comment of a waypoint line as read. A comment tag ("@" and three characters) completes a
// waypoint's full name, by which the route lines name it; the waypoint line writes its "@" as
// "-". A comment beginning with "-" is given back its "@" when a route line of the file
// ('points') names the waypoint by that full name, so that its routes find it again.
std::string gardown_comment_in(const std::string& name, const std::string& comment,
                               const std::unordered_set<std::string>& points);

void gardown_wayp_read_branch(WaypReadOp& op);
void gardown_wayp_write_branch(WaypWriteOp& op);
void gardown_track_read_branch(TrackReadOp& op);
void gardown_track_write_branch(TrackWriteOp& op);
