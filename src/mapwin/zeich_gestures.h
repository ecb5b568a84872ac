// The left-button releases on the map window: waypoint gestures (move, click, selection box,
// popup on empty ground) and hand drawing and track gestures (add or move points, mark ranges),
// and the view changes of the commands. Positions are drawing millimetres.
#pragma once
#include <cstdint>

#include "geo/geo.h"

class zeich;

// Waypoint release: a move after a question, or a click (popup, or marking with a modifier).
// False when the click's double-click wait ran past 1 s: the release ends without its closing
// steps.
bool wayp_release(float x, float y, int shift);
void wayp_box_release(float x, float y, int shift);
void wayp_popup_ground();
// Hand drawing release: true when it added a point (the release ends).
bool hand_release(float x, float y);
void track_point_release(float x, float y);
void track_box_release(float x, float y);
void diag_range_release(float x, float y);  // y: only the band matters

// Sets the entries of m_mitte before it opens.
void m_mitte_prepare(zeich& z);

// The view: the extent becomes a..b, or moves by (dlat, dlon). A view beyond the 32-bit
// semicircle range is refused (false) and the extent stays as it was.
bool view_set(const Position& a, const Position& b);
bool view_shift(int64_t dlat, int64_t dlon);
// The hand drawing box of the Edit Track frame: 0 off, 1 on (next point starts a piece), 2 on.
int handz_value();
// The current time as receiver time (seconds since 1989-12-31 00:00 UTC).
int32_t receiver_time_now();
