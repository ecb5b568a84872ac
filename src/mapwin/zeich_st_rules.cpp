// The display options of the drawing control panel: the layer check boxes with their option
// frames, the interlocks between the label options, the track line colouring legend and the
// brightness. Every rule runs when its control's value changes, by the user or from code (the
// profile loader sets the controls and thereby runs their rules).
#include <QApplication>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "mapwin/zeich_st_internal.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "render/draw_marks.h"
#include "render/drawing_state.h"
#include "render/line_colours.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

namespace {
constexpr int32_t white = 0xFFFFFF;

// The colour is compared first because zeich_st_option_frame runs at each mouse move over a layer
// box; a box that already has the right colour is not set again.
void set_back(QWidget* w, int32_t bgr) {
    if (ctl_back_color(w) != bgr) set_ctl_back_color(w, bgr);
}

// A text field whose first click after getting the focus selects its whole text.
void select_all_on_first_click(class zeich_st* f, TextBox* t) {
    // The flag belongs to the panel and is shared by the fields wired this way. Getting the focus
    // arms it and the next click uses it up, so later clicks can place the cursor without
    // selecting the text again.
    t->GotFocus = [f] { f->select_all_pending = -1; };
    t->Click = [f, t] {
        if (f->select_all_pending) {
            t->selectAll();
            f->select_all_pending = 0;
        }
    };
}

// A typed "," becomes "." in the numeric fields.
void comma_to_point(TextBox* t) {
    // The key code comes by reference, so writing to it changes the character that is entered.
    t->KeyPress = [](int& a) {
        if (a == ',') a = '.';
    };
}

// The threshold table has two rows of five columns, the column being the chosen list entry c:
// entry 2 reads elements 2 and 7. A list without a selection counts as entry 0, which hides the
// threshold and colour fields. SetText runs lfarbe_schwelle_Change, which stores the texts in the
// same column again, because the list already stands on the new entry.
void lfarbe_sel_Click(class zeich_st* f) {
    int c = std::max(0, f->Lfarbe_sel->ListIndex());
    f->Lfarbe_schwelle[0]->SetText(line_colour_thresholds[c]);
    f->Lfarbe_schwelle[1]->SetText(line_colour_thresholds[c + 5]);
    const bool on = c > 0;
    f->Lfarbe_f[0]->setVisible(on);
    f->Lfarbe_f[1]->setVisible(on);
    f->Lfarbe_schwelle[0]->setVisible(on);
    f->Lfarbe_schwelle[1]->setVisible(on);
    // One threshold separates two colours, so the third colour field appears only once the second
    // threshold is filled in.
    f->Lfarbe_f[2]->setVisible(on && !f->Lfarbe_schwelle[1]->Text().empty());
    lfarbe_legend();
}

// The raw text goes to lfarbe_schwelle_text, while the table gets it with the comma made a point
// and the blanks trimmed, in row i and column c. Emptying or filling the second threshold hides or
// shows the third colour field at once.
void lfarbe_schwelle_Change(class zeich_st* f, int i) {
    int c = std::max(0, f->Lfarbe_sel->ListIndex());
    const std::string& text = f->Lfarbe_schwelle[static_cast<size_t>(i)]->Text();
    line_colour_thresholds[i * 5 + c] = trim_blanks(komma_punkt(text));
    lfarbe_schwelle_text[i] = text;
    f->Lfarbe_f[2]->setVisible(c > 0 && !f->Lfarbe_schwelle[1]->Text().empty());
}

void lfarbe_f_Click(class zeich_st* f, int i) {
    int c = std::max(0, f->Lfarbe_sel->ListIndex());
    int16_t& level = line_colour_levels[i * 5 + c];
    // Each click moves on through 1 to 6: 5 becomes 6, 6 starts again at 1, and a 0 becomes 1 as
    // well.
    level = static_cast<int16_t>(level % 6 + 1);
    lfarbe_legend();
}

// Track steps of zeigen_t after its change step.
void zeigen_t_track_steps(class zeich_st* f) {
    // Switching the track layer off also ends track editing: the position mark and the zeich_pu
    // window go, the range is handed to zeich_bereich, and handz is reset last, when track_edit_on
    // is already 0.
    if (f->zeigen_t->Value() == 0 && track_edit_on) {
        if (map_window_state > 0) zeich_mark_pos(-1, 0, 0, 0, 0);
        f->zeich_pu->hide();
        if (track_range_to > 0) {
            // Both ends change sign before zeich_bereich gets them, so 10 to 50 becomes -10 to
            // -50. The test on the upper end keeps a range that is already negative from being
            // flipped back.
            track_range_from = -track_range_from;
            track_range_to = -track_range_to;
        }
        zeich_bereich(1, track_range_from, track_range_to);
        track_edit_on = 0;
        f->zeich_pu->handz->SetValue(0);
    }
    // A ticked layer without points (track_last is -1) offers to read a track. The live position
    // or a set handz prevents this, since the layer is then ticked for another purpose than
    // reading a file.
    if (f->zeigen_t->Value() == 1 && track_last == -1 && !f->akt_pos->isChecked() &&
        f->zeich_pu->handz->Value() == 0) {
        Track_Datei_lesen_Click();
        // Tested again because the file read just before may have brought a track; the receiver is
        // offered only if it did not.
        if (track_last == -1 &&
            msg_box(res_text(6430, receiver_brand), mb_yes_no | mb_question, "", f) == id_yes)
            Track_Garmin_lesen_Click();
    }
}

// Map title step of zeigen_k: the last map's name while no map was opened in this run.
void zeigen_k_title_step(class zeich_st* f) {
    if (!map_image_path.empty()) return;
    std::string last = ini_lesen("Main", "Last_K0");
    std::string path = feld_next(last, '|');
    if (path.empty()) return;
    // A greyed box (value 2) counts as ticked here, as it does without an open map in
    // zeigen_k_best_click, which sets the same title line.
    if (f->zeigen_k_best->Value() != 0)
        f->karte_titel2->SetText(datei_pfad(path));
    else
        f->karte_titel2->SetText(datei_ohne_ext(datei_name(path)));
    f->karte_titel3->SetText("");
}

// Used by the Click of zeigen_zeit and by that of zeigen_t. The field zeigen_uhrp needs two
// conditions, the time marks being on and the second zeigen_uhr button being chosen.
void zeigen_zeit_rule(class zeich_st* f) {
    const bool on = f->zeigen_zeit->Value() == 1;
    f->zeit_e->setVisible(on);
    f->zeit_feld->setVisible(on);
    f->zeigen_uhr[0]->setVisible(on);
    f->zeigen_uhr[1]->setVisible(on);
    f->zeigen_uhrp->setVisible(on && f->zeigen_uhr[1]->Value());
}

void zeigen_wkd_enable(class zeich_st* f) {
    // zeigen_wc has to be exactly 1, while zeigen_wk may also be 2, the greyed tick that the
    // zeigen_wss rule gives it.
    f->zeigen_wkd->setEnabled(f->zeigen_wc->Value() == 1 || f->zeigen_wk->Value() != 0);
}
}  // namespace

