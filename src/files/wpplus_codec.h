// Waypoint+ text: comma-separated records in the Windows code page with CR LF; the first field
// names the record ("Datum", "WP" waypoint, "RN" route head, "RP" route point, "TP" track point).
// Positions are decimal degrees on the datum of line 1; dates are "MM/DD/YYYY" and "hh:mm:ss",
// the receiver time taken as calendar time without a zone shift.
//
// Pure line rules; the branches in wpplus_file.cpp turn coordinate texts into positions.
#pragma once
#include <cstdint>
#include <string>

#include "files/fmt_text.h"
#include "files/read_issues.h"

std::string wpplus_datum_line(const std::string& datum);
// The comment of a record: "," CR and LF made "-"; the reader trims it, so an "@" after blanks
// goes as "-" (it begins no name tag).
std::string wpplus_comment_text(const std::string& comment);
// "WP" or "RP" record of a waypoint.
std::string wpplus_waypoint_line(const char* kind, const std::string& name, const DegFields& pos,
                                 int32_t time, const std::string& comment);
// A route's name as its "RN" record holds it, the rest of the line: CR and LF made blanks.
std::string wpplus_route_name_text(std::string name16);
std::string wpplus_route_line(int32_t index, const std::string& name16);
std::string wpplus_track_line(const DegFields& pos, int32_t time, bool pause);
// "MM/DD/YYYY,hh:mm:ss" of a receiver time.
std::string wpplus_date_time(int32_t t);

// A record as read: its kind and, for "WP", "RP" and "TP", the fields after it. 'bad' when the
// second field is not "D".
struct WpplusRecord {
    std::string kind;
    bool bad = false;
    std::string name, lat, lon, comment;  // "TP" has no name or comment
    int32_t time = 0;   // "WP" and "RP": the date at 00:00; "TP": date and time
    bool pause = false; // "TP": the rest of the line after the time holds a "1"
    std::string rest;   // "RN": the line after the kind
    FileFieldBits lost = 0;  // a date that is no date
    bool complete = true;    // the record holds its fields up to the comment (the break flag)
};
WpplusRecord wpplus_fields(std::string line);
