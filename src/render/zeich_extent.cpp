// Set-up steps of the drawing pass that decide what part of the world it shows and at what scale:
// the projection, map 0, the overview extent with its corrections, the overview and drawing
// scales, the centring of an overview, the sheet scroll bars and the caption.
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "geo/geo.h"
#include "geo/lon_wrap.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/karte_best.h"
#include "render/karte_bild.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_pass.h"
#include "render/zeich_st_link.h"
#include "render/zeich_steps.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

// Radians in one semicircle: angle times r_sc gives radians, and metres / R / r_sc gives
// semicircles of arc, the form the corner correction uses.
constexpr double r_sc = semicircle_rad;
constexpr int32_t i32_max = std::numeric_limits<int32_t>::max();
constexpr int32_t i32_min = std::numeric_limits<int32_t>::min();
constexpr double widen = 200000;  // semicircles added to a degenerate box (about 0.0168 degrees)

// Returns a reference, so assignments such as st().zeigen_k = 0 change the shared settings in
// place and outlast the pass.
ZeichStValues& st() {
    return zeich_st_values;
}

// The middle of an extent: its west edge min, its east edge max (east of min, across the 180th
// meridian too).
Position extent_mid(const Position& min, const Position& max) {
    Position c;
    // Goes east from min by half the width, so the order of the arguments matters: from 170 to
    // -170 degrees the width is 20 and the middle is the 180th meridian, not 0.
    c.lon = lon_wrap(static_cast<int64_t>(
        round_even(min.lon + static_cast<double>(lon_east(min.lon, max.lon)) / 2)));
    c.lat = nint(min.lat / 2.0 + max.lat / 2.0);
    return c;
}

// The middle between two points, the short way round.
Position points_mid(const Position& a, const Position& b) {
    Position c;
    // Unlike extent_mid it takes the signed short difference, so neither point has to be the
    // western one; calibration points may come in any order.
    c.lon = lon_wrap(static_cast<int64_t>(round_even(a.lon + lon_diff(b.lon, a.lon) / 2.0)));
    c.lat = nint(a.lat / 2.0 + b.lat / 2.0);
    return c;
}

// A longitude moved by d semicircles, across the 180th meridian as need be.
int32_t lon_moved(int32_t lon, double d) {
    return lon_wrap(static_cast<int64_t>(round_even(lon + d)));
}

// The three texts are dropped; the call is made for the grid zone it leaves in zone_memory, on
// which the grid projections depend. It therefore has to run before positions are projected for a
// new centre.
void zone_fix(const Position& p) {
    std::string zone, e, n;
    pos_to_text(geo_cur, zone_memory, p, zone, e, n, 0, -1);
}

// Tested before nint. Both bounds are exclusive, so the rounded value still fits in 32 bits, and a
// NaN fails too.
bool in_range(double v) {
    return v > i32_min && v < i32_max;
}


// The zeros matter because wgs_to_xy leaves its outputs alone while the map window is not shown.
// Callers must test for no_xy, the result for a position without a projection value.
void metres(const Position& p, float& x, float& y) {
    x = y = 0;
    wgs_to_xy(p, x, y, -2);
}

// Gives map 0 made-up corners so that a picture without calibration can be drawn. State 1 means
// not yet placed and switches to the overview scale; state 2 means placed, so later passes keep
// the scale mode. zeich_karte0 goes back to 1 once the map is hidden.
void place_uncalibrated(DrawPass& pass) {
    if (cal_state == 1) zeich_st_massstab_akt_set(0);
    cal_state = 2;
    if (pass_status(4900, "1")) return;
    // Without the best-map display the picture stands alone: waypoints, routes, tracks and grid
    // are switched off, and the conic gives way to Mercator.
    if (st().zeigen_k_best != 1) {
        pass.result_text = res_text(4920);
        st().zeigen_w = st().zeigen_r = st().zeigen_t = st().zeigen_g = 0;
        if (projection_mode == 0) projection_mode = 1;
    }
    // The picture lies 10 km wide from the format's origin: 100 mm at 1:100 000.
    const int32_t kept = scale_denominator;
    // Set only while koord_lesen turns sheet millimetres into positions, then put back. A return
    // added in between would leave the drawing at 1:100000.
    scale_denominator = 100000;
    MapRecord& m = map_list[0];
    const int16_t slot = karte_bild_laden(map_image_path, 0);
    if (slot >= 0) {
        m.width = pic_slot_image(slot).width();
        m.height = pic_slot_image(slot).height();
    }
    koord_lesen(geo_cur, "org", "", "", m.corner_ll, -1, -1);
    // Keeps the picture's proportions: 2000 by 1500 pixels gives 75 mm, or 7.5 km. With no known
    // width the area is square.
    const double h = m.width > 0 ? 100.0 * m.height / m.width : 100.0;
    koord_lesen(geo_cur, "org", "\t" + str_num(100), "\t" + str_num(h), m.corner_ur, -1, -1);
    scale_denominator = kept;
}

}  // namespace

