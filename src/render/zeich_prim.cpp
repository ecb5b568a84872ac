#include "render/zeich_prim.h"

#include <cmath>

#include "mapwin/services.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_st_link.h"
#include "tracks/services.h"

int16_t blink_phase = 0;
int32_t drag_track_point = -1;
int16_t right_drag[2] = {0, 0};

namespace {

struct ZeichPrivate {
    float rubber_line_end_x = 0, rubber_line_end_y = 0;
    float rubber_line_start_x = 0, rubber_line_start_y = 0;
    int16_t rubber_line_shown = 0;
    float rubber_box_end_x = 0, rubber_box_end_y = 0;
    float rubber_box_start_x = 0, rubber_box_start_y = 0;
    int16_t rubber_box_shown = 0;
    float axis_label_x1 = 0, axis_label_y1 = 0, axis_label_x2 = 0, axis_label_y2 = 0;
    int16_t axis_label_axis = 0;
};
ZeichPrivate zp;

bool map_window_visible() {
    return map_window_state != 0 && zeich_form && zeich_form->isVisible();
}

// A coordinate far outside any drawing: no_xy and the like.
bool wild(float v) {
    return !std::isfinite(v) || std::fabs(v) > 1e6f;
}

}  // namespace

void grid_block_set(int32_t x, int32_t y, store_index value) {
    for (int32_t i = x - 2; i <= x + 2; ++i)
        for (int32_t j = y - 2; j <= y + 2; ++j)
            if (drawing_grid.inside(i, j)) drawing_grid.hit(i, j) = value;
}

void zeich_marker(float x, float y, DrawSurface* paper) {
    DrawSurface& s = map_canvas().surface();
    s.line(x - 2, y + 2, x + 2, y + 2);
    s.line(x - 2, y + 2, x, y - 2);
    s.line(x + 2, y + 2, x, y - 2);
    if (paper) {
        paper->line(x - 1, y + 1, x + 1, y + 1, printer_line_colour);
        paper->line(x - 1, y + 1, x, y - 1, printer_line_colour);
        paper->line(x + 1, y + 1, x, y - 1, printer_line_colour);
    }
}

void clip_segment_x(float& a1, float& b1, float& a2, float& b2, float limit) {
    const float d = a1 - a2;
    if (d == 0) return;
    const float nb1 = b2 + (limit - a2) * (b1 - b2) / d;
    const float nb2 = b2 + (0 - a2) * (b1 - b2) / d;
    b1 = nb1;
    a1 = limit;
    b2 = nb2;
    a2 = 0;
}

void line_clipped(DrawSurface& target, float x1, float y1, float x2, float y2, int32_t colour) {
    if (wild(x1) || wild(y1) || wild(x2) || wild(y2)) return;
    const float W = drawing_width_mm, H = drawing_height_mm;
    const float dx = x2 - x1;
    if (dx != 0) {
        const float m = (y2 - y1) / dx;
        if (m != 0) {
            if (x1 < 0) { x1 = 0; y1 = y2 - m * x2; }
            if (x2 < 0) { x2 = 0; y2 = y1 - m * x1; }
            if (y1 < 0) { y1 = 0; x1 = x2 - y2 / m; }
            if (y2 < 0) { y2 = 0; x2 = x1 - y1 / m; }
            if (x1 > W) { x1 = W; y1 = (W - x2) * m + y2; }
            if (x2 > W) { x2 = W; y2 = (W - x1) * m + y1; }
            if (y1 > H) { y1 = H; x1 = (H - y2) / m + x2; }
            if (y2 > H) { y2 = H; x2 = (H - y1) / m + x1; }
        } else {
            x1 = std::clamp(x1, 0.0f, W);
            x2 = std::clamp(x2, 0.0f, W);
        }
    } else {
        y1 = std::clamp(y1, 0.0f, H);
        y2 = std::clamp(y2, 0.0f, H);
    }
    if ((x1 <= 0 && x2 <= 0) || (y1 <= 0 && y2 <= 0) || (x1 >= W && x2 >= W) ||
        (y1 >= H && y2 >= H))
        return;
    target.line(x1, y1, x2, y2, colour);
}

