// The drawing panel's answers to a track read from a receiver and to routes made from a track:
// functions of services.h.
#include "frame/zeich_st.h"
#include "mapwin/services.h"

void panel_track_downloaded(int16_t layer, const std::string& title) {
    class zeich_st* p = zeich_st_if_created();
    if (!p) return;
    // Ticking the layer runs its Click, which opens nothing while the track has points.
    if (p->zeigen_t->Value() != layer) p->zeigen_t->SetValue(layer);
    if (p->quer_auto->Value() == 1 && p->quer->Value() != 2) p->quer->SetValue(2);
    // The track has to be drawn before it can be printed.
    p->OK[1]->hide();
    p->OK_alle->hide();
    if (!title.empty()) {
        p->track_titel->SetText(title);
        p->track_titel->show();
    }
}

void panel_routes_show_only(int first, int last) {
    class zeich_st* f = zeich_st_if_created();
    if (!f) return;
    f->zeigen_r->SetValue(1);
    f->zeigen_rm->SetValue(1);
    for (int i = 0; i < f->Routen_m->ListCount(); ++i)
        f->Routen_m->SetSelected(i, i >= first && i <= last);
}
