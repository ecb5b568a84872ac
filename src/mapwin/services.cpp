#include "mapwin/services.h"

int16_t map_window_state = 0;
int16_t blink_objects[2] = {0, 0};

void karte_b_hide() {}
int16_t massstab_akt() {
    return 0;
}
void massstab_akt_set(int16_t) {}
void blatt_scroll_sync() {}
bool diag_zoom_shown() {
    return false;
}
