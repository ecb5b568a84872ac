// Set-up steps of the drawing pass for the paper: pen defaults, orientation, the paper size of
// the profile, the map window's shape, the printer and the heading, and the drawing surface in
// millimetres with its margins, diagram band, drawing grid and map area.
#include <QApplication>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/twips.h"
#include "print/services.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_st_link.h"
#include "render/zeich_steps.h"
#include "tracks/services.h"

std::string map_font_name;

namespace {

ZeichStValues& st() {
    return zeich_st_values;
}

QWidget* map_window() {
    QWidget* w = map_canvas().host_widget();
    return w ? w->window() : nullptr;
}

// The room the window's inside has on the screen: the available area less its frame.
QRect screen_px() {
    const QWidget* w = map_window();
    const QRect room = w ? window_room(w) : QRect();
    if (!room.isEmpty()) return room;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1600, 1000);
}

// The map window shaped to the paper's proportions and kept on the screen.
void window_shape(DrawPass& pass) {
    QWidget* w = map_window();
    const bool maximized = w && w->isMaximized();
    st().quer_enabled = !maximized;
    if (maximized) {
        pass.landscape = -1;
        st().quer = 1;
        drawing_width_mm = paper_long_mm;
        drawing_height_mm = paper_short_mm;
        return;
    }
    if (pass.landscape != 0) {
        drawing_width_mm = paper_long_mm;
        drawing_height_mm = paper_short_mm;
    } else {
        drawing_width_mm = paper_short_mm;
        drawing_height_mm = paper_long_mm;
    }
    if (!w) return;
    double width = tw_width(w), height = tw_height(w);
    const QRect scr = screen_px();
    const double screen_w = px_to_tw(scr.width()), screen_h = px_to_tw(scr.height());
    if (pass.landscape != 0) {
        if (width < height) std::swap(width, height);
        height = width * paper_short_mm / paper_long_mm;
        map_window_long = static_cast<float>(width);
        map_window_short = static_cast<float>(height);
    } else {
        if (height < width) std::swap(width, height);
        width = height * paper_short_mm / paper_long_mm;
        if (height > screen_h) {
            height = screen_h;
            width = height * paper_short_mm / paper_long_mm;
        }
        map_window_long = static_cast<float>(height);
        map_window_short = static_cast<float>(width);
    }
    double left = tw_left(w), top = tw_top(w);
    if (left + width > screen_w) left = screen_w - width;
    if (top + height > screen_h) top = screen_h - height;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    tw_move(w, left, top, width, height);
    window_keep_on_screen(w);  // frame and all
}

int pointer_depth = 0;

}  // namespace

