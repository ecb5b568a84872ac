#include "render/wgs_to_xy.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

namespace {

constexpr double R = earth_radius_m;

double rad(int32_t semicircles) {
    return semicircles * semicircle_rad;
}

void grid_texts(const Position& p, std::string& east, std::string& north, int16_t format,
                int zone_mode) {
    std::string zone;
    east.clear();
    north.clear();
    pos_to_text(geo_cur, zone_memory, p, zone, east, north, zone_mode, format);
}

void project(int16_t mode, const Position& pos, float& x, float& y, const Position& ref1,
             const Position& ref2) {
    const double phi = rad(pos.lat), lam = rad(pos.lon);
    switch (mode) {
    case 0: {
        double xx = 0, yy = 0;
        float lat0 = 100.0f, p1 = 0, p2 = 0, lon0 = 0;
        lambert_forward(geo_cur.datum, extent_min, extent_max, phi, lam, xx, yy, lat0, p1, p2,
                        lon0);
        x = static_cast<float>(xx);
        y = static_cast<float>(yy);
        return;
    }
    case 1: {
        if (pos.lat >= mercator_lat_limit || pos.lat <= -mercator_lat_limit) {
            x = y = no_xy;
            return;
        }
        const double phi1 = rad(ref1.lat), lam1 = rad(ref1.lon);
        const double c = std::cos((phi1 + rad(ref2.lat)) / 2);
        const double xx = (lam - lam1) * R;
        const double yy = (std::log(std::tan(phi / 2 + geo_pi / 4)) -
                           std::log(std::tan(phi1 / 2 + geo_pi / 4))) * R;
        if (!std::isfinite(yy)) throw Fault("Invalid procedure call or argument");
        x = static_cast<float>(xx * c);
        y = static_cast<float>(yy * c);
        return;
    }
    case 2: {
        const double phi1 = rad(ref1.lat), lam1 = rad(ref1.lon);
        const double lam0 = (ref1.lon / 2.0 + ref2.lon / 2.0) * semicircle_rad;
        y = static_cast<float>((phi - phi1) * R);
        x = static_cast<float>(R * ((lam - lam0) * std::cos(phi) - (lam1 - lam0) * std::cos(phi1)));
        return;
    }
    default: {
        std::string re, rn, e, n;
        grid_texts(ref1, re, rn, mode, 1);
        grid_texts(pos, e, n, mode, 1);
        if (e.empty() || n.empty()) {
            x = y = no_xy;
            return;
        }
        double xx = val(e) - val(re), yy = val(n) - val(rn);
        if (geo_cur.grid_dot_km) {
            xx *= 1000;
            yy *= 1000;
        }
        x = static_cast<float>(xx);
        y = static_cast<float>(yy);
        return;
    }
    }
}

const MapRecord& map_of(int32_t k) {
    if (k < 0 || static_cast<size_t>(k) >= map_list.size()) return map_list[0];
    return map_list[static_cast<size_t>(k)];
}

// Index of the map drawn under a drawing point (layer 2), k_outside outside the grid.
int32_t map_under(float x, float y, int32_t k_outside) {
    if (x < 0 || y < 0 || x > static_cast<float>(drawing_grid.x_max()) ||
        y > static_cast<float>(drawing_grid.y_max()))
        return k_outside;
    return std::max(drawing_grid.get(nint(x), nint(y), 2) - 1, 0);
}

int32_t semicircles_of(double radians) {
    return clng(radians / semicircle_rad);
}

}  // namespace

void wgs_to_xy_m_mode(int16_t mode, const Position& pos, float& x, float& y, const Position& ref1,
                      const Position& ref2) {
    try {
        project(mode, pos, x, y, ref1, ref2);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in wgs_to_xy_m", mb_critical);
    }
}

void wgs_to_xy_m(const Position& pos, float& x, float& y, const Position& ref1,
                 const Position& ref2) {
    wgs_to_xy_m_mode(projection_mode, pos, x, y, ref1, ref2);
}

void wgs_to_xy(const Position& pos, float& x, float& y, int16_t map) {
    if (map_window_state == 0) return;
    int32_t m = map >= 0 ? map : 0;
    for (int round = 0; round < 2; ++round) {
        wgs_to_xy_m(pos, x, y, extent_min, extent_max);
        if (x == no_xy || y == no_xy) return;
        const MapRecord& r = map_of(m);
        if (r.rotation != 0) {
            const float g = static_cast<float>(r.rotation * grad_faktor);
            const float xr = x * std::cos(g) + y * std::sin(g);
            const float yr = y * std::cos(g) - x * std::sin(g);
            x = xr;
            y = yr;
        }
        y = y * r.y_stretch;
        if (map == -2) return;
        if (drawing_scale == 0) {
            x = y = 0;
        } else {
            const float n = static_cast<float>(drawing_scale);
            x = x / n * 1000 + static_cast<float>(margin_left) -
                static_cast<float>(area_width) * sheet_x;
            y = drawing_height_mm - y / n * 1000 - static_cast<float>(margin_bottom) +
                static_cast<float>(area_height) * sheet_y;
            x += r.shift_x;
            y += r.shift_y;
        }
        if (map >= 0 || round == 1) return;
        const int32_t k = map_under(x, y, m);
        if (k == m) return;
        m = k;
    }
}

