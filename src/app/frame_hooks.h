// What the start-up, the shutdown and the operation window need of subsystems that live
// elsewhere (waypoint store, track store, file exchange, drawing panel, route window, map window,
// printing, language dialog). Each is a hook with a "nothing there" default; the owning
// subsystem installs its own function when it starts (frame_hooks().wayp_save = ...).
#pragma once
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FrameHooks {
    // ---- Waypoint list (waypoint store and own files) ----
    // wayp_modified and wayp_last default to the waypoint store's own.
    std::function<bool()> wayp_modified;           // wayp_modified is set
    std::function<std::string()> wayp_datei;       // path of the current waypoint file
    std::function<bool()> wayp_save;               // Wayp_Datei_Speichern(false): true when saved
    std::function<void()> wayp_datei_lesen_click;  // file-open command: pending file or chooser
    std::function<int()> wayp_last;                // last index of the waypoint store, -1 empty

    // ---- Track ----
    std::function<bool()> track_modified;      // a track exists (track_last >= 0) and changed
    std::function<std::string()> track_datei;  // path of the current track file
    std::function<bool()> track_save;          // track_datei_speichern(false): true when saved
    std::function<void()> zeich_akt_click;     // opens the drawing panel (opens a pending track)

    // ---- Other windows: op's placement, the settings written at exit ----
    // Frame geometry of the drawing panel, when it was loaded (drawing_panel_loaded).
    std::function<std::optional<QRect>()> drawing_panel_rect;
    std::function<bool()> drawing_panel_open;
    std::function<bool()> route_window_loaded;
    std::function<bool()> route_window_open;
    std::function<bool()> route_window_normal;  // its window state is normal
    std::function<QRect()> route_window_rect;
    std::function<std::vector<double>()> route_column_widths;  // twips, column order
    std::function<std::optional<QRect>()> wayp_dialog_rect;    // when wayp_dialog_loaded
    // Map window, when loaded: a minimised window is restored and shown; its frame rect.
    std::function<std::optional<QRect>()> map_window_restore_rect;
    // Child windows that follow the main window's minimise (false) and restore (true).
    std::function<void(bool show)> child_windows_show;
    // Ctrl+F6: focus to the drawing panel, else the route window; false when neither is open.
    std::function<bool()> child_window_focus;

    // ---- Printing ----
    std::function<std::string()> printer_prop_list;  // TAB-separated printer names
    std::function<void(const std::string&)> printer_properties;

    // ---- Language ----
    std::function<void()> sellang;  // the language dialog (first run), shown modally
};
FrameHooks& frame_hooks();

// prof_karte_schreiben through the settings hooks, when the drawing panel installed it.
void frame_drawing_panel_save_settings();
// Closes the serial port `garmin` when it is open.
void frame_serial_close();

// Writes one line to standard error when PELMORA_TEST_TRACE is set, so that a test that starts
// the program as a separate process can follow the single-instance hand-over; silent otherwise.
void frame_test_trace(const std::string& line);
