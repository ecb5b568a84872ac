#include "render/zeich_st_link.h"

#include "frame/zeich_st.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/text.h"
#include "tracks/zeich_pu.h"

#include <algorithm>

ZeichStValues zeich_st_values;

namespace {

int16_t v(const CheckBox* c, int16_t fallback) {
    return c ? static_cast<int16_t>(c->Value()) : fallback;
}

// A box the pass changed: set as a click would (the panel's rules follow), only when it differs.
void put(CheckBox* c, int16_t value) {
    if (c && c->Value() != value) c->SetValue(value);
}

void show(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}

}  // namespace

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
    s.handz = zeich_st_handz();
    s.OK_alle = v(p->OK_alle, s.OK_alle);
    s.OK_leer = v(p->OK_leer, s.OK_leer);
    s.quer = v(p->quer, s.quer);
    if (p->Routen_m) {
        s.routen_m_selected.assign(static_cast<size_t>(p->Routen_m->ListCount()), false);
        for (int i = 0; i < p->Routen_m->ListCount(); ++i)
            s.routen_m_selected[static_cast<size_t>(i)] = p->Routen_m->Selected(i);
    }
    const int mode = p->Massstab_akt_grp.Value();
    if (mode >= 0) s.massstab_akt = static_cast<int16_t>(mode);
    if (p->Massstab_feld) s.massstab_feld = p->Massstab_feld->Text();
    if (p->zeigen_diag_y) s.zeigen_diag_y = static_cast<int16_t>(std::max(p->zeigen_diag_y->ListIndex(), 0));
    if (p->zeigen_diag_x) s.zeigen_diag_x = static_cast<int16_t>(std::max(p->zeigen_diag_x->ListIndex(), 0));
    if (p->Hell) s.hell = static_cast<int16_t>(p->Hell->Value());
    if (p->blatt_x) {
        s.blatt_x = p->blatt_x->Value();
        s.blatt_x_max = p->blatt_x->Max();
    }
    if (p->blatt_y) {
        s.blatt_y = p->blatt_y->Value();
        s.blatt_y_max = p->blatt_y->Max();
    }
}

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
    if (s.massstab_akt >= 0 && s.massstab_akt < p->Massstab_akt_grp.Count() &&
        p->Massstab_akt_grp.Value() != s.massstab_akt)
        p->Massstab_akt_grp.SetValue(s.massstab_akt);
    if (p->Massstab_feld && p->Massstab_feld->Text() != s.massstab_feld)
        p->Massstab_feld->SetText(s.massstab_feld);
    // The pass sets the bars' ranges; the bars then follow the sheet offsets, which stay as they
    // are (an offset outside a bar's old range keeps its sheet too).
    sheet_sync_busy = -1;
    for (auto [bar, max] : {std::pair{p->blatt_x, s.blatt_x_max}, std::pair{p->blatt_y, s.blatt_y_max}})
        if (bar && bar->Max() != max) bar->SetMax(max);
    sheet_sync_busy = 0;
    blatt_scroll_sync();
    for (QWidget* w : {static_cast<QWidget*>(p->blatt_x), static_cast<QWidget*>(p->blatt_y),
                       static_cast<QWidget*>(p->blatt_x_num), static_cast<QWidget*>(p->blatt_y_num),
                       static_cast<QWidget*>(p->OK_alle)})
        show(w, s.sheet_controls_visible);
    show(p->ueber, s.ueber_visible);
    s.print_button_visible = print_offer;
    show(p->OK[1], print_offer);
    if (p->zeigen_k_best4 && !s.best4_caption.empty())
        p->zeigen_k_best4->setText(to_q(s.best4_caption));
}

int16_t zeich_st_handz() {
    return zeich_pu_exists() ? static_cast<int16_t>(zeich_pu_form().handz->Value())
                             : zeich_st_values.handz;
}

int16_t zeich_st_zeigen_k_best() {
    class zeich_st* p = zeich_st_if_created();
    return v(p ? p->zeigen_k_best : nullptr, zeich_st_values.zeigen_k_best);
}

void zeich_st_zeigen_k_best_set(int16_t value) {
    zeich_st_values.zeigen_k_best = value;
    if (class zeich_st* p = zeich_st_if_created()) put(p->zeigen_k_best, value);
}

void zeich_st_massstab_akt_set(int16_t mode) {
    zeich_st_values.massstab_akt = mode;
    class zeich_st* p = zeich_st_if_created();
    if (p && mode >= 0 && mode < p->Massstab_akt_grp.Count()) p->Massstab_akt_grp.SetValue(mode);
}

void zeich_st_values_reset() {
    zeich_st_values = ZeichStValues{};
}
