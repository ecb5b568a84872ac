// What the layers below ask of the main window and the operation window: the menus follow the
// settings, and the list's column widths go with the profile (settings_menus.cpp, layout.cpp;
// the settings code calls these after a profile load or change); the operations show their
// progress and result, and the file formats follow the list's position format and datum.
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

// ---- The operation window op and its result window op2 (op_progress.cpp) ----
// What an operation shows while it runs and when it ends, for the code below the windows.
// Requests an operation: its code into op's akt, op2 shown where the code calls for it, op shown
// modally until the operation ended; then op_code() and op2 tell how it went.
void op_request(const std::string& code);
// op's progress text: set (stored text), read, cleared.
void op_progress_text_set(const std::string& text);
std::string op_progress_text();
void op_progress_clear();
// op's progress bar over 'fraction' of its face (events run).
void op_progress_bar(double fraction);
// When (mono_ms) a file operation last drew its progress; 0 when none in this operation.
int64_t op_progress_time();
void op_progress_time_set(int64_t ms);
// op's operation code ("OK" once the operation reports that it was done).
std::string op_code();
void op_code_set(const std::string& code);
// op2's result line, and a further line below it (op2 grows to show it).
void op_result_set(const std::string& text);
void op_result_second_line(const std::string& text);

// ---- The main window's choices the file formats follow (Form1_choice.cpp) ----
// The list's position format, datum and zone choices and its sort order: setting a list index
// runs the choice's Click as the user's choice does.
class ComboBox;
ComboBox& main_posform_choice();
ComboBox& main_datum_choice();
ComboBox& main_zone_choice();
ComboBox& main_sort_choice();
// The main window's label naming the current waypoint file.
void main_file_label_set(const std::string& name);
// The title box of the waypoint list, and the caption of the list's time zone menu.
std::string main_list_title();
void main_list_title_set(const std::string& title);
void main_list_zone_caption_set(const std::string& caption);