void xy_to_wgs(float x, float y, Position& pos, int16_t mode) {
    try {
        if (mode >= -1) {
            const MapRecord& r = map_of(map_under(x, y, 0));
            const float n = static_cast<float>(drawing_scale);
            x -= r.shift_x;
            y -= r.shift_y;
            x = (x - static_cast<float>(margin_left) + static_cast<float>(area_width) * sheet_x) *
                n / 1000;
            y = (drawing_height_mm - y - static_cast<float>(margin_bottom) +
                 static_cast<float>(area_height) * sheet_y) * n / 1000;
            y = y / r.y_stretch;
            if (r.rotation != 0 && mode == 0) {
                const double g = -r.rotation * grad_faktor;
                const float xr = static_cast<float>(y * std::sin(g) + x * std::cos(g));
                const float yr = static_cast<float>(y * std::cos(g) - x * std::sin(g));
                x = xr;
                y = yr;
            }
        }
        const double phi_min = rad(extent_min.lat), lam_min = rad(extent_min.lon);
        double lat = 0, lon = 0;
        switch (projection_mode) {
        case 0: {
            float lat0 = 100.0f, p1 = 0, p2 = 0, lon0 = 0;
            lambert_inverse(geo_cur.datum, extent_min, extent_max, x, y, lon, lat, lat0, p1, p2,
                            lon0);
            break;
        }
        case 1: {
            double c = std::cos((phi_min + rad(extent_max.lat)) / 2);
            if (c <= 0) c = 1;
            const double xx = x / c;
            double yy = y / c;
            yy += R * std::log(std::tan(phi_min / 2 + geo_pi / 4));
            lat = 2 * std::atan(std::exp(yy / R)) - geo_pi / 2;
            if (lat >= geo_pi / 2) lat = 0.99999 * geo_pi / 2;
            lon = lam_min + xx / R;
            break;
        }
        case 2: {
            const int32_t lat_sc = clng(y / R / semicircle_rad + extent_min.lat);
            const double phi = rad(lat_sc);
            const double lam0 = (extent_min.lon / 2.0 + extent_max.lon / 2.0) * semicircle_rad;
            const double c = std::cos(phi);
            if (c == 0) throw Fault("Division by zero");
            lat = phi;
            lon = ((lam_min - lam0) * std::cos(phi_min) * R + x) / c / R + lam0;
            break;
        }
        default: {
            double xx = x, yy = y;
            if (geo_cur.grid_dot_km) {
                xx /= 1000;
                yy /= 1000;
            }
            std::string zone, e, n;
            pos_to_text(geo_cur, zone_memory, extent_centre, zone, e, n, 0, projection_mode);
            zone.clear();
            e.clear();
            n.clear();
            pos_to_text(geo_cur, zone_memory, extent_min, zone, e, n, 1, projection_mode);
            xx += val(e);
            yy += val(n);
            if (!geo_cur.grid_dot_km) {
                xx /= 1000;
                yy /= 1000;
            }
            const std::string et =
                komma_punkt(format_num(xx, projection_mode == 5 ? "0000.000" : "#.000"));
            const std::string nt = komma_punkt(format_num(yy, "#.000"));
            // The km texts are read as km whatever the grid option says: the decimal point does it.
            koord_lesen(geo_cur, zone, et, nt, pos, projection_mode, -1);
            return;
        }
        }
        if (projection_mode == 1 || projection_mode == 2) {
            if (lon >= geo_pi) lon = 0.99999 * geo_pi;
            if (lon < -geo_pi) lon = -geo_pi;
        }
        pos.lat = semicircles_of(lat);
        pos.lon = semicircles_of(lon);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in xy_to_wgs", mb_critical);
    }
}

void view_extent(int32_t& lat_span, int32_t& lon_span) {
    Position sw, ne;
    xy_to_wgs(static_cast<float>(margin_left), static_cast<float>(area_height + margin_bottom), sw,
              0);
    xy_to_wgs(static_cast<float>(margin_left + area_width), static_cast<float>(margin_bottom), ne,
              0);
    lat_span = static_cast<int32_t>(static_cast<int64_t>(ne.lat) - sw.lat);
    float d = static_cast<float>(ne.lon) - static_cast<float>(sw.lon);
    if (d < -2147483648.0f) d = -2147483648.0f;
    if (d >= 2147483648.0f) d = 2147000064.0f;
    lon_span = static_cast<int32_t>(round_even(d));
}

void track_point_xy(int32_t n, float& x, float& y) {
    if (track_last < 0) {
        x = no_xy;
        y = 0;
        return;
    }
    n = std::clamp(n, 0, track_last);
    TrackPoint& p = track_points[static_cast<size_t>(n)];
    if (p.draw_x == 0) {
        wgs_to_xy({p.lat, p.lon}, p.draw_x, p.draw_y, -1);
    }
    x = p.draw_x;
    y = p.draw_y;
}

void wayp_xy(store_index n, float& x, float& y) {
    if (n < 0 || n > wayp_last) {
        x = y = no_xy;
        return;
    }
    WaypointRecord& w = waypoints[static_cast<size_t>(n)];
    if (w.draw_x == 0) wgs_to_xy({w.lat, w.lon}, w.draw_x, w.draw_y, -1);
    x = w.draw_x;
    y = w.draw_y;
}

void bbox_extend(const Position& p, Position& min, Position& max) {
    min.lon = std::min(min.lon, p.lon);
    min.lat = std::min(min.lat, p.lat);
    max.lon = std::max(max.lon, p.lon);
    max.lat = std::max(max.lat, p.lat);
}
