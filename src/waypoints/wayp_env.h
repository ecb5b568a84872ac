// What the waypoint subsystem reads from the settings, the units, the receiver time texts and the
// sphere measures. Kept behind these few names so the list and the merge do not depend on where
// each value is kept.
#pragma once
#include <cstdint>
#include <string>

// Settings (profile and receiver capabilities).
extern int16_t name_length_max;     // receiver's waypoint name length (6 when unknown)
extern int16_t symbol_set;          // 0 none, 1 small set, 2 large set
extern int16_t receiver_proximity;  // receiver keeps proximity distances
extern int16_t altitude_column_on;  // altitude column shown and compared
extern int16_t dist_unit;           // 0 km, 1 mi, 2 NM
extern std::string dist_unit_name;
extern double dist_unit_m;
extern std::string alt_unit_name;
extern double alt_unit_m;
extern int16_t lang_index;
extern int32_t back_colour;  // program background colour (blue-green-red)

// Distance (current distance unit) and bearing (whole degrees) of the target as seen from the
// origin, on the sphere of radius 6378137 m. Target first, origin second.
void get_dist_dir(int32_t lat_t, int32_t lon_t, int32_t lat_o, int32_t lon_o, float& dist,
                  int16_t& bearing);
// Distance of point p from the leg that runs from its start to its end, in the distance unit.
double leg_abstand(int32_t lat_end, int32_t lon_end, int32_t lat_start, int32_t lon_start,
                   int32_t lat_p, int32_t lon_p);
// Receiver time texts in the list time zone.
std::string zeit_text(int32_t t, bool date_only);
std::string zeit_status(int32_t t);
// Position texts in the current format: zone text, text 1 (longitude/easting), text 2
// (latitude/northing); grid true for grid formats (easting first).
struct PosTexts {
    std::string zone, t1, t2;
    bool grid = false;
};
PosTexts wayp_pos_texts(int32_t lat, int32_t lon);
