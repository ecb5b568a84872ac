// The state of the last drawing that the drawing pass leaves for everyone who places something on
// it afterwards: the paper layout in millimetres, the view (extent, scale, sheet, projection), the
// map list, the 1-mm drawing grid, and the drawing properties (font sizes, line widths, the map
// projection of the degree formats). Colour printing is print_colour of the settings.
//
// Drawing coordinates are millimetres of paper, single precision, origin at the top left of the
// drawing, x to the right, y downwards. One drawing millimetre is drawing_scale / 1000 m on the
// ground. The map area of one sheet runs from x = margin_left to margin_left + area_width and
// from y = margin_bottom (its top edge) to margin_bottom + area_height; a diagram band of
// diag_height_mm lies below the map part, which drawing_height_mm counts alone.
//
// Only the drawing pass writes the layout and the view; tests set them directly.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "geo/geo.h"
#include "platform/runtime.h"
#include "render/label_place.h"

// The drawing position of a position that has none (beyond a Mercator pole, outside a grid).
constexpr float no_xy = -1e20f;

// ---- Layout of the current drawing ----
extern float drawing_width_mm, drawing_height_mm;  // drawing size; height of the map part only
extern int16_t margin_left, margin_bottom;         // mm
extern int16_t area_width, area_height;            // map area of one sheet, mm
extern float diag_height_mm;                       // diagram band below the map part; 0 none
extern int16_t diag_x_mode, diag_y_mode;  // diagram axis choice + 1 and quantity; 0 = no diagram
extern float screen_px_per_mm_x, screen_px_per_mm_y;  // map window pixels per drawing mm
extern float map_window_long, map_window_short;       // map window sides after shaping, twips
extern float paper_long_mm, paper_short_mm;           // printable paper area
extern int16_t heading_font_size;                     // 0 = no heading

// ---- View of the current drawing ----
// 0 Conic, 1 Mercator, 2 the default (sinusoidal) projection, 3 and above the grid of that
// position format.
extern int16_t projection_mode;
extern Position extent_min, extent_max, extent_centre;  // south-west, north-east, midpoint
extern int32_t drawing_scale;   // N of the scale 1:N; 0 before the first drawing
extern int32_t overview_scale;  // N at which the extent fills the map area
extern float sheet_x, sheet_y;  // sheet offset of the view in sheets; larger sheet_y = north

// ---- Pass state ----
extern int16_t drawing_busy;          // -1 while a drawing pass runs
extern int32_t printer_line_colour;   // colour of the printer's lines and texts in this step
extern int16_t test_strip;            // -1 when the printer choice was closed by "test strip"
// Set (-1) by every change of the drawing settings; the next screen drawing shows the print
// heading dialog once and clears it.
extern int16_t drawing_settings_changed;
// Best maps: [0] chosen by the centre point instead of coverage, [1] tiled without shift (0/-1).
extern int16_t best_map_flags[2];

// ---- Drawing properties (the drawing properties dialog edits them) ----
// 0/1 waypoint font screen/printer, 2/3 route font, 4/5 second label line, 6/7 track font,
// 8/9 grid font, 10/11 heading (entry 10 <= 0: no heading on screen), 12/13 route line width,
// 14/15 track line width (screen pixels / printer dots), 16 grid density, 17 printed diagram style.
extern std::array<int16_t, 18> zeich_sizes;
extern int16_t karte_proj;    // projection of the degree formats: 0 Conic, 1 Mercator, 2 default
// The profile's default drawing properties.
constexpr std::array<int16_t, 18> zeich_sizes_default = {8, 8, 8, 8, 6, 5, 6,  6, 6,
                                                         6, -12, 12, 2, 2, 1, 3, 0, 0};

