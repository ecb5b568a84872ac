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
#include <vector>

#include "platform/runtime.h"

extern int16_t map_window_state;      // 0 not shown, 1 loaded or panel active, 2 map active
extern int16_t map_window_loaded;     // -1 once the map window was loaded, never cleared
extern int16_t drawing_panel_open;    // -1 while the panel is open with its settings loaded
extern int16_t drawing_panel_loaded;  // -1 once the panel was loaded, never cleared
extern int16_t calibrating;           // -1 while a map calibration runs
extern float cursor_x;                // drawing x (mm) of the last mouse-down on the map; -1 none
extern float cursor_y;                // drawing y (mm) of the last mouse-down on the map
// Waypoint under the mouse on the map: index, -1 none, -2 a selection box is being drawn.
extern store_index hover_waypoint;
// The raising of windows (when the mouse rests on them, and the panel coming back during track
// editing and calibration) follows the profile's window_raise_mode and window_raise_edit.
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
// The panel's route list Routen_m refilled with these names (entry i = route i), only entry
// 'selected' selected; and the fill colour (blue-green-red) of swatch i (0..4) beside its
// visible lines. Both do nothing while the panel is not open.
void panel_routes_fill(const std::vector<std::string>& names, int selected);
void panel_route_swatch(int i, int32_t colour);

// The map window's cursor label says what lies under the mouse now (after a drawing), or hides.
void map_cursor_label_refresh();
// Hides the object layer picture karte_b (the blink timer shows it again).
void karte_b_hide();
// Shows the map window (restored when it is minimised).
void map_window_show();
// Shows or hides the object layer picture karte_b of the map window.
void karte_b_show(bool on);
// The panel's scale mode Massstab_akt: 0 overview, 1 fixed scale, 2 zoom and pan by mouse;
// setting it runs the option's Click handler.
int16_t massstab_akt();
void massstab_akt_set(int16_t mode);
// The panel's orientation box quer (0 portrait, 1 landscape, 2 automatic; setting it runs its
// Click) and whether quer_auto is ticked.
int16_t quer_value();
void quer_set(int16_t v);
int16_t quer_auto_value();
// Sets the sheet scroll bars and their labels from sheet_x and sheet_y.
void blatt_scroll_sync();
// -1 while the sheet bars are moved from the program: their own reactions then do nothing.
extern int16_t sheet_sync_busy;
// The panel's diagram shown and diagram zoomed to the range (check boxes zeigen_diag and
// zeigen_diag_zoom, value 1 each).
bool diag_zoom_shown();

// The panel's track title box track_titel, and whether its map picture box zeigen_k is ticked
// (value 1); "" and false while the panel was never created.
std::string panel_track_title();
bool panel_map_layer_on();
// The print heading's settings, kept with the panel's profile (key Print_head, "A" automatic).
extern std::string print_head_settings;

// ---- Map calibration (the calibration file and the two-point fit) ----

// One reference point of a calibration: picture x and y in pixels (x from the picture's left
// edge, y upward from its bottom edge), the position it shows (WGS 84 semicircles) and the name
// of the waypoint it was copied from ("" when typed).
struct CalPoint {
    double x = 0, y = 0;
    int32_t lat = 0, lon = 0;
    std::string name;
};
extern CalPoint cal_points[2];  // [0] point 1 (red), [1] point 2 (blue)
// 0 the current map's calibration is still to be read, 1 none usable found, 2 the drawing shows
// an uncalibrated picture by its size, 3 both reference points known.
extern int16_t cal_state;
extern float cal_stretch;      // y stretch in percent, 0 none
extern int16_t cal_scan_dpi;   // scan resolution, 0 not given
extern std::string map_image_path;  // the current map picture
extern std::string map_cal_path;    // its calibration file: the picture path without extension + ".cal"
extern int16_t best_map_count;      // maps drawn at once from the map folder (2..20)

// Reads a calibration file into map record `map_list`(map_index) (size, borders, title,
// projection name) and into the calibration state above. An empty path is the current map's
// (map_cal_path, else the picture of [Main] Last_K0). Afterwards cal_state is 3 when both points
// were read, else 1. Reports a wrong header, a newer version and read faults itself.
void karte_cal_lesen(const std::string& path, int16_t map_index);
// The two-point fit: writes y stretch, rotation and (for map_index >= 0) the two corner
// positions of map record max(map_index, 0); scale = picture pixels per distance unit, 0 when
// the points define no calibration.
void cal_set(const CalPoint& p1, const CalPoint& p2, float& scale, int16_t map_index);
// The map title boxes karte_titel2 and karte_titel3 of the drawing's information block.
void karte_titel23_set(const std::string& titel2, const std::string& titel3);
// The map title as typed in the calibration's title box karte_titel; "" while that was never
// loaded.
std::string karte_titel_text();

// The state above as the program starts (no window loaded).
void mapwin_services_reset();
