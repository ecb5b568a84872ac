#include "mapwin/services.h"

#include "mapwin/cal_panel.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin/zeich_st.h"
#include "render/zeich_st_link.h"

int16_t map_window_state = 0;
int16_t map_window_loaded = 0;
int16_t drawing_panel_open = 0;
int16_t drawing_panel_loaded = 0;
int16_t calibrating = 0;
float cursor_x = -1;
int16_t blink_objects[2] = {0, 0};

QPointer<QWidget> zeich_form;
QPointer<QWidget> zeich_st_form;

void map_window_hide() {
    map_window_state = 0;
    if (zeich_form) zeich_form->hide();
}

// The panel's draw and print buttons: the map window is loaded on its first use.
void map_window_show() {
    QWidget* w = zeich_win();
    if (w->isMinimized()) w->showNormal();
    w->show();
}
bool diag_zoom_shown() {
    return false;
}

CalPoint cal_points[2];
int16_t cal_state = 0;
float cal_stretch = 0;
int16_t cal_scan_dpi = 0;
std::string map_image_path;
std::string map_cal_path;
int16_t best_map_count = 4;


void mapwin_services_reset() {
    zeich_win_reset();
    zeich_mouse_reset();
    cal_panel_reset();
    map_window_state = 0;
    map_window_loaded = 0;
    drawing_panel_open = 0;
    drawing_panel_loaded = 0;
    calibrating = 0;
    cursor_x = -1;
    blink_objects[0] = blink_objects[1] = 0;
    zeich_form = nullptr;
    zeich_st_destroy();
    zeich_st_form = nullptr;
    cal_points[0] = cal_points[1] = CalPoint{};
    cal_state = 0;
    cal_stretch = 0;
    sheet_sync_busy = 0;
    cal_scan_dpi = 0;
    map_image_path.clear();
    map_cal_path.clear();
    best_map_count = 4;
    cal_lesen_reset();
    drawing_settings_reset();
}
