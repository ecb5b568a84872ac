// The drawing panel's controls as the drawing pass reads them at its start and sets them at its
// end: the values of render/zeich_st_link.h and the label options of render/draw_options.h.
#include <algorithm>

#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/controls.h"
#include "platform/text.h"
#include "render/draw_options.h"
#include "render/line_colours.h"
#include "render/zeich_st_link.h"
#include "tracks/zeich_pu.h"

namespace {

// The fallback is the value stored so far, so a control that does not exist leaves its entry
// unchanged. check below gives 0 in that case.
int16_t v(const CheckBox* c, int16_t fallback) {
    return c ? static_cast<int16_t>(c->Value()) : fallback;
}

// A box the pass changed: set as a click would (the panel's rules follow), only when it differs.
void put(CheckBox* c, int16_t value) {
    if (c && c->Value() != value) c->SetValue(value);
}

// Accepts a null control, so that zeich_st_write can pass its whole row of widgets without testing
// each one.
void show(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}

// Gives null when there is no form or when it has another type; the callers then leave the stored
// options as they are.
class zeich_st* panel() {
    return zeich_st_form ? dynamic_cast<class zeich_st*>(zeich_st_form.data()) : nullptr;
}
int16_t check(const CheckBox* c) {
    return c ? static_cast<int16_t>(c->Value()) : int16_t(0);
}

}  // namespace

// Takes the panel over into zeich_st_values. Without a panel the function returns at once, and the
// drawing works with the values stored before.
void zeich_st_read() {
    class zeich_st* p = zeich_st_if_created();
    if (!p) return;
    ZeichStValues& s = zeich_st_values;
    s.zeigen_k = v(p->zeigen_k, s.zeigen_k);
    s.zeigen_k_w = v(p->zeigen_k_w, s.zeigen_k_w);
    s.zeigen_k_best = v(p->zeigen_k_best, s.zeigen_k_best);
    s.zeigen_k_best4 = v(p->zeigen_k_best4, s.zeigen_k_best4);
    s.zeigen_k_b = v(p->zeigen_k_b, s.zeigen_k_b);
    s.zeigen_w = v(p->zeigen_w, s.zeigen_w);
    s.zeigen_wm = v(p->zeigen_wm, s.zeigen_wm);
    s.zeigen_r = v(p->zeigen_r, s.zeigen_r);
    s.zeigen_rm = v(p->zeigen_rm, s.zeigen_rm);
    s.zeigen_t = v(p->zeigen_t, s.zeigen_t);
    s.zeigen_g = v(p->zeigen_g, s.zeigen_g);
    s.zeigen_diag = v(p->zeigen_diag, s.zeigen_diag);
    s.zeigen_diag_zoom = v(p->zeigen_diag_zoom, s.zeigen_diag_zoom);
    s.zeigen_diag_p = v(p->zeigen_diag_p, s.zeigen_diag_p);
    s.zeigen_diag_w = v(p->zeigen_diag_w, s.zeigen_diag_w);
    s.gesamt_w = v(p->gesamt_w, s.gesamt_w);
    s.gesamt_wm = v(p->gesamt_wm, s.gesamt_wm);
    s.gesamt_r = v(p->gesamt_r, s.gesamt_r);
    s.gesamt_t = v(p->gesamt_t, s.gesamt_t);
    s.gesamt_k = v(p->gesamt_k, s.gesamt_k);
    // This value comes from the zeich_pu window and not from the panel; if that window does not
    // exist, the call returns the stored value and the assignment changes nothing.
    s.handz = zeich_st_handz();
    s.OK_alle = v(p->OK_alle, s.OK_alle);
    s.OK_leer = v(p->OK_leer, s.OK_leer);
    s.quer = v(p->quer, s.quer);
    if (p->Routen_m) {
        // The vector is rebuilt to the length of the list, so no selection from a longer list is
        // left over.
        s.routen_m_selected.assign(static_cast<size_t>(p->Routen_m->ListCount()), false);
        for (int i = 0; i < p->Routen_m->ListCount(); ++i)
            s.routen_m_selected[static_cast<size_t>(i)] = p->Routen_m->Selected(i);
    }
    const int mode = p->Massstab_akt_grp.Value();
    // A negative mode means that no button is chosen; the stored mode then stays.
    if (mode >= 0) s.massstab_akt = static_cast<int16_t>(mode);
    if (p->Massstab_feld) s.massstab_feld = p->Massstab_feld->Text();
    // A list without a selection gives -1 and is taken as its first entry.
    if (p->zeigen_diag_y)
        s.zeigen_diag_y = static_cast<int16_t>(std::max(p->zeigen_diag_y->ListIndex(), 0));
    if (p->zeigen_diag_x)
        s.zeigen_diag_x = static_cast<int16_t>(std::max(p->zeigen_diag_x->ListIndex(), 0));
    if (p->Hell) s.hell = static_cast<int16_t>(p->Hell->Value());
    if (p->blatt_x) {
        s.blatt_x = p->blatt_x->Value();
        s.blatt_x_max = p->blatt_x->Max();
    }
    // Position and maximum are read together because the vertical bar counts from its lower end:
    // the sheet offset is the maximum minus the position.
    if (p->blatt_y) {
        s.blatt_y = p->blatt_y->Value();
        s.blatt_y_max = p->blatt_y->Max();
    }
}

