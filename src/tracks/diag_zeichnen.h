// The profile diagram: a band under the map on the map window, and on every printed sheet, that
// shows one quantity of the track (diag_y_mode: speed, altitude, vertical speed, slope) as bars
// over the distance travelled, the elapsed time or the time of day (diag_x_mode), with its value
// grid, axis labels and the cursor line at the current point.
//
// diag_zeichnen and diag_cursor are declared in tracks/services.h (the drawing pass, the delete
// commands, the evaluation and the map window call them). While drawing, the diagram stores each
// point's diagram x (TrackPoint::diag_x, mm; -1 outside the drawn stretch) and value
// (TrackPoint::value, -1e30 none); the map window picks points by them. The band's rectangle is
// diag_band (services.h); all places are drawing millimetres, y downwards.
#pragma once
#include <cstdint>

// X extent of the drawn stretch: the sum of the leg distances in the distance unit, or whole
// seconds; kept after the call.
extern double diag_x_total;

// What the walk over the stretch found.
struct DiagWalk {
    int32_t first = 0, last = -1;  // the stretch
    double vmin = 60000, vmax = -60000;
    int32_t timed = 0;  // points of the stretch with a time
};

// The stretch (the marked range when the diagram is zoomed to it, else the whole track), each
// point's value and its running x (not yet scaled: distance units or seconds) in diag_x, and
// diag_x_total. quantity and axis as diag_y_mode and diag_x_mode; pauses_count: a leg before a
// point with the pause flag counts on the x axis.
DiagWalk diag_walk(int16_t quantity, int16_t axis, bool zoomed, bool pauses_count);
