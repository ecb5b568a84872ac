#include "render/track_cull.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geo/geo.h"
#include "geo/lon_wrap.h"
#include "mapwin/services.h"
#include "render/drawing_state.h"
#include "render/wgs_to_xy.h"
#include "tracks/track_store.h"

namespace {

constexpr double two_pi = 2 * geo_pi;
// Latitudes beyond this (semicircles, 89.5 degrees) are left to the projection: near the poles
// the cone's radius runs away, and there it may fault.
constexpr double lat_limit = 89.5 / 180.0 * 2147483648.0;
// Longitudes this close to the antimeridian of the central meridian are left to the projection:
// there a point may wrap to the other side of the cone.
constexpr double rel_limit = 2147483648.0 - 65536.0;

// A drawing coordinate as a linear function of the projection's metres: v = a x + b y + c.
struct Linear {
    double a = 0, b = 0, c = 0;
};

// Range of a sin(t) - b cos(t) = R sin(t - psi) for t in [t0, t1].
void wave_range(double a, double b, double t0, double t1, double& lo, double& hi) {
    const double v0 = a * std::sin(t0) - b * std::cos(t0);
    const double v1 = a * std::sin(t1) - b * std::cos(t1);
    lo = std::min(v0, v1);
    hi = std::max(v0, v1);
    const double r = std::hypot(a, b), psi = std::atan2(b, a);
    // Whether psi + offset + 2 pi k lies in [t0, t1] for some k.
    auto holds = [&](double offset) {
        const double c = psi + offset;
        return c + two_pi * std::ceil((t0 - c) / two_pi) <= t1;
    };
    if (holds(geo_pi / 2)) hi = r;
    if (holds(-geo_pi / 2)) lo = -r;
}

// Smallest and largest product of a value in [a0, a1] and one in [b0, b1].
void product_range(double a0, double a1, double b0, double b1, double& lo, double& hi) {
    const double p[4] = {a0 * b0, a0 * b1, a1 * b0, a1 * b1};
    lo = *std::min_element(p, p + 4);
    hi = *std::max_element(p, p + 4);
}

// What a cell grid is made from: the cone, the map's transform onto the drawing, the drawing.
struct CullKey {
    uint32_t cone_made = 0;
    int32_t scale = 0;
    float rotation = 0, y_stretch = 0, shift_x = 0, shift_y = 0, sheet_x = 0, sheet_y = 0;
    float width = 0, height = 0;
    int16_t margin_left = 0, margin_bottom = 0, area_width = 0, area_height = 0;
    friend bool operator==(const CullKey&, const CullKey&) = default;
};

// Cells of latitude (semicircles) and longitude east of the central meridian (semicircles,
// -2^31 .. 2^31), each with the edges it lies wholly beyond.
struct Grid {
    double lat_lo = 0, lat_inv = 0, rel_lo = 0, rel_inv = 0;
    int rows = 0, cols = 0;
    std::vector<uint8_t> cell;

    // False when the position lies outside the grid.
    bool at(double lat, double rel, uint8_t& bits) const {
        const double i = (lat - lat_lo) * lat_inv, j = (rel - rel_lo) * rel_inv;
        if (!(i >= 0 && i < rows && j >= 0 && j < cols)) return false;
        bits = cell[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)];
        return true;
    }
};

struct Cull {
    bool made = false;
    CullKey key;
    bool any = false;       // some cell lies beyond an edge
    uint32_t lon0 = 0;      // the central meridian, semicircles (modulo 2^32)
    Grid around, earth;     // around the extent; over the whole earth
};
Cull cull;

// The drawing's transform of map 0 as two linear functions of the metres (wgs_to_xy).
void transform(Linear& fx, Linear& fy) {
    const MapRecord& r = map_list[0];
    double cg = 1, sg = 0;
    if (r.rotation != 0) {
        const float g = static_cast<float>(r.rotation * grad_faktor);
        cg = std::cos(g);
        sg = std::sin(g);
    }
    const double k = 1000.0 / drawing_scale;
    const double st = r.y_stretch;
    fx = {cg * k, sg * k,
          static_cast<double>(margin_left) - static_cast<double>(area_width) * sheet_x +
              r.shift_x};
    fy = {sg * st * k, -cg * st * k,
          static_cast<double>(drawing_height_mm) - margin_bottom +
              static_cast<double>(area_height) * sheet_y + r.shift_y};
}

// The edges a range [lo, hi] of one drawing coordinate lies wholly beyond; size the drawing's
// extent in that coordinate, low / high the bits for < 0 and > size.
uint8_t edges_of(double lo, double hi, double margin, double size, uint8_t low, uint8_t high) {
    uint8_t b = 0;
    if (hi < -margin) b |= low;
    if (lo > size + margin) b |= high;
    return b;
}

