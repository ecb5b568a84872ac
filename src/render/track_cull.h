// Track legs that lie beyond an edge of the drawing, told from latitude and longitude alone.
//
// Zoomed in on a long track, most of its points lie far outside the drawing, and a pass spent
// most of its time projecting them only to find that their legs miss it. The drawing's cone
// places a point at apex + (k / n) (sin t, -cos t), where k follows the latitude alone and
// t = n times the longitude from the central meridian (the cylinder of an extent centred on the
// equator: x from the longitude, y from the latitude). Over a cell of latitude and longitude, k
// and t keep to intervals, and so does every drawing coordinate (linear in x and y after the
// map's rotation, stretch and scale). A grid of such cells around the extent, and a coarser one
// over the whole earth, tells for each cell which edges of the drawing it lies wholly beyond,
// with a margin for the rounding of the projection and of the drawing's transform.
//
// A leg whose two ends lie beyond one edge draws nothing (line_clipped), and a point beyond
// every edge is outside the drawing: a point whose legs on both sides lie beyond an edge need not
// be projected for the track's phase. Only the conic (projection 0) with a single map is culled;
// in every other case nothing is said to lie beyond.
#pragma once
#include <cstdint>

enum : uint8_t {
    beyond_left = 1,    // x < 0
    beyond_right = 2,   // x > drawing_width_mm
    beyond_top = 4,     // y < 0
    beyond_bottom = 8,  // y > drawing_height_mm
};

// The edges of the current drawing that track point n provably lies beyond (0: none known).
uint8_t track_point_beyond(int32_t n);

// True when both legs of track point n (one at the ends of the track) lie beyond an edge, so
// that the point's position changes nothing the track's legs draw.
bool track_point_legs_beyond(int32_t n);

// Drawing position of track point n for the track's legs and dots: as track_point_xy, except
// that a point whose legs both lie beyond an edge is not projected and gives a position far
// beyond the edges it lies beyond (not kept in its record, so that every other reader still gets
// the point's own position). The points that follow are projected with the one asked for, as
// track_point_xy does, except those whose legs lie beyond an edge.
void track_leg_xy(int32_t n, float& x, float& y);
