#include "tracks/diag_zeichnen.h"

#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "tracks/diag_axes.h"
#include "tracks/services.h"
#include "tracks/track_speed.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

float diag_band[4] = {0, 0, 0, 0};
double diag_x_total = 0;

namespace {

constexpr int32_t blue = 0xFF0000;  // blue-green-red
constexpr int32_t white = 0xFFFFFF;

TrackPoint& pt(int32_t i) {
    return track_points[static_cast<size_t>(i)];
}

float leg_distance(const Position& a, const Position& b) {
    float d = 0;
    int16_t dir = 0;
    get_dist_dir(a, b, d, dir);
    return d;
}

// The quantity at point i in the user's units, track_value_none when the point has none. A speed
// whose window meets the track's start or a section start has none: drawn as 0 it would dive
// to the axis at every section.
float diag_value(int16_t quantity, int32_t i) {
    const TrackPoint& p = pt(i);
    if (quantity == diag_alt)
        return p.alt == track_alt_none ? track_value_none : static_cast<float>(p.alt / alt_unit_m);
    std::string kind = quantity == diag_speed ? "" : quantity == diag_vspeed ? "V" : "S";
    const float v = track_speed_at(i, kind);
    // A value comes with its window text, which begins with a blank.
    return !kind.empty() && kind[0] == ' ' ? v : track_value_none;
}

// Every line and box goes to the map window and, while printing, to the paper as well.
struct DiagTarget {
    DrawSurface& map;
    DrawSurface* paper;
    // The surface whose fonts measure the texts (the paper while printing).
    DrawSurface& text() const { return paper ? *paper : map; }
    void line(double x1, double y1, double x2, double y2) const {
        map.line(x1, y1, x2, y2);
        if (paper) paper->line(x1, y1, x2, y2, printer_line_colour);
    }
    void box(double x1, double y1, double x2, double y2, int32_t colour, bool filled) const {
        map.box(x1, y1, x2, y2, colour, filled);
        if (paper) paper->box(x1, y1, x2, y2, filled ? colour : printer_line_colour, filled);
    }
    // Pen colour on the map and, when printing in colour, on the paper (else black there).
    void pen(int32_t colour) const {
        map.fore_colour = colour;
        map.draw_width = 1;
        map.draw_style = DrawSurface::style_solid;
        if (paper) {
            printer_line_colour = print_colour != 0 ? colour : 0;
            paper->fore_colour = printer_line_colour;
            paper->draw_width = 1;
            paper->draw_style = DrawSurface::style_solid;
        }
    }
};

// The status text of the operation window; true when the diagram is to stop.
bool diag_status(int text_number) {
    op_progress_text(res_text(text_number));
    map_canvas().update();
    do_events();
    return abort_requested != 0;
}

// Waypoint indexes sorted by latitude, so that the waypoints within a distance of a point are
// found among those whose latitude differs by at most that distance.
struct WaypByLat {
    std::vector<store_index> order;
    int32_t span = 0;  // semicircles of latitude that 0.2 distance units can cover, with a margin
    WaypByLat() {
        order.resize(static_cast<size_t>(std::max<store_index>(wayp_last + 1, 0)));
        for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<store_index>(k);
        std::sort(order.begin(), order.end(), [](store_index a, store_index b) {
            return waypoints[static_cast<size_t>(a)].lat < waypoints[static_cast<size_t>(b)].lat;
        });
        span = static_cast<int32_t>(
            std::ceil(0.2 * geo_cur.dist_unit_m / earth_radius_m / semicircle_rad * 1.01) + 2);
    }
    // The lowest index of a waypoint within 0.2 distance units of p; -1 none.
    store_index first_near(const Position& p) const {
        const auto lat_of = [](store_index k) { return waypoints[static_cast<size_t>(k)].lat; };
        auto it = std::lower_bound(order.begin(), order.end(), int64_t{p.lat} - span,
                                   [&](store_index k, int64_t v) { return lat_of(k) < v; });
        store_index found = -1;
        for (; it != order.end() && lat_of(*it) <= int64_t{p.lat} + span; ++it) {
            if (found >= 0 && *it > found) continue;
            const WaypointRecord& r = waypoints[static_cast<size_t>(*it)];
            if (leg_distance({r.lat, r.lon}, p) < 0.2f) found = *it;
        }
        return found;
    }
};

// The waypoint marks along the x axis: for each point the waypoint of lowest index within 0.2
// distance units, written once per run of points near it at the point of the run nearest to it.
void diag_wayp_marks(const DiagTarget& t, const DiagWalk& w, float bottom, double th) {
    const WaypByLat near;
    store_index marked = -1;
    for (int32_t j = w.first; j <= w.last; ++j) {
        const Position pj = track_pos(j);
        const store_index found = near.first_near(pj);
        if (found < 0 || found == marked) continue;
        marked = found;
        const WaypointRecord& r = waypoints[static_cast<size_t>(found)];
        const Position wp{r.lat, r.lon};
        int32_t nearest = j;
        float best = leg_distance(wp, pj);
        for (int32_t i = j + 1; i <= w.last; ++i) {
            const float d = leg_distance(wp, track_pos(i));
            if (d > 0.5f) break;
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        const float x = pt(nearest).diag_x;
        const bool written = zeich_axis_label(trim_blanks(r.name), x + 1, bottom, t.paper, 0) != 0;
        t.line(x, bottom + th, x, bottom + th - (written ? th : th / 6));
    }
}

// Step 16: the band white and the reasons why no chart can be drawn (map window only).
void diag_no_chart(const DiagTarget& t, float height, float width, const DiagWalk& w,
                   int16_t quantity) {
    t.pen(blue);
    t.box(0, height, width, drawing_height_mm, white, true);
    DrawSurface& m = t.map;
    m.set_font(m.font_name(), zeich_sizes[0]);
    m.set_font_bold(false);
    m.current_y = (drawing_height_mm + height) / 2;
    std::vector<std::string> lines = {res_text(6502)};
    // Said only where it is so: along the distance, or with one timed point, the stretch lacks
    // extent for want of a second point, not of times.
    if (diag_x_total <= 0 && diag_x_mode != diag_by_distance && w.timed == 0)
        lines.push_back(res_text(4540));
    if (w.vmax <= w.vmin)
        lines.push_back(res_text(quantity == diag_speed || quantity == diag_vspeed ? 6503 : 6504));
    for (const std::string& l : lines) {
        m.current_x = margin_left;
        m.print(l);
    }
}

}  // namespace

void diag_reset() {
    std::fill(std::begin(diag_band), std::end(diag_band), 0.0f);
    diag_x_total = 0;
}

DiagWalk diag_walk(int16_t quantity, int16_t axis, bool zoomed, bool pauses_count) {
    DiagWalk w;
    diag_x_total = 0;
    if (track_last < 0) return w;
    w.first = 0;
    w.last = track_last;
    if (zoomed && track_range_to >= 1 && track_range_from >= 0) {
        w.first = std::min(track_range_from, track_last);
        w.last = std::min(track_range_to, track_last);
        if (w.first > w.last) std::swap(w.first, w.last);
    }
    for (int32_t i = w.first; i <= w.last; ++i) {
        TrackPoint& p = pt(i);
        p.value = diag_value(quantity, i);
        if (p.time > 0) ++w.timed;
        if (p.value > track_value_none) {
            w.vmax = std::max(w.vmax, static_cast<double>(p.value));
            w.vmin = std::min(w.vmin, static_cast<double>(p.value));
        }
        if (i > w.first && (p.pause == 0 || pauses_count)) {
            const TrackPoint& q = pt(i - 1);
            if (axis == diag_by_distance)
                diag_x_total += leg_distance(track_pos(i), track_pos(i - 1));
            else if (p.time > 0 && q.time > 0)
                diag_x_total += static_cast<double>(p.time) - q.time;
        }
        p.diag_x = static_cast<float>(diag_x_total);
    }
    return w;
}

namespace {

// The band under the map (mm): the drawing's size and the chart's edges inside it.
struct DiagBand {
    float height, width;
    float bottom, top, left, right;
    // The y of a value between vmin (bottom) and vmax (top).
    double vmin = 0, vmax = 0;
    float y_of(double v) const {
        return static_cast<float>(bottom + (v - vmin) / (vmax - vmin) * (top - bottom));
    }
};

// Step 2: the band's edges, kept in diag_band for the map window and the cursor.
DiagBand diag_band_set(const DrawSurface& m) {
    DiagBand b;
    b.height = static_cast<float>(m.scale_height());
    b.width = static_cast<float>(m.scale_width());
    b.bottom = b.height - margin_bottom / 2.0f;
    b.top = b.height - diag_height_mm + margin_bottom / 2.0f;
    b.left = margin_left;
    b.right = b.width - margin_left;
    diag_band[0] = b.bottom;
    diag_band[1] = b.top;
    diag_band[2] = b.left;
    diag_band[3] = b.right;
    return b;
}

// Step 7: the x of every point in mm; points outside the stretch have none.
void diag_x_scale(const DiagBand& b, const DiagWalk& w) {
    for (int32_t i = 0; i <= track_last; ++i) {
        TrackPoint& p = pt(i);
        if (i < w.first || i > w.last)
            p.diag_x = -1;
        else
            p.diag_x = static_cast<float>(b.left + p.diag_x / diag_x_total * (b.right - b.left));
    }
}

// Steps 8 to 10: the band white with its frame, the axis font, and the top value with its unit
// (the value ends 1 mm left of the band). Returns the text height of the target.
double diag_frame(const DiagTarget& t, const DiagBand& b, int16_t quantity) {
    DrawSurface& m = t.map;
    t.pen(blue);
    m.draw_mode = DrawSurface::mode_copy_pen;
    t.box(0, b.height, b.width, drawing_height_mm, white, true);
    t.box(b.left, b.bottom, b.right, b.top, blue, false);

    m.set_font(m.font_name(), zeich_sizes[8]);
    m.set_font_bold(false);
    if (t.paper) {
        t.paper->set_font_size(zeich_sizes[9]);
        t.paper->set_font_bold(false);
    }
    const DrawSurface& ts = t.text();
    const double th = ts.text_height("0");
    const std::string vmax_text = diag_value_text(quantity, b.vmax);
    zeich_text_box(vmax_text + "  " + diag_unit_text(quantity),
                   static_cast<float>(b.left - ts.text_width(vmax_text) - 1),
                   static_cast<float>(b.top - th - 0.5), t.paper, white);
    return th;
}

// A label on the x axis at x, with its tick when it was written.
void diag_x_tick(const DiagTarget& t, const DiagBand& b, double th, float x,
                 const std::string& text) {
    if (zeich_axis_label(text, x + 1, b.bottom, t.paper, 0) != 0)
        t.line(x, b.bottom, x, b.bottom + th);
}

// Step 11: the x axis: the steps along the distance or the elapsed time, the end label and the
// unit.
void diag_x_axis(const DiagTarget& t, const DiagBand& b, const DiagWalk& w, int16_t axis,
                 int32_t time_step, double th) {
    if (axis != diag_by_clock) {
        const DiagDistStep ds = diag_dist_step(diag_x_total);
        const double step = axis == diag_by_distance ? ds.step : time_step;
        for (int32_t k = 0; step > 0 && k * step <= diag_x_total * (1 + 1e-9); ++k) {
            const double v = k * step;
            const float x = static_cast<float>(b.left + v / diag_x_total * (b.right - b.left));
            diag_x_tick(t, b, th, x,
                        axis == diag_by_distance
                            ? diag_dist_text(v, ds)
                            : trim_blanks(dauer_text(static_cast<int32_t>(std::lround(v)))));
        }
    }
    std::string end_text;
    if (axis == diag_by_distance) {
        end_text = trim_blanks(zahl_format(diag_x_total, 20));
    } else if (axis == diag_by_elapsed) {
        end_text = trim_blanks(dauer_text(static_cast<int32_t>(std::lround(diag_x_total))));
    } else {
        for (int32_t i = w.last; i >= w.first; --i)
            if (pt(i).time > 0) {
                end_text = diag_clock_text(pt(i).time);
                break;
            }
    }
    diag_x_tick(t, b, th, b.right, end_text);
    zeich_text_box(axis == diag_by_distance ? dist_unit_name : std::string("hh:mm"), b.right + 1,
                   static_cast<float>(b.bottom - th), t.paper, white);
}

// Step 14.3: the time of day ticks along the stretch.
void diag_clock_marks(const DiagTarget& t, const DiagBand& b, const DiagWalk& w, int32_t time_step,
                      double th) {
    std::vector<int32_t> times;
    std::vector<double> xs;
    for (int32_t i = w.first; i <= w.last; ++i) {
        times.push_back(pt(i).time);
        xs.push_back(pt(i).diag_x);
    }
    t.pen(blue);
    for (const DiagClockTick& k : diag_clock_ticks(times, xs, time_step))
        diag_x_tick(t, b, th, static_cast<float>(k.x), diag_clock_text(k.label));
}

// Step 14.4 to 14.6: the bars, each point with a value closing a bar from the last point with
// one, in the colour of its line; an altitude gap wider than 1 mm is filled with bars of half a
// millimetre along the straight line. False when the user cancelled.
bool diag_bars(const DiagTarget& t, const DiagBand& b, const DiagWalk& w, int16_t quantity) {
    const float base = std::max(std::min(b.y_of(0), b.bottom), b.top);
    float prev_x = -1e30f, prev_y = 0;
    int64_t checked = mono_ms();
    for (int32_t j = w.first; j <= w.last; ++j) {
        const TrackPoint& p = pt(j);
        if (p.value > track_value_none && prev_x > -1e30f) {
            const int16_t ci =
                line_colour_mode == 0 && j >= 1 ? pt(j - 1).line_colour : p.line_colour;
            t.pen(route_farbe(ci));
            const float y = b.y_of(p.value);
            if (p.diag_x - prev_x > 1 && quantity == diag_alt && p.section < 1) {
                const double n = std::max(1.0, round_even((p.diag_x - prev_x) / 0.5));
                const float bw = static_cast<float>((p.diag_x - prev_x) / n);
                const float slope = (y - prev_y) / (p.diag_x - prev_x);
                for (float x = prev_x + bw; x <= p.diag_x + 0.001f; x += bw) {
                    const float y1 = prev_y + (x - prev_x) * slope;
                    const float y0 = prev_y + (x - bw - prev_x) * slope;
                    diag_bar(x - bw, base, x, y1, y0, t.paper, printer_line_colour, 1);
                }
            } else {
                diag_bar(prev_x, base, p.diag_x, y, prev_y, t.paper, printer_line_colour,
                         j > w.first + 1 ? 1 : 0);
            }
        }
        if (p.value > track_value_none) {
            prev_x = p.diag_x;
            prev_y = b.y_of(p.value);
        }
        if (mono_ms() - checked >= 500) {
            checked = mono_ms();
            op_progress_bar(w.last > w.first ? static_cast<double>(j - w.first) /
                                                      static_cast<double>(w.last - w.first)
                                                : 1.0);
            if (abort_requested != 0) return false;
        }
    }
    return true;
}

// Step 15: the bottom value and the value grid, inverting on the map window so that it shows
// over the bars as well.
void diag_value_grid(const DiagTarget& t, const DiagBand& b, int16_t quantity, double th) {
    DrawSurface& m = t.map;
    const DrawSurface& ts = t.text();
    t.pen(blue);
    const std::string vmin_text = diag_value_text(quantity, b.vmin);
    zeich_axis_label(vmin_text, static_cast<float>(b.left - ts.text_width(vmin_text) - 1),
                     static_cast<float>(b.bottom - th / 2), t.paper, -1);
    const double step = diag_value_step(b.vmin, b.vmax);
    for (double v : diag_grid_values(b.vmin, b.vmax)) {
        const float y = b.y_of(v);
        m.draw_mode = DrawSurface::mode_not_xor_pen;
        t.line(b.left, y, b.right, y);
        m.draw_mode = DrawSurface::mode_copy_pen;
        const std::string text = diag_grid_text(quantity, v, step);
        zeich_axis_label(text, static_cast<float>(b.left - ts.text_width(text) - 1),
                         static_cast<float>(y - th / 2), t.paper, -1);
    }
    m.draw_mode = DrawSurface::mode_copy_pen;
}

}  // namespace

void diag_zeichnen(int16_t target) {
    if (diag_y_mode == 0) return;
    const int16_t quantity = diag_y_mode, axis = diag_x_mode;
    // 1. The operation window says what is drawn.
    op_face_clear();
    if (diag_status(5176)) return;

    // 2. The band.
    MapCanvas& canvas = map_canvas();
    const DiagTarget t{canvas.surface(), target == 1 ? zeich_paper() : nullptr};
    DiagBand b = diag_band_set(t.map);

    // 3.-5. The stretch, each point's value and its place along the x axis.
    const ZeichStValues& o = zeich_st_values;
    const DiagWalk w = diag_walk(quantity, axis, o.zeigen_diag_zoom == 1, o.zeigen_diag_p == 1);
    b.vmin = w.vmin;
    b.vmax = w.vmax;
    // 6. Without a chart no point has a place in it: the cursor stays hidden and the map window
    // picks no point from the band.
    if (!(diag_x_total > 0 && w.vmax > w.vmin)) {
        for (TrackPoint& p : track_points) p.diag_x = -1;
        diag_no_chart(t, b.height, b.width, w, quantity);
        return;
    }

    // 7.-11. The places along the band, the frame with its top value, the x axis.
    diag_x_scale(b, w);
    const double th = diag_frame(t, b, quantity);
    const int32_t time_step = diag_time_step(diag_x_total);
    if (o.zeigen_diag_w != 1) diag_x_axis(t, b, w, axis, time_step, th);

    // 12. The operation window says the bars are drawn.
    if (diag_status(5175)) return;

    // 14. The waypoint marks or the time of day ticks, then the bars.
    if (o.zeigen_diag_w == 1) {
        t.pen(blue);
        diag_wayp_marks(t, w, b.bottom, th);
    } else if (axis == diag_by_clock) {
        diag_clock_marks(t, b, w, time_step, th);
    }
    if (!diag_bars(t, b, w, quantity)) return;

    // 15. The value grid.
    diag_value_grid(t, b, quantity, th);
    canvas.update();
}

void diag_cursor(float x, int32_t colour, int16_t keep) {
    if (map_window_state == 0 || !zeich_form || !zeich_form->isVisible()) return;
    MapCanvas& c = map_canvas();
    OverlayLine& l = c.mark_d;
    if (keep != -1) {
        l.visible = false;
        l.width = zeich_sizes[14];
    }
    if (x < 0 || diag_y_mode == 0) {
        c.update();
        return;
    }
    l.x1 = l.x2 = x;
    if (keep != -1) {
        l.y1 = diag_band[1];
        l.y2 = c.surface().scale_height();
        l.colour = colour < 0 ? blue : colour;
        l.dotted = false;
        l.visible = true;
    }
    c.update();
}