void zeich_text_box(const std::string& text, float x, float y, DrawSurface* paper,
                    int32_t background) {
    DrawSurface& s = map_canvas().surface();
    if (!paper) {
        s.box(x, y, x + s.text_width(text), y + s.text_height(text), background, true);
        s.current_x = x;
        s.current_y = y;
        s.print(text);
        return;
    }
    const int32_t screen_bg = background == 0xFFFFFF ? 0 : background;
    const double w = paper->text_width(text), h = paper->text_height(text);
    s.box(x, y, x + w, y + h, screen_bg, true);
    paper->box(x, y, x + w, y + h, 0xFFFFFF, true);
    paper->current_x = x;
    paper->current_y = y;
    const int32_t fore = paper->fore_colour;
    paper->fore_colour = printer_line_colour;
    paper->print(text);
    paper->fore_colour = fore;
}

int16_t zeich_axis_label(const std::string& text, float x, float y, DrawSurface* paper,
                         int16_t axis) {
    if (axis != zp.axis_label_axis) {
        zp.axis_label_axis = axis;
        zp.axis_label_x1 = zp.axis_label_y1 = zp.axis_label_x2 = zp.axis_label_y2 = 0;
    }
    DrawSurface& m = paper ? *paper : map_canvas().surface();
    const double tw = m.text_width(text), th = m.text_height(text);
    if (paper && !(x >= 0 && x <= m.scale_width() - tw && y >= 0 && y <= m.scale_height() - th))
        return 0;
    const float x_end = static_cast<float>(x + m.text_width(text + " "));
    const float y_end = static_cast<float>(y + m.text_height(text + " "));
    const bool over_x = (zp.axis_label_x1 <= x && x <= zp.axis_label_x2) ||
                        (zp.axis_label_x1 <= x_end && x_end <= zp.axis_label_x2);
    const bool over_y = (zp.axis_label_y1 <= y && y <= zp.axis_label_y2) ||
                        (zp.axis_label_y1 <= y_end && y_end <= zp.axis_label_y2);
    if (axis == 0 ? over_x : over_y) return 0;
    if (axis != 0) {
        zp.axis_label_y1 = y;
        zp.axis_label_y2 = y_end;
    } else {
        zp.axis_label_x1 = x;
        zp.axis_label_x2 = x_end;
    }
    zeich_text_box(text, x, y, paper, 0xFFFFFF);
    return -1;
}

void zeich_rubber_line(float x, float y, int16_t& start) {
    if (!map_window_visible()) return;
    if (x >= 0 && start != 0) {
        zp.rubber_line_start_x = x;
        zp.rubber_line_start_y = y;
        // The flag is spent: the next call with it still set would only move the start again
        // and the line would never show.
        start = 0;
        return;
    }
    MapCanvas& c = map_canvas();
    OverlayLine& l = c.rubber_line;
    // The pen of the gesture under way.
    if (zeich_st_handz() >= 1 && (drag_track_point >= 0 || drag_track_point == -3)) {
        l.width = static_cast<int16_t>(3 * zeich_sizes[14]);
        l.colour = 0x0000FF;
        l.dotted = false;
    } else if (right_drag[0] == 2) {
        l.width = 1;
        l.colour = 0xFF0000;
        l.dotted = true;
    } else {
        l.width = 3;
        l.colour = 0;
        l.dotted = false;
    }
    if (zp.rubber_line_shown) {
        l.visible = false;
        zp.rubber_line_shown = 0;
    }
    start = 0;
    if (x >= 0) {
        l.x1 = zp.rubber_line_start_x;
        l.y1 = zp.rubber_line_start_y;
        l.x2 = x;
        l.y2 = y;
        l.visible = true;
        zp.rubber_line_end_x = x;
        zp.rubber_line_end_y = y;
        zp.rubber_line_shown = -1;
    }
    c.update();
}

