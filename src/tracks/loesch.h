// The delete commands of the track editor and their one-step undo. Every deletion first copies
// the whole track into the undo copy, changes the points in place, redraws the changed legs,
// reports what it did and re-evaluates; the two destructive commands ask afterwards whether to
// keep the result, and Cancel undoes it at once. Afterwards the marked range is hidden.
//
// Commands (the menu index): 0 the marked range, or the current point without one; 1 every point
// outside the range; 3 clear the pause flags in the range; 4 clear pauses shorter than 300 s;
// 5 delete duplicate points; 6 merge each pair of points into one; 7 undo. Without an active
// range commands 3 to 6 work on the whole track.
#pragma once
#include <cstdint>

void loesch(int16_t index);

// ---- The point changes alone (no questions, no drawing); each takes the undo copy first ----
// Deletes a..b (and c..d when c <= d); the point after a..b takes over its breaks and keeps the
// alternation of the section colours. Returns the number of points deleted.
int32_t track_delete_stretch(int32_t a, int32_t b, int32_t c = 0, int32_t d = -1);
// Clears pause flags in a + 1 .. b: all of them, or only pauses under 300 s. Returns the count.
int32_t track_clear_pauses(int32_t a, int32_t b, bool short_only);
// Drops points in a..b that repeat the position of the point before them; returns the count.
int32_t track_delete_duplicates(int32_t a, int32_t b);
// Replaces each pair j - 1, j with odd j in a..b by their mean; returns the points removed.
int32_t track_halve(int32_t a, int32_t b);
// Restores the undo copy; false (nothing changed) when the track grew since it was taken.
bool track_undo_apply();
// Drops the undo copy and disables the undo entry: the track was replaced or points came in
// from elsewhere, and the copy of the track before the last deletion would undo them too.
void track_undo_drop();
