// The route phase of the drawing pass and the repaint of route legs outside a pass.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/helpers.h"
#include "render/draw_layers.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/label_place.h"
#include "render/label_texts.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_pass.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "waypoints/wayp_store.h"

namespace {
// Full waypoint name -> the first waypoint of that name, for the point names of the routes given
// (a name no waypoint has is left out). Only the names the routes hold are looked for, in one
// walk over the list: a list of 100 000 waypoints with a few hundred route points is not indexed
// name by name at every drawing.
std::unordered_map<std::string, store_index> route_point_index(
    const std::vector<store_index>& route_indexes) {
    std::unordered_map<std::string, store_index> m;
    for (store_index r : route_indexes) {
        // feld_next takes the name off the front of its argument, so this works on a copy.
        // Inserting a name again changes nothing; -1 means not found yet.
        std::string pts = routes[static_cast<size_t>(r)].points;
        while (!pts.empty()) m.emplace(feld_next(pts, '$'), -1);
    }
    if (m.empty()) return m;
    for (store_index i = 0; i <= wayp_last; ++i) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        // A full name is the name itself unless the comment carries a name tag.
        const bool tagged = !w.comment.empty() && w.comment[0] == '@';
        // The full name is built only for tagged comments, which spares the long list a new string
        // for every waypoint.
        const auto it = tagged ? m.find(wayp_full_name(w.name, w.comment)) : m.find(w.name);
        // Only the first waypoint of a name is entered; later ones of the same name find an index
        // already set.
        if (it != m.end() && it->second < 0) it->second = i;
    }
    // Callers use the index without a check, so names still at -1 must go.
    std::erase_if(m, [](const auto& e) { return e.second < 0; });
    return m;
}

// Without the selection filter every route counts as selected. The list may be shorter than the
// route store; the caller decides about routes past its end: the drawing pass shows them, the
// repaint leaves them out.
bool route_selected(store_index r, bool beyond_list_drawn) {
    const ZeichStValues& v = zeich_st_values;
    if (v.zeigen_rm != 1) return true;
    if (static_cast<size_t>(r) >= v.routen_m_selected.size()) return beyond_list_drawn;
    return v.routen_m_selected[static_cast<size_t>(r)];
}

// True when some part of the segment lies in the drawing (0..W, 0..H).
bool segment_in_drawing(float x1, float y1, float x2, float y2) {
    const double W = drawing_width_mm, H = drawing_height_mm;
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - 0.0, W - x1, y1 - 0.0, H - y1};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this side: it lies either wholly beyond it or is not
        // limited by it, and the division must be avoided.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Cuts the name at its first zero character, so that padding after it does not reach the label.
std::string stored_name(const std::string& name) {
    size_t end = name.find('\0');
    return end == std::string::npos ? name : name.substr(0, end);
}
}  // namespace

