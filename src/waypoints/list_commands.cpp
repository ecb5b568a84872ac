/*
 * Turns the buttons, keys and mouse events of the waypoint list into changes to the marks, the
 * waypoint store and the reference point. List rows and waypoints are numbered separately, so a
 * row number goes through list_row_to_wayp before it indexes waypoints. Marking and pasting hold
 * wayp_list_busy, which makes the list's click handlers return at once, and call wayp_anz after
 * letting it go. A row click sets wayp_current and a time stamp, and the timer tick calls wayp_anz
 * once half a second has passed.
 */
#include "waypoints/list_commands.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <optional>

#include "app/services.h"
#include "frame/fenster_vor.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/listview.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/services.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/such.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"
#include "waypoints/wdialog_rules.h"

ListCommandState list_state;

namespace {
// Runs a marking command with the hourglass and the list's own click handlers quiet.
template <class F>
void marking(F&& f) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // Restores the cursor in a destructor so that the hourglass also goes away when f throws.
        // Being declared before the busy flag, it is destroyed after it.
        struct CursorBack {
            ~CursorBack() { QApplication::restoreOverrideCursor(); }
        } cursor;
        BusyFlag busy(wayp_list_busy);
        f(wayp_rows());
    }
    wayp_anz();
}

void list_focus() {
    main_list_focus();
}
}  // namespace

// ---------------------------------------------------------------- marking

void B_alle_Click() {
    marking([](WaypRows& rows) {
        for (int r = 0; r < rows.count(); ++r) rows.set_selected(r, true);
    });
}

void mark_inv_Click() {
    marking([](WaypRows& rows) {
        for (int r = 0; r < rows.count(); ++r) rows.set_selected(r, !rows.selected(r));
    });
}

// Marks a block of rows starting at the current waypoint and unmarks the rest. With the current
// waypoint in row 5 and a size of 3, rows 5, 6 and 7 end up marked. If no row shows the current
// waypoint, the marks stay as they are.
void mark_g_Click() {
    std::string a = input_box(res_text(1170), "Pelmora", str_int(list_state.group_size));
    double v = val(a);
    // The range test comes before the cast because converting a double that does not fit the
    // integer type is undefined in C++.
    if (v < INT32_MIN || v > INT32_MAX) v = 0;  // a size beyond any list
    list_state.group_size = static_cast<store_index>(v);
    if (list_state.group_size == 0) return;
    WaypRows& rows = wayp_rows();
    int j = -1;
    for (int r = 0; r < rows.count(); ++r)
        if (list_row_to_wayp(r) == wayp_current) {
            j = r;
            break;
        }
    if (j < 0) {
        QApplication::beep();
        return;
    }
    // Widened to 64 bits so that j + size cannot overflow for a size near INT32_MAX. A negative
    // size fails the size > 0 test and leaves the rows unmarked.
    const int64_t size = list_state.group_size;
    marking([&](WaypRows& rw) {
        for (int r = 0; r < rw.count(); ++r) rw.set_selected(r, size > 0 && r >= j && r < j + size);
    });
}

// ---------------------------------------------------------------- clipboard and deletion

void B_kop_Click() {
    try {
        int n = wayp_clip_copy_marked();
        if (n == 0) clip_set("");
        msg_box(n == 1 ? res_text(921) : res_text(920, std::to_string(n)), mb_information);
    } catch (const std::exception& e) {
        report_fault(e, "B_kop_Click");
    }
}

void B_aus_Click() {
    B_kop_Click();
    wayp_loesch(-1);
    main_window_raise();
}

void B_loesch_Click() {
    wayp_loesch(-1);
    main_window_raise();
}

void B_test_Click() {
    clip_check(1);
}

