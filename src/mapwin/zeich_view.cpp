// The shared view of the map window and the drawing control panel (scale mode, orientation, sheet
// offsets in the scroll bars) and the reactions of the panel's controls that decide which part of
// the world the next drawing shows: scale mode, scale field, orientation, overview sources, sheet
// bars, best-map options. None of them draws; a change withdraws the print offer until the next
// completed drawing.
#include "mapwin/zeich_view.h"

#include <QAction>
#include <QTimer>
#include <algorithm>

#include "frame/lang.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "frame/settings.h"
#include "platform/runtime.h"
#include "render/drawing_state.h"
#include "render/karte_bild.h"

// Nonzero (-1) while code moves the sheet bars. The bars' reactions test it and return, which
// keeps a rounded or limited bar position from being written back to sheet_x and sheet_y.
int16_t sheet_sync_busy = 0;

namespace {

class zeich_st* panel() {
    return zeich_st_if_created();
}

// A sheet number as the labels show it: position / 10 + 1, "" outside the bar.
std::string sheet_label(double sheets) {
    return num_show(sheets + 1);
}

// Hide print: the print button and the all-sheets box wait for the next completed drawing.
void hide_print(class zeich_st* f) {
    // Button and flag have to change together, because zeich_st_write decides from the flag
    // whether to show the button again. Orientation and drawing_settings_changed are not touched;
    // callers that need them set them themselves.
    f->settings_changed(false, true, false);
    zeich_st_values.print_button_visible = false;
}

// One sheet bar put to the rounded offset in tenths: Min or Max (label emptied) outside it.
// Returns the bar's new position.
int32_t bar_put(ScrollBar* bar, Label* num, int32_t& copy, int32_t max, double tenths,
                bool upward) {
    // Without a bar the range runs from 0 to the stored maximum, so the copy stays usable while
    // there is no panel.
    const int32_t lo = bar ? bar->Min() : 0;
    const int32_t hi = bar ? bar->Max() : max;
    const auto a = static_cast<int32_t>(round_even(tenths));
    int32_t pos = a;
    std::string text;
    if (a < lo) {
        pos = lo;
    } else if (a > hi) {
        pos = hi;
    } else {
        // The vertical bar is counted from its upper limit: with hi 50 and position 30 the offset
        // is 20 tenths, which is labelled as sheet 3. The horizontal position 15 gives 2.5.
        text = sheet_label((upward ? hi - a : a) / 10.0);
    }
    // The copy gets the limited position, also without a bar. The exact offset is kept in sheet_x
    // and sheet_y.
    copy = pos;
    if (bar && bar->Value() != pos) bar->SetValue(pos);
    if (num) num->SetCaption(text);
    return pos;
}

void gesamt_click(class zeich_st* f) {
    // The five sources are copied together, whichever box was clicked, so one function can serve
    // them all.
    zeich_st_values.gesamt_w = static_cast<int16_t>(f->gesamt_w->Value());
    zeich_st_values.gesamt_wm = static_cast<int16_t>(f->gesamt_wm->Value());
    zeich_st_values.gesamt_r = static_cast<int16_t>(f->gesamt_r->Value());
    zeich_st_values.gesamt_t = static_cast<int16_t>(f->gesamt_t->Value());
    zeich_st_values.gesamt_k = static_cast<int16_t>(f->gesamt_k->Value());
    hide_print(f);
    drawing_settings_changed = -1;
    // Choosing a source switches to mode 0; if another mode was active, massstab_akt_click runs
    // and hides the sheet bars.
    f->Massstab_akt_grp.SetValue(0);
    if (f->quer_auto->Value() == 1) f->quer->SetValue(2);
}

void massstab_akt_click(class zeich_st* f, int i) {
    zeich_st_values.massstab_akt = static_cast<int16_t>(i);
    const int32_t n = massstab_zahl(f->Massstab_feld->Text());
    // The sheet bars make sense in mode 1 alone, and there only for a scale number below
    // overview_scale.
    const bool show = n < overview_scale && i == 1;
    for (QWidget* w : {static_cast<QWidget*>(f->blatt_x), static_cast<QWidget*>(f->blatt_y),
                       static_cast<QWidget*>(f->blatt_x_num), static_cast<QWidget*>(f->blatt_y_num)})
        w->setVisible(show);
    // Kept for zeich_st_write, which shows or hides the same controls after the drawing.
    zeich_st_values.sheet_controls_visible = show;
    blatt_scroll_sync();
    hide_print(f);
    f->OK_alle->SetValue(0);
    if (i == 0 && f->quer_auto->Value() == 1) f->quer->SetValue(2);
}

// Scale field got the focus: after "1 : " the first digit group is selected, so that typing
// replaces the thousands ("1 : 25 000" selects "25"); without a group blank the rest.
void massstab_feld_focus(TextBox* t) {
    // The zero timer lets the event that brought the focus finish first; a mouse click would
    // otherwise undo the selection. With t as context the call is dropped if the field is
    // destroyed, and the focus is tested again since it may have moved on.
    QTimer::singleShot(0, t, [t] {
        if (!t->hasFocus()) return;
        const std::string s = t->Text();
        // In "1 : 25 000" the digits begin at index 4 and the blank is found at 6, so the length
        // is 6 + 1 - 5 = 2. "1 : 500" has no such blank and gives 4, which the clamp below limits
        // to the 3 characters left.
        const size_t p = s.size() > 4 ? s.find(' ', 4) : std::string::npos;
        const int len = p == std::string::npos ? static_cast<int>(s.size()) - 3
                                               : static_cast<int>(p) + 1 - 5;
        t->SetSelStart(4);
        t->SetSelLength(std::clamp(len, 0, std::max(0, static_cast<int>(s.size()) - 4)));
    });
}

// Chooses the title line from three sources: the open map, the last map from the settings, or, if
// neither has a name, the title shown so far. The third title line is emptied in each case.
void zeigen_k_best_click(class zeich_st* f) {
    const int b = f->zeigen_k_best->Value();
    zeich_st_values.zeigen_k_best = static_cast<int16_t>(b);
    std::string titel2 = zeich_st_values.karte_titel2;
    if (!map_image_path.empty()) {
        const std::string name = map_list.empty() ? "" : datei_name(map_list[0].image_file);
        // The path is shown for the value 1 or when the first list entry has no name. A greyed box
        // (2) shows the name here, but the path in the branch without an open map.
        titel2 = name.empty() || b == 1 ? datei_pfad(map_image_path) : name;
    } else {
        std::string key = ini_lesen("Main", "Last_K0");
        const std::string last = feld_next(key, '|');
        if (!last.empty()) titel2 = b != 0 ? datei_pfad(last) : datei_ohne_ext(datei_name(last));
    }
    karte_titel23_set(titel2, "");
    f->zeigen_k_best4->setVisible(b == 1);
    f->gesamt_k->SetCaption(res_text(b != 0 ? 5821 : 5820));
    f->settings_changed();
}

void best_anz_click() {
    const std::string answer =
        input_box(res_text(5921), "Pelmora", str_int(best_map_count).substr(1), zeich_st_form);
    best_map_count = best_map_count_answer(answer, best_map_count);
    prof_karte_schreiben();
}

}  // namespace