void zeich_rubber_box(float x, float y, int32_t colour) {
    if (!map_window_visible()) return;
    if (x >= 0 && colour < 0) {
        zp.rubber_box_start_x = x;
        zp.rubber_box_start_y = y;
        return;
    }
    MapCanvas& c = map_canvas();
    OverlayBox& b = c.rubber_box;
    if (zp.rubber_box_shown) {
        b.visible = false;
        zp.rubber_box_shown = 0;
    }
    if (x >= 0) {
        b.left = std::min(zp.rubber_box_start_x, x);
        b.top = std::min(zp.rubber_box_start_y, y);
        b.width = std::fabs(x - zp.rubber_box_start_x);
        b.height = std::fabs(y - zp.rubber_box_start_y);
        b.colour = colour;
        b.filled = false;
        b.visible = true;
        zp.rubber_box_end_x = x;
        zp.rubber_box_end_y = y;
        zp.rubber_box_shown = -1;
    }
    c.update();
}

void zeich_mark_pos(float x, float y, int16_t fill, int32_t colour, int16_t keep) {
    if (!map_window_visible()) return;
    MapCanvas& c = map_canvas();
    if (keep != -1) {
        c.mark_q.visible = false;
        for (OverlayLine& l : c.mark_l) l.visible = false;
        for (OverlayBox& b : c.mark_k) b.visible = false;
        c.mark_l[0].width = c.mark_l[1].width = zeich_sizes[14];
        c.mark_l[2].width = c.mark_l[3].width = static_cast<int16_t>(zeich_sizes[14] + 2);
    }
    if (live_position_on == 0 && calibrating == 0) blink_phase = 0;
    if (colour < 0) colour = calibrating != 0 && blink_phase != 2 ? 0x0000FF : 0xFF0000;
    c.update();
    if (x < 0 || x > drawing_width_mm || y < 0 || y > drawing_height_mm) {
        diag_cursor(-1, -1, 0);
        return;
    }
    const float ppx = screen_px_per_mm_x > 0 ? screen_px_per_mm_x : 1;
    const float ppy = screen_px_per_mm_y > 0 ? screen_px_per_mm_y : 1;
    const float hx = std::trunc(10 * ppx) / ppx;
    const float hy = std::trunc(10 * ppy) / ppy;
    for (int i : {0, 2}) {
        c.mark_l[static_cast<size_t>(i)].x1 = x - hx + 1;
        c.mark_l[static_cast<size_t>(i)].x2 = x + hx - 1;
        c.mark_l[static_cast<size_t>(i)].y1 = c.mark_l[static_cast<size_t>(i)].y2 = y;
    }
    for (int i : {1, 3}) {
        c.mark_l[static_cast<size_t>(i)].y1 = y - hy + 1;
        c.mark_l[static_cast<size_t>(i)].y2 = y + hy - 1;
        c.mark_l[static_cast<size_t>(i)].x1 = c.mark_l[static_cast<size_t>(i)].x2 = x;
    }
    c.mark_l[0].colour = c.mark_l[1].colour = colour;
    c.mark_l[2].colour = c.mark_l[3].colour = 0xFFFFFF;
    for (OverlayBox& b : c.mark_k) {
        b.left = x - hx;
        b.top = y - hy;
        b.width = 2 * hx;
        b.height = 2 * hy;
        b.filled = false;
    }
    c.mark_k[0].colour = colour;
    c.mark_k[1].colour = 0xFFFFFF;
    if (fill != 0) {
        c.mark_q = c.mark_k[0];
        c.mark_q.filled = true;
        c.mark_q.colour = colour;
        c.mark_q.visible = live_position_on == 0;
    } else {
        c.mark_q.left = -4 * hx;
        c.mark_q.top = -4 * hy;
    }
    if (live_position_on != 0) return;
    for (OverlayLine& l : c.mark_l) l.visible = true;
    for (OverlayBox& b : c.mark_k) b.visible = calibrating != 0;
    blink_phase = 1;
}

void zeich_prim_reset() {
    zp = ZeichPrivate{};
    blink_phase = 0;
    drag_track_point = -1;
    right_drag[0] = right_drag[1] = 0;
}
