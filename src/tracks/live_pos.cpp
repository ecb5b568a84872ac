#include "tracks/live_pos.h"

#include <cmath>

#include "files/services.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "receiver/services.h"
#include "render/services.h"
#include "tracks/auswert.h"
#include "tracks/live_nmea.h"
#include "tracks/live_rules.h"
#include "tracks/loesch.h"
#include "tracks/mark_click.h"
#include "tracks/playback.h"
#include "tracks/services.h"
#include "tracks/track_menu.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

int16_t live_stop = 0;
int32_t rec_seconds = 0;
double (*live_clock)() = timer_seconds;
std::string live_pos_text;
int32_t live_pos_colour = -1;
bool akt_pos_checked = false;

int16_t live_position_on = 0;
int16_t play_state = 0;
float live_marker_x = -100, live_marker_y = -100;
int16_t live_no_fix = 0, live_stop_requested = 0;
float live_arrow_length = 0, live_heading = 0;

namespace {

constexpr int32_t yellow = 0x00FFFF;
constexpr int32_t white = 0xFFFFFF;

// The loop's state of one run.
struct LiveRun {
    double cycle = 0;  // time of day of the last GPRMC taken, or of the last time-out
    NmeaLive nmea;     // the datum choice, the newest GPGGA and a fix waiting for its GPGGA
    int16_t stale = live_stale_start;
    int16_t stale_before_void = live_stale_start;  // the count before the last loss of the fix
    bool first_fix = false;
    Position prev;
    LiveHeadingRing ring;
    bool started = false, gap = true;
    double last_tick = 0;
    int16_t alt = track_alt_none;  // the altitude of the current fix
    Position pos;
    int32_t time = 0;
    std::string shown;  // the position text of the last fix, "" before the first
};

int32_t last_rec_seconds = 0;  // the interval before the last click of the list

// The panel's option of track points drawn as single points (zeigen_p).
bool live_single_points() {
    return panel_single_points();
}

void pos_text(const std::string& text, int32_t colour) {
    live_pos_text = text;
    live_pos_colour = colour;
    panel_live_text(text, colour);
}

// Whether a stop was asked for: by the command itself, the live frame's button, the panel's
// close or the map window's calibration.
bool stop_asked() {
    return live_stop || live_stop_requested || panel_live_stop_asked();
}

void stop_flags_clear() {
    live_stop = 0;
    live_stop_requested = 0;
    panel_live_stop_clear();
}

void menu_check(bool on) {
    akt_pos_checked = on;
    panel_live_menu_check(on);
}

void live_frame_show(bool on) {
    panel_live_frame_show(on);
}

// A new track for the recording, in place of the track and its file: the recording is saved
// under a name the user gives, never over the file of the track it replaced. The undo of a
// deletion belonged to the old track.
void track_empty() {
    track_empty_unfiled();
    track_undo_drop();
}

void arrow_hide() {
    for (OverlayLine& l : map_canvas().mark_pfeil) l.visible = false;
    map_canvas().update();
}

int16_t datum_by_receiver_name(const std::string& name) {
    for (size_t i = 0; i < datums.size(); ++i)
        if (name_gleich(datums[i].name, name)) return static_cast<int16_t>(i);
    return -1;
}

// The position of the fix the sentences handed out, read on the receiver's datum.
bool fix_decode(LiveRun& r) {
    Position p;
    if (!koord_lesen("", r.nmea.fix.lon_text, r.nmea.fix.lat_text, p, 1, r.nmea.datum))
        return false;
    r.pos = p;
    r.time = r.nmea.fix.time;
    r.alt = r.nmea.fix_alt;
    return true;
}

// Bytes of a sentence whose line end has not come yet.
std::string live_line_partial;

// The receive handler while the loop reads an NMEA receiver: every complete sentence whose
// checksum holds joins the receive slot behind those the loop has not taken yet.
void live_OnComm(const std::string& input) {
    try {
        NmeaLines l = nmea_lines_take(live_line_partial, input);
        if (!l.good.empty()) {
            if (log_on) {
                log_empty();
                log_event(" nmea receive");
                log_hex(l.good);
            }
            nmea_slot_append(comm_received, l.good);
        }
        for (const std::string& b : l.bad) {
            log_event(" checksum error");
            log_hex(b);
        }
    } catch (const std::exception& e) {
        live_line_partial.clear();
        msg_box(std::string(e.what()) + " in live_OnComm", mb_critical);
    }
}

// How long a fix waits for the GPGGA of its time (seconds): the receiver sends it within the
// same burst, a fraction of a second behind the GPRMC even at 4800 baud.
constexpr double gga_wait = 1.0;

// The fix the pairing handed out, decoded; another talker's fix of the time whose loss one talker
// told first takes the loss back.
bool fix_taken(LiveRun& r) {
    if (!fix_decode(r)) return false;
    if (r.nmea.fix_after_void) r.stale = r.stale_before_void;
    return true;
}

// The receiver says it has no fix: the last position stays in view, marked as no longer
// current, from the first such sentence on (the receiver goes on talking, so no time-out tells it).
void fix_lost(const LiveRun& r) {
    pos_text(r.shown.empty() ? res_text(6273, "NMEA") : res_text(6272, r.shown), yellow);
}

// One NMEA cycle: true with a decoded fix in r.pos, r.time and r.alt; false without data (a
// time-out) or when live_stop was set while it waited.
bool nmea_cycle(LiveRun& r) {
    NmeaLive& st = r.nmea;
    while (true) {
        do_events();
        for (NmeaEvent e = nmea_live_step(st, comm_received); e != NmeaEvent::empty;
             e = nmea_live_step(st, comm_received)) {
            if (st.rmc_taken) r.cycle = live_clock();
            if (e == NmeaEvent::datum_named) {
                st.datum = datum_by_receiver_name(st.datum_name);
                if (st.datum < 0) msg_box(res_text(6275, st.datum_name), mb_critical);
            } else if (e == NmeaEvent::datum_missing) {
                msg_box(res_text(6276), mb_exclamation);
                r.cycle += 15;
            } else if (e == NmeaEvent::no_fix) {
                r.stale_before_void = r.stale;
                r.stale = live_stale_limit;
                live_no_fix = -1;
                fix_lost(r);
            } else if (e == NmeaEvent::fix && fix_taken(r)) {
                return true;
            }
        }
        const double now = live_clock();
        // A fix whose GPGGA did not come goes on without an altitude.
        if (st.waiting && (now < r.cycle || now >= r.cycle + gga_wait) &&
            nmea_live_give_up(st) == NmeaEvent::fix && fix_taken(r))
            return true;
        if (now < 1 || now > r.cycle + 7) {
            r.cycle = now;
            return false;
        }
        if (garmin().PortOpen())
            garmin().pump(50);
        else
            do_events_for(50);
        if (stop_asked()) return false;
    }
}

// One Garmin cycle: the position and the clock of the receiver.
bool garmin_cycle(LiveRun& r) {
    std::string reply = garmin_comm(pid_command_data, 2, pid_position_data, 0);
    if (!reply.empty()) garmin_ack(reply);
    int32_t t = garmin_zeit();
    if (reply.size() < 19 || t == 0) return false;
    r.pos = Position{bytes_double_pos(std::string_view(reply).substr(3)),
                     bytes_double_pos(std::string_view(reply).substr(11))};
    r.time = t;
    return true;
}

// Waits until the schedule's time 'until', letting events run; a wait that is negative or
// longer than 10 s restarts the schedule from now.
void garmin_wait(LiveRun& r, double until) {
    do_events();
    double wait = until - live_clock();
    if (wait < 0 || wait > 10) {
        r.cycle = live_clock();
        return;
    }
    while (!stop_asked() && live_clock() < until && live_clock() >= until - 10.5) do_events_for(20);
}

// The mark keeps inside the middle half of the map window: a new extent around the fix.
void auto_pan_step(const Position& p, float& x, float& y) {
    const float w = drawing_width_mm, h = drawing_height_mm;
    if (!(x < w / 4 || x > 0.75f * w || y < h / 4 || y > 0.75f * h)) return;
    if (map_window_state <= 0 || !zeich_pu_exists() || zeich_pu_form().auto_pan->Value() != 1)
        return;
    zeich_st_massstab_akt_set(2);
    int32_t lat_span = 0, lon_span = 0;
    view_extent(lat_span, lon_span);
    auto wrap = [](double v) {
        if (v >= 2147483648.0) v -= 4294967296.0;
        if (v < -2147483648.0) v += 4294967296.0;
        return static_cast<int32_t>(round_even(v));
    };
    auto clamp_lat = [](double v) {
        return static_cast<int32_t>(
            round_even(std::fmax(-1073741824.0, std::fmin(1073741824.0, v))));
    };
    extent_min = Position{clamp_lat(p.lat - lat_span / 2.0), wrap(p.lon - lon_span / 2.0)};
    extent_max = Position{clamp_lat(p.lat + lat_span / 2.0), wrap(p.lon + lon_span / 2.0)};
    zeich_zeichnen(0);
    wgs_to_xy(p, x, y, -1);
}

// The recorded point on the map window at once: the leg from the point before, or a circle.
void draw_recorded(const LiveRun& r, float x, float y) {
    if (map_window_state <= 0) return;
    DrawSurface& s = map_canvas().surface();
    const bool points = live_single_points();
    s.draw_width = points ? int16_t{1} : zeich_sizes[14];
    s.draw_mode = DrawSurface::mode_copy_pen;
    if (r.started && !r.gap && x >= 0 && x <= drawing_width_mm && y >= 0 &&
        y <= drawing_height_mm && track_last >= 1) {
        float px = 0, py = 0;
        track_point_xy(track_last - 1, px, py);
        if (px > no_xy) s.line(x, y, px, py, 0);
    }
    if (points || r.gap) s.circle(x, y, 1, 0);
    map_canvas().update();
}

void process_fix(LiveRun& r) {
    std::string zone, t1, t2;
    pos_to_text(r.pos, zone, t1, t2, 0, -1);
    const std::string shown =
        geo_cur.posform <= 2 ? t2 + "  " + t1 : zone + "   " + t1 + "   " + t2;
    r.shown = shown;
    float x = no_xy, y = no_xy;
    wgs_to_xy(r.pos, x, y, -1);
    r.stale = live_stale_next(r.stale, r.first_fix, r.pos, r.prev);
    pos_text(shown, white);
    do_events_for(50);
    pos_text(shown, -1);
    if (r.stale >= live_stale_limit) pos_text(res_text(6270, shown), yellow);
    r.first_fix = true;
    auto_pan_step(r.pos, x, y);
    live_marker_x = x;
    live_marker_y = y;
    live_no_fix = 0;
    if (r.stale == 0 && r.time > 0 && drawing_scale > 0)
        live_heading_update(r.ring, r.pos, r.time, drawing_scale, dist_unit_m, live_arrow_length,
                            live_heading);
    else
        live_arrow_length = 0;
    r.prev = r.pos;
    if (rec_seconds == 0) {
        r.started = false;
        return;
    }
    const double now = live_clock();
    if (!live_rec_tick_due(now, r.last_tick, rec_seconds)) return;
    r.last_tick = now;
    if (r.stale < live_stale_limit) {
        TrackPoint p;
        p.lat = r.pos.lat;
        p.lon = r.pos.lon;
        p.time = r.time;
        p.pause = (!r.started || r.gap) ? -1 : 0;
        p.section = r.started ? 0 : 2;
        p.alt = r.alt;
        p.line_colour = 1;
        r.alt = track_alt_none;
        int32_t n = track_append(p);
        track_modified = -1;
        pos_text(res_text(6271, live_pos_text), live_pos_colour);
        draw_recorded(r, x, y);
        track_set_point(n);
        if (track_last == 0) auswert();
        r.started = true;
    }
    r.gap = r.stale >= live_stale_limit;
}

void no_data(LiveRun& r) {
    pos_text(res_text(6280, position_protocol != 0 ? "NMEA" : "Garmin"), yellow);
    live_arrow_length = 0;
    live_no_fix = -1;
    // A fix after silence is a new fix: it is not held against the position from before the
    // silence, and counts as the first fix of the run does.
    r.stale = live_stale_start;
    r.first_fix = false;
}

void loop_end(bool nmea) {
    live_frame_show(false);
    live_position_on = 0;
    menu_check(false);
    arrow_hide();
    if (nmea) {
        if (garmin().PortOpen()) garmin().set_PortOpen(false);
        nmea_receive_on = 0;
        live_line_partial.clear();
        garmin_comm_attach();
    }
}

void stop(bool nmea) {
    loop_end(nmea);
    if (rec_seconds > 0) {
        zeich_st_values.zeigen_t = track_last >= 0 ? 1 : 0;
        panel_track_layer(zeich_st_values.zeigen_t);
        panel_orientation_auto();
    }
    if (zeich_pu_exists()) zeich_pu_form().schliess_pu_Click();
    panel_track_title_show();
    if (garmin().PortOpen()) garmin().set_PortOpen(false);
}

}  // namespace