// Draws each selected route leg by leg, then the marks of its points, and queues the labels for
// zeich_wayp to place. Line widths and colours are shared surface state, so the order of settings
// and drawing calls matters throughout.
void zeich_routen(DrawPass& pass) {
    // Cleared before the option is tested, so no waypoint keeps the state of an earlier drawing
    // when routes are switched off.
    for (store_index i = 0; i <= wayp_last; ++i) waypoints[static_cast<size_t>(i)].draw_state = 0;
    DrawSurface& map = map_canvas().surface();
    DrawSurface* paper = pass.paper;
    const ZeichStValues& v = zeich_st_values;
    if (v.zeigen_r == 1 && !pass_status(5080)) {
        std::vector<store_index> shown;
        for (store_index r = 0; r <= route_last; ++r)
            if (route_selected(r, true)) shown.push_back(r);
        // Built once for all routes shown, so the waypoint list is walked a single time per pass.
        const auto names = route_point_index(shown);
        const float W = drawing_width_mm, H = drawing_height_mm;
        const bool rims = v.zeigen_k == 1 && v.zeigen_k_w == 1;
        const RouteLabelOptions lo{draw_opt.zeigen_rd == 1, draw_opt.zeigen_rs == 1,
                                   draw_opt.zeigen_rz == 1, draw_opt.zeigen_rsum == 1,
                                   draw_opt.zeigen_rt == 1};
        bool any_speed = false;
        map.draw_width = zeich_sizes[12];
        if (paper) paper->draw_width = zeich_sizes[13];
        float px = 0, py = 0;
        Position prev_pos;
        for (store_index r = 0; r <= route_last; ++r) {
            const RouteRecord& rr = routes[static_cast<size_t>(r)];
            // An unselected route gets an empty point list and so skips the point loop. The lists
            // are copies because feld_next uses them up.
            std::string pts = route_selected(r, true) ? rr.points : "";
            std::string speeds = rr.speeds, corrs = rr.corrections, texts = rr.texts;
            const int32_t colour = route_farbe(rr.colour);
            map.fore_colour = colour;
            const int count = feld_anz(pts, '$');
            int counter = 0;
            RouteLabelRun run;
            while (!pts.empty()) {
                const std::string name = feld_next(pts, '$');
                // The four lists run in parallel. A field is taken from each one even when the
                // waypoint is not found, otherwise later speeds and texts would slip to the wrong
                // point.
                const std::string speed = feld_next(speeds, '$');
                const std::string corr = feld_next(corrs, '$');
                const std::string text = feld_next(texts, '$');
                ++counter;
                auto found = names.find(name);
                if (found != names.end()) {
                    const store_index i = found->second;
                    const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
                    if (paper && print_colour) {
                        paper->fore_colour = colour;
                        printer_line_colour = colour;
                    }
                    float x = 0, y = 0;
                    wayp_xy(i, x, y);
                    const Position pos{w.lat, w.lon};
                    // Points within twice the drawing size count as near; farther ones get no
                    // marks or labels, though their legs are still clipped and drawn.
                    const bool near = std::abs(x) <= 2 * W && std::abs(y) <= 2 * H;
                    if (counter > 1) {
                        // The white rim has to be drawn before the coloured line, which then
                        // covers its middle. A width of 2 on the map gives a rim line of 6,
                        // leaving 2 on either side. Widths and paper colour are put back right
                        // after.
                        if (rims) {
                            map.draw_width = static_cast<int16_t>(zeich_sizes[12] * 3);
                            line_clipped(map, px, py, x, y, 0xFFFFFF);
                            map.draw_width = zeich_sizes[12];
                            if (paper) {
                                paper->draw_width = static_cast<int16_t>(zeich_sizes[13] * 5);
                                paper->fore_colour = printer_line_colour = 0xFFFFFF;
                                line_clipped(*paper, px, py, x, y, 0xFFFFFF);
                                paper->draw_width = zeich_sizes[13];
                                // Without colour printing the line on paper returns to black; the
                                // line and the end box below read printer_line_colour.
                                paper->fore_colour = printer_line_colour =
                                    print_colour ? colour : 0;
                            }
                        }
                        line_clipped(map, px, py, x, y, colour);
                        if (paper) line_clipped(*paper, px, py, x, y, printer_line_colour);
                        // A sheet that shows a route is not empty: it is printed like one
                        // with waypoints or a track on it.
                        if (segment_in_drawing(px, py, x, y))
                            pass.sheet_content = static_cast<int16_t>(pass.sheet_content | 2);
                        float d = 0;
                        int16_t b = 0;
                        get_dist_dir(pos, prev_pos, d, b);
                        // run lives as long as one route and is handed to each of its legs, so the
                        // label texts can carry values from leg to leg.
                        const RouteLegTexts t = route_leg_texts(
                            lo, run, d, b, speed, corr, text, dist_unit_m, speed_unit_m,
                            dist_unit_name, speed_unit_name);
                        any_speed = any_speed || run.any_speed;
                        if (near) {
                            // The leg's own texts go to its middle, the third text to the point at
                            // its end.
                            if (!t.a.empty() || !t.b.empty())
                                label_queue(t.a, t.b, (x + px) / 2, (y + py) / 2, colour);
                            if (!t.c.empty()) label_queue(t.c, "", x, y, colour);
                        }
                    }
                    // Catches what the segment test cannot: a route with a single known point in
                    // the drawing has no leg at all, yet the sheet is not empty.
                    if (x >= 0 && x <= W && y >= 0 && y <= H)
                        pass.sheet_content = static_cast<int16_t>(pass.sheet_content | 2);
                    if (near) {
                        // The first point gets the marker, points between a circle and the last
                        // one a box.
                        if (counter == 1) {
                            zeich_marker(x, y, paper);
                        } else if (counter < count) {
                            map.circle(x, y, 1);
                            if (paper) paper->circle(x, y, 0.5);
                        } else {
                            map.box(x - 2, y - 2, x + 2, y + 2, map.fore_colour, false);
                            if (paper)
                                paper->box(x - 1, y - 1, x + 1, y + 1, printer_line_colour, false);
                        }
                        // The new leg, with its white rim, has run over the circle of the point
                        // before, so that circle is drawn again. At the second point there is none
                        // to renew, as the first has a marker.
                        if (counter > 2) {
                            map.circle(px, py, 1);
                            if (paper) paper->circle(px, py, 0.5);
                        }
                        // The route name sits a quarter of the way along the first leg: between
                        // (0,0) and (40,20) it goes to (10,5).
                        if (draw_opt.zeigen_rn == 1 && counter == 2)
                            label_queue(stored_name(rr.name), "", (3 * px + x) / 4,
                                        (3 * py + y) / 4, colour);
                        // A near point may still lie outside the grid, so the cell is entered only
                        // within its limits.
                        if (x >= 0 && x <= static_cast<float>(drawing_grid.x_max()) && y >= 0 &&
                            y <= static_cast<float>(drawing_grid.y_max()))
                            drawing_grid.cost_set(nint(x), nint(y), 1000);
                    }
                    px = x;
                    py = y;
                    prev_pos = pos;
                    waypoints[static_cast<size_t>(i)].draw_state = 1;
                }
                // This break leaves only the point loop; the cancel check after it ends the loop
                // over the routes. Progress counts routes, not points.
                if (pass_progress(pass, route_last > 0 ? static_cast<double>(r) / route_last : 0))
                    break;
            }
            if (pass_cancelled()) break;
            px = -1000;
        }
        // The hint appears when durations were asked for but no leg of any drawn route had a
        // speed.
        if (lo.durations && !any_speed && !pass_cancelled()) pass.result_text = res_text(5090);
    }
    // Later phases use the same surfaces, so the width goes back to 1 even when routes are off or
    // the pass was cancelled.
    map.draw_width = 1;
    if (paper) paper->draw_width = 1;
}

