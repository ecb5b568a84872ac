// The track point store: the program's one track, an array of TrackPoint records alive for the
// whole run, with its current point, the marked range, the changed flag and the one-step undo
// copy. File readers, the receiver transfers, recording, hand drawing, route conversion and the
// editing commands all work on this one array; the drawing keeps its caches in the records.
//
// Indexes are signed 32-bit throughout; track_last is -1 while there is no track (the array's
// contents then mean nothing, and it is never shrunk below one element).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "geo/geo.h"

// One point. The first seven fields are the point's data (they travel in files, over the receiver
// link and on the clipboard); the last five are drawing caches that no file carries.
struct TrackPoint {
    int32_t lat = 0;          // semicircles, WGS 84
    int32_t lon = 0;          // semicircles, WGS 84
    int32_t time = 0;         // receiver time; 0 = none (readers store a receiver's 2^31-1 as 0)
    int16_t pause = 0;        // -1: a break lies before this point (the leg is a pause); else 0
    int16_t section = 0;      // 0 none; 1 a section starts here; n >= 2: starts in colour n - 1
    std::string text;         // "" = none
    int16_t alt = -32768;     // metres; -32768 = none
    float draw_x = 0;         // drawing x in mm; 0 = not computed yet
    float draw_y = 0;         // valid only while draw_x != 0
    float diag_x = 0;         // x in mm in the profile diagram
    int16_t line_colour = 0;  // palette index of the line at this point, as last drawn
    float value = 0;          // value of the colour criterion or diagram quantity; -1e30 none
};

constexpr int16_t track_alt_none = -32768;
// Section marks a point can carry: 0 none, 1 a section starts, 2..7 it starts in palette colour
// 1..6. The own track file holds no other value.
constexpr int16_t track_section_max = 7;
// A section mark brought into 0..track_section_max (the nearest of these values).
inline int16_t track_section_fit(int64_t section) {
    return static_cast<int16_t>(section < 0                   ? 0
                                : section > track_section_max ? track_section_max
                                                              : section);
}
constexpr float track_value_none = -1e30f;

// ---- The store (program-wide, one thread) ----
extern std::vector<TrackPoint> track_points;  // elements 0..track_last after every change
extern int32_t track_last;                    // index of the last point; -1 = no track
extern int32_t track_current;                 // written only by track_set_point
extern int16_t track_index_step;              // points per scroll step; 0 while it sets the bar
extern int32_t track_scroll_last;             // track_last of the last rescale of the scroll bar
extern int32_t track_scroll_max;              // the scroll bar's maximum from that rescale
extern int32_t track_range_from, track_range_to;  // marked range; both negated = hidden
extern int16_t track_modified;                    // -1 = changed since read or saved
extern std::vector<TrackPoint> track_undo;        // the one-step undo copy
extern int32_t track_undo_last;                   // track_last when the copy was taken; -1 none

// ---- Pure helpers of the scroll scaling ----
// Points per scroll step for a track whose last index is last: last / 32000 + 1.
int16_t track_scroll_step(int32_t last);
// The scroll bar's maximum: last / step + 1, rounded half to even.
int32_t track_scroll_maximum(int32_t last, int16_t step);

// ---- The current point ----
int32_t get_punkt_index();
// Makes the point current (clamped to 0..track_last, 0 without a track), rescales the scroll bar
// when the track's length changed, sets the scroll bar without stepping, restarts the blink cycle
// of the map's object layer and refreshes the evaluation.
void track_set_point(int32_t index);

// ---- The marked range ----
// A range is shown while from >= 0, to >= 1, from < track_last and to <= track_last.
bool track_range_active();
bool track_range_active(int32_t from, int32_t to, int32_t last);
// Keeps the range but hides it (both ends negated); only while track_range_to > 0.
void track_range_hide();

// ---- Writers ----
// Appends one point (its caches cleared) and returns its index; the store grows by one.
int32_t track_append(const TrackPoint& p);
// Makes room for 'more' points after track_last, so that appending them neither moves the track
// nor grows the array step by step. A large room is asked of the system in huge pages: a reader
// of a million points otherwise spent most of its time in the faults of 70 MB of fresh pages.
void track_reserve(size_t more);
// Brings the array to exactly track_last + 1 elements (at least one is always kept).
void track_fit();
// Empties the track: track_last -1, range 0, 0. The undo copy stays.
void track_clear();
// Sets draw_x of every point to 0 (the drawing recomputes their places at the next use).
void track_clear_draw_cache();

// Point i's position, and whether points i and j lie on the very same spot (the evaluation counts
// such points as duplicates).
Position track_pos(int32_t i);
bool track_same_place(int32_t i, int32_t j);

// ---- Averaged waypoint time of a range ----
// The receiver time of a waypoint averaged over the points from..to: -(D x 86400) - g, D the day
// of the last point that has a time and g the number of measurement groups (a new group starts
// at a time 1500 s or more after the start of the current one). A range without any time gives
// 0, no time: never a negative value that would read as a date at the receiver's epoch.
int32_t track_mean_time(int32_t from, int32_t to);

// Start-up state (also used by the tests).
void track_store_reset();