// Metres on the ground; zeich_massstab divides them by the area in millimetres, so they have to
// match the current extent before it runs.
float extent_size_x = 0, extent_size_y = 0;

// Has to come before zeich_karte0, which may replace the mode by that of the map. Position formats
// above 2 are grids and serve as the projection mode themselves.
void zeich_projektion(DrawPass&) {
    projection_mode = geo_cur.posform > 2 ? geo_cur.posform : karte_proj;
}

void zeich_karte0(DrawPass& pass) {
    if (st().zeigen_k != 1) {
        if (cal_state == 2) cal_state = 1;
        return;
    }
    MapRecord& m0 = map_list[0];
    // State 0 means the calibration has not been read. The same test further down, after reading,
    // means there is still no usable map, and the map display is switched off.
    if (cal_state == 0) {
        karte_cal_lesen("", 0);
        map_list[0].image_file = map_image_path;
        map_list[0].cal_file = map_cal_path;
    }
    // A map calibrated in this run (cal_state 3 already) names its files too.
    if (map_list[0].image_file.empty()) map_list[0].image_file = map_image_path;
    if (map_list[0].cal_file.empty()) map_list[0].cal_file = map_cal_path;
    // The map's own projection wins over the chosen one, but not over a grid format. An unknown
    // name leaves the mode as it was.
    if (geo_cur.posform <= 2) {
        if (m0.projection == "Conic") projection_mode = 0;
        else if (m0.projection == "Mercator") projection_mode = 1;
        else if (m0.projection == "Pelmora old") projection_mode = 2;
    }
    if (cal_state == 0) {
        pass.result_text = res_text(4910);
        st().zeigen_k = 0;
        return;
    }
    if (cal_state == 1 || cal_state == 2) {
        place_uncalibrated(pass);
        return;
    }
    extent_centre =
        points_mid({cal_points[0].lat, cal_points[0].lon}, {cal_points[1].lat, cal_points[1].lon});
    // The projection is made relative to the extent, so in overview mode both references are put
    // on the map's middle before cal_set projects the calibration points. zeich_gesamt sets the
    // real extent afterwards.
    if (st().massstab_akt == 0) extent_min = extent_max = extent_centre;
    zone_fix(extent_centre);
    float scale = 0;
    cal_set(cal_points[0], cal_points[1], scale, 0);
}

