#include "tracks/neu_WP.h"

#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/services.h"
#include "routes/T_to_R.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_store.h"
#include "waypoints/wdialog_rules.h"

namespace {

// The proposal for the next new name: "TR-001" at first, made unique in the list.
void new_name_unique() {
    wayp_new_name_propose("TR-001");
}

const TrackPoint& pt(int32_t i) {
    return track_points[static_cast<size_t>(i)];
}

// Entries 0 and 1: the waypoint dialog filled with the proposal; the time stays with the
// waypoint while the position is left as proposed.
void neu_WP_waypoint(int16_t index) {
    if (WAYPOINT_running()) return;
    Position pos;
    int32_t time = 0;
    std::string alt_text;
    if (track_last < 0) {
        track_beep();
        return;
    }
    if (index == 0) {
        const TrackPoint& p = pt(get_punkt_index());
        pos = Position{p.lat, p.lon};
        time = p.time;
        if (p.alt != track_alt_none) alt_text = format_num(p.alt / alt_unit_m, "0");
    } else {
        const int32_t from = track_range_from, to = track_range_to;
        if (from < 0 || to < from || to > track_last) {
            track_beep();
            return;
        }
        const TrackMean m = track_range_mean(from, to);
        if (m.spread) msg_box(res_text(1200), mb_exclamation);
        pos = Position{m.lat, m.lon};
        time = track_mean_time(from, to);
        if (m.alt_count > 0) alt_text = format_num(round_even(m.alt_m) / alt_unit_m, "0");
    }
    wayp_current = wayp_last + 1;
    new_name_unique();
    WAYPOINT& d = WAYPOINT_form();
    WAYPOINT::set_text(d.nam, wayp_new_name);
    WAYPOINT::set_text(d.kom, "");
    std::string zone, text1, text2;
    pos_to_text(pos, zone, text1, text2, 0, -1);
    WAYPOINT::set_text(d.zone, zone);
    WAYPOINT::set_text(d.lon, text1);
    WAYPOINT::set_text(d.lat, text2);
    d.Prox_akt->setChecked(false);
    WAYPOINT::set_text(d.Prox_feld, "");
    d.Dat->setText(to_q(zeit_text(time, false)));
    d.dat_type->setText(to_q(zeit_status(time)));
    wayp_symb_liste(d.symb, d.Symbmode, -1);
    d.OK->setEnabled(true);
    wayp_preset_shown = 0;
    WAYPOINT::set_text(d.alt_feld, alt_text);
    d.setWindowTitle(to_q(res_text(302)));
    d.stored_new = -1;
    WAYPOINT_show();
    const store_index stored = d.stored_new;
    if (wayp_current < 0 || stored < 0 || stored > wayp_last) {
        wayp_current = 0;  // cancelled
        return;
    }
    wayp_new_name = WAYPOINT::text(d.nam);
    if (WAYPOINT::text(d.lon) == text1 && WAYPOINT::text(d.lat) == text2)
        waypoints[static_cast<size_t>(stored)].time = time;
    if (map_window_state != 0) {
        float x = 0, y = 0;
        wayp_xy(stored, x, y);
        map_canvas().surface().circle(x, y, 2);
        map_canvas().update();
    }
}

// Entry 2: the route's parameters, then the operation that builds it.
void neu_WP_route() {
    if (modal_raise_if_running(&T_to_R_form())) return;
    if (route_window_open) route_schliessen();
    class T_to_R& t = T_to_R_form();
    std::string dist = ini_lesen(profile_name, "Track_dist");
    t.limit->SetText(dist.empty() ? "0.5" : dist);
    t.einh->SetCaption(dist_unit_name);
    new_name_unique();
    t.nam->SetText(wayp_new_name);
    t.Rounam->SetText("TR-" + std::to_string(route_last + 2));
    modal_run(&t);
    if (t.nam->Text().empty()) return;  // cancelled
    wayp_new_name = upper(t.nam->Text());
    new_name_unique();
    const std::string code = neu_route_code(t.erzeug[0]->isChecked(), t.limit->Text(),
                                            t.Rounam->Text());
    dist = trim_blanks(komma_punkt(t.limit->Text()));
    ini_schreiben(profile_name, "Track_dist", dist);
    op_request(code);
}

}  // namespace

TrackMean track_range_mean(int32_t from, int32_t to) {
    TrackMean r;
    if (from == to) {
        // One point is its own mean.
        const TrackPoint& p = pt(from);
        r.lat = p.lat;
        r.lon = p.lon;
        r.alt_count = p.alt != track_alt_none ? 1 : 0;
        r.alt_m = p.alt;
        return r;
    }
    std::vector<MeanInput> in;
    in.reserve(static_cast<size_t>(to - from + 1));
    for (int32_t j = from; j <= to; ++j) in.push_back({pt(j).lat, pt(j).lon, 0, pt(j).alt});
    const MeanResult m = wayp_mean(in, [](int32_t la, int32_t lo, int32_t la0, int32_t lo0) {
        float dd = 0;
        int16_t dir = 0;
        get_dist_dir(Position{la, lo}, Position{la0, lo0}, dd, dir);
        return static_cast<double>(dd);
    });
    r.lat = m.lat;
    r.lon = m.lon;
    r.spread = m.spread;
    r.alt_count = m.alt_weight;
    r.alt_m = m.alt_m;
    return r;
}

std::string neu_route_code(bool reuse, const std::string& dist_text, const std::string& name) {
    return std::string("T_R") + (reuse ? "W" : "") + trim_blanks(komma_punkt(dist_text)) + " " +
           name;
}

void neu_WP_click(int16_t index) {
    try {
        if (index == 2)
            neu_WP_route();
        else
            neu_WP_waypoint(index);
    } catch (const std::exception& e) {
        report_fault(e, "neu_WP_click");
    }
}
