#include "render/drawing_state.h"
#include "render/line_colours.h"
#include "render/map_canvas.h"

void diag_bar(float x1, float y1, float x2, float y2, float y_prev, DrawSurface* paper,
              int32_t colour, int16_t connect) {
    DrawSurface& map = map_canvas().surface();
    map.box(x1, y1, x2, y2, map.fore_colour, true);
    if (!paper) return;
    const int16_t style = zeich_sizes[17];
    if (style == 0 || style == 1) {
        paper->draw_width = 1;
        paper->box(x1, y1, x2, y2, style == 1 ? (colour | 0xC0C0C0) : colour, true);
    }
    if (style == 1 || style == 2) {
        paper->draw_width = zeich_sizes[15];
        paper->line(x1, y2, x2, y2, colour);
        if (connect != 0) paper->line(x1, y_prev, x1, y2, colour);
    }
}
