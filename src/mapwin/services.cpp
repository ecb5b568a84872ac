#include "mapwin/services.h"

#include "frame/zeich_st.h"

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

void calibration_end() {
    calibrating = 0;
}


void karte_b_hide() {}
void karte_b_show(bool) {}
void map_window_show() {
    if (!zeich_form) return;
    if (zeich_form->isMinimized()) zeich_form->showNormal();
    zeich_form->show();
}
int16_t massstab_akt() {
    return 0;
}
void massstab_akt_set(int16_t) {}
void blatt_scroll_sync() {}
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

void karte_cal_lesen(const std::string&, int16_t) {
    cal_state = 1;
}
void cal_set(const CalPoint&, const CalPoint&, float& scale, int16_t) {
    scale = 0;
}
void karte_titel23_set(const std::string&, const std::string&) {}

void mapwin_services_reset() {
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
    cal_scan_dpi = 0;
    map_image_path.clear();
    map_cal_path.clear();
    best_map_count = 4;
    drawing_settings_reset();
}
