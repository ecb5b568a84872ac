// Garlink files ("Garlink"): waypoints (*.swp) and track points (*.twp), each file headed by
// "Description:Lat/Lon,," and the datum's name ("WGS-84" for WGS 84). Positions are degrees and
// minutes with the hemisphere letter after them, on the datum of the head line:
//   «051°30.123'N» «007°12.345'E» (three-digit degrees, minutes with three decimals).
//   waypoint: name lat lon yy.mm.dd hh:nn comment    «HOME 051°30.123'N 007°12.345'E 03.01.05 12:34 GARDEN GATE»
//   point, in fixed columns: lat(1-12) lon(14-25) yy.mm.dd(27-34) hh:nn:ss(36-43)
// Times are receiver times as calendar times (no zone shift). A waypoint keeps only the day of
// its date (read as that day at 00:00:01, a date without time of day); a waypoint line without
// a date, or with the day 89.12.31 that a waypoint without time is written with, reads as no
// time. Two-digit years are 2000-2029 for 00-29, else 1930-1999; months and
// days out of range carry into the next month or year. A name's blanks are written as no-break
// blanks, so that a name with a blank reads back whole.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "files/foreign_text.h"
#include "files/read_issues.h"

class WaypReadOp;
class WaypWriteOp;
class TrackReadOp;
class TrackWriteOp;

// The position texts as written, each followed by a blank, from the texts of format 1.
std::string garlink_lat(const std::string& text);
std::string garlink_lon(const std::string& text);
std::string garlink_wayp_line(const std::string& name, const std::string& comment,
                              const PosTexts& pos, int32_t time);
std::string garlink_point_line(const PosTexts& pos, int32_t time);

// The day that "yy.mm.dd" gives at 00:00:01 (waypoints), or plus a time "hh:mm:ss" (points);
// nullopt when year, month or day is no number.
std::optional<int32_t> garlink_date(const std::string& date);

// Whether a position text is one of the layout: it holds the degree sign and a hemisphere letter
// of 'letters' ("NS", "EW"). A column of digits alone («000000000000») is no position, though
// it reads as a number of degrees.
bool garlink_coord_form(const std::string& text, const char* letters);

struct GarlinkRecord {
    std::string name, lat, lon, comment;
    int32_t time = 0;
    bool time_ok = true;    // points: columns 36-43 hold a time of day
    bool complete = true;   // the line holds every field up to the date and time
    FileFieldBits bad = 0;  // waypoints: a date that is no date
};
GarlinkRecord garlink_wayp_fields(std::string line);
GarlinkRecord garlink_point_fields(const std::string& line);

void garlink_wayp_read_branch(WaypReadOp& op);
void garlink_wayp_write_branch(WaypWriteOp& op);
void garlink_track_read_branch(TrackReadOp& op);
void garlink_track_write_branch(TrackWriteOp& op);