// Fills a grid of rows x cols cells over latitudes lat0..lat1 and longitudes rel0..rel1 east of
// the central meridian.
void grid_make(Grid& g, double lat0, double lat1, double rel0, double rel1, int rows, int cols,
               const LambertConstants& c, const Linear& fx, const Linear& fy) {
    g.rows = rows;
    g.cols = cols;
    g.lat_lo = lat0;
    g.rel_lo = rel0;
    g.lat_inv = rows / (lat1 - lat0);
    g.rel_inv = cols / (rel1 - rel0);
    g.cell.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    const double W = drawing_width_mm, H = drawing_height_mm;
    const bool cone = c.dn != 0;
    const double r0 = cone ? c.dk0 / c.dn : 0;
    // The cone's signed radius u = k / n (cone) or the northing y (cylinder) at the cell's
    // latitude bounds, widened by a semicircle each way for the rounding of the cell's index.
    auto radius = [&](double lat_sc, double& v) {
        double x = 0, y = 0;
        lambert_forward(c, lat_sc * semicircle_rad, c.dlon0, x, y);
        v = cone ? r0 - y : y;
        return std::isfinite(v) && (cone ? std::fabs(v) > 0 : true);
    };
    const double rx = std::hypot(fx.a, fx.b), ry = std::hypot(fy.a, fy.b);
    // Per column: whether it may be culled, and the range of the part of x and of y that follows
    // the longitude (cone: a sin t - b cos t over its angles; cylinder: a k0 dl).
    struct Column {
        bool ok = false;
        double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0, dl_abs = 0;
    };
    std::vector<Column> col(static_cast<size_t>(cols));
    for (int j = 0; j < cols; ++j) {
        const double ra = rel0 + (rel1 - rel0) * j / cols - 2;
        const double rb = rel0 + (rel1 - rel0) * (j + 1) / cols + 2;
        Column& k = col[static_cast<size_t>(j)];
        if (ra < -rel_limit || rb > rel_limit) continue;
        k.ok = true;
        const double dla = ra * semicircle_rad, dlb = rb * semicircle_rad;
        k.dl_abs = std::max(std::fabs(dla), std::fabs(dlb));
        if (cone) {
            const double ta = std::min(c.dn * dla, c.dn * dlb);
            const double tb = std::max(c.dn * dla, c.dn * dlb);
            wave_range(fx.a, fx.b, ta, tb, k.x_lo, k.x_hi);
            wave_range(fy.a, fy.b, ta, tb, k.y_lo, k.y_hi);
        } else {
            const double x0 = fx.a * c.dk0 * dla, x1 = fx.a * c.dk0 * dlb;
            const double y0 = fy.a * c.dk0 * dla, y1 = fy.a * c.dk0 * dlb;
            k.x_lo = std::min(x0, x1);
            k.x_hi = std::max(x0, x1);
            k.y_lo = std::min(y0, y1);
            k.y_hi = std::max(y0, y1);
        }
    }
    // The parts that follow neither: x = u sin t - x_ref, y = r0 - u cos t (cone) or
    // x = k0 dl - x_ref, y = the northing (cylinder).
    const double dx = fx.c - fx.a * c.x_ref + (cone ? fx.b * r0 : 0);
    const double dy = fy.c - fy.a * c.x_ref + (cone ? fy.b * r0 : 0);
    // Rounding of the projection (under a centimetre on the ground), of its float results and of
    // the transform's float steps, all well inside these margins.
    const double ground = 0.05;
    for (int i = 0; i < rows; ++i) {
        const double la = lat0 + (lat1 - lat0) * i / rows - 1;
        const double lb = lat0 + (lat1 - lat0) * (i + 1) / rows + 1;
        double ua = 0, ub = 0;
        if (la < -lat_limit || lb > lat_limit || !radius(la, ua) || !radius(lb, ub)) continue;
        const double u_lo = std::min(ua, ub), u_hi = std::max(ua, ub);
        const double u_abs = std::max(std::fabs(ua), std::fabs(ub));
        for (int j = 0; j < cols; ++j) {
            const Column& k = col[static_cast<size_t>(j)];
            if (!k.ok) continue;
            double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0, metres = 0;
            if (cone) {
                product_range(u_lo, u_hi, k.x_lo, k.x_hi, x_lo, x_hi);
                product_range(u_lo, u_hi, k.y_lo, k.y_hi, y_lo, y_hi);
                metres = 2 * u_abs + std::fabs(c.x_ref) + std::fabs(r0);
            } else {
                x_lo = k.x_lo + std::min(fx.b * ua, fx.b * ub);
                x_hi = k.x_hi + std::max(fx.b * ua, fx.b * ub);
                y_lo = k.y_lo + std::min(fy.b * ua, fy.b * ub);
                y_hi = k.y_hi + std::max(fy.b * ua, fy.b * ub);
                metres = c.dk0 * k.dl_abs + std::fabs(c.x_ref) + u_abs;
            }
            const double mx = 1 + ground * rx + 1e-6 * (rx * metres + std::fabs(fx.c));
            const double my = 1 + ground * ry + 1e-6 * (ry * metres + std::fabs(fy.c));
            const uint8_t bits = static_cast<uint8_t>(
                edges_of(x_lo + dx, x_hi + dx, mx, W, beyond_left, beyond_right) |
                edges_of(y_lo + dy, y_hi + dy, my, H, beyond_top, beyond_bottom));
            g.cell[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)] =
                bits;
            if (bits) cull.any = true;
        }
    }
}

