#include "render/draw_options.h"

#include "frame/zeich_st.h"
#include "mapwin/services.h"
#include "render/line_colours.h"

DrawOptions draw_opt;

namespace {
class zeich_st* panel() {
    return zeich_st_form ? dynamic_cast<class zeich_st*>(zeich_st_form.data()) : nullptr;
}
int16_t check(const CheckBox* c) { return c ? static_cast<int16_t>(c->Value()) : int16_t(0); }
}  // namespace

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
    o.zeigen_uhr = static_cast<int16_t>(f->zeigen_uhr_grp.Value() == 1 ? 1 : 0);
    o.zeigen_uhrp = check(f->zeigen_uhrp);
    o.zeigen_meil = check(f->zeigen_meil);
    o.zeigen_mg = check(f->zeigen_mg);
    o.zeigen_txt = check(f->zeigen_txt);
    if (f->zeit_feld) o.zeit_feld = f->zeit_feld->Text();
    if (f->meil_feld) o.meil_feld = f->meil_feld->Text();
    if (f->Lfarbe_sel) o.Lfarbe_sel = static_cast<int16_t>(std::max(0, f->Lfarbe_sel->ListIndex()));
    o.ueber = check(f->ueber);
    o.OK_leer_visible = f->OK_leer && f->OK_leer->isVisible();
    lfarbe_schwelle_read();
}

void lfarbe_schwelle_read() {
    class zeich_st* f = panel();
    if (!f) return;
    for (size_t k = 0; k < 2; ++k)
        if (f->Lfarbe_schwelle[k]) lfarbe_schwelle_text[k] = f->Lfarbe_schwelle[k]->Text();
}

void draw_options_reset() { draw_opt = DrawOptions{}; }
