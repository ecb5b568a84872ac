// Projection of WGS 84 positions onto the drawing and back.
//
// Two stages: wgs_to_xy_m projects a position into metres east (x) and north (y) relative to the
// drawing extent in projection_mode (0 Conic: Lambert conformal conic on the current datum's
// ellipsoid with parameters from the extent; 1 Mercator on a sphere of 6378137 m scaled by the
// cosine of the mean reference latitude; 2 a sinusoidal projection about the mean reference
// longitude; 3 and above the grid of that position format, through its texts). wgs_to_xy then
// applies the rotation and y stretch of a calibrated map, the scale 1:N, the margins, the sheet
// offset and the map's shift, giving drawing millimetres (drawing_state.h). xy_to_wgs inverts both.
//
// The constants of the projection that do not depend on the position (the cone of the conic,
// the Mercator and projection 2 reference terms, the grid reference's easting and northing) are
// made once and kept until the mode, the references or extent, the datum, the grid options or
// the remembered grid zone change; a pass therefore projects each position with the trigonometry
// of that position alone, with the results of computing everything afresh.
//
// The extent runs east from extent_min.lon to extent_max.lon, across the 180th meridian when the
// west edge is the larger number (geo/lon_wrap.h); longitudes are projected the short way round
// from the middle of the references, and positions read back lie in -180 .. 180 degrees.
//
// A position without a projection value gives no_xy in x and y. The functions read the layout
// and the view of the last drawing and never write it; wayp_xy and track_point_xy keep each
// point's drawing position in its record (draw_x = 0: not computed) until the drawing pass resets
// the caches when the view changes. A run-time fault inside the metre projection or its inverse
// is shown as "<text> in wgs_to_xy_m" / "<text> in xy_to_wgs"; the outputs keep what was written.
#pragma once
#include <cstdint>

#include "geo/geo.h"
#include "render/drawing_state.h"

// Metres east and north of pos in projection_mode relative to the two references (the drawing
// passes extent_min and extent_max).
void wgs_to_xy_m(const Position& pos, float& x, float& y, const Position& ref1,
                 const Position& ref2);
// The same in a given mode (the area measure of the coordinate code picks its own).
void wgs_to_xy_m_mode(int16_t mode, const Position& pos, float& x, float& y, const Position& ref1,
                      const Position& ref2);

// Drawing millimetres of pos. map >= 0: that map's rotation, stretch and shift; -1: the map drawn
// under the result (drawing_grid layer 2), map 0 where none; -2: metres after map 0's rotation
// and stretch. While the map window is not shown, x and y are left as they are.
void wgs_to_xy(const Position& pos, float& x, float& y, int16_t map);

// The position under drawing millimetres x, y. mode 0: the map under the point, its rotation
// undone; -1: the same without undoing the rotation; -2: x and y are metres of wgs_to_xy_m.
// Rounded to whole semicircles.
void xy_to_wgs(float x, float y, Position& pos, int16_t mode);

// Latitude and longitude span (semicircles) of the map area of the current sheet; the longitude
// span goes east from the area's west edge, across 180 degrees too.
void view_extent(int32_t& lat_span, int32_t& lon_span);

// Drawing position of track point n (clamped to 0..track_last) through its cache; without a
// track x = no_xy and y = 0.
void track_point_xy(int32_t n, float& x, float& y);
// Track points projected together with the one asked for (track_point_xy, track_leg_xy).
constexpr int32_t track_points_ahead = 15;
// Projects the track points index[0 .. count) into their drawing position caches, as
// track_point_xy would one at a time.
void track_points_xy_set(const int32_t* index, int count);
// Drawing position of waypoint n through its cache; n outside 0..wayp_last gives no_xy.
void wayp_xy(store_index n, float& x, float& y);

// The drawing's cone (projection 0) for the current extent and datum, made as wgs_to_xy makes it;
// made counts the sets of projection constants made so far, so that what is derived from the cone
// can tell when it was made anew.
const LambertConstants& drawing_cone(uint32_t& made);

// Forgets the kept projection constants (the program's start; they check themselves otherwise).
void wgs_to_xy_reset();

// Widens the box min..max (latitude and longitude apart) to hold pos.
void bbox_extend(const Position& pos, Position& min, Position& max);

// The drawing's Mercator latitude limit: from here on a position has no Mercator value.
constexpr int32_t mercator_lat_limit = 1070000000;