// The grids for the drawing as it is now; false when no point can be said to lie beyond.
bool cull_ready() {
    if (projection_mode != 0 || map_window_state == 0 || map_list.size() != 1 ||
        drawing_scale == 0)
        return false;
    uint32_t made = 0;
    const LambertConstants& c = drawing_cone(made);
    if (!c.marker || c.empty || c.fault) return false;
    const MapRecord& r = map_list[0];
    const CullKey key{made,       drawing_scale,    r.rotation,       r.y_stretch,
                      r.shift_x,  r.shift_y,        sheet_x,          sheet_y,
                      drawing_width_mm, drawing_height_mm, margin_left, margin_bottom,
                      area_width, area_height};
    if (cull.made && cull.key == key) return cull.any;
    cull.made = true;
    cull.key = key;
    cull.any = false;
    Linear fx, fy;
    transform(fx, fy);
    cull.lon0 = static_cast<uint32_t>(
        static_cast<int64_t>(std::llround(c.dlon0 / semicircle_rad)));
    // Around the extent: twice its spans each way from its middle.
    const double lat_mid = extent_min.lat / 2.0 + extent_max.lat / 2.0;
    const double lat_span = std::max(4.0 * (static_cast<double>(extent_max.lat) - extent_min.lat),
                                     4096.0);
    const double lon_span =
        std::max(4.0 * static_cast<double>(lon_east(extent_min.lon, extent_max.lon)), 4096.0);
    const double rel_mid = lon_wrap(lon_mid(extent_min.lon, extent_max.lon) -
                                    static_cast<double>(static_cast<int32_t>(cull.lon0)));
    const double lat0 = std::max(lat_mid - lat_span / 2, -lat_limit);
    const double lat1 = std::min(lat_mid + lat_span / 2, lat_limit);
    const double rel0 = std::max(rel_mid - lon_span / 2, -rel_limit);
    const double rel1 = std::min(rel_mid + lon_span / 2, rel_limit);
    if (lat1 > lat0 && rel1 > rel0) grid_make(cull.around, lat0, lat1, rel0, rel1, 128, 128, c, fx, fy);
    else cull.around = Grid{};
    grid_make(cull.earth, -lat_limit, lat_limit, -rel_limit, rel_limit, 64, 128, c, fx, fy);
    return cull.any;
}

uint8_t beyond(const TrackPoint& p) {
    const double rel =
        static_cast<int32_t>(static_cast<uint32_t>(p.lon) - cull.lon0);
    uint8_t bits = 0;
    if (cull.around.at(p.lat, rel, bits)) return bits;
    cull.earth.at(p.lat, rel, bits);
    return bits;
}

// Both legs of point n beyond an edge, the grids being ready.
bool legs_beyond(int32_t n, uint8_t& bits) {
    bits = beyond(track_points[static_cast<size_t>(n)]);
    if (!bits) return false;
    if (n > 0 && !(bits & beyond(track_points[static_cast<size_t>(n - 1)]))) return false;
    if (n < track_last && !(bits & beyond(track_points[static_cast<size_t>(n + 1)])))
        return false;
    return true;
}

}  // namespace

uint8_t track_point_beyond(int32_t n) {
    if (n < 0 || n > track_last || !cull_ready()) return 0;
    return beyond(track_points[static_cast<size_t>(n)]);
}

bool track_point_legs_beyond(int32_t n) {
    uint8_t bits = 0;
    return n >= 0 && n <= track_last && cull_ready() && legs_beyond(n, bits);
}

namespace {

// Projects the track points from..to that have no drawing position yet, except those whose legs
// both lie beyond an edge (the grids being ready).
void project_kept_legs(int32_t from, int32_t to) {
    int32_t index[track_points_ahead + 1];
    int count = 0;
    for (int32_t i = from; i <= std::min(to, track_last); ++i) {
        const TrackPoint& q = track_points[static_cast<size_t>(i)];
        uint8_t bits = 0;
        if (q.draw_x == 0 && !legs_beyond(i, bits)) index[count++] = i;
    }
    track_points_xy_set(index, count);
}

}  // namespace

void track_leg_xy(int32_t n, float& x, float& y) {
    if (n >= 0 && n <= track_last) {
        const TrackPoint& p = track_points[static_cast<size_t>(n)];
        if (p.draw_x != 0) {
            x = p.draw_x;
            y = p.draw_y;
            return;
        }
        uint8_t bits = 0;
        if (!cull_ready()) {
            track_point_xy(n, x, y);
            return;
        }
        if (legs_beyond(n, bits)) {
            // Far enough beyond its edges for any clipping, near enough to be a drawing position.
            constexpr float far = 1000;
            x = bits & beyond_left    ? -far
                : bits & beyond_right ? drawing_width_mm + far
                                      : drawing_width_mm / 2;
            y = bits & beyond_top      ? -far
                : bits & beyond_bottom ? drawing_height_mm + far
                                       : drawing_height_mm / 2;
            return;
        }
        project_kept_legs(n, n + track_points_ahead);
        x = p.draw_x;
        y = p.draw_y;
        return;
    }
    track_point_xy(n, x, y);
}
