// What the other subsystems use of the map window and the drawing control panel: whether the map
// window is shown, the blinking object layer, the scale mode and sheet scroll bars of the panel
// and its diagram options.
//
// The bodies in services.cpp are neutral (no map window) until the map window and the panel
// replace them in place; every name here has exactly one definition in the library.
#pragma once
#include <cstdint>

extern int16_t map_window_state;  // 0 not shown yet, 1 loaded or panel active, 2 window active
extern int16_t blink_objects[2];  // [0] != 0 while the object layer blinks; 3 restarts its cycle

// Hides the object layer picture karte_b (the blink timer shows it again).
void karte_b_hide();
// The panel's scale mode Massstab_akt: 0 overview, 1 fixed scale, 2 zoom and pan by mouse;
// setting it runs the option's Click handler.
int16_t massstab_akt();
void massstab_akt_set(int16_t mode);
// Sets the sheet scroll bars and their labels from sheet_x and sheet_y.
void blatt_scroll_sync();
// The panel's diagram shown and diagram zoomed to the range (check boxes zeigen_diag and
// zeigen_diag_zoom, value 1 each).
bool diag_zoom_shown();
