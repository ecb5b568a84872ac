/*
 * Puts global state back by calling each subsystem's own reset and assigning the plain variables
 * directly. The windows follow near the end, because they are kept and must be cleaned rather than
 * created anew, and the language texts go after them. A new global that a test can change needs
 * its line here, or its value leaks into the next test.
 */
#include "app/program_reset.h"

#include "app/Form1.h"
#include "app/layout.h"
#include "app/op.h"
#include "app/op_dispatch.h"
#include "app/posform_choice.h"
#include "app/startup.h"
#include "files/file_op.h"
#include "files/selfil.h"
#include "frame/comlog.h"
#include "frame/fenster_vor.h"
#include "frame/help.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "print/services.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "receiver/garmin_xfer.h"
#include "receiver/receiver_clock.h"
#include "receiver/rx_settings.h"
#include "render/draw_phases.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/SelTrack.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "waypoints/list_commands.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
// The main window and the operation windows stay for the whole run; what a test can leave behind
// in them (shown, minimised, a recorded design, a minimum size) goes.
void windows_reset() {
    form1_design = DesignLayout();
    Form1* f = form1_if_created();
    // Without a main window the function stops here, since op() and op2() would create their
    // windows just to reset them. The recorded design above is cleared in both cases.
    if (!f) return;
    // This first call creates op2 if need be, which sets op2_height; the next line relies on that
    // value.
    op2()->hide();
    op2()->set_height_twips(op2_height);
    op2()->set_anz("");
    op2()->set_anz2("");
    op()->hide();
    // With an empty code the dispatcher ignores a later activation, so an operation left over from
    // one test cannot start in the next.
    op()->set_akt("");
    f->hide();
    f->setWindowState(Qt::WindowNoState);
    form1_pristine_restore(f);
}
}  // namespace

void program_state_reset() {
    modal_reset();
    pc_clock_reset();

    settings_reset();
    op_state_reset();
    fenster_vor_reset();
    help_reset();
    // The log is closed before its switch is cleared, so no file stays open behind a log that
    // counts as off.
    log_close();
    log_on = 0;
    time_zone_cache_reset();

    geo_state_reset();

    wayp_store_reset();
    wayp_list_state_reset();
    list_state = ListCommandState{};
    zone_previous = 0;
    symb_reset();
    route_store_reset();
    render_state_reset();
    track_store_reset();
    auswert_reset();
    SelTrack_reset();
    live_position_on = 0;
    play_state = 0;

    garmin_link_reset();
    garmin_wpt_reset();
    garmin_upload_names_reset();
    nmea_receive_on = 0;
    pc_clock_done = 0;
    file_op_reset();
    selfil_reset();
    selwp_choice = SendChoice{};

    mapwin_services_reset();
    draw_phases_reset();
    Routen_form = nullptr;
    print_state_reset();

    // Brings back the real runners where a test had put a fake one in a row.
    op_codes_reset();
    last_op_kind = 0;
    start_dir.clear();
    wayp_file_pending.clear();
    track_file_pending.clear();
    tracks_live_reset();
    diag_reset();
    startup_step = -1;
    startup_finished = false;
    // Cleared so that the next program_start reports only what its own Form_Load finds; a leftover
    // true would make it return false.
    startup_program_ends = false;
    windows_reset();
    // Last: resetting the windows may fetch texts, and the next test starts with none loaded.
    lang_reset();
    lang_index = 0;
}
