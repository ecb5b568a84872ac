#include "tracks/track_menu.h"

#include <QAction>

#include "files/services.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "frame/settings.h"
#include "frame/zeich_st.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "receiver/services.h"
#include "tracks/auswert.h"
#include "tracks/live_pos.h"
#include "tracks/loesch.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

namespace {

// The track emptied for the receiver's: no title, no file, the Edit Track frame closed.
void track_empty_for_read() {
    track_clear();
    track_modified = 0;
    track_new_labels("", res_text(3730));
    track_set_point(0);
    if (track_edit_on != 0 && zeich_pu_exists()) zeich_pu_form().schliess_pu_Click();
}

// Hand drawing from the file menu: the map window is drawn first when it never was shown, then
// hand drawing is ticked (its question decides what becomes of the track), the track layer shown
// and the Edit Track frame opened.
void m_hand_Click(class zeich_st* f) {
    if (map_window_state == 0) f->OK_Click(0);
    f->zeich_pu->handz->SetValue(1);
    f->zeigen_t->SetValue(1);
    if (track_edit_on == 0) f->zeich_pu->Edit_t_Click();
    f->track_titel->show();
}

// Before the receiver's track arrives: with a track there, question 1290 (Yes appends, No
// replaces, after the save offer for a changed track). id_yes also without a track.
int track_receiver_ask() {
    if (track_last < 0) return id_yes;
    const int a = msg_box(res_text(1290, res_text(1291, receiver_brand)),
                          mb_yes_no_cancel | mb_question | mb_default2, res_text(3430));
    if (a == id_no && !track_save_offer()) return id_cancel;
    return a;
}

}  // namespace

void track_new_labels(const std::string& title, const std::string& file_label) {
    track_titel = title;
    track_file_label = file_label;
    track_datei.clear();
    if (class zeich_st* f = zeich_st_if_created()) {
        f->track_titel->SetText(title);
        f->track_titel->show();
        f->filnam->SetCaption(file_label);
    }
}

bool track_save_offer() {
    if (track_last < 0 || !track_modified) return true;
    int a =
        msg_box(res_text(1060, file_title_asked(track_datei)), mb_yes_no_cancel | mb_exclamation);
    if (a == id_cancel) return false;
    if (a == id_yes && !track_datei_speichern(0)) {
        msg_box(res_text(1070), mb_critical);
        return false;
    }
    return true;
}

void Track_Garmin_lesen_Click(bool open_panel) {
    const int a = track_receiver_ask();
    if (a == id_cancel) return;
    if (a == id_no) track_empty_for_read();
    if (open_panel) zeich_akt_Click();
    live_stop = -1;
    const int32_t before = track_last;
    op_request("T_L");
    if (a == id_no || track_last > before) track_undo_drop();
    pc_clock_step();
}

void Track_Garmin_Speichern_Click() {
    live_stop = -1;
    op_request("T_S");
}

void track_titel_GotFocus(class zeich_st* f) {
    f->select_all_pending = -1;
}

void track_titel_Click(class zeich_st* f) {
    if (f->select_all_pending != -1) return;
    TextBox* t = f->track_titel;
    const std::string s = t->Text();
    if (!s.empty() && s[0] == '<') {
        t->SetSelStart(0);
        do_events();
        const size_t end = s.find('>');
        t->SetSelLength(end == std::string::npos ? 0 : static_cast<int>(end + 1));
    }
    f->select_all_pending = 0;
}

void zeich_st_track_menu_load(class zeich_st* f) {
    QObject::connect(f->Track_Garmin_Speichern, &QAction::triggered, f,
                     [] { Track_Garmin_Speichern_Click(); });
    QObject::connect(f->m_hand, &QAction::triggered, f, [f] { m_hand_Click(f); });
    TextBox* t = f->track_titel;
    t->GotFocus = [f] { track_titel_GotFocus(f); };
    t->Click = [f] { track_titel_Click(f); };
    t->KeyPress = [](int&) { track_modified = -1; };
    t->Change = [t] { track_titel = t->Text(); };
}
