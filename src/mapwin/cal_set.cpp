// The two-point fit of a map picture: from two reference points (picture pixel and position)
// the scale in picture pixels per distance unit, the rotation of the picture against the ground
// (degrees counter-clockwise from picture to ground, -180..180), the y stretch and the positions
// of the picture's lower-left and upper-right corners.
//
// The ground vector between the points is measured in the drawing's projection: metres of the
// conic or Mercator projection relative to the drawn extent, great-circle distance and bearing
// on the sphere while there is no extent, or the grid coordinates of the position format, in the
// zone the last position conversion left. Intermediate values are double precision; scale,
// rotation, stretch and projected metres are single precision.
#include <cmath>

#include "frame/comlog.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "render/drawing_state.h"
#include "render/wgs_to_xy.h"

namespace {

double len(double u, double v) {
    return std::sqrt(u * u + v * v);
}

// A grid value from its text: metres, or kilometres with grid_dot_km (val reads "." as the point).
void grid_of(const Position& p, std::string& zone, double& e, double& n) {
    std::string t1, t2;
    pos_to_text(p, zone, t1, t2, 1);
    e = val(t1);
    n = val(t2);
}

Position grid_corner(double e, double n, const std::string& zone) {
    if (geo_cur.grid_dot_km == 0) {
        e /= 1000;
        n /= 1000;
    }
    Position p;
    if (!koord_lesen(zone, komma_punkt(format_num(e, "#.000")), komma_punkt(format_num(n, "#.000")),
                     p))
        throw Fault("Invalid procedure call or argument");
    return p;
}

void cal_set_do(const CalPoint& p1, const CalPoint& p2, float& scale, int16_t map_index) {
    const auto k = static_cast<size_t>(map_index < 0 ? 0 : map_index);
    if (k >= map_list.size()) throw Fault("Subscript out of range");
    MapRecord& m = map_list[k];
    double s = 1 + static_cast<double>(cal_stretch) / 100;
    if (m.width > m.height) s = 1 / s;
    m.y_stretch = static_cast<float>(s);

    int mode = projection_mode;
    if (extent_min.lat >= extent_max.lat && projection_mode <= 1) mode = 2;
    const Position a{p1.lat, p1.lon}, b{p2.lat, p2.lon};

    float e1f = 0, n1f = 0, e2f = 0, n2f = 0;
    double e1 = 0, n1 = 0, e2 = 0, n2 = 0, gx = 0, gy = 0, g = 0;
    float dist = 0, bearing = 0;
    std::string zone1, zone2;
    if (mode <= 1) {
        wgs_to_xy_m(a, e1f, n1f, extent_min, extent_max);
        wgs_to_xy_m(b, e2f, n2f, extent_min, extent_max);
        // A point the projection has no metres for (Mercator near a pole) fits nothing: its
        // marker would be taken for a place billions of kilometres away.
        if (e1f == no_xy || e2f == no_xy) throw Fault("Invalid procedure call or argument");
        e1 = e1f, n1 = n1f, e2 = e2f, n2 = n2f;
    } else if (mode == 2) {
        dist_dir_sphere(b, a, dist, bearing);
    } else {
        grid_of(a, zone1, e1, n1);
        grid_of(b, zone2, e2, n2);
    }
    gx = e2 - e1;
    gy = n2 - n1;
    g = mode == 2 ? static_cast<double>(dist) : len(gx, gy);

    const double px = p2.x - p1.x, py = (p2.y - p1.y) / s;
    const double l = len(px, py);
    if (g == 0 || l == 0) {
        scale = 0;
        return;
    }
    double sc = l / g;
    double r = 0;  // radians, in mode 2 degrees
    if (mode == 2) r = (90 - arctan2(px, py) / grad_faktor) - bearing;
    else r = arctan2(gx, gy) - arctan2(px, py);
    sc = static_cast<float>(sc);

    if (mode <= 1 && log_on) {
        log_text(log_zones({"cal_set 0", log_num(p1.lat), log_num(p1.lon), log_num(e1),
                            log_num(n1), log_num(extent_min.lat), log_num(extent_min.lon),
                            log_num(extent_max.lat), log_num(extent_max.lon)}));
        log_text(log_zones({"cal_set 1", log_num(p2.lat), log_num(p2.lon), log_num(e2),
                            log_num(n2), log_num(sc), log_num(-r)}));
    }

    if (map_index >= 0) {
        const double cx[2] = {0, static_cast<double>(m.width)};
        const double cy[2] = {0, static_cast<double>(m.height)};
        Position* corner[2] = {&m.corner_ll, &m.corner_ur};
        for (int c = 0; c < 2; ++c) {
            // The grids place the upper-right corner from point 2, the others both from point 1.
            const CalPoint& from = (mode >= 3 && c == 1) ? p2 : p1;
            const double vx = cx[c] - from.x, vy = (cy[c] - from.y) / s;
            const double d = len(vx, vy) / sc;
            if (mode <= 1) {
                const double t = arctan2(vx, vy) + r;
                Position out;
                xy_to_wgs(static_cast<float>(e1 + d * std::cos(t)),
                          static_cast<float>(n1 + d * std::sin(t)), out, -2);
                *corner[c] = out;
            } else if (mode == 2) {
                Position out;
                dist_to_wgs(static_cast<float>(d),
                            static_cast<float>(90 - arctan2(vx, vy) / grad_faktor - r), a, out);
                *corner[c] = out;
            } else {
                const double t = arctan2(vx, vy) + r;
                const double e = (c == 0 ? e1 : e2) + d * std::cos(t);
                const double n = (c == 0 ? n1 : n2) + d * std::sin(t);
                *corner[c] = grid_corner(e, n, zone2);
            }
        }
    }

    if (mode <= 1) sc *= geo_cur.dist_unit_m;
    else if (mode >= 3) sc = (geo_cur.grid_dot_km != 0 ? sc / 1000 : sc) * geo_cur.dist_unit_m;
    double deg = mode == 2 ? r : r / grad_faktor;
    while (deg > 180) deg -= 360;
    while (deg < -180) deg += 360;
    m.rotation = static_cast<float>(deg);
    scale = static_cast<float>(sc);
}

}  // namespace

void cal_set(const CalPoint& p1, const CalPoint& p2, float& scale, int16_t map_index) {
    try {
        cal_set_do(p1, p2, scale, map_index);
    } catch (const std::exception& e) {
        report_fault(e, "cal_set");
    }
}
