// What every phase of the drawing and the map window share below the level of a phase: the
// waypoint hit block of the drawing grid, the route point marker, clipping of segments to the
// drawing, text over a filled box, axis labels that keep clear of each other, and the overlays of
// the map window (rubber-band line and box, position mark; the mark itself is declared in
// services.h). Coordinates are drawing millimetres (drawing_state.h); colours blue-green-red.
// Drawing "on the map window" goes to map_canvas().surface(); "on the printer" to the paper
// surface of the pass.
#pragma once
#include <cstdint>
#include <string>

#include "platform/runtime.h"
#include "render/surface.h"

// Gesture state of the map window that the overlays read.
extern int16_t blink_phase;       // 1 or 2; 0 when the mark does not blink
extern int32_t drag_track_point;  // track point dragged; -1 none, -2 rubber box, -3 diagram cursor
extern int16_t right_drag[2];     // [0] 0 none, 1 zoom box, 2 pan; [1] Shift at mouse-down

// Layer 1 (waypoint index + 1) of the 5 x 5 cells around (x, y) := value.
void grid_block_set(int32_t x, int32_t y, store_index value);

// Route point marker: a triangle 4 mm wide with its apex up on the map window (its pen), and at
// half the size on the paper in printer_line_colour when paper is given.
void zeich_marker(float x, float y, DrawSurface* paper);

// Moves both ends along their line: point 1 to a = limit, point 2 to a = 0 (a the clipping
// coordinate, b the other); nothing when a1 - a2 is 0.
void clip_segment_x(float& a1, float& b1, float& a2, float& b2, float limit);

// The segment clipped to the drawing (0..drawing_width_mm, 0..drawing_height_mm) on the target
// in the colour with the target's pen. An end without a drawing position (no_xy, or any value
// beyond a million millimetres) drops the whole segment.
void line_clipped(DrawSurface& target, float x1, float y1, float x2, float y2, int32_t colour);

// Text with its top left at (x, y) over a box of the text's size in the background colour.
// With paper: a box of the printed text's size on the map window (black for a white background),
// and the text over a white box on the paper in printer_line_colour.
void zeich_text_box(const std::string& text, float x, float y, DrawSurface* paper,
                    int32_t background);

// An axis label (axis 0 along x, else along y) unless it would overlap the last label of the
// same axis or, on paper, stick out of the page: -1 drawn, 0 left out.
int16_t zeich_axis_label(const std::string& text, float x, float y, DrawSurface* paper,
                         int16_t axis);

// Rubber-band line from a fixed start: with start set and x >= 0 only the start is taken (and
// start cleared); otherwise the line shown is removed, start cleared, and for x >= 0 the line to
// (x, y) shown. Its pen follows the gesture state.
void zeich_rubber_line(float x, float y, int16_t& start);
// Rubber-band box: a negative colour with x >= 0 takes the fixed corner; otherwise the box shown
// is removed and for x >= 0 the box to (x, y) shown in the colour.
void zeich_rubber_box(float x, float y, int32_t colour);

// The private state of the overlays and the axis labels, as the program starts.
void zeich_prim_reset();
