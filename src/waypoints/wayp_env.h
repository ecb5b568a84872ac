// What the waypoint subsystem reads from the settings, the units, the receiver time texts and the
// sphere measures, with the two position helpers the store and the list use.
#pragma once
#include <cstdint>
#include <string>

#include "app/lang.h"
#include "app/settings.h"
#include "app/zeit.h"

// Distance (current distance unit) and bearing (whole degrees) of the target as seen from the
// origin, on the sphere. Target first, origin second.
void get_dist_dir(int32_t lat_t, int32_t lon_t, int32_t lat_o, int32_t lon_o, float& dist,
                  int16_t& bearing);
// Distance of point p from the leg that runs from its start to its end, in the distance unit.
double leg_abstand(int32_t lat_end, int32_t lon_end, int32_t lat_start, int32_t lon_start,
                   int32_t lat_p, int32_t lon_p);
// Position texts in the current format and datum (zone mode -1): zone text, text 1
// (longitude/easting), text 2 (latitude/northing).
struct PosTexts {
    std::string zone, t1, t2;
};
PosTexts wayp_pos_texts(int32_t lat, int32_t lon);