void B_einfueg_Click() {
    // Held in an optional so that the flag can be released before wayp_anz and before an error is
    // reported, while the early return still releases it by itself.
    std::optional<BusyFlag> busy(std::in_place, wayp_list_busy);
    try {
        // 6 is 2 + 4: ask before using text whose checksum differs, and refuse a track. The result
        // is empty for refused or foreign content.
        std::string text = clip_check(6);
        if (text.empty()) return;
        WaypInsertBatchGuard batch;
        // The last waypoint pasted, under the name it holds now (one left out holds none).
        std::optional<std::string> last;
        // A line whose position lies beyond a pole or the 180th meridian is left out, as a
        // file reader leaves such a line out, and named after the paste.
        std::string beyond;
        // clip_line_to_wayp takes the line it reads off the front of text, which is what moves
        // this loop on; a blank line or the end of the text stops it. Left-out lines are counted
        // too: if the second of three lines is out of range, beyond becomes "2".
        for (int line = 1; !text.empty() && text[0] != '\r' && text[0] != '\n'; ++line) {
            WaypointInput in;
            try {
                in = clip_line_to_wayp(text);
            } catch (const ClipPositionFault&) {
                beyond += (beyond.empty() ? "" : ", ") + std::to_string(line);
                continue;
            }
            wayp_insert(in, -3);
            if (std::optional<std::string> held = wayp_held(in)) last = std::move(held);
        }
        if (last) {
            store_index i = wayp_find_full_name(*last, -1);
            // The batch holds the list's sorting: the rows take their places first.
            wayp_rows_release();
            if (i >= 0) wayp_rows().ensure_visible(wayp_to_list_row(i));
        }
        std::string summary = batch.close(wi_end_summary);
        if (summary.empty()) summary = res_text(2870);
        if (!beyond.empty()) summary += "\r\n\r\n" + res_text(571, beyond);
        msg_box(summary, beyond.empty() ? mb_information : mb_exclamation, res_text(260));
        busy.reset();
        wayp_anz();
        wayp_modified = -1;
    } catch (const std::exception& e) {
        busy.reset();
        report_fault(e, "B_einfueg_Click");
    }
}

// ---------------------------------------------------------------- list events

void Waypl2_Click() {
    if (wayp_list_busy) return;
    try {
        wayp_anz();
    } catch (...) {
    }
}

void Waypl2_ItemClick(int row) {
    if (wayp_list_busy) return;
    try {
        std::string key = wayp_rows().key_at(row);
        wayp_current = list_row_to_wayp(row);
        wayp_recount_time = static_cast<float>(timer_seconds());
    } catch (...) {
    }
}

// The codes are Windows virtual keys, with shift 1 for Shift and 2 for Ctrl. Delete and Backspace
// act whatever shift holds, while the other commands need exactly their one modifier, so
// Ctrl+Shift+C does nothing.
void Waypl2_KeyUp(int key, int shift) {
    if (key == 46 || key == 8)
        B_loesch_Click();
    else if ((key == 67 && shift == 2) || (key == 45 && shift == 2))
        B_kop_Click();
    else if (key == 88 && shift == 2)
        B_aus_Click();
    else if ((key == 86 && shift == 2) || (key == 45 && shift == 1))
        B_einfueg_Click();
    else if (key == 65 && shift == 2)
        B_alle_Click();
}

bool Waypl2_BeforeLabelEdit(double first_column_width_tw, bool sort_oben_on) {
    return list_state.list_mouse_x > first_column_width_tw || sort_oben_on;
}

void Waypl2_AfterLabelEdit(int row, int& cancel, std::string& new_text) {
    WaypRows& rows = wayp_rows();
    std::string old = rows.cell(row, 0);
    std::string nn = name_garmin(upper(new_text), false);
    if (static_cast<int>(nn.size()) > name_length_max) nn = nn.substr(0, uidx(name_length_max));
    new_text = nn;
    if (nn == old || nn.empty()) {
        cancel = 1;
        return;
    }
    int a = list_row_to_wayp(row);
    std::string comment = waypoints[uidx(a)].comment;
    if (!wayp_unique_name(nn, comment, a)) {
        // Every name counted on from the typed one is taken: the waypoint keeps its name.
        msg_box(res_text(2033, wayp_names_counted_text({nn}), str_int(name_length_max)),
                mb_exclamation);
        cancel = 1;
        return;
    }
    new_text = nn;
    // The reference point goes by name: renaming its waypoint renames it in the box too.
    if (ref_point.name == waypoints[uidx(a)].name && ref_point.lat == waypoints[uidx(a)].lat &&
        ref_point.lon == waypoints[uidx(a)].lon) {
        ref_point.name = nn;
        wayp_set_refp_text(nn);
    }
    // The store takes the new name after the comparison with ref_point above, which needs the old
    // one. The lookup index and the full name depend on the new one, so they follow.
    waypoints[uidx(a)].name = nn;
    wayp_modified = -1;
    wayp_index_invalidate();
    std::string full = wayp_full_name(a), note;
    for (int r = 0; r <= route_last; ++r) {
        int n = route_rename_points(r, old, full);
        // A route is listed once per renamed point, numbered from 1: a result of 2 for r = 2 adds
        // "3,3".
        for (int i = 0; i < n; ++i) note += (note.empty() ? "" : ",") + std::to_string(r + 1);
    }
    if (!note.empty()) msg_box(res_text(4320, old, note, full), mb_exclamation);
}