// If reading the number throws, the old count stays. The limits hold for both cases: an answer of
// 50 gives 20, an answer of 1 gives 2, and an old count outside the range is brought into it.
int16_t best_map_count_answer(const std::string& answer, int16_t old) {
    int16_t n = old;
    try {
        n = cint(val(answer));
    } catch (const std::exception&) {
    }
    return std::clamp<int16_t>(n, 2, 20);
}

// The two member pointers have to name a box and its own stored copy; the types do not check that
// they match. The copy is written first, so it holds without a panel and is current when the box's
// Click runs.
void panel_box_set(CheckBox* zeich_st::*box, int16_t ZeichStValues::*field, int16_t value) {
    zeich_st_values.*field = value;
    if (class zeich_st* f = panel(); f && f->*box) (f->*box)->SetValue(value);
}

int16_t massstab_akt() {
    if (class zeich_st* f = panel()) {
        const int i = f->Massstab_akt_grp.Value();
        // No chosen button gives a negative index; the stored mode is used then.
        if (i >= 0) return static_cast<int16_t>(i);
    }
    return zeich_st_values.massstab_akt;
}

void massstab_akt_set(int16_t mode) {
    zeich_st_massstab_akt_set(mode);
}

int16_t quer_value() {
    if (class zeich_st* f = panel()) return static_cast<int16_t>(f->quer->Value());
    return zeich_st_values.quer;
}

void quer_set(int16_t v) {
    // Stored first, so the value is kept even without a panel; with one, the Click of quer stores
    // it once more and withdraws the print offer.
    zeich_st_values.quer = v;
    if (class zeich_st* f = panel()) f->quer->SetValue(v);
}

int16_t quer_auto_value() {
    if (class zeich_st* f = panel()) return static_cast<int16_t>(f->quer_auto->Value());
    // Without a panel the orientation counts as automatic.
    return 1;
}

// Brings bars, labels and stored positions in line with sheet_x and sheet_y. The offsets are the
// source and are not changed here. Without a panel just the stored copies are updated.
void blatt_scroll_sync() {
    sheet_sync_busy = -1;
    class zeich_st* f = panel();
    ZeichStValues& s = zeich_st_values;
    bar_put(f ? f->blatt_x : nullptr, f ? f->blatt_x_num : nullptr, s.blatt_x, s.blatt_x_max,
            static_cast<double>(sheet_x) * 10, false);
    const int32_t ymax = f ? f->blatt_y->Max() : s.blatt_y_max;
    // The vertical bar runs against the offset: with a maximum of 40 and sheet_y 1.5 the position
    // is 40 - 15 = 25, and the label reads 2.5.
    bar_put(f ? f->blatt_y : nullptr, f ? f->blatt_y_num : nullptr, s.blatt_y, s.blatt_y_max,
            static_cast<double>(static_cast<float>(ymax) - sheet_y * 10.0f), true);
    sheet_sync_busy = 0;
}