// Hands the values back to the panel. Controls that already agree are skipped, as setting them
// would run their rules for nothing.
void zeich_st_write() {
    class zeich_st* p = zeich_st_if_created();
    if (!p) return;
    ZeichStValues& s = zeich_st_values;
    // The values handed back are those the drawing was made with. The click handlers they set
    // off withdraw the print offer as after a change of the user's, which this is not: the offer
    // the drawing made stands.
    const bool print_offer = s.print_button_visible;
    put(p->zeigen_k, s.zeigen_k);
    put(p->zeigen_w, s.zeigen_w);
    put(p->zeigen_r, s.zeigen_r);
    put(p->zeigen_t, s.zeigen_t);
    put(p->zeigen_g, s.zeigen_g);
    put(p->gesamt_w, s.gesamt_w);
    put(p->gesamt_r, s.gesamt_r);
    put(p->gesamt_t, s.gesamt_t);
    put(p->gesamt_k, s.gesamt_k);
    put(p->quer, s.quer);
    if (p->quer) p->quer->setEnabled(s.quer_enabled);
    // The mode must name an existing button. An equal mode is left out because massstab_akt_click
    // would otherwise hide or show the sheet bars and clear OK_alle.
    if (s.massstab_akt >= 0 && s.massstab_akt < p->Massstab_akt_grp.Count() &&
        p->Massstab_akt_grp.Value() != s.massstab_akt)
        p->Massstab_akt_grp.SetValue(s.massstab_akt);
    // A different text runs the Change of the field, which takes the number over as
    // scale_denominator.
    if (p->Massstab_feld && p->Massstab_feld->Text() != s.massstab_feld)
        p->Massstab_feld->SetText(s.massstab_feld);
    // The pass sets the bars' ranges; the bars then follow the sheet offsets, which stay as they
    // are (an offset outside a bar's old range keeps its sheet too).
    sheet_sync_busy = -1;
    // A smaller maximum can push a bar to another position. With sheet_sync_busy set, the bars'
    // reactions return at once, so such a shift does not overwrite sheet_x or sheet_y.
    for (auto [bar, max] :
         {std::pair{p->blatt_x, s.blatt_x_max}, std::pair{p->blatt_y, s.blatt_y_max}})
        if (bar && bar->Max() != max) bar->SetMax(max);
    sheet_sync_busy = 0;
    // Positions and labels are computed anew from the offsets. This has to follow the new maxima,
    // since the vertical position is counted from the maximum.
    blatt_scroll_sync();
    // The box for all sheets shares the visibility of the bars and their labels.
    for (QWidget* w : {static_cast<QWidget*>(p->blatt_x), static_cast<QWidget*>(p->blatt_y),
                       static_cast<QWidget*>(p->blatt_x_num), static_cast<QWidget*>(p->blatt_y_num),
                       static_cast<QWidget*>(p->OK_alle)})
        show(w, s.sheet_controls_visible);
    show(p->ueber, s.ueber_visible);
    // The reactions set off above clear this flag through hide_print, so it is put back together
    // with the button, after the last control has been set.
    s.print_button_visible = print_offer;
    show(p->OK[1], print_offer);
    // An empty caption means that the pass has set none; the present text of the box stays.
    if (p->zeigen_k_best4 && !s.best4_caption.empty())
        p->zeigen_k_best4->setText(to_q(s.best4_caption));
}

