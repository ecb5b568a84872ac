// The range menu of the Edit Track frame: range ends at the current point, the stretch between
// pauses or the section around it, the whole track, the visible part, and the track clipboard
// commands cut, copy, paste and test; and the range from a rectangle of the drawing, which offers
// the section chooser SelTrack when the rectangle holds several separate runs of points.
#pragma once
#include <cstdint>
#include <string>

// Menu entry index (0..10); -1 runs only the common end (tidy the range, redraw, evaluate).
void mark_click(int16_t index);

// Marks the points whose drawing positions lie in the rectangle (mm, x1 <= x2, y1 <= y2, edges
// included); several runs go to SelTrack.
void track_select_rect(float x1, float y1, float x2, float y2);

// The run list of a rectangle: first and last index of each run, each followed by a blank, a run
// that reaches the last point ending in track_last without a blank. Pure: inside(i) tells
// whether point i lies in the rectangle.
template <class F>
std::string track_runs(int32_t last, F inside);

// Range around point p for mark entries 2 (breaks = pause flags) and 3 (section marks); from
// and to are the range before, changed in place.
void track_range_around(int32_t p, bool sections, int32_t& from, int32_t& to);

template <class F>
std::string track_runs(int32_t last, F inside) {
    std::string runs;
    bool in_run = false;
    for (int32_t i = 0; i <= last; ++i) {
        bool in = inside(i);
        if (in && !in_run) {
            runs += std::to_string(i) + " ";
            in_run = true;
        } else if (!in && in_run) {
            runs += std::to_string(i - 1) + " ";
            in_run = false;
        }
    }
    if (in_run) runs += std::to_string(last);
    return runs;
}