// A plus sign is put before positive values, as the number itself brings just the minus: 5 gives
// "+5", 0 gives "0", -5 gives "-5".
std::string hell_text(int value) {
    std::string v = value > 0 ? "+" + std::to_string(value) : std::to_string(value);
    return res_text(5920, v);
}

// The layer is an index from 0 to 4 into two parallel arrays, so boxes and frames must keep the
// same order, which is also that of the layers array in wire_rules. One frame is visible at a
// time, and its box is marked by a white background.
void zeich_st_option_frame(class zeich_st* f, int layer) {
    CheckBox* const boxes[5] = {f->zeigen_w, f->zeigen_r, f->zeigen_t, f->zeigen_diag,
                                f->zeigen_k};
    Frame* const frames[5] = {f->Rahmen_w, f->Rahmen_r, f->Rahmen_t, f->Rahmen_diag, f->rahmen_k};
    bool cond = boxes[layer]->Value() != 0;
    // The frame of layer 0 can also be opened while just zeigen_r is ticked.
    if (layer == 0) cond = cond || f->zeigen_r->Value() != 0;
    if (cond) {
        for (int i = 0; i < 5; ++i) {
            frames[i]->setVisible(i == layer);
            set_back(boxes[i], i == layer ? white : back_colour);
        }
        // Needed because the frame may be open on account of zeigen_r while zeigen_w itself is
        // off.
        if (layer == 0) f->zeigen_wm->setEnabled(f->zeigen_w->Value() == 1);
    } else {
        // A layer that is off closes its own frame and leaves a frame opened by another layer as
        // it is.
        frames[layer]->hide();
        set_back(boxes[layer], back_colour);
    }
}

