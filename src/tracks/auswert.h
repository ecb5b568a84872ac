// The evaluation of the current track point or of the marked range, printed into the box Ausw of
// the Edit Track frame, with the updates of the frame's controls and menus and of the map's
// cross-hair, diagram cursor and view that follow it. Every change of the current point, the
// range or the track ends in a call of auswert.
//
// The range figures come from track_range_stats, a pure pass over the store: distances on the
// sphere in distance units, times in seconds, altitudes in metres with a dead band of 5 m
// against noise (a climb counts once it reaches 6 m above the last reference, a descent at once
// while falling, and the other way round while rising).
#pragma once
#include <cstdint>
#include <string>

extern int16_t track_edit_on;  // -1 while the Edit Track frame is open (editing on), else 0
extern int16_t auswert_busy;   // -1 while auswert runs; turns nested calls away

// Figures of the range from..to.
struct TrackRangeStats {
    int32_t pauses = 0, short_pauses = 0, sections = 0, duplicates = 0;
    double total = 0, moving = 0;  // distance units
    int32_t moving_time = 0;       // seconds between timed points without a break
    int32_t first_time = 0;        // first accepted time; 0 = none
    int32_t last_time = 0;         // last accepted time
    bool order_error = false;      // a time earlier than the one before
    bool no_time = false;          // a point without time
    int alt_state = 0;             // 0 no altitude, 1 altitudes, 2 a gap after altitudes
    int32_t alt_min = 32767, alt_max = -32768;
    int32_t ascent = 0, descent = 0;  // metres; the descent is negative
};
TrackRangeStats track_range_stats(int32_t from, int32_t to);

// Whole-track counts of the point evaluation for the delete menu.
struct TrackPointCounts {
    int32_t pauses = 0, short_pauses = 0, duplicates = 0;
};
TrackPointCounts track_point_counts();

// Evaluates and refreshes the Edit Track frame; does nothing while editing is off or while it
// already runs.
void auswert();

// Resets the evaluation state (start-up; tests).
void auswert_reset();
