#include "tracks/track_menu.h"

#include <QAction>

#include "app/services.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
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
    track_empty_unfiled();
    if (track_edit_on != 0 && zeich_pu_exists()) zeich_pu_form().schliess_pu_Click();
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
    panel_track_labels(title, file_label);
}

void track_empty_unfiled() {
    track_clear();
    track_modified = 0;
    track_new_labels("", res_text(3730));
    track_set_point(0);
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
