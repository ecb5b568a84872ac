// Letter schemes and zone constants shared by position parsing and formatting (internal to
// src/geo).
#pragma once
#include <string>

#include "geo/geo.h"

namespace grid {

inline const std::string mgrs_letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // columns, no I and O
inline const std::string mgrs_rows = "ABCDEFGHJKLMNPQRSTUVABCDE";    // rows, even zones +5
inline const std::string mgrs_rows_odd = "ABCDEFGHJKLMNPQRSTUV";
inline const std::string mgrs_rows_even = "FGHJKLMNPQRSTUVABCDE";
inline const std::string utm_bands = "CDEFGHJKLMNPQRSTUVWX";
inline const std::string southern_bands = "CDEFGHJKLM";
inline const std::string squares_100 = "VWXYZQRSTULMNOPFGHJKABCDE";  // rows from south
inline const std::string squares_500 = "STNOHJ";

// 1-based position of c in list, 0 when absent.
inline int pos_in(const std::string& list, char c) {
    size_t p = list.find(c);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// The French Lambert zones 1 to 4: standard parallels and latitude of origin in degrees, false
// origin in metres; the central meridian of Paris for all.
struct LambertZone {
    double phi1, phi2, lat0;
    double fe, fn;
};
inline const LambertZone lambert_zones[4] = {
    {48.59852285, 50.39591163, 49.5, 600000, 1200000},
    {45.898918964419, 47.696014502038, 46.8, 600000, 2200000},
    {43.19929127, 44.99609381, 44.1, 600000, 3200000},
    {41.56038784, 42.76766347, 42.165, 234, 4185861},
};
constexpr double lambert_lon0 = 0.04079222306609154;  // 2.3372222 degrees

// The projection parameters of a zone as the Lambert functions take them: radians in single
// precision, each rounded once from the degrees (rounding the degrees to single precision first
// moves zone 1's first parallel and zone 3's origin by one step of 6e-8 rad, 0.4 m).
struct LambertParams {
    float lat0, phi1, phi2, lon0;
};
inline LambertParams lambert_params(const LambertZone& z) {
    return {static_cast<float>(z.lat0 * grad_faktor), static_cast<float>(z.phi1 * grad_faktor),
            static_cast<float>(z.phi2 * grad_faktor), static_cast<float>(lambert_lon0)};
}

// The transverse Mercator grids with a latitude of origin: central meridian and latitude of
// origin in degrees, scale factor, false origin in kilometres.
struct TmGrid {
    float cm;
    double lat0, k0;
    double fe_km, fn_km;
};
inline constexpr TmGrid british_grid{-2.0f, 49.0, 0.9996, 400, -100};
inline constexpr TmGrid irish_grid{-8.0f, 53.5, 1.000035, 200, 250};

// UTM and MGRS: scale factor, false easting, false northing of the southern bands.
constexpr double utm_k0 = 0.9996;
constexpr int32_t utm_fe = 500000;
constexpr int32_t utm_fn_south = 10000000;
// Gauss-Krueger: false easting after the zone digit (scale factor 1).
constexpr int32_t gk_fe = 500000;
// Swiss grid and New Zealand Map Grid false origins.
constexpr int32_t swiss_fe = 600000, swiss_fn = 200000;
constexpr int32_t nzmg_fe = 2510000, nzmg_fn = 6023150;

// format_num(x, picture) for the picture of `int_digits` zeros, then, with decimals above 0, a
// point and `decimals` zeros (at most 3): the same text, made without going through a decimal
// conversion for nearly every value.
std::string zeros_num(double x, int int_digits, int decimals);

// Fills the constants of a datum record's grids from its ellipsoid: the transverse Mercator
// series and the Swiss constants.
void constants_fill(DatumRecord& d);

}  // namespace grid
