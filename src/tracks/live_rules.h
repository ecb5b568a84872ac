// The rules of the live position that do not touch a window: the recording interval of a list
// text, the recording tick, the stale count of repeated fixes, and the heading arrow from the
// positions of the last seconds. Pure functions of their arguments; the live position loop
// (live_pos.h) keeps the state and calls them once per fix.
#pragma once
#include <cstdint>
#include <string>

#include "geo/geo.h"

// The recording interval of an entry of the interval list: the number at the start of the text
// ("." decimal point), times 60 with " min" in it, times 3600 with " h"; 0 for a text that does
// not begin with a number (the entry "no recording").
int32_t rec_interv_seconds(const std::string& text);

// Whether a fix at time of day 'now' (seconds since midnight) is a recording tick: when now lies
// before the last tick (midnight has passed) or at least rec_seconds - 0.5 s after it.
bool live_rec_tick_due(double now, double last_tick, int32_t rec_seconds);

// Number of decoded fixes in a row that repeat the previous position; 15 and more mean no valid
// fix. It starts at 13 so that two equal fixes at the start already count as stale.
constexpr int16_t live_stale_start = 13;
constexpr int16_t live_stale_limit = 15;
// The stale count after a fix at 'pos': one more when it is the first fix or repeats 'prev'
// exactly, else 0.
int16_t live_stale_next(int16_t stale, bool first_fix, const Position& pos, const Position& prev);

// The last six fixes, entry 5 the newest, for the heading arrow.
struct LiveHeadingRing {
    Position pos[6];
    int32_t time[6] = {0, 0, 0, 0, 0, 0};
};
// Puts the fix into the ring and computes the arrow: its length in drawing mm (the distance
// covered in 30 s at the mean speed since the reference fix, at 1:scale) and its heading in
// radians (0 up, clockwise). The reference is the newest fix at least 5 s older than this one,
// else the oldest with a time. length 0 (heading unchanged) when the fix is less than 1 s newer
// than the reference. 'unit_m' are the metres of a distance unit.
void live_heading_update(LiveHeadingRing& ring, const Position& pos, int32_t time, int32_t scale,
                         double unit_m, float& length, float& heading);