// The three flags choose the consequences one by one: orientation lets the automatic orientation
// act, offer withdraws the print buttons, and changed marks the drawing settings as changed (-1
// stands for true).
void zeich_st::settings_changed(bool orientation, bool offer, bool changed) {
    // Setting quer runs its own Click, which comes back here through hide_print with orientation
    // false, so the calls do not go round in a circle.
    if (orientation && quer_auto->Value() == 1 && Massstab_akt[0]->Value()) quer->SetValue(2);
    if (offer) {
        OK[1]->hide();
        OK_alle->hide();
    }
    if (changed) drawing_settings_changed = -1;
}

void zeich_st::wire_rules() {
    zeigen_w->Click = [this] {
        gesamt_w->setVisible(zeigen_w->Value() == 1);
        // gesamt_wm depends on two boxes. The same condition stands in the Click of gesamt_w in
        // zeich_view_wire, and the two have to stay alike.
        gesamt_wm->setVisible(gesamt_w->Value() == 1 && zeigen_w->Value() == 1);
        zeich_st_option_frame(this, 0);
        settings_changed();
    };
    zeigen_r->Click = [this] {
        gesamt_r->setVisible(zeigen_r->Value() == 1);
        zeich_st_option_frame(this, 1);
        settings_changed();
    };
    zeigen_t->Click = [this] {
        const DialogOwnerScope owner(this);  // the track chooser and the question that follows
        const bool on = zeigen_t->Value() == 1;
        gesamt_t->setVisible(on);
        zeigen_diag->setEnabled(on);
        zeich_st_option_frame(this, 2);
        Edit_t->setVisible(on);
        zeigen_zeit_rule(this);
        settings_changed();
        // Comes last because it may open dialogs; by then the frames and the dependent controls
        // already match the new value.
        zeigen_t_track_steps(this);
    };
    zeigen_diag->Click = [this] {
        zeich_st_option_frame(this, 3);
        // The diagram leaves the orientation alone but still withdraws the print offer, as far as
        // the other two flags keep their defaults.
        settings_changed(false);
    };
    zeigen_k->Click = [this] {
        gesamt_k->setVisible(zeigen_k->Value() == 1);
        settings_changed();
        zeich_st_option_frame(this, 4);
        zeigen_k_title_step(this);
    };
    // Hovering over a layer box shows its frame as its click does.
    CheckBox* const layers[5] = {zeigen_w, zeigen_r, zeigen_t, zeigen_diag, zeigen_k};
    for (int i = 0; i < 5; ++i)
        layers[i]->MouseMove = [this, i](int, int, double, double) {
            zeich_st_option_frame(this, i);
        };

    zeigen_wm->Click = [this] { settings_changed(false); };
    zeigen_wc->Click = [this] { zeigen_wkd_enable(this); };
    zeigen_wk->Click = [this] {
        zeigen_wkd_enable(this);
        // zeigen_wk and zeigen_wd exclude each other. Clearing the other box runs its rule too,
        // but that acts on a nonzero value alone, so the exchange ends there.
        if (zeigen_wk->Value() != 0) zeigen_wd->SetValue(0);
    };
    zeigen_wd->Click = [this] {
        if (zeigen_wd->Value() != 0) zeigen_wk->SetValue(0);
    };
    Zeigen_ws->Click = [this] {
        // Clearing zeigen_wss runs its own rule, which gives Zeigen_wn and zeigen_wk back as
        // normal ticks.
        if (Zeigen_ws->Value() == 0) zeigen_wss->SetValue(0);
        zeigen_wss->setEnabled(Zeigen_ws->Value() == 1);
    };
    zeigen_wss->Click = [this] {
        const bool on = zeigen_wss->Value() == 1;
        // While zeigen_wss is on, both boxes show the greyed tick 2 and are locked; switching it
        // off leaves them ticked with 1 and free again. The nonzero zeigen_wk in turn clears
        // zeigen_wd through its rule.
        Zeigen_wn->SetValue(on ? 2 : 1);
        zeigen_wk->SetValue(on ? 2 : 1);
        Zeigen_wn->setEnabled(zeigen_wss->Value() == 0);
        zeigen_wk->setEnabled(zeigen_wss->Value() == 0);
    };

    auto legs = [this] {
        // One rule serves zeigen_rd and zeigen_rs, because the sub-options stay visible as long as
        // one of the two is ticked.
        const bool on = zeigen_rs->Value() == 1 || zeigen_rd->Value() == 1;
        zeigen_rz->setVisible(on);
        zeigen_rsum->setVisible(on);
        for (QFrame* l : Linie) l->setVisible(on);
    };
    zeigen_rd->Click = legs;
    zeigen_rs->Click = legs;
    zeigen_rz->Click = [this] {
        // One of zeigen_rz and zeigen_rsum has to stay on, so clearing the one ticks the other.
        // The tick runs the partner's rule, which reacts to 0 and thus does nothing.
        if (zeigen_rz->Value() == 0) zeigen_rsum->SetValue(1);
    };
    zeigen_rsum->Click = [this] {
        if (zeigen_rsum->Value() == 0) zeigen_rz->SetValue(1);
    };
    zeigen_rm->Click = [this] {
        const bool on = zeigen_rm->Value() == 1;
        Routen_m->setVisible(on);
        for (QWidget* s : route_farbe) s->setVisible(on);
        if (on) route_farben_zeich();
        settings_changed();
    };

    zeigen_meil->Click = [this] {
        const bool on = zeigen_meil->Value() == 1;
        zeigen_mg->setVisible(on);
        meil_e->setVisible(on);
        meil_feld->setVisible(on);
    };
    zeigen_zeit->Click = [this] { zeigen_zeit_rule(this); };
    zeigen_uhr_grp.Click = [this](int) {
        zeigen_uhrp->setVisible(zeigen_zeit->Value() == 1 && zeigen_uhr[1]->Value());
    };
    // A new interval withdraws the print offer but neither touches the orientation nor marks the
    // drawing settings as changed.
    zeit_feld->Change = [this] { settings_changed(false, true, false); };
    // For zeit_feld this is a first setting that the stricter KeyPress at the end of wire_rules
    // replaces, so that assignment has to stay behind this one.
    for (TextBox* t : {zeit_feld, meil_feld}) comma_to_point(t);
    for (TextBox* t : {zeit_feld, meil_feld, Lfarbe_schwelle[0], Lfarbe_schwelle[1]})
        select_all_on_first_click(this, t);

    zeigen_k_b->Click = [this] {
        // The bitwise and gives 1 when both boxes are 1; with 1 and the greyed 2 it gives 0, and 2
        // with 2 gives 2, which the comparison with 1 below treats as not shown.
        blink_objects[0] = static_cast<int16_t>(zeigen_k_b->Value() & zeigen_k->Value());
        if (map_window_state > 0 && blink_objects[1]) karte_b_show(blink_objects[0] == 1);
    };
    Hell->Change = [this] { Hell_anz->SetCaption(hell_text(Hell->Value())); };
    Hell_anz->SetCaption(hell_text(0));

    Lfarbe_sel->Click = [this] { lfarbe_sel_Click(this); };
    for (int i = 0; i < 2; ++i)
        Lfarbe_schwelle[static_cast<size_t>(i)]->Change = [this, i] { lfarbe_schwelle_Change(this, i); };
    for (int i = 0; i < 3; ++i)
        Lfarbe_f[static_cast<size_t>(i)]->Click = [this, i] { lfarbe_f_Click(this, i); };
    // The time-mark interval takes only a number (a comma becomes the decimal point).
    zeit_feld->KeyPress = [this](int& a) {
        // Codes outside 1 to 255 pass unchecked, as they would not fit the cast to char. A
        // rejected key is set to 0. The check sees the comma as typed, before it is turned into a
        // point.
        if (a > 0 && a < 256 && !zeit_feld_key_ok(zeit_feld->Text(), static_cast<char>(a)))
            a = 0;
        else if (a == ',')
            a = '.';
    };
}

