// What the layers below ask of the main window: its menus follow the settings, and its list's
// column widths go with the profile. Both belong to the main window (settings_menus.cpp,
// layout.cpp); the settings code calls these after a profile load or change.
#pragma once
#include <cstdint>
#include <string>

class QWidget;

// Ticks and captions after a profile load: unit entries, options, receiver menu, ports,
// home-zone caption, ei_alt.
void settings_menus_refresh();
void settings_menus_refresh_ei_alt();
// Profile menu: entries from the Pr_i keys (the current one ticked), prof_loesch enabled and
// profil_anz shown only when there is more than one profile.
void prof_menu_rebuild();
void prof_menu_check(int index);
void prof_anz_refresh();
// Column widths of the main list (col_main) and, while the route window was loaded, of its point
// table (col_rou) into the current profile; and the main list's widths from the profile.
void col_widths_save();
void col_widths_restore();
// The panel's track open command (also for a dropped or pending track file).
void Track_Datei_lesen_Click();
// Track file named on the command line or dropped on the panel, opened by the next track open.
extern std::string track_file_pending;

// ---- The main window's waypoint list, as printing and the drawing panel's dialogs read it ----

// What the boxes over the list show: its title (wayp_titel), the position format (posform: its
// text and index), the datum (Datum) and the sort order (sort). Empty texts and index 0 before
// the main window exists.
struct WaypListChoices {
    std::string title, posform, datum, sort;
    int posform_index = 0;
};
WaypListChoices wayp_list_choices();
// The main window, owner of the dialogs that belong to no other window; null before it exists.
QWidget* main_window();
// Kind of the operation that ended last (operation window, op.cpp): 0 none, 1 waypoints, 2 track,
// 3 drawing. The window of that kind does not come to the front on mouse movement until the
// delayed raise (frame/fenster_vor) sets it back to 0.
extern int16_t last_op_kind;
