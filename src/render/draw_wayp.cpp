// The waypoint phase of the drawing pass: which waypoints are shown, their dots (white rims over
// the map, red when marked in the list), their entries in the drawing grid as label obstacles and
// click targets, the queued route labels, and a label beside every shown waypoint.
#include <utility>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/text.h"
#include "render/draw_layers.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/label_place.h"
#include "render/label_texts.h"
#include "render/map_canvas.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_pass.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "frame/zeit.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
WaypLabelOptions label_options() {
    WaypLabelOptions o;
    o.symbol = draw_opt.Zeigen_ws;
    o.name = draw_opt.Zeigen_wn;
    o.descr = draw_opt.zeigen_wk;
    o.coords = draw_opt.zeigen_wc;
    o.print_only = draw_opt.zeigen_wkd;
    o.date = draw_opt.zeigen_wd;
    return o;
}

bool visible(float x, float y) {
    return x >= 0 && x <= drawing_width_mm && y >= 0 &&
           y <= drawing_height_mm - static_cast<float>(margin_bottom) / 2;
}

// The labels of the first attempt that found no free spot, for the second: the entries stay
// allocated from one pass to the next (a crowded map leaves a hundred thousand of them, and fresh
// memory for them at every pass costs more than placing them).
struct LabelsAgain {
    std::vector<std::pair<store_index, LabelMeasure>> entries;
    size_t count = 0;
    void add(store_index i, LabelMeasure&& m) {
        if (count < entries.size())
            entries[count] = {i, std::move(m)};
        else
            entries.emplace_back(i, std::move(m));
        ++count;
    }
};
LabelsAgain labels_again;

double share(store_index i) {
    return wayp_last > 0 ? static_cast<double>(i) / static_cast<double>(wayp_last) : 0.0;
}

// Dots of the waypoints in the given states; false when the pass is to stop.
bool dots(DrawPass& pass, int16_t s1, int16_t s2) {
    DrawSurface& map = map_canvas().surface();
    for (store_index i = 0; i <= wayp_last; ++i) {
        const int16_t st = waypoints[static_cast<size_t>(i)].draw_state;
        if (st == s1 || st == s2) {
            float x = 0, y = 0;
            wayp_xy(i, x, y);
            if (visible(x, y)) {
                map.circle(x, y, 1, 0);
                if (pass.paper) pass.paper->circle(x, y, 0.5, 0);
                const int32_t cx = nint(x), cy = nint(y);
                drawing_grid.cost_set(cx, cy, 1000);
                grid_block_set(cx, cy, i + 1);
            }
        }
        if (pass_progress(pass, share(i))) return false;
    }
    return true;
}
}  // namespace

std::string wayp_label_name(int32_t i) {
    const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
    const WaypLabelOptions o = label_options();
    // The symbol's short name is looked up only where the label shows it.
    const bool symbol = symbol_set > 0 && o.symbol != 0;
    return wayp_label_name_of(symbol ? symb_short(w.symbol) : std::string(), symbol_set > 0, w.name,
                              w.display, o);
}

std::string wayp_label_text(int32_t i, int16_t printing) {
    const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
    const WaypLabelOptions o = label_options();
    std::string zone, t1, t2;
    const bool coords = o.coords == 1 && (printing == 1 || o.print_only == 0);
    if (coords) pos_to_text(Position{w.lat, w.lon}, zone, t1, t2, 0, -1);
    const std::string date = w.time != 0 && o.date == 1 ? zeit_text(w.time, false) : "";
    // The comment is made only where a description can be shown.
    const std::string d = o.descr == 1 || o.descr == 2 ? wayp_comment_text(i) : std::string();
    return wayp_label_compose(d, w.display, printing == 1, o, zone, t1, t2, geo_cur.posform <= 2,
                              date);
}

