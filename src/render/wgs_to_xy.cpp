#include "render/wgs_to_xy.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "geo/lon_wrap.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/vec_state.h"
#include "render/zeich_pass.h"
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

// The ellipsoid and shift of a datum record, as far as a projection reads them.
struct DatumKey {
    float a = 0, b = 0, e2 = 0, e2s = 0, n = 0;
    int16_t dx = 0, dy = 0, dz = 0;
    friend bool operator==(const DatumKey&, const DatumKey&) = default;
};
DatumKey datum_key(int16_t datum) {
    if (datum < 0 || static_cast<size_t>(datum) >= datums.size()) return {};
    const DatumRecord& d = datums[static_cast<size_t>(datum)];
    return {d.a, d.b, d.e2, d.e2s, d.n, d.dx, d.dy, d.dz};
}

// What the constants of the drawing's projection are made from: the mode, the two references
// (the drawing passes the extent's corners; the conic takes the extent itself) and, for the conic
// and the grids, the current datum's ellipsoid and shift; for the grids also the options and the
// zone that the position texts read, and a user grid's parameters.
struct ProjKey {
    int16_t mode = -1;
    Position ref1, ref2;
    int16_t datum = -1;
    DatumKey ellipsoid;
    int16_t grid_dot_km = 0;
    int16_t zone_index = 0;
    std::string zone_text;
    UserGrid user_grid;
};

bool same_grid(const UserGrid& a, const UserGrid& b) {
    return a.central_meridian == b.central_meridian && a.lat_origin == b.lat_origin &&
           a.scale_factor == b.scale_factor && a.false_easting == b.false_easting &&
           a.false_northing == b.false_northing;
}

UserGrid user_grid_of(int16_t mode) {
    if (mode >= 11 && static_cast<size_t>(mode - 11) < user_grids.size())
        return user_grids[static_cast<size_t>(mode - 11)];
    return {};
}

// The key of the current choices; checked before every position, so it reads only what the
// mode depends on.
bool key_holds(const ProjKey& k, int16_t mode, const Position& ref1, const Position& ref2) {
    if (k.mode != mode) return false;
    if (mode == 0) return k.ref1 == extent_min && k.ref2 == extent_max &&
                          k.datum == geo_cur.datum && k.ellipsoid == datum_key(geo_cur.datum);
    if (!(k.ref1 == ref1 && k.ref2 == ref2)) return false;
    if (mode <= 2) return true;
    return k.datum == geo_cur.datum && k.ellipsoid == datum_key(geo_cur.datum) &&
           k.grid_dot_km == geo_cur.grid_dot_km && k.zone_index == zone_memory.last_zone_index &&
           k.zone_text == zone_memory.last_zone_text && same_grid(k.user_grid, user_grid_of(mode));
}

ProjKey proj_key(int16_t mode, const Position& ref1, const Position& ref2) {
    ProjKey k;
    k.mode = mode;
    k.ref1 = mode == 0 ? extent_min : ref1;
    k.ref2 = mode == 0 ? extent_max : ref2;
    k.datum = geo_cur.datum;
    k.ellipsoid = datum_key(geo_cur.datum);
    k.grid_dot_km = geo_cur.grid_dot_km;
    k.zone_index = zone_memory.last_zone_index;
    k.zone_text = zone_memory.last_zone_text;
    k.user_grid = user_grid_of(mode);
    return k;
}

// The constants themselves. A drawing pass projects a million positions with one set; they are
// made again only when their key changes (a zoom, a pan, another datum or position format, a
// zone remembered anew), and the results are those of computing them for every position.
// Longitudes count from the middle of the two references the short way round (semicircles),
// so that an extent across the 180th meridian projects as one piece.
struct ProjConstants {
    ProjKey key;
    LambertConstants cone;                 // 0 Conic
    double mid = 0, half = 0;         // 1, 2: middle of the references, half their eastward span
    double merc_ref = 0, merc_c = 0;  // 1 Mercator: ln tan of the first reference's latitude, scale
    double x_ref = 0;                 // 2: the first reference's x term
    double grid_e = 0, grid_n = 0;    // grids: the first reference's easting and northing
};
ProjConstants proj_kept;
// Counts the sets of constants made: a reader that keeps something made from them compares it.
uint32_t proj_made = 0;