// Repaints legs on the map only, without paper, marks or labels. Mode 1 uses the route's colour;
// any other mode draws white over the lines. A wp of 0 or more picks the routes through that
// waypoint, a negative one the current route.
void route_zeichnen(int16_t mode, int32_t wp) {
    if (map_window_state == 0 || zeich_st_values.zeigen_r != 1) return;
    DrawSurface& map = map_canvas().surface();
    std::vector<store_index> candidates;
    if (wp >= 0) {
        if (wp > wayp_last) return;
        // The separators on both sides keep "A1" from matching inside "A10"; the one put before
        // the list lets the first name match too.
        const std::string key = "$" + wayp_full_name(wp) + "$";
        for (store_index r = 0; r <= route_last; ++r)
            if (("$" + routes[static_cast<size_t>(r)].points).find(key) != std::string::npos)
                candidates.push_back(r);
    } else if (route_current >= 0 && route_current <= route_last) {
        candidates.push_back(route_current);
    }
    // Only the candidates' names are looked up, and with no candidates the waypoint list is not
    // walked.
    const auto names = route_point_index(candidates);
    float px = 0, py = 0;
    for (store_index r : candidates) {
        if (!route_selected(r, false)) continue;
        const RouteRecord& rr = routes[static_cast<size_t>(r)];
        const int32_t colour = mode == 1 ? route_farbe(rr.colour) : 0xFFFFFF;
        map.draw_width = zeich_sizes[12];
        std::string pts = rr.points;
        int counter = 0;
        while (!pts.empty()) {
            const std::string name = feld_next(pts, '$');
            ++counter;
            auto found = names.find(name);
            if (found == names.end()) continue;
            std::string zone, t1, t2;
            pos_to_text(extent_centre, zone, t1, t2, 0, -1);
            float x = 0, y = 0;
            wayp_xy(found->second, x, y);
            if (counter > 1) line_clipped(map, px, py, x, y, colour);
            px = x;
            py = y;
        }
        map.fore_colour = 0;
        map.draw_width = 1;
    }
    // Shown once after all routes, not after each leg.
    map_canvas().update();
}
