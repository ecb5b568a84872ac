// What the layers below ask of the main window: its menus follow the settings, and its list's
// column widths go with the profile. Both belong to the main window (settings_menus.cpp,
// layout.cpp); the settings code calls these after a profile load or change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// ---- The operation window `op` and its result window `op2`, as a running operation uses them ----
// The windows themselves (src/app/op.cpp) belong to the main window; the operations below it
// write their progress and their result through these.

// Requests an operation: the code into op's `akt`, op2 shown where the code calls for it, op
// shown modally; returns when the operation has ended. op and op2 belong to 'owner' (by default
// dialog_owner_default(), else the main window op was built under); when op has closed, the
// keyboard focus goes back to that window.
void op_request(const std::string& code, QWidget* owner = nullptr);
// An operation runs: op exists and is shown.
bool op_shown();
// Whether the operation code shows op2 before op.
bool op_shows_op2(const std::string& code);
// The operation code in op's `akt` ("OK" once an operation asks to be ended), and setting it.
std::string op_code();
void op_code_set(const std::string& code);
// op's progress text `anz` ("" clears it), and what it shows now.
void op_progress_text(const std::string& s);
std::string op_progress_text_shown();
// Paints op (and its progress text) at once, for a step that does not let events run.
void op_paint_now();
// The progress figures on op's face: a bar over 'fraction' of the face from the left (the paced
// form at most once a second, for file operations), the ring of the receiver transfers, and the
// face cleared.
void op_progress_bar(double fraction);
void op_progress_bar_paced(double fraction);
void op_progress_ring(double fraction);
void op_face_clear();
// While op is shown: its progress text, and its Cancel button shown or hidden (both do nothing
// when no operation runs).
bool op_face_visible();
void op_face_text(const std::string& text);
void op_face_cancel_visible(bool on);
// op2's one-line result, its second line (op2 grows to show it; a further one goes below), the
// result shown now, and op2 shown, hidden or painted at once.
void op_result(const std::string& s);
void op_result_second_line(const std::string& s);
std::string op_result_text();
void op_result_show();
void op_result_hide();
void op_result_paint_now();

// ---- The main window's own boxes that other subsystems read and set ----
// Whether the main window was created (nothing is created by asking).
bool main_window_created();
// List index and count of the position format box `posform`, the datum box `Datum` and the UTM
// zone box `zone`; setting an index raises the box's Click as a user's choice does.
int main_posform_index();
void main_posform_set_index(int i);
int main_datum_index();
void main_datum_set_index(int i);
int main_zone_index();
void main_zone_set_index(int i);

// Closes the main window, which ends the program with its usual shutdown.
void main_window_close();
// The main window to the front with the focus in its waypoint list (nothing before it exists).
void main_list_to_front();
// Shows or hides the main window's button R_W_einfueg (waypoints into the route): shown while
// the route window is open (nothing before the main window exists).
void main_route_insert_show(bool on);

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

// ---- What the file operations further use of the two windows (op_progress.cpp,
// Form1_choice.cpp) ----
// When (mono_ms) a file operation last drew its progress; 0 when none in this operation.
int64_t op_progress_time();
void op_progress_time_set(int64_t ms);
// The boxes over the waypoint list that the file formats and the list commands read and set:
// position format posform, datum Datum, UTM zone zone and sort order sort. Their list index
// (setting it raises the box's Click as the user's choice does), entry count, entry i and text.
enum class MainBox { posform, datum, zone, sort };
int main_box_index(MainBox b);
void main_box_set_index(MainBox b, int i);
int main_box_count(MainBox b);
std::string main_box_entry(MainBox b, int i);
std::string main_box_text(MainBox b);
// The sort box filled anew with 'entries', then entry 'select' chosen (raising its Click, which
// re-sorts; nothing chosen when select < 0).
void main_sort_fill(const std::vector<std::string>& entries, int select);
// The box sort_oben (marked waypoints on top; setting it raises its Click).
int main_marked_on_top();
void main_marked_on_top_set(int value);
// The reference point box refp: its text, and a name made its one entry and its text.
std::string main_refp_text();
void main_refp_text_set(const std::string& s);
// The label anz over the list: how many waypoints there are (and are marked).
void main_list_count_show(const std::string& s);
// The focus into the waypoint list; the main window raised; the list's edit (0) or new (1)
// button made the default button.
void main_list_focus();
void main_window_raise();
void main_edit_default(int index);
// The main window as the owner of a dialog of its own (created when it does not exist yet).
QWidget* main_owner();
// The main window's list view Waypl2 attached as the waypoint rows (waypoints/wayp_list.h): the
// list then takes its sort, format, zone, marked-to-top, reference point and count label from
// the boxes above and runs re-sorts through the operation window. Done on first use when
// nothing is attached.
void wayp_list_attach_form1();
// The main window's label naming the current waypoint file.
void main_file_label_set(const std::string& name);
// The title box of the waypoint list, and the caption of the list's time zone menu.
std::string main_list_title();
void main_list_title_set(const std::string& title);
void main_list_zone_caption_set(const std::string& caption);
