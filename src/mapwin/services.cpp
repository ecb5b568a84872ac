#include "mapwin/services.h"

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

void zeich_akt_Click() {}
void prof_karte_lesen() {}
void prof_karte_schreiben() {}

int panel_route_top() {
    return 0;
}

void karte_b_hide() {}
int16_t massstab_akt() {
    return 0;
}
void massstab_akt_set(int16_t) {}
void blatt_scroll_sync() {}
bool diag_zoom_shown() {
    return false;
}
