// What the other subsystems use of the map rendering: the drawing pass that the operation window
// runs for "ZEI", its requesters, the track range redraw request ("ZBE"), the layout, view and
// projection of the last drawing (drawing_state.h, wgs_to_xy.h), the position mark and the
// route legs drawn outside a pass.
#pragma once
#include <cstdint>
#include <string>

#include "render/drawing_state.h"
#include "render/wgs_to_xy.h"
// The track code draws the marked range, the recorded points and the diagram on the map
// window's canvas with the shared primitives and the line colours, and reads the panel's
// settings as the drawing keeps them.
#include "render/line_colours.h"
#include "render/map_canvas.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"

// The paper of the printing pass that runs now; null while none runs.
DrawSurface* zeich_paper();

// The map window's caption as the last drawing set it ("1 : 25 000 - Pelmora"); empty before the
// first drawing.
const std::string& zeich_caption_last();

// Requests a drawing pass: target 0 the map window, 1 the printer.
void zeich_zeichnen(int16_t target);
// Runner of "ZEI": the drawing pass. Polls abort_requested; -2 there asks it to start over.
void zeich_zeichnen_do(int16_t target);
// Requests the redraw of the track range first..last (mode as mark_bereich); dropped while the
// operation window is showing.
void zeich_bereich(int16_t mode, int32_t first, int32_t last);

// The position cross-hair on the map window at drawing x, y; its box filled in colour when fill
// is not 0; keep other than -1 hides it first (so x = -1 leaves it hidden); colour -1 = the
// default (blue; red and blue in turn while calibrating). Nothing while the map window is hidden.
void zeich_mark_pos(float x, float y, int16_t fill, int32_t colour = -1, int16_t keep = 0);

// Outside a pass: draws (mode 1) or erases in white (mode 0) the shown routes that hold the
// waypoint (index; -1 the current route of the route window).
void route_zeichnen(int16_t mode, int32_t wayp_index);

// The rendering state as the program starts: layout, view, map list, grid, drawing properties,
// the map window's canvas and the picture cache.
void render_state_reset();
