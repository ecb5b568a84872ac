// The track phase of the drawing pass: the track as a chain of legs in its line colours, broken
// at pauses, over a white rim on the map picture, with small circles at the start of every piece
// and, on request, at every point; every point inside the drawing marks its cell for the labels.
#include "frame/lang.h"
#include "frame/settings.h"
#include "render/draw_layers.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/line_colours.h"
#include "render/map_canvas.h"
#include "render/track_cull.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_pass.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"

namespace {
bool inside_drawing(float x, float y) {
    return x >= 0 && x <= drawing_width_mm && y >= 0 && y <= drawing_height_mm;
}

// After a point: the pause accumulator lives on only through points that repeat the position of
// the point before, so that a pause on a repeated position breaks the line before the next one.
void pause_rule(int16_t& acc, int32_t k) {
    if (k == 0) {
        acc = 0;
        return;
    }
    const TrackPoint& p = track_points[static_cast<size_t>(k)];
    const TrackPoint& q = track_points[static_cast<size_t>(k - 1)];
    if (p.lat != q.lat || p.lon != q.lon) acc = 0;
}

double share(int32_t k) {
    return track_last > 0 ? static_cast<double>(k) / static_cast<double>(track_last) : 0.0;
}
}  // namespace

void zeich_tracks(DrawPass& pass) {
    const ZeichStValues& v = zeich_st_values;
    if (v.zeigen_t != 1) return;
    if (pass_status(5070)) return;
    DrawSurface& map = map_canvas().surface();
    DrawSurface* paper = pass.paper;
    line_colour_mode = draw_opt.Lfarbe_sel;
    const int16_t mode = line_colour_mode;
    if (pass.result_text.empty() && mode != 0 &&
        lfarbe_setting_invalid(mode, line_colour_levels, lfarbe_schwelle_text[0],
                               lfarbe_schwelle_text[1]))
        pass.result_text = res_text(5999);
    const bool points = draw_opt.zeigen_p != 0 || v.handz != 0;

    if (v.zeigen_k == 1 && v.zeigen_k_w == 1) {
        map.fore_colour = 0xFFFFFF;
        map.draw_width = points ? int16_t(3) : static_cast<int16_t>(zeich_sizes[14] * 3);
        if (paper) {
            paper->draw_width = static_cast<int16_t>(zeich_sizes[15] * 5);
            paper->fore_colour = 0xFFFFFF;
            printer_line_colour = 0xFFFFFF;
        }
        float px = -1, py = 0;
        int16_t acc = 0;
        for (int32_t k = 0; k <= track_last; ++k) {
            float x = 0, y = 0;
            track_leg_xy(k, x, y);
            if (!inside_drawing(x, y)) {
                px = -1;
            } else {
                acc = static_cast<int16_t>(acc | track_points[static_cast<size_t>(k)].pause);
                if (px >= 0 && acc != -1) {
                    map.line(px, py, x, y);
                    if (paper) paper->line(px, py, x, y, printer_line_colour);
                }
                pause_rule(acc, k);
                if (points) map.circle(x, y, 3 / screen_px_per_mm_x);
                px = x;
                py = y;
            }
            if (pass_progress(pass, share(k))) return;
        }
    }

    map.draw_width = points ? int16_t(1) : zeich_sizes[14];
    if (paper) {
        paper->draw_width = zeich_sizes[15];
        paper->fore_colour = 0;
        printer_line_colour = 0;
    }
    bool prev_inside = false;
    int16_t acc = 0;
    bool all_valued = true;
    float px = 0, py = 0;
    pass.progress_checks = 0;
    for (int32_t k = 0; k <= track_last; ++k) {
        TrackPoint& p = track_points[static_cast<size_t>(k)];
        float x = 0, y = 0;
        track_leg_xy(k, x, y);
        int32_t n = k;
        int16_t c = track_line_color(n);
        if (c == 0) {
            c = 1;
            all_valued = false;
        }
        int16_t seg = c;
        if (k >= 1 && mode == 0) {
            const int16_t before = track_points[static_cast<size_t>(k - 1)].line_colour;
            if (before != 0) seg = before;
        }
        const int32_t seg_colour = route_farbe(seg);
        map.fore_colour = seg_colour;
        if (paper && print_colour) {
            paper->fore_colour = seg_colour;
            printer_line_colour = seg_colour;
        }
        acc = static_cast<int16_t>(acc | p.pause);
        if (inside_drawing(x, y)) {
            drawing_grid.cost_set(nint(x), nint(y), 1);
            pass.sheet_content = static_cast<int16_t>(pass.sheet_content | 2);
            p.line_colour = c;
            if (acc != -1 && k != 0) {
                if (prev_inside) {
                    map.line(px, py, x, y);
                    if (paper) paper->line(px, py, x, y, printer_line_colour);
                } else {
                    line_clipped(map, px, py, x, y, seg_colour);
                    if (paper) line_clipped(*paper, px, py, x, y, printer_line_colour);
                }
            }
            if (acc != 0 || points) map.circle(x, y, 1, route_farbe(c));
            prev_inside = true;
        } else {
            p.line_colour = 0;
            if (acc != -1 && k != 0) {
                line_clipped(map, px, py, x, y, seg_colour);
                if (paper) line_clipped(*paper, px, py, x, y, printer_line_colour);
            }
            prev_inside = false;
        }
        pause_rule(acc, k);
        px = x;
        py = y;
        if (pass_progress(pass, share(k))) return;
    }
    if (pass.result_text.empty() && mode > 0 && !all_valued)
        pass.result_text = res_text(mode == 1 || mode == 3 ? 6500 : 6501);
}
