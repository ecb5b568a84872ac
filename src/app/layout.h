// The main window's layout: the design layout recorded at start-up and the resize rules over it;
// the control work of the start-up steps and the shutdown (choices, profile menu, port menu,
// list options, window place and column widths).
#pragma once
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"

class Form1;

// Places (twips) of the window's controls as designed, in collection order, and the designed
// sizes of the window, the frame Rahmen1 and the list Waypl2.
struct DesignLayout {
    bool recorded = false;
    std::vector<QWidget*> controls;
    std::vector<int32_t> design_top, design_left;
    int32_t design_height = 0, design_width = 0;
    int32_t frame_design_height = 0, frame_design_width = 0;
    int32_t list_design_height = 0, list_design_width = 0;
    QSize window_minimum;  // outer size as designed, below which the window does not shrink
};
extern DesignLayout form1_design;

// Records the layout of 'client' (the window's client area, whose size stands for the window's)
// with its frame 'frame' and list 'list' (either may be null).
void design_record(DesignLayout& d, QWidget* client, QWidget* frame, QWidget* list);
// Lays the controls out for a client area of w x h pixels: controls below 2500 twips follow the
// bottom edge, controls right of 3500 twips or named "_akt" the right edge; frame, list, title
// and count stretch.
void design_apply(const DesignLayout& d, int w, int h, QWidget* frame, QWidget* list,
                  QWidget* title, QWidget* count);

// ---- start-up steps on the main window's controls ----
void form1_fill_choices(Form1* f);  // step 7: position formats, refp " "
void form1_datum_choices(Form1* f);
// The Help menu: contents, topics by context number, the about box.
void form1_help_menu_connect(Form1* f);
// Help (hilf) entry 'index': 0 contents, 5 the about box, else the topic of its context.
void hilf_Click(int index);  // steps 13 to 15: the datum list of the loaded table
void form1_list_options(Form1* f, const std::optional<ListOptions>& o);  // step 16
// The chosen sort (0 for the texts 1080, 1090, 1100), position format and datum.
ListOptions form1_list_options_get(Form1* f);
void form1_design_record(Form1* f);                // steps 16 to 18
double form1_design_width();                       // twips
void form1_place(Form1* f, const WindowPlace& p);  // step 18
int form1_column_count(Form1* f);
void form1_column_widths(Form1* f, const std::vector<std::optional<double>>& w);
std::vector<double> form1_column_widths_get(Form1* f);  // twips
// col_main of the current profile: restored at start-up and after a profile switch, saved at
// exit and before a profile switch.
void form1_column_widths_restore(Form1* f);
void form1_column_widths_save(Form1* f);
// The main list's columns as the window creates them; headers and widths come later, with the
// language and the settings.
void form1_list_columns(Form1* f);
// The places of the main window's controls and its size as created, and putting them back (a
// fresh start's window for each test, its list empty with the columns it is created with).
void form1_pristine_record(Form1* f);
void form1_pristine_restore(Form1* f);
// The main window's resize handling (after the design is recorded).
void form1_resize(Form1* f);