void zeich_view_wire(class zeich_st* f) {
    // The field starts at the program's scale (before its reaction is wired: no change yet).
    f->Massstab_feld->SetText(massstab_text(scale_denominator));
    f->Massstab_akt_grp.Click = [f](int i) { massstab_akt_click(f, i); };
    f->Massstab_feld->Change = [f] {
        zeich_st_values.massstab_feld = f->Massstab_feld->Text();
        const int32_t n = massstab_zahl(f->Massstab_feld->Text());
        // While the text gives no usable number, the scale and the print offer stay as they are;
        // only the raw text has been stored.
        if (n <= 0) return;
        scale_denominator = n;
        hide_print(f);
        drawing_settings_changed = -1;
    };
    f->Massstab_feld->GotFocus = [f] { massstab_feld_focus(f->Massstab_feld); };
    f->Massstab_feld->LostFocus = [f] {
        // Leaving the field writes the valid scale back in its normal form, so an unfinished entry
        // disappears.
        f->Massstab_feld->SetText(massstab_text(scale_denominator));
    };

    f->quer->Click = [f] {
        zeich_st_values.quer = static_cast<int16_t>(f->quer->Value());
        hide_print(f);
    };
    f->quer_auto->Click = [f] {
        // Ticking the box applies the automatic orientation at once; unticking it keeps the
        // present one.
        if (f->quer_auto->Value() == 1) f->quer->SetValue(2);
    };
    for (CheckBox* b : {f->gesamt_k, f->gesamt_r, f->gesamt_t, f->gesamt_wm})
        b->Click = [f] { gesamt_click(f); };
    f->gesamt_w->Click = [f] {
        // gesamt_wm has to follow before gesamt_click reads the boxes and moves on to mode 0. The
        // condition is the one used by the Click of zeigen_w.
        f->gesamt_wm->setVisible(f->gesamt_w->Value() == 1 && f->zeigen_w->Value() == 1);
        gesamt_click(f);
    };

    auto bar_x = [f] {
        // Set while code moves the bars; without this return a synchronisation would count as a
        // user's change and withdraw the print offer.
        if (sheet_sync_busy) return;
        const int pos = f->blatt_x->Value();
        zeich_st_values.blatt_x = pos;
        // The bar counts in tenths of a sheet: position 15 is an offset of 1.5 sheets.
        sheet_x = static_cast<float>(pos / 10.0);
        f->blatt_x_num->SetCaption(sheet_label(pos / 10.0));
        hide_print(f);
    };
    auto bar_y = [f] {
        if (sheet_sync_busy) return;
        const int pos = f->blatt_y->Value();
        // The inverse of blatt_scroll_sync: maximum 40 and position 25 give 1.5 sheets.
        const double sheets = (f->blatt_y->Max() - pos) / 10.0;
        zeich_st_values.blatt_y = pos;
        sheet_y = static_cast<float>(sheets);
        f->blatt_y_num->SetCaption(sheet_label(sheets));
        hide_print(f);
    };
    // Change and Scroll share one reaction. It derives everything from the present position, so
    // running it twice for one movement gives the same offset.
    f->blatt_x->Change = bar_x;
    f->blatt_x->Scroll = bar_x;
    f->blatt_y->Change = bar_y;
    f->blatt_y->Scroll = bar_y;

    f->zeigen_k_best->Click = [f] { zeigen_k_best_click(f); };
    f->zeigen_k_best4->Click = [f] {
        zeich_st_values.zeigen_k_best4 = static_cast<int16_t>(f->zeigen_k_best4->Value());
        if (f->zeigen_k_best4->Value() == 0) karte_bild_laden("", 0);
        f->settings_changed();
    };
    QObject::connect(f->best_anz, &QAction::triggered, f, [f] {
        // Makes the panel the owner of the input box that best_anz_click opens.
        const DialogOwnerScope owner(f);
        best_anz_click();
    });
    for (int i = 0; i < 2; ++i)
        QObject::connect(f->best_plac[static_cast<size_t>(i)], &QAction::triggered, f, [f, i] {
            // The flag switches between 0 and -1. The check mark is then set from the flag, so the
            // menu cannot drift away from it, and the result is written to the profile straight
            // away.
            best_map_flags[i] = static_cast<int16_t>(best_map_flags[i] != 0 ? 0 : -1);
            f->best_plac[static_cast<size_t>(i)]->setChecked(best_map_flags[i] != 0);
            prof_karte_schreiben();
        });
    // The map title lines of the drawing's information block, as the program sets them.
    f->karte_titel2->Change = [f] { zeich_st_values.karte_titel2 = f->karte_titel2->Text(); };
    f->karte_titel3->Change = [f] { zeich_st_values.karte_titel3 = f->karte_titel3->Text(); };
}