void zeich_wayp(DrawPass& pass) {
    const ZeichStValues& v = zeich_st_values;
    DrawSurface& map = map_canvas().surface();
    DrawSurface* paper = pass.paper;
    const int16_t printing = pass.printing() ? 1 : 0;
    if (v.zeigen_w == 1) {
        if (pass_status(5100)) return;
        for (store_index r = 0; r <= wayp_last; ++r) {
            const int32_t k = list_row_to_wayp(r);
            if (k < 0 || k > wayp_last) continue;
            int16_t& st = waypoints[static_cast<size_t>(k)].draw_state;
            if (v.zeigen_wm == 0)
                st = list_row_selected(r) ? 3 : 2;
            else if (list_row_selected(r))
                st = 3;
        }
    }
    if (v.zeigen_w == 1 || v.zeigen_r == 1) {
        map.fill_transparent = false;
        if (paper) paper->fill_transparent = false;
        if (v.zeigen_k == 1 && v.zeigen_k_w == 1) {
            map.fore_colour = map.fill_colour = 0xFFFFFF;
            if (paper) paper->fore_colour = paper->fill_colour = printer_line_colour = 0xFFFFFF;
            for (store_index i = 0; i <= wayp_last; ++i) {
                const int16_t st = waypoints[static_cast<size_t>(i)].draw_state;
                if (st == 2 || st == 3) {
                    float x = 0, y = 0;
                    wayp_xy(i, x, y);
                    if (visible(x, y)) {
                        map.circle(x, y, 2, 0xFFFFFF);
                        if (paper) paper->circle(x, y, 1, 0xFFFFFF);
                    }
                }
                if (pass_progress(pass, share(i))) return;
            }
        }
        map.fore_colour = map.fill_colour = 0;
        if (paper) paper->fore_colour = paper->fill_colour = printer_line_colour = 0;
        pass.progress_checks = 0;
        if (!dots(pass, 1, 2)) return;
        map.fill_colour = 0x0000FF;
        pass.progress_checks = 0;
        if (pass_status(5110)) return;
        if (!dots(pass, 3, 3)) return;
        map.fill_colour = 0;
        if (paper) paper->fill_transparent = true;

        if (pass_status(5120)) return;
        map.set_font_size(zeich_sizes[2]);
        if (paper) paper->set_font_size(zeich_sizes[3]);
        label_queue_flush(pass);
        if (pass_cancelled()) return;

        pass.progress_checks = 0;
        if (pass_status(5130)) return;
        map.fore_colour = 0;
        map.set_font_size(zeich_sizes[0]);
        if (paper) {
            paper->set_font_size(zeich_sizes[1]);
            if (print_colour) paper->fore_colour = printer_line_colour = 0;
        }
        // The labels without a free spot, in waypoint order, with their texts and measures for
        // the second attempt (the fonts stay as they are between the two).
        LabelsAgain& again = labels_again;
        again.count = 0;
        for (store_index i = 0; i <= wayp_last; ++i) {
            int16_t& st = waypoints[static_cast<size_t>(i)].draw_state;
            if (st == 2 || st == 3) {
                float x = 0, y = 0;
                wayp_xy(i, x, y);
                if (!visible(x, y)) {
                    st = 0;
                } else {
                    pass.sheet_content = static_cast<int16_t>(pass.sheet_content | 2);
                    const std::string name = wayp_label_name(i);
                    const std::string second = wayp_label_text(i, printing);
                    if (name.empty() && second.empty()) {
                        st = 0;
                    } else {
                        LabelMeasure m = label_measure(name, second, paper, i);
                        st = label_place_measured(m, x, y, 0, i, paper) == -1 ? 0 : -1;
                        if (st == -1) again.add(i, std::move(m));
                    }
                }
            }
            if (pass_progress(pass, share(i))) return;
        }
        pass.progress_checks = 0;
        if (pass_status(5140)) return;
        size_t next = 0;
        for (store_index i = 0; i <= wayp_last; ++i) {
            const int16_t st = waypoints[static_cast<size_t>(i)].draw_state;
            if (st != 0 && st != 1) {
                float x = 0, y = 0;
                wayp_xy(i, x, y);
                int16_t placed;
                if (next < again.count && again.entries[next].first == i)
                    placed = label_place_measured(again.entries[next++].second, x, y, 2, i, paper);
                else
                    placed = wayp_label_place(wayp_label_name(i), wayp_label_text(i, printing), x,
                                              y, 2, i, paper);
                if (placed != -1) ++pass.labels_unplaced;
            }
            if (pass_progress(pass, share(i))) return;
        }
    }
    map.fill_transparent = true;
    map.set_font_size(zeich_sizes[6]);
    if (paper) paper->set_font_size(zeich_sizes[7]);
}