const ProjConstants& proj_constants(int16_t mode, const Position& ref1, const Position& ref2) {
    if (key_holds(proj_kept.key, mode, ref1, ref2)) return proj_kept;
    ProjConstants c;
    const double phi1 = rad(ref1.lat);
    c.half = static_cast<double>(lon_east(ref1.lon, ref2.lon)) / 2;
    c.mid = lon_mid(ref1.lon, ref2.lon);
    switch (mode) {
        case 0:
            if (geo_cur.datum >= 0 && static_cast<size_t>(geo_cur.datum) < datums.size()) {
                c.cone = lambert_cone_extent(datums[static_cast<size_t>(geo_cur.datum)],
                                             extent_min, extent_max);
            } else {
                // No datum: every position reports the fault (an empty extent gives 0, 0).
                c.cone.marker = true;
                c.cone.empty = extent_max.lat <= extent_min.lat || extent_max.lon <= extent_min.lon;
                c.cone.fault = "Subscript out of range";
            }
            break;
        case 1:
            c.merc_c = std::cos((phi1 + rad(ref2.lat)) / 2);
            c.merc_ref = std::log(std::tan(phi1 / 2 + geo_pi / 4));
            break;
        case 2:
            c.x_ref = -c.half * semicircle_rad * std::cos(phi1);
            break;
        default: {
            std::string re, rn;
            grid_texts(ref1, re, rn, mode, 1);
            c.grid_e = val(re);
            c.grid_n = val(rn);
        }
    }
    // Formatting the grid reference may fix the remembered zone: the key is what follows.
    c.key = proj_key(mode, ref1, ref2);
    proj_kept = std::move(c);
    ++proj_made;
    return proj_kept;
}

