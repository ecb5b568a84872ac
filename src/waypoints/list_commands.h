// The main window's waypoint list commands: marking, copy, cut, paste, delete, mark a group,
// rename in place, sort by combo or column header, marked-to-top, the reference point, the title
// box and the one-second housekeeping timer. The main window connects them (app/Form1_list.h)
// and is reached through app/services.h.
#pragma once
#include <cstdint>
#include <string>

#include "platform/runtime.h"

class QWidget;

// Handler state of the main window for the whole run.
struct ListCommandState {
    store_index group_size = 100;  // last size typed for the group marking
    double list_mouse_x = 0;   // twips, from the list's last MouseMove
    int panel_list_top = 0;    // last top row of the drawing panel's route list
};
extern ListCommandState list_state;


void B_alle_Click();
void mark_inv_Click();
void mark_g_Click();
void B_kop_Click();
void B_aus_Click();
void B_einfueg_Click();
void B_loesch_Click();
void B_test_Click();
void Waypl2_Click();
void Waypl2_ItemClick(int row);
void Waypl2_KeyUp(int key, int shift);
// Renaming in place: true refuses the edit.
bool Waypl2_BeforeLabelEdit(double first_column_width_tw, bool sort_oben_on);
// After the edit of 'row': the stored name (receiver-safe, unique) replaces 'new_text';
// 'cancel' is set when the name did not change.
void Waypl2_AfterLabelEdit(int row, int& cancel, std::string& new_text);
void Waypl2_ColumnClick(int column);
void sort_Click();
void sort_oben_Click();
void refp_GotFocus();
void wayp_big_timer_Tick();
// The main window's MouseMove (also of the list and its frame): window raising.
void Form1_MouseMove();