void akt_pos() {
    if (live_position_on) {
        live_stop = -1;
        return;
    }
    menu_check(true);
    zeich_st_values.zeigen_t = 1;
    panel_track_layer(1);
    zeich_pu& pu = zeich_pu_form();
    pu.Edit_t_Click();
    pu.auto_pan->SetValue(0);
    if (track_range_from >= 0 && track_range_to > 0) mark_click(5);
    pu.Ausw->Cls();
    live_marker_x = live_marker_y = -100;
    if (rec_seconds > 0 && track_last >= 0) {
        int a = msg_box(res_text(1290, res_text(1291, receiver_brand)),
                        mb_yes_no_cancel | mb_question | mb_default2, res_text(3430));
        if (a == id_cancel || (a == id_no && !track_save_offer())) {
            menu_check(false);
            return;
        }
        if (a == id_no) track_empty();
    }
    stop_flags_clear();
    live_frame_show(true);
    live_position_on = -1;
    blink_phase = 1;
    LiveRun r;
    r.cycle = live_clock();
    const bool nmea = position_protocol != 0;
    try {
        if (nmea) {
            nmea_receive_on = position_protocol;
            if (garmin().PortOpen()) garmin().set_PortOpen(false);
            comm_received.clear();
            live_line_partial.clear();
            SerialPort& port =
                comm_port_ready(position_protocol == 2 ? "9600,n,8,1" : "4800,n,8,1");
            port.RThreshold = 1;
            port.OnComm = [](int ev) {
                if (ev == 2) live_OnComm(garmin().Input());
            };
        }
        while (!stop_asked()) {
            bool fix = nmea ? nmea_cycle(r) : garmin_cycle(r);
            if (stop_asked()) break;
            if (fix)
                process_fix(r);
            else
                no_data(r);
            if (!nmea) {
                garmin_wait(r, r.cycle + 1.5);
                garmin_wait(r, r.cycle + 2);
                r.cycle += 2;
                if (live_clock() > r.cycle + 12) r.cycle = live_clock();
            }
        }
        stop(nmea);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in akt_pos", mb_critical);
        loop_end(nmea);
        nmea_receive_on = 0;
    }
}

