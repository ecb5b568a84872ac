// What the start-up, the shutdown and the operation window need of subsystems that live
// elsewhere (waypoint store, track store, file exchange, drawing panel, route window, map window,
// printing). Each hook is one small function in frame_hooks.cpp; until its subsystem exists the
// body gives the "nothing there" answer, and the subsystem's own code replaces the body.
#pragma once
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- Waypoint list (waypoint store and own files) ----
bool frame_wayp_modified();           // the list holds waypoints and was changed
std::string frame_wayp_datei();       // path of the current waypoint file ("" when none)
bool frame_wayp_save();               // Wayp_Datei_Speichern(save-as false): true when saved
void frame_wayp_datei_lesen_click();  // the file-open command (pending file or the chooser)
int frame_wayp_last();                // last index of the waypoint store, -1 when empty
// Empties the main list view Waypl2 (rows only; the store is not touched).
void frame_list_view_clear();

// ---- Track ----
bool frame_track_modified();      // a track exists and was changed
std::string frame_track_datei();  // path of the current track file
bool frame_track_save();          // track_datei_speichern(save-as false): true when saved
void frame_zeich_akt_click();     // opens the drawing panel (which opens a pending track)

// ---- Other windows: place and state, for op's placement and the settings written at exit ----
// Frame geometry (outer place, normal bounds) of the drawing panel, when it was loaded.
std::optional<QRect> frame_drawing_panel_rect();
bool frame_drawing_panel_open();
void frame_drawing_panel_save_settings();  // prof_karte_schreiben
// Route window: loaded flag, state normal?, frame rect, widths of its point table's columns.
bool frame_route_window_loaded();
bool frame_route_window_open();
bool frame_route_window_normal();
QRect frame_route_window_rect();
std::vector<double> frame_route_column_widths();  // twips
std::optional<QRect> frame_wayp_dialog_rect();    // waypoint dialog, when loaded
// Map window, when loaded: restores a minimised window and returns its frame rect.
std::optional<QRect> frame_map_window_restore_rect();
bool frame_map_window_shown();  // map_window_state is not 0
// Child windows that follow the main window's minimise and restore.
void frame_child_windows_show(bool show);
// Focus for Ctrl+F6: drawing panel, else route window; false when neither is open.
bool frame_child_window_focus();

// ---- Printing ----
// Printers whose properties were opened in this run, TAB-separated (printer_prop_list).
std::string frame_printer_prop_list();
void frame_printer_properties(const std::string& name);

// ---- Serial port ----
void frame_serial_close();  // closes the port `garmin` when it is open

// ---- Language ----
void frame_sellang();  // the language dialog sellang (first run), shown modally

// ---- Test tracing ----
// Writes one line to standard error when PELMORA_TEST_TRACE is set, so that a test that starts
// the program as a separate process can follow the single-instance hand-over; silent otherwise.
void frame_test_trace(const std::string& line);
