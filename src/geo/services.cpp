#include "geo/services.h"

#include "frame/settings.h"
#include "geo/geo.h"

void geo_options_sync() {
    geo_cur.dist_unit_m = dist_unit_m;
    geo_cur.grid_dot_km = grid_dot_km;
}
