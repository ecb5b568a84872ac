/*
 * Supplies the table of callbacks through which start-up, shutdown and the operation window reach
 * other subsystems, plus small helpers for settings, the serial port and test traces. The waypoint
 * and track entries call straight into their stores, while the window, printer and language
 * entries start as stubs that report nothing open and do nothing. Callers go through
 * frame_hooks(), so a replaced entry takes effect at the next call.
 */
#include "app/frame_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "app/Form1_menus.h"
#include "files/services.h"
#include "frame/settings.h"
#include "platform/serial.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

namespace {
FrameHooks make_defaults() {
    FrameHooks h;
    // The waypoint store is there from the start: the list's state is read from it.
    h.wayp_modified = [] { return wayp_modified != 0; };
    h.wayp_datei = [] { return ::wayp_datei; };
    h.wayp_save = [] { return Wayp_Datei_Speichern(0); };
    h.wayp_datei_lesen_click = [] { Wayp_Datei_lesen_Click(); };
    h.wayp_last = [] { return static_cast<int>(wayp_last); };
    // An empty track has track_last below 0 and never counts as modified, even if its flag is set.
    h.track_modified = [] { return track_last >= 0 && track_modified != 0; };
    h.track_datei = [] { return ::track_datei; };
    h.track_save = [] { return track_datei_speichern(0); };
    h.zeich_akt_click = [] { zeich_akt_Click(); };
    h.drawing_panel_rect = [] { return std::optional<QRect>(); };
    h.drawing_panel_open = [] { return false; };
    h.route_window_loaded = [] { return false; };
    h.route_window_open = [] { return false; };
    h.route_window_normal = [] { return true; };
    h.route_window_rect = [] { return QRect(); };
    h.route_column_widths = [] { return std::vector<double>(); };
    h.wayp_dialog_rect = [] { return std::optional<QRect>(); };
    h.map_window_restore_rect = [] { return std::optional<QRect>(); };
    h.child_windows_show = [](bool) {};
    h.child_window_focus = [] { return false; };
    h.printer_prop_list = [] { return std::string(); };
    h.printer_properties = [](const std::string&) {};
    h.sellang = [] {};
    return h;
}
}  // namespace

FrameHooks& frame_hooks() {
    // Built on the first call and shared from then on, whatever order the program's globals are
    // initialised in.
    static FrameHooks h = make_defaults();
    return h;
}

void frame_drawing_panel_save_settings() {
    if (settings_hooks().prof_karte_schreiben) settings_hooks().prof_karte_schreiben();
}

void frame_serial_close() {
    if (garmin().PortOpen()) garmin().set_PortOpen(false);
}

void frame_test_trace(const std::string& line) {
    // The environment is read once, at the first call; setting the variable later changes nothing.
    static const bool on = std::getenv("PELMORA_TEST_TRACE") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "trace: %s\n", line.c_str());
    std::fflush(stderr);
}