// handz lives in the zeich_pu window. As long as that window does not exist, the stored value
// counts.
int16_t zeich_st_handz() {
    return zeich_pu_exists() ? static_cast<int16_t>(zeich_pu_form().handz->Value())
                             : zeich_st_values.handz;
}

int16_t zeich_st_zeigen_k_best() {
    class zeich_st* p = zeich_st_if_created();
    // A missing panel is passed on as a null box, for which v returns the stored value.
    return v(p ? p->zeigen_k_best : nullptr, zeich_st_values.zeigen_k_best);
}

void zeich_st_zeigen_k_best_set(int16_t value) {
    // Stored before the box is set, so the value holds without a panel and is already current
    // while the Click runs.
    zeich_st_values.zeigen_k_best = value;
    if (class zeich_st* p = zeich_st_if_created()) put(p->zeigen_k_best, value);
}

void zeich_st_massstab_akt_set(int16_t mode) {
    // The mode is stored even if the panel has no button for it; the group is changed only for an
    // index from 0 to Count() - 1.
    zeich_st_values.massstab_akt = mode;
    class zeich_st* p = zeich_st_if_created();
    if (p && mode >= 0 && mode < p->Massstab_akt_grp.Count()) p->Massstab_akt_grp.SetValue(mode);
}

// Copies the label options into draw_opt. Unlike in zeich_st_read, a missing box becomes 0 here
// and does not keep its old value; missing text fields and a missing colour list do keep theirs.
void draw_options_read() {
    class zeich_st* f = panel();
    if (!f) return;
    DrawOptions& o = draw_opt;
    o.Zeigen_ws = check(f->Zeigen_ws);
    o.Zeigen_wn = check(f->Zeigen_wn);
    o.zeigen_wk = check(f->zeigen_wk);
    o.zeigen_wc = check(f->zeigen_wc);
    o.zeigen_wkd = check(f->zeigen_wkd);
    o.zeigen_wd = check(f->zeigen_wd);
    o.zeigen_rd = check(f->zeigen_rd);
    o.zeigen_rs = check(f->zeigen_rs);
    o.zeigen_rz = check(f->zeigen_rz);
    o.zeigen_rsum = check(f->zeigen_rsum);
    o.zeigen_rt = check(f->zeigen_rt);
    o.zeigen_rn = check(f->zeigen_rn);
    o.zeigen_p = check(f->zeigen_p);
    o.zeigen_zeit = check(f->zeigen_zeit);
    // With no button chosen the group value is not 1, so the option becomes 0.
    o.zeigen_uhr = static_cast<int16_t>(f->zeigen_uhr_grp.Value() == 1 ? 1 : 0);
    o.zeigen_uhrp = check(f->zeigen_uhrp);
    o.zeigen_meil = check(f->zeigen_meil);
    o.zeigen_mg = check(f->zeigen_mg);
    o.zeigen_txt = check(f->zeigen_txt);
    if (f->zeit_feld) o.zeit_feld = f->zeit_feld->Text();
    if (f->meil_feld) o.meil_feld = f->meil_feld->Text();
    if (f->Lfarbe_sel) o.Lfarbe_sel = static_cast<int16_t>(std::max(0, f->Lfarbe_sel->ListIndex()));
    o.ueber = check(f->ueber);
    // Records visibility, not the value. In Qt isVisible is also false while a parent is hidden,
    // so a hidden panel gives false.
    o.OK_leer_visible = f->OK_leer && f->OK_leer->isVisible();
    lfarbe_schwelle_read();
}

// Takes the texts as they stand in the fields, as lfarbe_schwelle_Change does; the trimmed form
// goes only into the threshold table there. A missing field keeps its last text.
void lfarbe_schwelle_read() {
    class zeich_st* f = panel();
    if (!f) return;
    for (size_t k = 0; k < 2; ++k)
        if (f->Lfarbe_schwelle[k]) lfarbe_schwelle_text[k] = f->Lfarbe_schwelle[k]->Text();
}