// ---- Track line colouring ----

void lfarbe_legend() {
    // Runs after a new list entry and after a changed level. It publishes the entry as
    // line_colour_mode and paints the three fields from column c of the level table, so entry 2
    // uses elements 2, 7 and 12.
    class zeich_st* f = zeich_st();
    int c = std::max(0, f->Lfarbe_sel->ListIndex());
    line_colour_mode = static_cast<int16_t>(c);
    for (int i = 0; i < 3; ++i)
        set_ctl_back_color(f->Lfarbe_f[static_cast<size_t>(i)],
                           route_farbe(line_colour_levels[i * 5 + c]));
}

// ---- Lists ----

void zeich_st_lang_lists(class zeich_st* f) {
    auto refill = [](ComboBox* b, const std::vector<std::string>& items) {
        // The position is kept, not the text, since the texts change with the language. It is cut
        // to the new length: index 4 in a list that now has 4 entries becomes 3.
        int keep = std::max(0, b->ListIndex());
        // Refilling must not run the list's rule: the index is put back quietly below.
        QSignalBlocker block(b);
        b->Clear();
        for (const std::string& s : items) b->AddItem(s);
        b->setCurrentIndex(std::min(keep, b->ListCount() - 1));
    };
    // The order is fixed by the tables: the index is the colouring mode and the column in the rows
    // of five, with entry 0 as the one without thresholds. The captions contain unit names, so a
    // changed unit needs a refill too.
    refill(f->Lfarbe_sel, {res_text(5993), res_text(3210) + " (" + speed_unit_name + ")",
                           res_text(2345) + " (" + alt_unit_name + ")",
                           res_text(5994) + " (" + alt_unit_name + "/min)",
                           res_text(4536) + " (%)"});
    // The same quantities as above without the first entry, so each index is one lower than in
    // Lfarbe_sel.
    refill(f->zeigen_diag_y,
           {res_text(3210), res_text(2345), res_text(5994), res_text(4536) + " (%)"});
    refill(f->zeigen_diag_x, {res_text(6480), res_text(6481), res_text(6482)});
}

