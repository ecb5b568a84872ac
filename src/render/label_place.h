// Placement of point labels (waypoint names and descriptions, route leg and name labels, time
// marks, milestones, track texts) against the label cost layer of the drawing's 1-mm grid.
//
// The search tries twelve candidate boxes around the anchor at growing distances (0, 1, 2, 3,
// 4, 5, 6, 8, 10, 13, ... each about 1.3 times the last) and takes the first whose cells, with a
// 1-mm margin, cost nothing and whose leader line from the anchor to the nearest box corner
// crosses cells summing to at most the distance in millimetres (track cells cost 1, symbols 1000).
// A placed label adds 1 to every cell under it and, for a waypoint, makes those cells answer
// clicks for it.
//
// label_search and label_grid_enter are pure over a view of the grid; wayp_label_place measures,
// draws and enters a label on the drawing surface; label_queue holds route labels until the
// waypoint symbols are in the grid.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// One layer of the 1-mm grid: cell (x, y) for x in -2..x_hi and y in -2..y_hi lies at
// origin[x * step_x + y * step_y] (origin is cell (0, 0)).
struct GridLayer {
    int16_t* origin = nullptr;
    std::ptrdiff_t step_x = 0, step_y = 0;
    int x_hi = 0, y_hi = 0;  // upper bounds of the grid (the drawing's size rounded, plus 2)
    int16_t& at(int x, int y) const { return origin[x * step_x + y * step_y]; }
};

// The outcome of a search.
struct LabelSpot {
    bool drawn = false;   // a place was found (or forced)
    bool forced = false;  // drawn at (x + 1, y) over whatever lies there (mode 2 with overlap)
    bool left = false;    // the box stands left of the anchor: lines are right-aligned
    int distance = 0;     // distance of the accepted candidate; a leader is drawn above 0
    float bx = 0, by = 0;  // top-left corner of the box
    float cx = 0, cy = 0;  // end of the leader line (the box corner nearest the anchor)
};

// Searches a place for a box of w x h mm at anchor (x, y); hl is one line height of the name's
// font. mode 0 (and below): distances up to hl; 1: up to 0.9 x drawing_height; 2: from hl
// rounded up to 0.9 x drawing_height, and with 'overlap' a forced place when none is free.
LabelSpot label_search(const GridLayer& cost, float x, float y, float w, float h, float hl,
                       int mode, float drawing_height, bool overlap);
// Enters a drawn box: 1 added to the cost of every cell from column bx - 1 to bx + w + 1 and row
// by to by + h + 1 inside the drawing; the hit layer gets wayp + 1 there when wayp >= 0.
void label_grid_enter(const GridLayer& cost, const GridLayer& hit, float bx, float by, float w,
                      float h, int32_t wayp);

// A description of 20 characters or more split near its middle at a blank (TAB between the
// lines); shorter ones unchanged. Only blanks at positions 6 .. 2m - 6 (m = length / 2) count.
std::string label_split_description(const std::string& d);
// A track text of more than 20 characters broken at the blank nearest its 20th character
// (positions 1..39), else hard after the 20th character.
std::string label_split_track_text(const std::string& t);