// In overview mode this collects a box around the chosen content, limits it to 90 degrees each way
// and corrects its corners. In the other modes the extent stays and only its centre and grid zone
// are renewed.
void zeich_gesamt(DrawPass& pass) {
    if (st().massstab_akt != 0) {
        extent_centre = extent_mid(extent_min, extent_max);
        zone_fix(extent_centre);
        return;
    }
    if (st().zeigen_r == 1 && route_last == -1) pass.result_text = res_text(4930);
    if (st().zeigen_t == 1 && track_last == -1) pass.result_text = res_text(4400);
    const bool src_w = st().gesamt_w == 1 && st().zeigen_w == 1;
    const bool src_r = st().gesamt_r == 1 && st().zeigen_r == 1;
    const bool src_t = st().gesamt_t == 1 && st().zeigen_t == 1;
    const bool src_k = st().gesamt_k == 1 && st().zeigen_k == 1;
    // A source counts only if it is displayed as well. When none is left, the first displayed one
    // in the order track, route, waypoints, map is switched on, and stays on in the settings.
    if (!src_w && !src_r && !src_t && !src_k) {
        if (st().zeigen_t == 1) st().gesamt_t = 1;
        else if (st().zeigen_r == 1) st().gesamt_r = 1;
        else if (st().zeigen_w == 1) st().gesamt_w = 1;
        else if (st().zeigen_k == 1) st().gesamt_k = 1;
    }
    // The content's box the short way round: a track across the 180th meridian spans kilometres,
    // not the whole world.
    PositionBox box;
    op_progress_text(res_text(4940));
    op_paint_now();
    if (st().gesamt_w == 1 && st().zeigen_w == 1) {
        for (store_index i = 0; i <= wayp_last; ++i) {
            store_index k = i;
            // With this option i is a list row, not a waypoint index, and has to be translated;
            // rows that lead to no valid waypoint are skipped.
            if (st().gesamt_wm == 1) {
                if (!list_row_selected(i)) continue;
                k = list_row_to_wayp(i);
                if (k < 0 || k > wayp_last) continue;
            }
            const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
            box.add({w.lat, w.lon});
        }
    }
    if (st().gesamt_r == 1 && st().zeigen_r == 1) {
        // Every waypoint whose full name is a point of a chosen route: the names of all chosen
        // routes first, then one pass over the waypoints.
        std::unordered_set<std::string> points;
        for (store_index r = 0; r <= route_last; ++r) {
            const RouteRecord& rr = routes[static_cast<size_t>(r)];
            if (rr.colour < 1) continue;
            // A route beyond the end of the selection list counts as selected.
            if (st().zeigen_rm == 1 && static_cast<size_t>(r) < st().routen_m_selected.size() &&
                !st().routen_m_selected[static_cast<size_t>(r)])
                continue;
            for (std::string& e : dlist_split(rr.points)) points.insert(std::move(e));
        }
        if (!points.empty())
            for (store_index j = 0; j <= wayp_last; ++j)
                if (points.count(wayp_full_name(j))) {
                    const WaypointRecord& w = waypoints[static_cast<size_t>(j)];
                    box.add({w.lat, w.lon});
                }
    }
    if (st().gesamt_t == 1 && st().zeigen_t == 1)
        for (int32_t i = 0; i <= track_last; ++i) {
            const TrackPoint& p = track_points[static_cast<size_t>(i)];
            box.add({p.lat, p.lon});
        }
    if (st().gesamt_k == 1 && st().zeigen_k == 1) {
        if (st().zeigen_k_best == 1) {
            karte_best(false);
            if (map_last < 0) {
                msg_box(res_text(5927), mb_critical);
            } else {
                for (store_index i = 0; i <= map_last; ++i) {
                    box.add(map_list[static_cast<size_t>(i)].corner_ll);
                    box.add(map_list[static_cast<size_t>(i)].corner_ur);
                }
            }
        } else {
            box.add(map_list[0].corner_ll);
            box.add(map_list[0].corner_ur);
        }
    }
    Position mn, mx;
    // Nothing was added, so there is no extent to draw: the old one is kept, the canvas is cleared
    // and the pass ends.
    if (!box.take(mn, mx)) {
        pass.result_text = res_text(4950);
        map_canvas().clear();
        map_canvas().update();
        map_window_state = 0;
        pass.leave = true;
        return;
    }
    // A single point or a straight north-south or east-west line would have no width or height.
    // The box grows only to the east and north, with the latitude held inside 32 bits.
    if (mn.lon == mx.lon) mx.lon = lon_moved(mx.lon, widen);
    if (mn.lat == mx.lat) mx.lat = static_cast<int32_t>(std::min<double>(mx.lat + widen, i32_max));
    const double quarter = geo_pi / 2;
    // At most 90 degrees of longitude. Yes keeps the west edge, no the east edge: 10 W to 100 E
    // becomes 10 W to 80 E or 10 E to 100 E.
    if (static_cast<double>(lon_east(mn.lon, mx.lon)) * r_sc > quarter) {
        if (msg_box(res_text(4960), mb_yes_no + mb_critical) == id_yes)
            mx.lon = lon_moved(mn.lon, quarter / r_sc);
        else
            mn.lon = lon_moved(mx.lon, -quarter / r_sc);
    }
    // The same for latitude: yes keeps the south edge, no the north edge. Each edge is scaled to
    // double first, since subtracting the integers could overflow.
    if (std::fabs(mn.lat * r_sc - mx.lat * r_sc) > quarter) {
        if (msg_box(res_text(4970), mb_yes_no + mb_critical) == id_yes)
            mx.lat = nint(quarter / r_sc + mn.lat);
        else
            mn.lat = nint(mx.lat - quarter / r_sc);
    }
    // The extent has to be stored before the corner checks, because metres projects relative to
    // extent_min and extent_max.
    extent_min = mn;
    extent_max = mx;
    extent_centre = extent_mid(mn, mx);
    zone_fix(extent_centre);

    // Corner correction: projections whose extent corners do not form a rectangle.
    const double R = earth_radius_m;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    metres(extent_max, x1, y1);
    metres({extent_max.lat, extent_min.lon}, x2, y2);
    if (x1 == no_xy || x2 == no_xy) return zeich_no_projection(pass);
    // The longitudes move across the 180th meridian as need be; the extent stays less than a
    // circle wide.
    const auto width_after = [](double grown) {
        const double w = static_cast<double>(lon_east(extent_min.lon, extent_max.lon)) + grown;
        return w > 0 && w < 4294967296.0;
    };
    // The north-west corner lies left of zero. The west edge moves out by that distance and the
    // north edge by 1.5 times it: for x2 = -1000 at 60 degrees, about 0.018 degrees west and
    // 0.0135 north. Both edges move or neither, and the checks on the east side are left out.
    if (x2 < 0) {
        const double da = x2 / R / r_sc / std::cos(extent_min.lat * r_sc);
        const double b = extent_max.lat - x2 * 1.5 / R / r_sc;
        if (width_after(-da) && in_range(b)) {
            extent_min.lon = lon_moved(extent_min.lon, da);
            extent_max.lat = nint(b);
        }
        return;
    }
    float x3 = 0, y3 = 0;
    metres({extent_min.lat, extent_max.lon}, x3, y3);
    if (x3 == no_xy) return zeich_no_projection(pass);
    // The south-east corner lies below zero. The south edge drops by that distance and the east
    // edge moves out by 1.5 times it; dd is worked out with the old south latitude, so it must
    // precede the assignment.
    if (y3 < 0) {
        const double c = y3 / R / r_sc + extent_min.lat;
        const double dd = -y3 * 1.5 / R / r_sc / std::cos(extent_min.lat * r_sc);
        if (in_range(c) && width_after(dd)) {
            extent_min.lat = nint(c);
            extent_max.lon = lon_moved(extent_max.lon, dd);
        }
    }
    float x4 = 0, y4 = 0;
    // Projected again because the step above may have moved the extent.
    metres(extent_max, x4, y4);
    if (x4 == no_xy) return zeich_no_projection(pass);
    // The north-east corner lies left of the south-east one, so the longitude span grows in
    // proportion: x3 = 110 and x4 = 100 add a tenth.
    if (x4 < x3) {
        const double de = (static_cast<double>(x3) / x4 - 1) *
                          static_cast<double>(lon_east(extent_min.lon, extent_max.lon));
        if (width_after(de)) extent_max.lon = lon_moved(extent_max.lon, de);
    }
}

