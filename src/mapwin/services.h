// What the other subsystems use of the map window `zeich` and the drawing control panel
// `zeich_st`: whether they are loaded, open and shown, the running calibration, the last mouse-down
// on the map, the blinking object layer, the panel's scale mode, sheet scroll bars and diagram
// options, the drawing button, and the drawing options kept with the profile.
//
// The state lives here; the functions not built yet have neutral bodies in services.cpp until the
// map window and the panel replace them in place. Every name has one definition in the library.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

extern int16_t map_window_state;      // 0 not shown, 1 loaded or panel active, 2 map active
extern int16_t map_window_loaded;     // -1 once the map window was loaded, never cleared
extern int16_t drawing_panel_open;    // -1 while the panel is open with its settings loaded
extern int16_t drawing_panel_loaded;  // -1 once the panel was loaded, never cleared
extern int16_t calibrating;           // -1 while a map calibration runs
extern float cursor_x;                // drawing x (mm) of the last mouse-down on the map; -1 none
extern int16_t blink_objects[2];  // [0] != 0 while the object layer blinks; 3 restarts its cycle

// The two windows once their load event ran (null before): the main window shows, hides, places
// and raises them.
extern QPointer<QWidget> zeich_form;
extern QPointer<QWidget> zeich_st_form;

// Hides the map window: map_window_state 0.
void map_window_hide();
// Ends a running calibration: calibrating 0, the panel's calibration frame hidden.
void calibration_end();
// The main window's drawing button: opens the drawing panel (which opens a pending track).
void zeich_akt_Click();
// The drawing options of the current profile into the open panel, and back into the profile.
void prof_karte_lesen();
void prof_karte_schreiben();
// Index of the top visible entry of the panel's route list.
int panel_route_top();

// Hides the object layer picture karte_b (the blink timer shows it again).
void karte_b_hide();
// Shows the map window (restored when it is minimised).
void map_window_show();
// Shows or hides the object layer picture karte_b of the map window.
void karte_b_show(bool on);
// The current map picture ("" while no map was opened in this run).
extern std::string map_image_path;
// The panel's scale mode Massstab_akt: 0 overview, 1 fixed scale, 2 zoom and pan by mouse;
// setting it runs the option's Click handler.
int16_t massstab_akt();
void massstab_akt_set(int16_t mode);
// Sets the sheet scroll bars and their labels from sheet_x and sheet_y.
void blatt_scroll_sync();
// The panel's diagram shown and diagram zoomed to the range (check boxes zeigen_diag and
// zeigen_diag_zoom, value 1 each).
bool diag_zoom_shown();

// The state above as the program starts (no window loaded).
void mapwin_services_reset();
