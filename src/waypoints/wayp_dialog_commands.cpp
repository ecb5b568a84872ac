// The main window's commands that open the waypoint dialog: edit the current waypoint, new
// waypoint, new waypoint from the mean of the marked ones, and the double click in the list.
#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "routes/route_store.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wdialog_rules.h"

int16_t route_insert_answer = 0;

namespace {
WAYPOINT* g_dialog = nullptr;

void set(QLineEdit* e, const std::string& s) {
    WAYPOINT::set_text(e, s);
}
}  // namespace

WAYPOINT& WAYPOINT_form() {
    if (!g_dialog) g_dialog = new WAYPOINT();
    return *g_dialog;
}
bool WAYPOINT_exists() {
    return g_dialog != nullptr;
}

bool WAYPOINT_running() {
    return g_dialog && modal_raise_if_running(g_dialog);
}

void WAYPOINT_show() {
    WAYPOINT& d = WAYPOINT_form();
    d.edit_target_take();
    modal_run(&d);
}

void Edit_w_Click(int index) {
    if (WAYPOINT_running()) return;
    try {
        WAYPOINT& d = WAYPOINT_form();
        if (index == 0) {
            if (wayp_check_current() != 0) return;
            d.load_waypoint(wayp_current);
            d.OK->setEnabled(false);
            main_edit_default(0);
            d.setWindowTitle(to_q(res_text(301)));
        } else {
            wayp_new_name_propose("NEW-01");
            set(d.nam, wayp_new_name);
            set(d.kom, "");
            set(d.zone, geo_cur.coord_preset_zone);
            set(d.lon, geo_cur.coord_preset_lon);
            set(d.lat, geo_cur.coord_preset_lat);
            d.lon->SetSelStart(static_cast<int>(d.lon->Text().size()));
            d.lat->SetSelStart(static_cast<int>(d.lat->Text().size()));
            for (TextBox* e : {d.lat_rel, d.lon_rel, d.dist, d.bear}) set(e, "");
            d.Dat->SetCaption("");
            d.dat_type->SetCaption(res_text(980));
            d.Prox_akt->SetValue(0);
            set(d.Prox_feld, "");
            set(d.alt_feld, "");
            wayp_current = wayp_last + 1;
            wayp_symb_liste(d.symb, d.Symbmode, -1);
            d.OK->setEnabled(!geo_cur.coord_preset_lat.empty() &&
                             !geo_cur.coord_preset_lon.empty());
            d.zone_halt->hide();
            main_edit_default(1);
            d.setWindowTitle(to_q(res_text(302)));
        }
        WAYPOINT_show();
        if (index == 1) wayp_new_name = WAYPOINT::text(d.nam);
        main_list_focus();
    } catch (const std::exception& e) {
        report_fault(e, "Edit_w_Click");
    }
}

void Waypl2_DblClick() {
    if (WAYPOINT_running()) return;
    if (route_insert_answer == 0 && route_window_open)
        route_insert_answer =
            static_cast<int16_t>(msg_box(res_text(1320), mb_yes_no | mb_question));
    if (route_insert_answer == id_yes && route_window_open)
        route_einfuegen(0);
    else
        Edit_w_Click(0);
}

void neu_mitt_Click() {
    if (WAYPOINT_running()) return;
    try {
        WAYPOINT& d = WAYPOINT_form();
        wayp_current = wayp_last + 1;
        wayp_new_name_propose("MID-01");
        set(d.nam, wayp_new_name);
        set(d.kom, "");

        std::vector<MeanInput> marked;
        WaypRows& rows = wayp_rows();
        for (int r = 0; r < rows.count(); ++r) {
            if (!rows.selected(r)) continue;
            const WaypointRecord& w = waypoints[uidx(list_row_to_wayp(r))];
            marked.push_back({w.lat, w.lon, w.time, w.altitude});
        }
        MeanResult m = wayp_mean(marked, [](int32_t la, int32_t lo, int32_t la0, int32_t lo0) {
            float dd = 0;
            int16_t dir = 0;
            get_dist_dir(Position{la, lo}, Position{la0, lo0}, dd, dir);
            return static_cast<double>(dd);
        });
        if (!m.ok) {
            msg_box(res_text(1190), mb_critical);
            return;
        }
        if (m.spread) msg_box(res_text(1200), mb_exclamation);
        std::string z, e, n;
        pos_to_text(Position{m.lat, m.lon}, z, e, n, -1);
        set(d.zone, z);
        set(d.lon, e);
        set(d.lat, n);
        d.Prox_akt->SetValue(0);
        set(d.Prox_feld, "");
        d.Dat->SetCaption(zeit_text(m.time, false));
        d.dat_type->SetCaption(zeit_status(m.time));
        wayp_symb_liste(d.symb, d.Symbmode, -1);
        d.OK->setEnabled(true);
        wayp_preset_shown = 0;
        set(d.alt_feld, m.alt_weight < 1 ? "" : format_num(m.alt_m / alt_unit_m, "0"));
        d.setWindowTitle(to_q(res_text(302)));
        d.stored_new = -1;
        WAYPOINT_show();
        // Cancelled. (A new waypoint that replaced an old one of its name is stored although
        // the deletion of the old one left no current waypoint.)
        const int stored = d.stored_new;
        if (wayp_current < 0 && stored < 0) return;
        wayp_new_name = WAYPOINT::text(d.nam);
        // Kept at the mean: the stored waypoint carries the weight of its positions. Only the
        // waypoint this dialog stored; an old one kept in its place keeps its own time.
        if (WAYPOINT::text(d.lat) == n && WAYPOINT::text(d.lon) == e && stored >= 0 &&
            stored <= wayp_last)
            waypoints[uidx(stored)].time = m.time;
    } catch (const std::exception& e) {
        report_fault(e, "neu_mitt_click");
    }
}
