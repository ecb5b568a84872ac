#include "render/drawing_state.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

float drawing_width_mm = 0, drawing_height_mm = 0;
int16_t margin_left = 0, margin_bottom = 0;
int16_t area_width = 0, area_height = 0;
float diag_height_mm = 0;
int16_t diag_x_mode = 0, diag_y_mode = 0;
float screen_px_per_mm_x = 0, screen_px_per_mm_y = 0;
float map_window_long = 0, map_window_short = 0;
float paper_long_mm = 0, paper_short_mm = 0;
int16_t heading_font_size = 0;

int16_t projection_mode = 0;
Position extent_min, extent_max, extent_centre;
int32_t drawing_scale = 0;
int32_t overview_scale = 0;
float sheet_x = 0, sheet_y = 0;

int16_t drawing_busy = 0;
int32_t printer_line_colour = 0;
int16_t test_strip = 0;
int16_t drawing_settings_changed = 0;
int16_t best_map_flags[2] = {0, 0};

std::array<int16_t, 18> zeich_sizes = zeich_sizes_default;
int16_t karte_proj = 0;

std::vector<MapRecord> map_list(1);
store_index map_last = 0;

DrawingGrid drawing_grid;

int32_t nint(double v) {
    return static_cast<int32_t>(round_even(v));
}

void DrawingGrid::create(float width_mm, float height_mm) {
    x_max_ = std::max(nint(width_mm + 2.0), -2);
    y_max_ = std::max(nint(height_mm + 2.0), -2);
    const size_t n = static_cast<size_t>(x_max_ + 3) * static_cast<size_t>(y_max_ + 3);
    cost_.assign(n, 0);
    maps_.assign(n, 0);
    hits_.assign(n, 0);
    busy_words_ = (x_max_ + 3 + 63) / 64;
    busy_.assign(static_cast<size_t>(busy_words_) * static_cast<size_t>(y_max_ + 3), 0);
    busy_epoch_ = next_busy_epoch();
}

uint64_t DrawingGrid::next_busy_epoch() {
    static uint64_t last = 0;
    return ++last;
}

int32_t DrawingGrid::value_at(float x, float y, int layer) const {
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f)
        return 0;
    const int32_t cx = nint(x), cy = nint(y);
    return inside(cx, cy) ? get(cx, cy, layer) : 0;
}

void drawing_state_reset() {
    drawing_width_mm = drawing_height_mm = 0;
    margin_left = margin_bottom = area_width = area_height = 0;
    diag_height_mm = 0;
    diag_x_mode = diag_y_mode = 0;
    screen_px_per_mm_x = screen_px_per_mm_y = 0;
    map_window_long = map_window_short = 0;
    paper_long_mm = paper_short_mm = 0;
    heading_font_size = 0;
    projection_mode = 0;
    extent_min = extent_max = extent_centre = Position{};
    drawing_scale = overview_scale = 0;
    sheet_x = sheet_y = 0;
    drawing_busy = 0;
    printer_line_colour = 0;
    test_strip = 0;
    drawing_settings_changed = 0;
    best_map_flags[0] = best_map_flags[1] = 0;
    zeich_sizes = zeich_sizes_default;
    karte_proj = 0;
    map_list.assign(1, MapRecord{});
    map_last = 0;
    drawing_grid.create(0, 0);
}
