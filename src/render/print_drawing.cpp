#include "render/print_drawing.h"

#include "print/services.h"

#include <cmath>

#include "frame/lang.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "render/draw_layers.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "render/zeich_pass.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "tracks/services.h"

std::string print_headline;

std::string heading_text(const std::string& headline, int32_t scale) {
    const std::string mark = "<###>";
    if (headline.size() >= mark.size() &&
        headline.compare(headline.size() - mark.size(), mark.size(), mark) == 0)
        return headline.substr(0, headline.size() - mark.size()) + massstab_text(scale);
    return headline;
}

int test_strip_choose(const DrawingGrid& grid, bool landscape, float w, float h) {
    int best = 0;
    float best_score = 0;
    for (int k = 0; k < 10; ++k) {
        float score = 0;
        const float a0 = static_cast<float>(k) * (landscape ? w : h) / 10;
        const float a1 = static_cast<float>(k + 1) * (landscape ? w : h) / 10 - 1;
        const float b1 = landscape ? h : w;
        for (float a = a0; a <= a1; a += 1) {
            for (float b = 0; b <= b1; b += 1) {
                const int32_t x = nint(landscape ? a : b), y = nint(landscape ? b : a);
                if (!grid.inside(x, y)) continue;
                if (grid.get(x, y, 2) > 0) score += 1;
                if (grid.get(x, y, 1) > 0) score += 1;
                score += static_cast<float>(grid.get(x, y, 0));
            }
        }
        if (score > best_score) {
            best_score = score;
            best = k;
        }
    }
    return best;
}

void zeich_druck(DrawPass& pass) {
    DrawSurface& map = map_canvas().surface();
    DrawSurface* paper = pass.paper;
    const bool strip = paper && test_strip != 0;
    if (!strip && diag_y_mode != 0) diag_zeichnen(pass.printing() ? 1 : 0);
    map.fore_colour = 0;
    map.set_font_bold(false);
    const ZeichStValues& v = zeich_st_values;
    const std::string heading = heading_text(print_headline, drawing_scale);

    if (paper) {
        const float W = drawing_width_mm, H = drawing_height_mm;
        const float L = paper_long_mm, S = paper_short_mm;
        if (strip) {
            const bool landscape = pass.landscape != 0;
            const int k = test_strip_choose(drawing_grid, landscape, W, H);
            const float k0 = static_cast<float>(k) / 10, k1 = static_cast<float>(k + 1) / 10;
            map.draw_mode = DrawSurface::mode_not_xor_pen;
            if (landscape)
                map.box(k0 * W, 0, k1 * W, H, 0, true);
            else
                map.box(0, k0 * H, S, k1 * H, 0, true);
            map.draw_mode = DrawSurface::mode_copy_pen;
            if (landscape) {
                paper->box(0, 0, k0 * L, S, 0xFFFFFF, true);
                paper->box(k1 * L, 0, L, S, 0xFFFFFF, true);
            } else {
                paper->box(0, 0, S, k0 * H, 0xFFFFFF, true);
                paper->box(0, k1 * H, S, L, 0xFFFFFF, true);
            }
        } else {
            paper->set_font_size(heading_font_size);
            const double x = std::max(0.0, (paper->scale_width() - paper->text_width(heading)) / 2);
            paper->fore_colour = printer_line_colour = 0;
            zeich_text_box(heading, static_cast<float>(x), 0, paper, 0xFFFFFF);
        }
        if (pass.sheet_content < 2 && !(v.OK_leer == 1 && draw_opt.OK_leer_visible)) {
            if (pass.sheet_content == 0 ||
                msg_box(res_text(5186), mb_ok_cancel | mb_information) != id_ok)
                paper->kill_document();
        }
        if (pass_status(5180)) return;
        if (!paper->killed()) {
            // A job that cannot be ended (a file that cannot be written, a printer that refuses
            // it) has not been printed: the result window says so.
            QPainter& p = paper->painter();
            const bool ended = p.isActive() && p.end();
            paper->end_document();
            if (!ended) pass.result_text = res_text(5181);
        }
        return;
    }

    if (v.massstab_akt != 0 && pass.sheet_content == 0 && calibrating == 0) {
        // Yes: the pass sets the overview and starts over.
        if (msg_box(res_text(5185), mb_yes_no | mb_information) == id_yes)
            pass.restart_overview = true;
        return;
    }
    if (heading_font_size > 0) {
        const double size = map.font_size();
        map.set_font_size(heading_font_size);
        const double x = std::max(0.0, (map.scale_width() - map.text_width(heading)) / 2);
        map.fore_colour = 0;
        zeich_text_box(heading, static_cast<float>(x), 0, nullptr, 0xFFFFFF);
        map.set_font_size(size);
    }
}