// Steps of 100 below 2000 and of 500 from there on. An overview rounds up so that the content
// still fits: 12010 gives 12500, while exactly 12000 stays. Otherwise it goes to the nearest step,
// 12000 for 12010.
int32_t overview_scale_round(double raw, bool overview) {
    const double step = raw >= 2000 ? 500 : 100;
    return nint(std::floor(raw / step + (overview ? 0.999 : 0.5)) * step);
}

void zeich_massstab(DrawPass& pass) {
    const bool overview = st().massstab_akt == 0;
    const bool fixed = st().massstab_akt == 1;
    // Metres over millimetres times 1000 is the N of 1:N, so 20000 m on 200 mm gives 100000. The
    // larger of the two directions decides, so that both fit.
    double raw = area_width > 0 ? extent_size_x / area_width * 1000.0 : 0;
    const double raw_y = area_height > 0 ? extent_size_y / area_height * 1000.0 : 0;
    if (raw_y > raw) raw = raw_y;
    // Rounded to a whole number first; the 0.999 in overview_scale_round relies on that, as the
    // smallest remainder, 1/500, still carries over to the next step.
    overview_scale = nint(raw);
    overview_scale = overview_scale_round(overview_scale, overview);
    // Outside the overview a raw scale below 50 rounds to 0, an extent of practically no size. The
    // user may start again as an overview; otherwise the scale becomes 100.
    if (!overview && calibrating == 0 && overview_scale == 0) {
        if (msg_box(res_text(5185), mb_yes_no + mb_information) == id_yes) {
            pass.restart_overview = true;
            return;
        }
    }
    if (overview_scale < 100) overview_scale = 100;
    if (massstab_zahl(st().massstab_feld) < 100) st().massstab_feld = "100";
    drawing_scale = fixed ? massstab_zahl(st().massstab_feld) : overview_scale;
    if (drawing_scale < 100) drawing_scale = 100;
    if (!fixed) sheet_x = sheet_y = 0;
    if (!overview) return;
    // Centring: the content moves right by about half the free width and up by half the free
    // height. It moves the extent's longitudes and latitudes, which near a pole turn the
    // content about the pole rather than move it: there the extent stays where it is.
    constexpr double near_pole = 80.0 / 180.0 * 2147483648.0;
    if (std::max(std::fabs(static_cast<double>(extent_min.lat)),
                 std::fabs(static_cast<double>(extent_max.lat))) > near_pole)
        return;
    float x5 = 0, y5 = 0;
    wgs_to_xy(extent_max, x5, y5, -1);
    Position q;
    // The position at the upper right of the map area. Its distance from extent_min tells how many
    // semicircles the area's width and height cover.
    xy_to_wgs(static_cast<float>(area_width), static_cast<float>(margin_bottom), q, 0);
    const float aw = static_cast<float>(area_width), ah = static_cast<float>(area_height);
    // Only when the content leaves over a tenth of the width free. With a 200 mm area, a 10 mm
    // margin and x5 = 110, f is a quarter of the area's longitude span. Both edges move west by
    // it, so the extent keeps its width.
    if (aw * 0.9f > x5 - margin_left) {
        const float f =
            (aw - x5 + margin_left) / aw / 2 * static_cast<float>(lon_diff(q.lon, extent_min.lon));
        extent_max.lon = lon_moved(extent_max.lon, -static_cast<double>(f));
        extent_min.lon = lon_moved(extent_min.lon, -static_cast<double>(f));
    }
    // y counts downwards, so this is the free height above the content. Moving both edges south
    // raises the content on the sheet.
    if (y5 - margin_bottom > ah * 0.1f) {
        const float g = (y5 - margin_bottom) / ah / 2 *
                        static_cast<float>(static_cast<double>(q.lat) - extent_min.lat);
        extent_max.lat = nint(extent_max.lat - static_cast<double>(g));
        extent_min.lat = nint(extent_min.lat - static_cast<double>(g));
    }
}

