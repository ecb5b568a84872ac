// The drawing panel's live position controls: the receiver menu's live entry and switch-off, the
// live frame's stop button and recording interval, and the Edit Track frame's auto_pan.
#include <QAction>

#include "frame/lang.h"
#include "frame/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/serial.h"
#include "receiver/services.h"
#include "tracks/live_pos.h"
#include "tracks/playback.h"
#include "tracks/services.h"
#include "tracks/track_menu.h"
#include "tracks/zeich_pu.h"

namespace {

// Switches a Garmin receiver off: the command is sent whatever answers, then the port closes.
void panel_gar_off_Click() {
    garmin_comm(pid_command_data, 8, pid_ack, 0);
    msg_box(res_text(1161), mb_critical);
    if (garmin().PortOpen()) garmin().set_PortOpen(false);
}

}  // namespace

void zeich_st_live_load(class zeich_st* f) {
    QObject::connect(f->akt_pos, &QAction::triggered, f, [] { akt_pos(); });
    QObject::connect(f->gar_off, &QAction::triggered, f, [] { panel_gar_off_Click(); });
    f->pos_ok->Click = [] { pos_ok_Click(); };
    f->rec_interv->Click = [f] { rec_interv_Click(f->rec_interv->Text()); };
    zeich_pu& pu = zeich_pu_form();
    pu.auto_pan->Click = [] { auto_pan_Click(); };
    if (f->rec_interv->ListIndex() >= 0) rec_interv_Click(f->rec_interv->Text());
    f->play->Click = [] { play_click(); };
    f->play_speed->Click = [f] { play_speed_Click(f->play_speed->Text()); };
    if (f->play_speed->ListIndex() >= 0) play_speed_Click(f->play_speed->Text());
    zeich_st_track_menu_load(f);
}
