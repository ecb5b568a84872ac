// Waypoints and routes from the track: the Edit Track frame's menu neu_WP. Entry 0 proposes a new
// waypoint at the current point, entry 1 one at the mean position of the marked range, both in
// the waypoint dialog, which stores it on OK; entry 2 asks for the parameters of a route along
// the marked range (dialog T_to_R) and runs the operation "T_R", which builds it.
//
// The mean of a range averages the longitudes the short way round from its first point, so that
// a range crossing the 180-degree meridian gives a position between its points. The waypoint
// keeps the range's averaged-waypoint time (day of the last time, number of measurement groups)
// while the user leaves the proposed position as it stands.
#pragma once
#include <cstdint>
#include <string>

// Click of the menu entries neu_WP(0..2).
void neu_WP_click(int16_t index);

// ---- Pure parts ----
// The mean position of the track points from..to (both within the track, from <= to), with the
// flag for a point more than one distance unit from the first and the mean altitude in metres
// (alt_count 0: no point of the range has an altitude).
struct TrackMean {
    int32_t lat = 0, lon = 0;
    bool spread = false;
    int32_t alt_count = 0;
    double alt_m = 0;
};
TrackMean track_range_mean(int32_t from, int32_t to);
// The operation code of a route from the range: "T_R", "W" when existing waypoints may be used,
// the distance (a decimal comma read as a point, trimmed), a blank and the route name.
std::string neu_route_code(bool reuse, const std::string& dist_text, const std::string& name);