// ---- The map list ----
struct MapRecord {
    int32_t width = 0, height = 0;  // picture size in pixels
    // Frame lines inside the scanned picture, picture pixels: [0] right x, [1] bottom y,
    // [2] left x, [3] top y; 0 = the picture's own edge.
    std::array<double, 4> border{};
    std::string title;
    std::string projection;  // "Conic", "Mercator", "Pelmora old" or ""
    // Positions of picture pixel (0, 0), the lower-left corner (picture y counts upward from
    // the bottom edge), and of pixel (width, height), the upper-right corner.
    Position corner_ll, corner_ur;
    float rotation = 0;   // degrees against north
    float y_stretch = 1;  // 1 = none
    std::string image_file;
    std::string cal_file;  // "" marks an entry dropped by the best-map search
    float score = 0;       // best-map score, larger = better
    // Drawing position in mm of corner_ll and corner_ur in the last drawing.
    float draw_x_ll = 0, draw_x_ur = 0, draw_y_ll = 0, draw_y_ur = 0;
    float shift_x = 0, shift_y = 0;  // drawing shift of this map, mm
};
// Element 0 always exists: the current single map.
extern std::vector<MapRecord> map_list;
extern store_index map_last;  // last valid element; -1 when the best-map search found none

// ---- The drawing grid ----
// 1-mm cells over the drawing in three layers, x from -2 to nint(width + 2), y from -2 to
// nint(height + 2): 0 label cost, 1 waypoint index + 1, 2 map index + 1 (-1 a listed map whose
// picture is not painted). A drawing point (x, y) belongs to cell (nint(x), nint(y)).
// The waypoint layer holds store indexes (a list may hold far more than 32 767 waypoints); the
// cost and map layers stay 16-bit: 8 bytes a cell in all, about 0.45 MB for an A4 sheet and
// 8 MB for an A0 plot.
class DrawingGrid {
  public:
    DrawingGrid() { create(0, 0); }
    // Anew, every cell 0.
    void create(float width_mm, float height_mm);
    int32_t x_max() const { return x_max_; }  // upper bounds (the lower are -2)
    int32_t y_max() const { return y_max_; }
    bool inside(int32_t x, int32_t y) const { return x >= -2 && x <= x_max_ && y >= -2 && y <= y_max_; }
    // A cell of the cost layer (0) or the map layer (2); the cell must be inside. The waypoint
    // layer is hit(). The cost layer is written through cost_set, which keeps its busy bits.
    int16_t& at(int32_t x, int32_t y, int layer) {
        if (layer == 1) throw std::invalid_argument("drawing_grid: the waypoint layer is hit()");
        return (layer == 2 ? maps_ : cost_)[index(x, y)];
    }
    // Sets a cell of the cost layer (the cell must be inside) and its busy bit: every write of
    // the cost layer goes through here or through a label's entry (label_grid_enter).
    void cost_set(int32_t x, int32_t y, int16_t v) {
        cost_[index(x, y)] = v;
        if (v != 0) {
            busy().mark(x, y);
        } else if (busy().test(x, y)) {
            busy().clear(x, y);
            busy_epoch_ = next_busy_epoch();
        }
    }
    // The busy bits of the cost layer (see BusyRows).
    BusyRows busy() { return BusyRows{busy_.data(), busy_words_, busy_epoch_}; }
    // A cell of the waypoint layer: waypoint index + 1, 0 none; the cell must be inside.
    store_index& hit(int32_t x, int32_t y) { return hits_[index(x, y)]; }
    int32_t get(int32_t x, int32_t y, int layer) const {
        const size_t i = index(x, y);
        return layer == 1 ? hits_[i] : layer == 2 ? maps_[i] : cost_[i];
    }
    // The cell value at a drawing point, 0 outside the grid.
    int32_t value_at(float x, float y, int layer) const;

  private:
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y + 2) * static_cast<size_t>(x_max_ + 3) +
               static_cast<size_t>(x + 2);
    }
    int32_t x_max_ = 0, y_max_ = 0;
    std::vector<int16_t> cost_, maps_;
    std::vector<store_index> hits_;
    std::vector<uint64_t> busy_;
    std::ptrdiff_t busy_words_ = 0;
    // Of every grid in the program: no two states of any grid's busy bits share one.
    static uint64_t next_busy_epoch();
    uint64_t busy_epoch_ = 0;
};
extern DrawingGrid drawing_grid;

// Nearest integer, halves to even: the rounding of drawing coordinates to cells.
int32_t nint(double v);

// Every value above as the program starts.
void drawing_state_reset();
