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

#include "platform/runtime.h"

// One layer of the 1-mm grid: cell (x, y) for x in -2..x_hi and y in -2..y_hi lies at
// origin[x * step_x + y * step_y] (origin is cell (0, 0)).
template <class Cell>
struct GridCells {
    Cell* origin = nullptr;
    std::ptrdiff_t step_x = 0, step_y = 0;
    int x_hi = 0, y_hi = 0;  // upper bounds of the grid (the drawing's size rounded, plus 2)
    Cell& at(int x, int y) const { return origin[x * step_x + y * step_y]; }
};
using HitLayer = GridCells<store_index>;  // waypoint index + 1

// Which cells of a cost layer are not 0, one bit a cell: row y (from -2 on) is 'words' 64-bit
// words from origin + (y + 2) * words, column x its bit (x + 2). The writers of the cost layer
// keep it, so that the search tests a box a row at a time instead of cell by cell: with tens of
// thousands of labels on a crowded map most candidate boxes are tried in vain, and reading
// their cells one by one was most of the drawing time.
struct BusyRows {
    uint64_t* origin = nullptr;  // null: no bits kept, the search reads the cells
    std::ptrdiff_t words = 0;
    // Changes whenever the rows are made anew or a bit is cleared; while it stays, bits are only
    // ever set. The search keeps the free places of a label's box over such rows (see
    // label_search); 0: rows that promise nothing, nothing is kept.
    uint64_t epoch = 0;
    void mark(int x, int y) const {
        const auto c = static_cast<std::ptrdiff_t>(x + 2);
        origin[(y + 2) * words + c / 64] |= uint64_t{1} << (c % 64);
    }
    void clear(int x, int y) const {
        const auto c = static_cast<std::ptrdiff_t>(x + 2);
        origin[(y + 2) * words + c / 64] &= ~(uint64_t{1} << (c % 64));
    }
    bool test(int x, int y) const {
        const auto c = static_cast<std::ptrdiff_t>(x + 2);
        return (origin[(y + 2) * words + c / 64] >> (c % 64)) & 1;
    }
};

// The label cost layer, with its busy bits where the grid keeps them.
struct GridLayer : GridCells<int16_t> {
    GridLayer() = default;
    GridLayer(const GridCells<int16_t>& cells) : GridCells<int16_t>(cells) {}  // no busy bits
    BusyRows busy;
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
// Over busy bits with an epoch, modes 1 and 2 first look up which distances can hold a free box
// at all: a map of the grid's free box places, kept while the epoch stays (bits set since only
// make a kept place busy, never a busy one free), answers for each of the twelve directions at
// once along its row, column or diagonal; the distances without a free place are skipped, the
// others tried as before. The outcome is the one of trying every distance.
LabelSpot label_search(const GridLayer& cost, float x, float y, float w, float h, float hl,
                       int mode, float drawing_height, bool overlap);
// Enters a drawn box: 1 added to the cost of every cell from column bx - 1 to bx + w + 1 and row
// by to by + h + 1 inside the drawing (a cell stops at 32 767 instead of turning negative); the
// hit layer gets wayp + 1 there when wayp >= 0.
void label_grid_enter(const GridLayer& cost, const HitLayer& hit, float bx, float by, float w,
                      float h, store_index wayp);

// A description of 20 characters or more split near its middle at a blank (TAB between the
// lines); shorter ones unchanged. Only blanks at positions 6 .. 2m - 6 (m = length / 2) count.
std::string label_split_description(const std::string& d);
// A track text of more than 20 characters broken at the blank nearest its 20th character
// (positions 1..39), else hard after the 20th character.
std::string label_split_track_text(const std::string& t);

// ---- On the drawing surface ----
class DrawSurface;
struct DrawPass;

// Places, draws and enters a label for the point (x, y): the name in the target's current font,
// the description's one or two lines (TAB) in the second-line font, a black leader line when the
// box stands off the point. wayp: the waypoint's index for a waypoint label (its box then answers
// clicks), -1 otherwise. paper: the printer's page while printing, else null. -1 when placed on a
// free spot; 0 when left out or forced over other content (mode 2 with the overlap option).
int16_t wayp_label_place(const std::string& name, const std::string& descr, float x, float y,
                         int16_t mode, store_index wayp, DrawSurface* paper);

// A label's texts and measures, as wayp_label_place takes them before it searches: the name
// and the description's lines trimmed and split at the TAB, the name's width, the box's width
// and height and one line height of the name's font, taken on the printer while printing. A
// label tried again with the same fonts (the waypoints' second attempt) is placed from its
// measures without measuring again. empty: name and description were both "".
struct LabelMeasure {
    bool empty = false;
    std::string name, line1, line2;
    int lines = 0;
    float name_w = 0, w = 0, h = 0, hl = 0;
};
// slot >= 0: the name holds that place of a long list (a waypoint's index), whose widths the
// surface keeps in list order (DrawSurface::text_width_slot).
LabelMeasure label_measure(const std::string& name, const std::string& descr, DrawSurface* paper,
                           int32_t slot = -1);
// wayp_label_place with the measures taken.
int16_t label_place_measured(const LabelMeasure& m, float x, float y, int16_t mode,
                             store_index wayp, DrawSurface* paper);

// Queues a route label (name and description at (x, y) in the route's colour) until the waypoint
// phase has entered the symbols; entries with both texts empty are not queued.
void label_queue(const std::string& name, const std::string& descr, float x, float y,
                 int32_t colour);
// Places every queued label (search mode 1) in queue order, each in its colour (bold on green);
// a cancel stops it. The queue is empty afterwards.
void label_queue_flush(DrawPass& pass);
int32_t label_queue_count();
