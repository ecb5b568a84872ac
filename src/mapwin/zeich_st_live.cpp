// The drawing panel's track and live position controls: the receiver menu's live entry,
// switch-off and track send, the file menu's hand drawing, the live frame's stop button and
// recording interval, the Edit Track frame's auto_pan and playback, and the title box track_titel.
#include <QAction>

#include "files/services.h"
#include "frame/lang.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "receiver/services.h"
#include "tracks/auswert.h"
#include "tracks/live_pos.h"
#include "tracks/playback.h"
#include "tracks/services.h"
#include "tracks/track_menu.h"
#include "tracks/zeich_pu.h"

namespace {

// Switches a Garmin receiver off: the command is sent whatever answers, then the port closes.
void panel_gar_off_Click(class zeich_st* f) {
    garmin_comm(pid_command_data, 8, pid_ack, 0);
    msg_box(res_text(1161), mb_critical, "", f);
    if (garmin().PortOpen()) garmin().set_PortOpen(false);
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

// The title box selects a "<placeholder>" title whole on the first click after it gets the focus.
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
    // What the panel's track commands ask (the send, the fate of the track) belongs to the panel.
    QObject::connect(f->Track_Garmin_Speichern, &QAction::triggered, f,
                     owned_by(f, [] { Track_Garmin_Speichern_Click(); }));
    QObject::connect(f->m_hand, &QAction::triggered, f, owned_by(f, [f] { m_hand_Click(f); }));
    TextBox* t = f->track_titel;
    t->GotFocus = [f] { track_titel_GotFocus(f); };
    t->Click = [f] { track_titel_Click(f); };
    t->KeyPress = [](int&) { track_modified = -1; };
    t->Change = [t] { track_titel = t->Text(); };
}

}  // namespace

void zeich_st_live_load(class zeich_st* f) {
    // The live position's and the playback's questions belong to the panel.
    QObject::connect(f->akt_pos, &QAction::triggered, f, owned_by(f, [] { akt_pos(); }));
    QObject::connect(f->gar_off, &QAction::triggered, f, [f] { panel_gar_off_Click(f); });
    f->pos_ok->Click = owned_by(f, [] { pos_ok_Click(); });
    f->rec_interv->Click = [f] { rec_interv_Click(f->rec_interv->Text()); };
    zeich_pu& pu = zeich_pu_form();
    pu.auto_pan->Click = [] { auto_pan_Click(); };
    if (f->rec_interv->ListIndex() >= 0) rec_interv_Click(f->rec_interv->Text());
    f->play->Click = owned_by(f, [] { play_click(); });
    f->play_speed->Click = [f] { play_speed_Click(f->play_speed->Text()); };
    if (f->play_speed->ListIndex() >= 0) play_speed_Click(f->play_speed->Text());
    zeich_st_track_menu_load(f);
}
