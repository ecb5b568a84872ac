// Mapsource text (read only): Tab-separated lines whose first field names the record. Line 1
// names the grid ("Grid" and one of the three degree formats), line 2 the datum; later lines are
// "Waypoint", "Route", "Route Waypoint" and "Trackpoint" records, all others are skipped.
//
// Pure field rules; the branches in mapsource_file.cpp do the positions and the stores.
#pragma once
#include <cstdint>
#include <string>

// Position format of line 1: 0 "hddd.ddddd°", 1 "hddd°mm.mmm'", 2 "hddd°mm'ss.s"; -1 when the
// line holds no "Grid", -2 when it names none of the three.
int mapsource_grid(const std::string& line1);

// The latitude and longitude texts of a position field in a grid's format (words split by
// blanks: one, two or three per coordinate).
void mapsource_position(const std::string& field, int grid, std::string& lat, std::string& lon);

// Altitude field: whole metres when it is given in metres (" m"), else none (-32768).
int16_t mapsource_alt(const std::string& field);

// Receiver time of a track point's date field: an optional "(UTC+h)" suffix gives the zone;
// without one the date is local time of the list's zone (offset_days gives that zone's offset
// at a UTC day number, as a day fraction). 0 when the text is no date in the user's notation.
int32_t mapsource_time(const std::string& field, double (*offset_days)(double));
