// Mapsource text (read only): Tab-separated lines whose first field names the record. Line 1
// names the grid ("Grid" and one of the three degree formats), line 2 the datum; later lines are
// "Waypoint", "Route", "Route Waypoint" and "Trackpoint" records, all others are skipped.
//
// Pure field rules; the branches in mapsource_file.cpp do the positions and the stores.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/read_issues.h"
#include "files/txt_codec.h"

// Position format of line 1: 0 "hddd.ddddd°", 1 "hddd°mm.mmm'", 2 "hddd°mm'ss.s"; -1 when the
// line holds no "Grid", -2 when it names none of the three.
int mapsource_grid(const std::string& line1);

// The latitude and longitude texts of a position field in a grid's format (words split by
// blanks: one, two or three per coordinate).
void mapsource_position(const std::string& field, int grid, std::string& lat, std::string& lon);

// Altitude field: whole metres of a number given in metres ("520 m") or feet ("1706 ft", as
// files written with statute units hold it); none (-32768) for an empty field. A field in
// another unit or without one, or beyond the 16-bit range, gives none as well, with the field
// marked in 'bad'.
int16_t mapsource_alt(const std::string& field, FileFieldBits& bad);

// The order of day, month and year in which the file writes its dates ("dmy", "mdy", "ymd"):
// the first date of a track or track point that shows it (fmt_date_order_of); "" when none
// does, and the user's notation is left to decide.
std::string mapsource_date_order(const std::vector<TxtLine>& lines);

// Receiver time of a track point's date field, its numbers in 'order' (as above): an optional
// "(UTC+h)" suffix gives the zone; without one the date is local time of the list's zone, taken
// back to UTC with the rules of that date (offset_days gives the zone's offset at a UTC day
// number, as a day fraction), so that the hours around a clock change come out right. 0 when
// the text is no date.
int32_t mapsource_time(const std::string& field, const std::string& order,
                       double (*offset_days)(double));
