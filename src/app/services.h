// What the layers below ask of the main window: its menus follow the settings, and its list's
// column widths go with the profile. Both belong to the main window (settings_menus.cpp,
// layout.cpp); the settings code calls these after a profile load or change.
#pragma once
#include <cstdint>
#include <string>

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

// ---- The operation window op and its result window op2, for the operations run below ----

// Kind of the operation that ended last: 0 none, 1 waypoints, 2 track, 3 drawing. The window of
// that kind does not come to the front on mouse movement until this is 0 again.
extern int16_t last_op_kind;

// op's text line anz shows 'text' at once (the operation's progress text).
void op_progress_text(const std::string& text);
// What anz shows now.
std::string op_progress_text_shown();
// op's progress ring for the fraction done (receiver transfers); the filled bar across op's face
// for the fraction done, then events run (the other operations); and op's face cleared, so that
// the next ring or bar starts afresh.
void op_progress_ring(double fraction);
void op_progress_bar(double fraction);
void op_face_clear();
// op2's result line anz; its second line anz2 (op2 grown to show it; a second line that comes
// while one is shown goes below it); and what anz shows now.
void op2_result(const std::string& text);
void op2_second_line(const std::string& text);
std::string op2_result_text();

// Closes the main window, which ends the program with its usual shutdown.
void main_window_close();
// The main window to the front with the focus in its waypoint list (nothing before it exists).
void main_list_to_front();
// Shows or hides the main window's button R_W_einfueg (waypoints into the route): shown while
// the route window is open (nothing before the main window exists).
void main_route_insert_show(bool on);
