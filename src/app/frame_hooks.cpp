// Bodies of the hooks of frame_hooks.h. Each answers "nothing there" until the subsystem that
// owns the matter is built; that subsystem then replaces the body with a call of its own.
#include "app/frame_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings.h"
#include "platform/serial.h"

bool frame_wayp_modified() {
    return false;
}
std::string frame_wayp_datei() {
    return "";
}
bool frame_wayp_save() {
    return false;
}
void frame_wayp_datei_lesen_click() {}
int frame_wayp_last() {
    return -1;
}
void frame_list_view_clear() {}

bool frame_track_modified() {
    return false;
}
std::string frame_track_datei() {
    return "";
}
bool frame_track_save() {
    return false;
}
void frame_zeich_akt_click() {}

std::optional<QRect> frame_drawing_panel_rect() {
    return std::nullopt;
}
bool frame_drawing_panel_open() {
    return false;
}
void frame_drawing_panel_save_settings() {
    if (settings_hooks().prof_karte_schreiben) settings_hooks().prof_karte_schreiben();
}
bool frame_route_window_loaded() {
    return false;
}
bool frame_route_window_open() {
    return false;
}
bool frame_route_window_normal() {
    return true;
}
QRect frame_route_window_rect() {
    return QRect();
}
std::vector<double> frame_route_column_widths() {
    return {};
}
std::optional<QRect> frame_wayp_dialog_rect() {
    return std::nullopt;
}
std::optional<QRect> frame_map_window_restore_rect() {
    return std::nullopt;
}
bool frame_map_window_shown() {
    return false;
}
void frame_child_windows_show(bool) {}
bool frame_child_window_focus() {
    return false;
}

std::string frame_printer_prop_list() {
    return "";
}
void frame_printer_properties(const std::string&) {}

void frame_serial_close() {
    if (garmin().PortOpen()) garmin().set_PortOpen(false);
}

void frame_sellang() {}

void frame_test_trace(const std::string& line) {
    static const bool on = std::getenv("PELMORA_TEST_TRACE") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "trace: %s\n", line.c_str());
    std::fflush(stderr);
}