void project(int16_t mode, const Position& pos, float& x, float& y, const Position& ref1,
             const Position& ref2) {
    const double phi = rad(pos.lat), lam = rad(pos.lon);
    if (mode == 1 && (pos.lat >= mercator_lat_limit || pos.lat <= -mercator_lat_limit)) {
        x = y = no_xy;
        return;
    }
    const ProjConstants& c = proj_constants(mode, ref1, ref2);
    switch (mode) {
    case 0: {
        double xx = 0, yy = 0;
        lambert_forward(c.cone, phi, lam, xx, yy);
        x = static_cast<float>(xx);
        y = static_cast<float>(yy);
        return;
    }
    case 1: {
        const double xx = (lon_wrap(pos.lon - c.mid) + c.half) * semicircle_rad * R;
        const double yy = (std::log(std::tan(phi / 2 + geo_pi / 4)) - c.merc_ref) * R;
        if (!std::isfinite(yy)) throw Fault("Invalid procedure call or argument");
        x = static_cast<float>(xx * c.merc_c);
        y = static_cast<float>(yy * c.merc_c);
        return;
    }
    case 2: {
        y = static_cast<float>((phi - rad(ref1.lat)) * R);
        const double dl = lon_wrap(pos.lon - c.mid) * semicircle_rad;
        x = static_cast<float>(R * (dl * std::cos(phi) - c.x_ref));
        return;
    }
    default: {
        std::string e, n;
        grid_texts(pos, e, n, mode, 1);
        if (e.empty() || n.empty()) {
            x = y = no_xy;
            return;
        }
        double xx = val(e) - c.grid_e, yy = val(n) - c.grid_n;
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

// A map's rotation and y stretch, applied to metres.
inline void map_turn(const MapRecord& r, float& x, float& y) {
    if (r.rotation != 0) {
        const float g = static_cast<float>(r.rotation * grad_faktor);
        const float xr = x * std::cos(g) + y * std::sin(g);
        const float yr = y * std::cos(g) - x * std::sin(g);
        x = xr;
        y = yr;
    }
    y = y * r.y_stretch;
}

// Turned metres onto the drawing: the scale, the margins, the sheet and the map's shift.
inline void onto_sheet(const MapRecord& r, float& x, float& y) {
    const float n = static_cast<float>(drawing_scale);
    x = x / n * 1000 + static_cast<float>(margin_left) - static_cast<float>(area_width) * sheet_x;
    y = drawing_height_mm - y / n * 1000 - static_cast<float>(margin_bottom) +
        static_cast<float>(area_height) * sheet_y;
    x += r.shift_x;
    y += r.shift_y;
}

int32_t semicircles_of(double radians) {
    return clng(radians / semicircle_rad);
}

}  // namespace

void wgs_to_xy_m_mode(int16_t mode, const Position& pos, float& x, float& y, const Position& ref1,
                      const Position& ref2) {
    vec_clean();
    try {
        project(mode, pos, x, y, ref1, ref2);
    } catch (const std::exception& e) {
        if (pass_fault_tell()) msg_box(std::string(e.what()) + " in wgs_to_xy_m", mb_critical);
    }
}

void wgs_to_xy_m(const Position& pos, float& x, float& y, const Position& ref1,
                 const Position& ref2) {
    wgs_to_xy_m_mode(projection_mode, pos, x, y, ref1, ref2);
}

void wgs_to_xy(const Position& pos, float& x_out, float& y_out, int16_t map) {
    if (map_window_state == 0) return;
    int32_t m = map >= 0 ? map : 0;
    // With one map every map index stands for it: the map under the point changes nothing.
    const bool one_map = map_list.size() == 1;
    // Worked on in locals: the outputs may be any float of the program, which the compiler
    // would otherwise store and read back between the steps.
    float x = x_out, y = y_out;
    for (int round = 0; round < 2; ++round) {
        wgs_to_xy_m(pos, x, y, extent_min, extent_max);
        if (x == no_xy || y == no_xy) break;
        const MapRecord& r = map_of(m);
        map_turn(r, x, y);
        if (map == -2) break;
        if (drawing_scale == 0) {
            x = y = 0;
        } else {
            onto_sheet(r, x, y);
        }
        if (map >= 0 || round == 1 || one_map) break;
        const int32_t k = map_under(x, y, m);
        if (k == m) break;
        m = k;
    }
    x_out = x;
    y_out = y;
}

void xy_to_wgs(float x, float y, Position& pos, int16_t mode) {
    vec_clean();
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
        const double phi_min = rad(extent_min.lat);
        // Longitudes east of the west edge, across the 180th meridian too.
        const double lam_min = rad(extent_min.lon);
        double lat = 0, lon = 0;
        switch (projection_mode) {
        case 0:
            lambert_inverse(proj_constants(0, extent_min, extent_max).cone, x, y, lon, lat);
            break;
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
            const double lam0 = lon_mid(extent_min.lon, extent_max.lon) * semicircle_rad;
            // The west edge lies half the extent's width west of its middle.
            const double west =
                -static_cast<double>(lon_east(extent_min.lon, extent_max.lon)) / 2 * semicircle_rad;
            const double c = std::cos(phi);
            if (c == 0) throw Fault("Division by zero");
            lat = phi;
            lon = (west * std::cos(phi_min) * R + x) / c / R + lam0;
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
        // A longitude beyond 180 degrees lies across the meridian: it is the longitude there,
        // wrapped before it is counted, since a place far off the drawing lies many turns round
        // (more than 64 bits count in semicircles).
        const int32_t lat_sc = semicircles_of(lat);
        const double lon_sc = lon / semicircle_rad;
        if (!std::isfinite(lon_sc)) throw OverflowFault();
        pos.lat = lat_sc;
        pos.lon = lon_wrap(static_cast<int64_t>(round_even(lon_wrap(lon_sc))));
    } catch (const std::exception& e) {
        if (pass_fault_tell()) msg_box(std::string(e.what()) + " in xy_to_wgs", mb_critical);
    }
}

void view_extent(int32_t& lat_span, int32_t& lon_span) {
    Position sw, ne;
    xy_to_wgs(static_cast<float>(margin_left), static_cast<float>(area_height + margin_bottom), sw,
              0);
    xy_to_wgs(static_cast<float>(margin_left + area_width), static_cast<float>(margin_bottom), ne,
              0);
    lat_span = static_cast<int32_t>(static_cast<int64_t>(ne.lat) - sw.lat);
    // Across the 180th meridian the east edge is the smaller number: the span goes east.
    float d = static_cast<float>(ne.lon) - static_cast<float>(sw.lon);
    if (d < 0) d += 4294967296.0f;
    if (d >= 2147483648.0f) d = 2147000064.0f;
    lon_span = static_cast<int32_t>(round_even(d));
}

void track_points_xy_set(const int32_t* index, int count) {
    if (projection_mode != 0 || map_list.size() != 1 || drawing_scale == 0 ||
        map_window_state == 0) {
        for (int k = 0; k < count; ++k) {
            TrackPoint& q = track_points[static_cast<size_t>(index[k])];
            wgs_to_xy({q.lat, q.lon}, q.draw_x, q.draw_y, -1);
        }
        return;
    }
    // The conic with a single map: the steps of wgs_to_xy with what they look up taken once.
    vec_clean();
    const LambertConstants& cone = proj_constants(0, extent_min, extent_max).cone;
    const MapRecord& r = map_list[0];
    for (int k = 0; k < count; ++k) {
        TrackPoint& q = track_points[static_cast<size_t>(index[k])];
        double xx = 0, yy = 0;
        lambert_forward(cone, rad(q.lat), rad(q.lon), xx, yy);
        float x = static_cast<float>(xx), y = static_cast<float>(yy);
        map_turn(r, x, y);
        onto_sheet(r, x, y);
        q.draw_x = x;
        q.draw_y = y;
    }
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
        // The drawing asks for the points of the track in turn, and a point's projection waits on
        // its own chain of logarithm, exponential and sines: the points that follow are projected
        // with it, in one run that the processor overlaps, instead of one at a time between the
        // drawing of the legs. They get the values they would get when asked: nothing between
        // two questions of one pass changes the transform (the map window takes no input while
        // it draws), and the conic and projection 2 have no fault to tell, so none is told early.
        if (projection_mode == 0 || projection_mode == 2) {
            int32_t index[track_points_ahead + 1];
            int count = 0;
            for (int32_t i = n; i <= std::min(n + track_points_ahead, track_last); ++i)
                if (track_points[static_cast<size_t>(i)].draw_x == 0) index[count++] = i;
            track_points_xy_set(index, count);
        } else {
            wgs_to_xy({p.lat, p.lon}, p.draw_x, p.draw_y, -1);
        }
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

const LambertConstants& drawing_cone(uint32_t& made) {
    const LambertConstants& c = proj_constants(0, extent_min, extent_max).cone;
    made = proj_made;
    return c;
}

void wgs_to_xy_reset() {
    proj_kept = ProjConstants{};
}

void bbox_extend(const Position& p, Position& min, Position& max) {
    min.lon = std::min(min.lon, p.lon);
    min.lat = std::min(min.lat, p.lat);
    max.lon = std::max(max.lon, p.lon);
    max.lat = std::max(max.lat, p.lat);
}