void zeich_blatt_caption(DrawPass&) {
    const int32_t old_max = st().blatt_y_max, old_value = st().blatt_y;
    const int32_t field = massstab_zahl(st().massstab_feld);
    const double ratio = field > 0 ? static_cast<double>(overview_scale) / field : 3000;
    // Ten scroll steps for each whole time the field's scale goes into the overview's: 100000 over
    // 25000 gives 40. The cap of 30000 also covers a field without a valid number.
    const int32_t mx = ratio < 3000 ? static_cast<int32_t>(std::floor(ratio)) * 10 : 30000;
    st().blatt_x_max = st().blatt_y_max = mx;
    // Keeps the distance from the lower end when the range changes: 30 of 40 becomes 70 of 80. If
    // that would be negative, the value stays.
    if (mx != old_max && old_value - old_max + mx >= 0) st().blatt_y = old_value - old_max + mx;
    if (st().massstab_akt != 1) sheet_x = sheet_y = 0;
    // A picture without calibration has no true scale, so a text stands in its place.
    zeich_caption_set((cal_state == 2 ? res_text(4980) : massstab_text(drawing_scale)) +
                      " - Pelmora");
}

void zeich_no_projection(DrawPass& pass) {
    // Set before the cancel test, so the pass ends on both paths.
    pass.leave = true;
    // A fault of the projection already told is the reason: the pass ends without a second
    // message about the same positions.
    if (pass_cancelled()) return;
    const std::vector<std::string> names = posform_names();
    // A negative format is taken as 0, and one past the end of the list gives an empty name
    // instead of reading outside it.
    const size_t i = static_cast<size_t>(std::max<int16_t>(geo_cur.posform, 0));
    msg_box(res_text(5030, i < names.size() ? names[i] : ""), mb_critical);
}
