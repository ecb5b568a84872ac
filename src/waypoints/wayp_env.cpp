#include "waypoints/wayp_env.h"

#include "geo/geo.h"

void get_dist_dir(int32_t lat_t, int32_t lon_t, int32_t lat_o, int32_t lon_o, float& dist,
                  int16_t& bearing) {
    get_dist_dir(Position{lat_t, lon_t}, Position{lat_o, lon_o}, dist, bearing, dist_unit_m);
}

double leg_abstand(int32_t lat_end, int32_t lon_end, int32_t lat_start, int32_t lon_start,
                   int32_t lat_p, int32_t lon_p) {
    return leg_abstand(Position{lat_end, lon_end}, Position{lat_start, lon_start},
                       Position{lat_p, lon_p}, dist_unit_m);
}

PosTexts wayp_pos_texts(int32_t lat, int32_t lon) {
    PosTexts p;
    pos_to_text(Position{lat, lon}, p.zone, p.t1, p.t2, -1);
    return p;
}
