// What the other subsystems use of the map rendering: the drawing pass that the operation window
// runs for "ZEI", its requester, and the requester of a track range redraw ("ZBE").
//
// The bodies in services.cpp are neutral (nothing drawn) until the drawing subsystem replaces
// them in place; every name here has exactly one definition in the library.
#pragma once
#include <cstdint>

// Requests a drawing pass: target 0 the map window, 1 the printer.
void zeich_zeichnen(int16_t target);
// Runner of "ZEI": the drawing pass. Polls abort_requested; -2 there asks it to start over.
void zeich_zeichnen_do(int16_t target);
// Requests the redraw of the track range first..last (mode as mark_bereich); dropped while the
// operation window is showing.
void zeich_bereich(int16_t mode, int32_t first, int32_t last);

// Draws routes on the map window (mode 1 in their colours, any other mode paints them white):
// b = -1 the current route, else every route that holds waypoint b. Nothing unless the map
// window is shown and the panel draws routes.
void route_zeichnen(int16_t mode, int32_t b);

// ---- Layout of the current drawing (set by the drawing pass before it draws) ----
extern int32_t drawing_scale;  // N of the scale 1:N; 0 before the first drawing
extern int16_t drawing_busy;   // -1 while the drawing pass runs
extern int16_t margin_left, margin_bottom, area_width, area_height;  // map area of a sheet, mm
extern float sheet_x, sheet_y;             // sheet offsets of the drawing, in sheets
extern int16_t diag_y_mode;                // diagram quantity; 0 = no diagram shown

// Drawing position in mm of track point i (clamped to the track); x = -1e20 without a track.
void track_point_xy(int32_t i, float& x, float& y);
// Latitude and longitude span in semicircles of the map area of the current drawing.
void view_extent(int32_t& lat_span, int32_t& lon_span);
// The position cross-hair on the map window at drawing x, y; its box filled in colour when fill
// is not 0; keep other than -1 hides it first (so x = -1 leaves it hidden). Nothing while the
// map window is not shown.
void zeich_mark_pos(float x, float y, int16_t fill, int32_t colour, int16_t keep);