void pointer_wait() {
    if (pointer_depth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void restore_pointer() {
    while (pointer_depth > 0) {
        --pointer_depth;
        QApplication::restoreOverrideCursor();
    }
}

void paper_from_profile() {
    std::string s = ini_lesen(profile_name, "Printer");
    const double long_mm = val(feld_next(s, ' ')), short_mm = val(s);
    paper_long_mm = static_cast<float>(long_mm);
    paper_short_mm = static_cast<float>(short_mm);
    // Sizes are whole millimetres of the drawing area later (16-bit): a pair that is no paper
    // (a side of 0 or less, or beyond that range) counts as missing.
    if (!(long_mm > 0 && long_mm < 32767 && short_mm > 0 && short_mm < 32767)) {
        paper_long_mm = 278.9f;
        paper_short_mm = 197.4f;
    }
}

void zeich_papier(DrawPass& pass) {
    DrawSurface& s = map_canvas().surface();
    s.fill_transparent = true;
    s.draw_width = 1;
    s.draw_style = DrawSurface::style_solid;
    s.draw_mode = DrawSurface::mode_copy_pen;
    s.fore_colour = 0;
    s.fill_colour = 0;
    if (map_font_name.empty()) map_font_name = s.font_name();
    s.set_font_bold(false);

    extent_size_x = extent_size_y = 0;
    wgs_to_xy(extent_max, extent_size_x, extent_size_y, -2);
    if (extent_size_x == no_xy) return zeich_no_projection(pass);
    if (st().quer == 2) {
        pass.landscape = extent_size_x > extent_size_y ? -1 : 0;
        st().quer = pass.landscape != 0 ? 1 : 0;
    } else {
        pass.landscape = st().quer == 1 ? -1 : 0;
    }
    paper_from_profile();
    window_shape(pass);
    // A cancel or a new request that came during the set-up is kept: the pass serves it at its
    // next status point.
}

void zeich_drucker(DrawPass& pass) {
    test_strip = 0;
    if (!pass.printing()) {
        if (zeich_sizes[10] <= 0) {
            heading_font_size = 0;
        } else if (drawing_settings_changed != 0) {
            heading_font_size = print_head_show(0);
            drawing_settings_changed = 0;
        }
        return;
    }
    if (pass_status(4935)) return;
    const bool fixed = st().massstab_akt == 1;
    if (st().OK_alle != 1 || (sheet_x == 0 && sheet_y == 0)) {
        const bool strip = st().zeigen_k == 1 && !(st().OK_alle == 1 && fixed);
        if (!druck_setup(pass.landscape, strip)) {
            pass.leave = true;
            return;
        }
        if (test_strip == 0) heading_font_size = print_head_show(1);
    }
    QPagedPaintDevice* dev = printer_device();
    if (!dev) {
        pass.leave = true;
        return;
    }
    dev->setPageOrientation(pass.landscape != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    zeich_paper_open(dev);
    pass.paper = zeich_paper();
    if (!pass.paper || !pass.paper->active()) {
        // A printer or file that cannot be opened: said, and nothing is printed.
        msg_box(res_text(2591), mb_critical);
        pass.leave = true;
        return;
    }
    pass.paper->set_font("Arial", 8);
    drawing_height_mm = static_cast<float>(pass.paper->scale_height());
    drawing_width_mm = static_cast<float>(pass.paper->scale_width());
    if (pass.landscape != 0) {
        paper_long_mm = drawing_width_mm;
        paper_short_mm = drawing_height_mm;
    } else {
        paper_short_mm = drawing_width_mm;
        paper_long_mm = drawing_height_mm;
    }
    if (paper_long_mm > 240)
        ini_schreiben(profile_name, "Printer",
                      komma_punkt(format_num(paper_long_mm, "0.0")) + " " +
                          komma_punkt(format_num(paper_short_mm, "0.0")));
}

void zeich_flaeche(DrawPass&) {
    pointer_wait();
    MapCanvas& c = map_canvas();
    if (QWidget* h = c.host_widget()) c.resize_px(h->width(), h->height());
    screen_px_per_mm_x = static_cast<float>(c.px_width() / static_cast<double>(drawing_width_mm));
    screen_px_per_mm_y = static_cast<float>(c.px_height() / static_cast<double>(drawing_height_mm));
    c.set_scale_mm(drawing_width_mm, drawing_height_mm);
    DrawSurface& s = c.surface();
    s.set_font_size(8);
    margin_left = static_cast<int16_t>(nint(s.text_width("00:000")));
    margin_bottom = static_cast<int16_t>(nint(2 * s.text_height("A")));
    diag_x_mode = diag_y_mode = 0;
    if (st().zeigen_t == 1 && st().zeigen_diag == 1) {
        diag_y_mode = static_cast<int16_t>(st().zeigen_diag_y + 1);
        diag_x_mode = static_cast<int16_t>(st().zeigen_diag_x + 1);
    }
    if (diag_y_mode != 0) {
        diag_height_mm = drawing_height_mm / 5;
        drawing_height_mm -= diag_height_mm;
    } else {
        diag_height_mm = 0;
    }
    drawing_grid.create(drawing_width_mm, drawing_height_mm);
    area_width = static_cast<int16_t>(nint(drawing_width_mm - 2.0 * margin_left));
    area_height = static_cast<int16_t>(nint(drawing_height_mm - 2.0 * margin_bottom));
    zeich_mark_pos(-1, 0, 0, -1, 0);
    // The live marker's millimetres belong to the old drawing: hidden until the next fix.
    live_marker_x = -100;
    // The reset of the marked range clears the cancel flag; a pending request is kept.
    const int16_t pending = abort_requested;
    mark_bereich(0, 0, 0);
    if (pending != 0) abort_requested = pending;
    c.remove_background();
    c.clear();
    c.update();
}
