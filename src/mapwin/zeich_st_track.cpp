// The drawing panel's answers to the track file operations, to a track read from a receiver and
// to routes made from a track, and the panel's side of the live position and the playback
// (declared in mapwin/services.h).
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/controls.h"
#include "render/drawing_state.h"
#include "render/services.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

// Runs when reading a track has ended, with or without points, and also works without a panel: the
// range, the edit state and the zeich_pu window are then reset just the same. The title is
// replaced only for whole, the file label in both cases.
void track_read_ending_panel(bool whole) {
    class zeich_st* p = zeich_st_if_created();
    if (p) {
        if (whole) {
            p->track_titel->SetText(track_titel);
            p->track_titel->show();
        }
        p->filnam->SetCaption(track_file_label);
        // Ticking the layer runs its Click: with a track there it opens nothing.
        const int16_t layer = track_last >= 0 ? 1 : 0;
        // With track_last below 0 the layer is switched off. If a track was being edited, the
        // Click then ends the editing and negates the range, which is why the range is set to 0
        // after this step and not before it.
        if (p->zeigen_t->Value() != layer) p->zeigen_t->SetValue(layer);
        if (p->quer_auto->Value() == 1 && p->quer->Value() != 2) p->quer->SetValue(2);
    }
    track_range_from = 0;
    track_range_to = 0;
    if (map_window_state != 0) {
        // The old mark and range belong to the previous track. Both bounds are already 0 here, so
        // mark_bereich gets the empty range.
        zeich_mark_pos(-1, 0, 0, -1, 0);
        mark_bereich(0, track_range_from, track_range_to);
    }
    if (p) {
        // The new track has to be drawn before it can be printed.
        p->OK[1]->hide();
        p->OK_alle->hide();
    }
    drawing_settings_changed = -1;
    track_edit_on = 0;
    if (zeich_pu_exists()) {
        // The window is touched only if it exists. handz is written only when it is set, which
        // spares its reaction when there is nothing to reset.
        zeich_pu& f = zeich_pu_form();
        f.hide();
        if (f.handz->Value() != 0) f.handz->SetValue(0);
    }
}

// Refreshes the two texts from the track's globals and leaves the visibility of the title as it
// is, unlike panel_track_labels, which takes its texts from the caller and shows the title.
void zeich_st_track_labels() {
    class zeich_st* p = zeich_st_if_created();
    if (!p) return;
    p->filnam->SetCaption(track_file_label);
    p->track_titel->SetText(track_titel);
}

// The layer value comes from the caller and is written only if it differs. The print buttons are
// hidden explicitly because an unchanged layer runs no Click that would do it. An empty title
// keeps the old one.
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
    // The layer and its list are switched on first; the rule of zeigen_rm makes Routen_m visible.
    f->zeigen_r->SetValue(1);
    f->zeigen_rm->SetValue(1);
    for (int i = 0; i < f->Routen_m->ListCount(); ++i)
        f->Routen_m->SetSelected(i, i >= first && i <= last);
}

void panel_track_labels(const std::string& title, const std::string& file_label) {
    if (class zeich_st* f = zeich_st_if_created()) {
        f->track_titel->SetText(title);
        f->track_titel->show();
        f->filnam->SetCaption(file_label);
    }
}

void panel_track_title_show() {
    if (class zeich_st* f = zeich_st_if_created()) f->track_titel->show();
}

// Changing the box runs its whole rule. A change to 1 without a track can therefore open the file
// chooser, and a change to 0 ends track editing.
void panel_track_layer(int16_t value) {
    if (class zeich_st* f = zeich_st_if_created()) f->zeigen_t->SetValue(value);
}

// Acts only while the automatic orientation is ticked; a choice made by hand stays.
void panel_orientation_auto() {
    class zeich_st* f = zeich_st_if_created();
    if (f && f->quer_auto->Value() == 1) f->quer->SetValue(2);
}

// Without a panel the answer is no, and the greyed value 2 does not count as ticked either.
bool panel_single_points() {
    class zeich_st* f = zeich_st_if_created();
    return f && f->zeigen_p->Value() == 1;
}

// ---- live position ----

void panel_live_text(const std::string& text, int32_t colour) {
    if (class zeich_st* f = zeich_st_if_created()) {
        f->pos_pos->SetCaption(text);
        // A negative colour stands for the normal panel background, so callers need not know
        // back_colour.
        set_ctl_back_color(f->pos_pos, colour < 0 ? back_colour : colour);
        // repaint draws immediately, so the text appears even if the caller does not return to the
        // event loop soon.
        f->pos_pos->repaint();
    }
}

// The stop request is a flag that stays set until panel_live_stop_clear resets it. Without a panel
// there is no request.
bool panel_live_stop_asked() {
    class zeich_st* f = zeich_st_if_created();
    return f && f->live_stop;
}

void panel_live_stop_clear() {
    if (class zeich_st* f = zeich_st_if_created()) f->live_stop = 0;
}

void panel_live_menu_check(bool on) {
    // The rule of zeigen_t reads this check mark too: while it is set, ticking the layer without a
    // track does not open the file chooser.
    if (class zeich_st* f = zeich_st_if_created()) f->akt_pos->setChecked(on);
}

void panel_live_frame_show(bool on) {
    if (class zeich_st* f = zeich_st_if_created()) f->zeich_pos->setVisible(on);
}

void panel_live_interval(int32_t seconds) {
    if (class zeich_st* f = zeich_st_if_created()) f->rec_seconds = seconds;
}

// ---- playback ----

float panel_play_speed() {
    class zeich_st* f = zeich_st_if_created();
    return f ? f->play_speed_value : 1;
}

void panel_play_speed_set(float value) {
    // The value is kept in the panel itself, so this goes through zeich_st() and not through the
    // variant that may find no panel.
    zeich_st()->play_speed_value = value;
}

void panel_play_status(const std::string& text) {
    if (class zeich_st* f = zeich_st_if_created()) f->play_stat->SetCaption(text);
}

// Text and background of the status field are reset before it is shown, so that nothing from an
// earlier playback appears.
void panel_playback_started() {
    class zeich_st* f = zeich_st();
    f->play_speed->show();
    f->play_stat->SetCaption("");
    set_ctl_back_color(f->play_stat, back_colour);
    f->play_stat->show();
    f->play->SetCaption(res_text(5700));
}

// Changes the button's caption back and leaves the speed list visible; panel_play_speed_hide is
// the separate step for that.
void panel_playback_ended() {
    if (class zeich_st* f = zeich_st_if_created()) f->play->SetCaption(res_text(6499));
}

void panel_play_speed_hide() {
    if (class zeich_st* f = zeich_st_if_created()) f->play_speed->hide();
}