// ---------------------------------------------------------------- sorting

void Waypl2_ColumnClick(int column) {
    int fmt = main_box_index(MainBox::posform);
    std::string first = res_text(fmt > 2 ? 960 : 930);
    int n = column_criterion(column, fmt, main_box_text(MainBox::sort) == first);
    std::string want = n ? res_text(n) : "";
    sort_hold = 2;
    for (int i = 0; i < main_box_count(MainBox::sort); ++i)
        if (main_box_entry(MainBox::sort, i) == want) {
            main_box_set_index(MainBox::sort, i);
            break;
        }
    if (sort_hold == 2) {
        sort_hold = 0;
        wayp_sort();
    }
}

void sort_Click() {
    std::string t = main_box_text(MainBox::sort);
    if (t == res_text(1100) && track_last < 0)
        msg_box(res_text(1280), mb_critical);
    // Without routes the choice is a string of zeros: route_last = -1 gives max(0, 0) + 1 = 1, so
    // "0".
    if (t == res_text(1090)) {
        if (route_last >= 0)
            sort_route_choice = selrou_choose(res_text(3840), "S");
        else
            sort_route_choice = std::string(uidx(std::max(route_last + 1, 0) + 1), '0');
    }
    sort_hold = 0;
    wayp_sort();
}

// With marked-on-top already on, this is a plain re-sort. Otherwise the first row whose marking
// disagrees with its leading '*' turns it on; if no row disagrees, the list is just sorted again.
void sort_oben_Click() {
    if (main_marked_on_top() == 1) {
        wayp_sort();
        return;
    }
    WaypRows& rows = wayp_rows();
    for (int r = 0; r < rows.count(); ++r) {
        bool star = !rows.cell(r, 0).empty() && rows.cell(r, 0)[0] == '*';
        if (rows.selected(r) != star) {
            main_marked_on_top_set(1);  // re-sorts with the current marks on top
            return;
        }
    }
    wayp_sort();
}

void refp_GotFocus() {
    if (wayp_check_current() != 0) return;
    const WaypointRecord& w = waypoints[uidx(wayp_current)];
    if (w.name != ref_point.name || w.lon != ref_point.lon || w.lat != ref_point.lat) {
        wayp_set_refp_text(w.name);
        ref_point.name = w.name;
        ref_point.lat = w.lat;
        ref_point.lon = w.lon;
        wayp_dist_all();
        wayp_modified = -1;
    }
    list_focus();
}

// ---------------------------------------------------------------- window raising and timer

void Form1_MouseMove() {
    if (last_op_kind == 1) return;
    last_op_kind = 0;
    if (window_raise_mode == 2)
        fenster_vor(main_window(), 0.5);
    else if (window_raise_mode == 1)
        fenster_vor(nullptr, 0.5);
}

void wayp_big_timer_Tick() {
    if (drawing_panel_open) {
        int top = panel_route_top();
        if (top != list_state.panel_list_top) {
            list_state.panel_list_top = top;
            route_farben_zeich();
        }
    }
    if (route_window_open && !route_list_drag) route_arrow_set(-1);
    if (wayp_recount_time != 0) {
        double t = timer_seconds();
        // The second test catches timer_seconds falling back, where the first would wait until it
        // caught up. With 50000 stored, 50000.4 waits, 50000.6 runs the call, and 20 runs it too.
        if (t > wayp_recount_time + 0.5 || t < wayp_recount_time - 10) wayp_anz();
    }
}
