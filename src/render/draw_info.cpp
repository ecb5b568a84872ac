// The info line of the grid (position format, zone and datum), the note that several maps were
// drawn at once, and the scale bar that hangs from the top-right corner of the map area along the
// meridian, whose arrow head and "N" show north.
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "render/draw_layers.h"
#include "render/draw_phases.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_pass.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"

namespace {
constexpr int32_t white = 0xFFFFFF, magenta = 0xFF00FF;
}  // namespace

void scale_bar_length(int32_t n, float& length, std::string& label) {
    if (n >= 1000000) {
        length = 100;
        label = "100 ";
    } else if (n >= 100000) {
        length = 10;
        label = "10 ";
    } else if (n >= 10000) {
        length = 1;
        label = "1 ";
    } else if (n >= 1000) {
        length = 0.1f;
        label = "0.1 ";
    } else {
        length = 0.01f;
        label = "0.01 ";
    }
}

void zeich_info(DrawPass& pass) {
    const ZeichStValues& v = zeich_st_values;
    DrawSurface& map = map_canvas().surface();
    DrawSurface* paper = pass.paper;
    const float H = drawing_height_mm;
    const float th = static_cast<float>(map.text_height("0"));
    const float pth = paper ? static_cast<float>(paper->text_height("0")) : th;
    if (v.zeigen_g == 1) {
        const int F = geo_cur.posform;
        std::string text;
        if (F > 2) {
            const auto names = posform_names();
            if (static_cast<size_t>(F) < names.size()) text = names[static_cast<size_t>(F)] + " ";
        }
        if (!grid_zone_text.empty() || zone_split) text += grid_zone_text + " ";
        if (zone_split) text += res_text(5060) + " ";
        if (geo_cur.datum >= 0 && static_cast<size_t>(geo_cur.datum) < datums.size())
            text += datums[static_cast<size_t>(geo_cur.datum)].name;
        zeich_text_box(text, 0, H - 2 * pth, paper, white);
        const bool several = v.zeigen_k_best == 1 && v.zeigen_k_best4 == 1 && map_last > 0;
        if (several) zeich_text_box(res_text(5065) + "    ", 0, H - pth, paper, white);
    }
    if (cal_state == 2) return;

    float length = 0;
    std::string label;
    scale_bar_length(drawing_scale, length, label);
    label += dist_unit_name;
    const float tx = static_cast<float>(margin_left + area_width);
    const float ty = static_cast<float>(margin_bottom);
    Position top, bottom;
    xy_to_wgs(tx, ty, top, 0);
    dist_to_wgs(-length, 0, top, bottom);
    float bx = no_xy, by = no_xy;
    wgs_to_xy(bottom, bx, by, -1);
    if (bx <= no_xy || by <= no_xy) return;

    map.draw_width = 8;
    map.line(bx, by + 2, tx, ty - 2, white);
    map.draw_width = 1;
    map.fore_colour = magenta;
    if (paper && print_colour) paper->fore_colour = printer_line_colour = magenta;
    const float w = static_cast<float>((paper ? paper : &map)->text_width(label));
    if (paper) {
        paper->draw_width = 20;
        paper->line(bx, by, tx, ty, white);
        paper->draw_width = 1;
    }
    zeich_text_box(label, bx - w / 2, by, paper, white);
    auto bar = [&](DrawSurface& s, int32_t colour, float head, float cross) {
        for (int i = 1; i <= 9; ++i) {
            const float x = bx + (tx - bx) * static_cast<float>(i) / 10;
            const float y = by + (ty - by) * static_cast<float>(i) / 10;
            s.line(x, y, x + 1, y, colour);
        }
        s.line(bx + 1, by, bx + 1 - cross, by, colour);
        s.line(bx, by, tx, ty, colour);
        s.line(tx, ty, tx - head, ty + head, colour);
        s.line(tx, ty, tx + head, ty + head, colour);
    };
    bar(map, magenta, 2, 2);
    const float wn = static_cast<float>((paper ? paper : &map)->text_width("N"));
    zeich_text_box("N", tx - wn / 2, ty - static_cast<float>(map.text_height("N")), paper, white);
    if (paper) bar(*paper, printer_line_colour, 1, 2);
}