void pos_ok_Click() {
    live_stop = -1;
}

void rec_interv_Click(const std::string& text) {
    rec_seconds = rec_interv_seconds(text);
    panel_live_interval(rec_seconds);
    if (last_rec_seconds == 0 && rec_seconds > 0 && live_position_on && track_last >= 0) {
        int a = msg_box(res_text(1290, res_text(1291, receiver_brand)),
                        mb_yes_no | mb_question | mb_default2, res_text(3430));
        // The track is emptied only once a changed one was saved or given up by the user.
        if (a != id_yes && track_save_offer()) track_empty();
    }
    if (rec_seconds == 0 && zeich_pu_exists()) zeich_pu_form().Ausw->Cls();
    last_rec_seconds = rec_seconds;
}

void auto_pan_Click() {
    if (zeich_pu_exists() && zeich_pu_form().auto_pan->Value() == 1) auswert();
}

void live_position_release() {
    if (!live_position_on) return;
    live_stop = -1;
    live_stop_requested = -1;
    nmea_receive_on = 0;
    comm_received.clear();
    if (garmin().PortOpen()) garmin().set_PortOpen(false);
}

void live_and_playback_end() {
    live_position_release();
    play_state = 0;
}

void mark_bereich_reset();

void tracks_live_reset() {
    live_stop = 0;
    live_stop_requested = 0;
    rec_seconds = 0;
    last_rec_seconds = 0;
    live_clock = timer_seconds;
    play_idle_reset();
    live_pos_text.clear();
    live_pos_colour = -1;
    akt_pos_checked = false;
    live_position_on = 0;
    play_state = 0;
    live_marker_x = live_marker_y = -100;
    live_no_fix = 0;
    live_arrow_length = live_heading = 0;
    live_line_partial.clear();
    mark_bereich_reset();
}
