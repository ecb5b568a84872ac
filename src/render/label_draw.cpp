// Label placement on the drawing surface and the queue of route labels.
#include <algorithm>
#include <vector>

#include "frame/settings.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/draw_layers.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/label_place.h"
#include "render/map_canvas.h"
#include "render/zeich_pass.h"
#include "render/zeich_prim.h"

namespace {
template <class Cell>
GridCells<Cell> grid_layer(Cell& origin) {
    GridCells<Cell> g;
    g.origin = &origin;
    g.step_x = 1;
    g.step_y = drawing_grid.x_max() + 3;
    g.x_hi = drawing_grid.x_max();
    g.y_hi = drawing_grid.y_max();
    return g;
}
GridLayer cost_layer() {
    GridLayer g = grid_layer(drawing_grid.at(0, 0, 0));
    g.busy = drawing_grid.busy();
    return g;
}
HitLayer hit_layer() {
    return grid_layer(drawing_grid.hit(0, 0));
}

struct LabelEntry {
    std::string name, descr;
    float x = 0, y = 0;
    int32_t colour = 0;
};
std::vector<LabelEntry> label_queue_entries;
}  // namespace

LabelMeasure label_measure(const std::string& name_in, const std::string& descr_in,
                           DrawSurface* paper, int32_t slot) {
    LabelMeasure m;
    m.empty = name_in.empty() && descr_in.empty();
    if (m.empty) return m;
    m.name = trim_blanks(name_in);
    const std::string descr = trim_blanks(descr_in);
    m.line1 = descr;
    m.lines = descr.empty() ? 0 : 1;
    if (size_t tab = descr.find('\t'); tab != std::string::npos) {
        m.line1 = descr.substr(0, tab);
        m.line2 = descr.substr(tab + 1);
        if (!m.line2.empty()) m.lines = 2;
    }
    DrawSurface& target = paper ? *paper : map_canvas().surface();
    const double name_size = target.font_size();
    m.name_w = m.name.empty() ? 0.0f
               : slot >= 0
                   ? static_cast<float>(target.text_width_slot(static_cast<size_t>(slot), m.name))
                   : static_cast<float>(target.text_width(m.name));
    m.hl = static_cast<float>(target.text_height(m.name));
    m.h = m.name.empty() ? 0.0f : m.hl;
    m.w = m.name_w;
    if (m.lines > 0) {
        target.set_font_size(zeich_sizes[paper ? 5 : 4]);
        m.w = std::max({m.w, static_cast<float>(target.text_width(m.line1)),
                        m.lines == 2 ? static_cast<float>(target.text_width(m.line2)) : 0.0f});
        m.h += static_cast<float>(m.lines * target.text_height("A"));
        target.set_font_size(static_cast<double>(nint(name_size)));
    }
    return m;
}

int16_t label_place_measured(const LabelMeasure& m, float x, float y, int16_t mode,
                             store_index wayp, DrawSurface* paper) {
    if (m.empty) return 0;
    DrawSurface& map = map_canvas().surface();
    DrawSurface& target = paper ? *paper : map;
    const double name_size = target.font_size();
    const float w = m.w, h = m.h;
    auto descr_font = [&] { target.set_font_size(zeich_sizes[paper ? 5 : 4]); };
    auto name_font = [&] { target.set_font_size(static_cast<double>(nint(name_size))); };
    const LabelSpot s =
        label_search(cost_layer(), x, y, w, h, m.hl, mode, drawing_height_mm, draw_opt.ueber != 0);
    if (!s.drawn) return 0;
    const int32_t background = s.forced ? 0x00FFFF : 0xFFFFFF;
    label_grid_enter(cost_layer(), hit_layer(), s.bx, s.by, w, h, wayp);
    float ny = s.by;
    if (!m.name.empty()) {
        const float nx = s.left && m.lines > 0 ? s.bx + w - m.name_w : s.bx;
        zeich_text_box(m.name, nx, s.by, paper, background);
        ny = static_cast<float>(target.current_y);
    }
    if (m.lines > 0) {
        descr_font();
        const std::string* texts[2] = {&m.line1, &m.line2};
        for (int k = 0; k < m.lines; ++k) {
            const float lx = s.left ? s.bx + w - static_cast<float>(target.text_width(*texts[k]))
                                    : s.bx;
            zeich_text_box(*texts[k], lx, ny, paper, background);
            ny = static_cast<float>(target.current_y);
        }
        name_font();
    }
    if (s.distance > 0 && !s.forced) {
        map.line(x, y, s.cx, s.cy, 0);
        if (paper) paper->line(x, y, s.cx, s.cy, 0);
    }
    return s.forced ? 0 : -1;
}

int16_t wayp_label_place(const std::string& name, const std::string& descr, float x, float y,
                         int16_t mode, store_index wayp, DrawSurface* paper) {
    return label_place_measured(label_measure(name, descr, paper), x, y, mode, wayp, paper);
}

void label_queue(const std::string& name, const std::string& descr, float x, float y,
                 int32_t colour) {
    if (name.empty() && descr.empty()) return;
    label_queue_entries.push_back(LabelEntry{name, descr, x, y, colour});
}

int32_t label_queue_count() { return static_cast<int32_t>(label_queue_entries.size()); }

void label_queue_flush(DrawPass& pass) {
    std::vector<LabelEntry> entries;
    entries.swap(label_queue_entries);
    DrawSurface& map = map_canvas().surface();
    const size_t n = entries.size();
    for (size_t k = 0; k < n; ++k) {
        const LabelEntry& e = entries[k];
        map.fore_colour = e.colour;
        map.set_font_bold(e.colour == 0x00FF00);
        if (pass.paper && print_colour) {
            pass.paper->fore_colour = e.colour;
            printer_line_colour = e.colour;
        }
        wayp_label_place(e.name, e.descr, e.x, e.y, 1, -1, pass.paper);
        if (pass_progress(pass, static_cast<double>(k + 1) / static_cast<double>(n))) break;
    }
    map.set_font_bold(false);
}

void label_queue_discard() { label_queue_entries.clear(); }