// Both lists stay blocked until the function returns, so filling them runs no rule. Clear drops
// the selection and nothing here restores the earlier one.
void zeich_st_fill_speed_lists(class zeich_st* f) {
    QSignalBlocker b1(f->play_speed), b2(f->rec_interv);
    f->play_speed->Clear();
    for (const char* s : {"5 s / ", "2 s / ", "1 s / ", "0.5 s / ", "0.2 s / ", "0.1 s / ",
                          "0.05 s / ", "0.02 s / ", "0.01 s / "})
        f->play_speed->AddItem(s + res_text(6300));
    // This entry has index 9, between the nine time steps (0 to 8) and the ten factors (10 to 19).
    // Code that works with the index depends on this order.
    f->play_speed->AddItem(res_text(6310));
    for (const char* s : {"1 x ", "2 x ", "5 x ", "10 x ", "20 x ", "50 x ", "100 x ", "200 x ",
                          "500 x ", "1000 x "})
        f->play_speed->AddItem(s + res_text(6320));
    f->rec_interv->Clear();
    f->rec_interv->AddItem(res_text(6330));
    for (const char* s :
         {"2 s", "4 s", "10 s", "30 s", "1 min", "2 min", "5 min", "10 min", "30 min", "1 h"})
        f->rec_interv->AddItem(s);
}
