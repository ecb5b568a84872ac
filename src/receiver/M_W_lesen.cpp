// The Magellan twins of the Garmin transfers: the downloads M_W_lesen, M_R_Lesen, M_T_Lesen and
// the uploads M_W_schreiben, M_R_Schreiben, M_T_schreiben. Each brackets its exchange with
// CMD,HANDON and CMD,HANDOFF; every sentence received is acknowledged with "CSM," and its
// checksum digits, every sentence sent waits for the receiver's CSM.
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "files/file_op.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "receiver/magellan_link.h"
#include "receiver/magellan_xfer.h"
#include "receiver/rx_settings.h"
#include "receiver/xfer_ui.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

const std::string end_line = "$PMGNCMD,END*3D";

std::string checksum_digits(const std::string& line) {
    return line.size() >= 2 ? line.substr(line.size() - 2) : "";
}

std::string field(const std::vector<std::string>& v, size_t i) {
    return i < v.size() ? v[i] : "";
}

std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> v;
    std::string rest = line;
    while (!rest.empty()) v.push_back(feld_next(rest, ','));
    if (!line.empty() && line.back() == ',') v.push_back("");
    return v;
}

std::string before_star(const std::string& s) {
    size_t p = s.find('*');
    return p == std::string::npos ? s : s.substr(0, p);
}

void handoff() {
    mag_transmit("CMD,HANDOFF", "");
}

// Sends 'body' (the transfer command or the confirmation of the line before) and waits for the
// next line of a download. A line that arrives damaged is answered with a confirmation that
// cannot match its checksum, and the unit sends it again; after three damaged lines in a row, or
// when the unit stops answering, "".
std::string mag_next_line(std::string body, const std::string& tag) {
    for (int damaged_lines = 1;; ++damaged_lines) {
        bool damaged = false;
        std::string line = mag_transmit(body, tag, damaged);
        if (!damaged || damaged_lines == 3) return line;
        body = "CSM," + mag_checksum_refusing(comm_rejected);
    }
}

// How the unit's sending of a list ended: with its end sentence, by the user's Cancel, or with
// the unit silent.
enum class MagListEnd { whole, cancelled, silent };

// The lines of one list, hand-shake mode on: the command, then each line until the end sentence,
// each acknowledged; 'take' gets every line. A Cancel sends CMD,STOP and confirms the line taken
// last; a unit that stops answering gets nothing more.
MagListEnd mag_list_read(const std::string& command, const std::string& tag, int status_text,
                         const std::string& what,
                         const std::function<void(const std::string&)>& take,
                         const std::string& ident, bool end_first_is_empty) {
    std::string line = mag_next_line(command, tag);
    xfer_status(res_text(status_text, ident, what));
    BusyCursor busy;
    if (end_first_is_empty && line.rfind("$PMGNCMD,END", 0) == 0) line.clear();
    int n = 0;
    MagListEnd end = MagListEnd::whole;
    while (line != end_line) {
        if (line.empty()) return MagListEnd::silent;
        take(line);
        ++n;
        xfer_status(res_text(status_text, ident, std::to_string(n)));
        if (abort_requested) {
            mag_transmit("CMD,STOP", "");
            end = MagListEnd::cancelled;
            break;
        }
        line = mag_next_line("CSM," + checksum_digits(line), tag);
    }
    mag_transmit("CSM," + checksum_digits(line), "");
    return end;
}

// The common exchange of a download: HANDON, then the list. False when the receiver stopped
// answering (text 2680 shown).
bool mag_download(const std::string& command, const std::string& tag, int status_text,
                  const std::string& what, const std::function<void(const std::string&)>& take,
                  const std::string& ident, bool end_first_is_empty) {
    mag_transmit("CMD,HANDON", "");
    if (mag_list_read(command, tag, status_text, what, take, ident, end_first_is_empty) ==
        MagListEnd::silent) {
        op_result(res_text(2680));
        return false;
    }
    return true;
}

}  // namespace

int32_t mag_coord(const std::string& text, const std::string& hemi, int degree_digits) {
    double deg = val(text.substr(0, static_cast<size_t>(degree_digits)));
    double min = text.size() > static_cast<size_t>(degree_digits)
                     ? val(text.substr(static_cast<size_t>(degree_digits)))
                     : 0;
    double v = round_even(deg * 2147483648.0 / 180 + min * 2147483648.0 / 180 / 60);
    if (v > 2147483647.0 || v < -2147483648.0) v = 0;
    int32_t s = static_cast<int32_t>(v);
    return (hemi == "S" || hemi == "W") ? -s : s;
}

int16_t mag_altitude(const std::string& text, const std::string& unit) {
    if (text.empty()) return -32768;
    int16_t a = cint(val(text));
    if (unit == "F") a = cint(a * 0.3048);
    return a;
}

bool mag_wpl_read(const std::string& line, WaypointInput& w) {
    w = WaypointInput{};
    if (line.rfind("$PMGNWPL", 0) == 0) {
        std::vector<std::string> v = split_fields(line);
        w.lat = mag_coord(field(v, 1), field(v, 2), 2);
        w.lon = mag_coord(field(v, 3), field(v, 4), 3);
        w.altitude = mag_altitude(field(v, 5), field(v, 6));
        w.name = field(v, 7);
        w.comment = field(v, 8);
        std::string icon = before_star(field(v, 9));
        w.symbol = static_cast<int16_t>(icon.empty() ? 0 : static_cast<uint8_t>(icon[0]) - 'a');
        return true;
    }
    // The NMEA waypoint sentence, from whichever talker the unit names itself by.
    if (mag_nmea_wpl_find(line) == 0) {
        std::vector<std::string> v = split_fields(line);
        w.lat = mag_coord(field(v, 1), field(v, 2), 2);
        w.lon = mag_coord(field(v, 3), field(v, 4), 3);
        size_t p = 0;
        for (int i = 0; i < 5 && p != std::string::npos; ++i) p = line.find(',', p + (i ? 1 : 0));
        w.name = p == std::string::npos ? "" : before_star(line.substr(p + 1));
        return true;
    }
    return false;
}

void mag_rte_read(const std::string& line, MagRteLine& m) {
    m = MagRteLine{};
    std::vector<std::string> v = split_fields(line);
    m.total = cint(val(field(v, 1)));
    m.number = cint(val(field(v, 2)));
    m.kind = field(v, 3);
    m.name = field(v, 4);
    if (m.kind == "c") {
        std::vector<std::string> names;
        if (v.size() > 5) names.assign(v.begin() + 5, v.end());
        if (!names.empty()) names.back() = before_star(names.back());
        bool icons = names.size() > 1 && !names[1].empty() &&
                     static_cast<uint8_t>(names[1][0]) >= 'a';
        for (size_t i = 0; i < names.size(); i += icons ? 2 : 1)
            if (names[i] != "<<>>") m.points.push_back(names[i]);
    } else if (m.kind == "m") {
        m.texts = before_star(field(v, 5));
    }
}

bool mag_trk_read(const std::string& line, TrackPoint& p, std::string& time_text,
                  std::string& rest) {
    p = TrackPoint{};
    time_text.clear();
    rest.clear();
    std::string s = before_star(line);
    std::vector<std::string> v = split_fields(s);
    if (v.empty() || v[0] != "$PMGNTRK" || field(v, 8) != "A") return false;
    p.lat = mag_coord(field(v, 1), field(v, 2), 2);
    p.lon = mag_coord(field(v, 3), field(v, 4), 3);
    p.alt = mag_altitude(field(v, 5), field(v, 6));
    time_text = field(v, 7);
    size_t after = 0;
    for (int i = 0; i < 9 && after != std::string::npos; ++i)
        after = s.find(',', after + (i ? 1 : 0));
    rest = after == std::string::npos ? "" : s.substr(after + 1);
    return true;
}

std::string mag_position(int32_t lat, int32_t lon) {
    auto part = [](int32_t s, bool is_lat) {
        double d = std::fabs(s * 180.0 / 2147483648.0);
        int deg = static_cast<int>(std::floor(d));
        float minutes = static_cast<float>((d - deg) * 60.0);
        if (minutes > 59.9994f) {
            minutes = 0;
            ++deg;
        }
        std::string dd = std::to_string(deg);
        dd.insert(0, (is_lat ? 2 : 3) - std::min<size_t>(dd.size(), is_lat ? 2 : 3), '0');
        char h = is_lat ? (s < 0 ? 'S' : 'N') : (s < 0 ? 'W' : 'E');
        return dd + format_num(minutes, "00.000") + "," + h;
    };
    return part(lat, true) + "," + part(lon, false);
}

std::string mag_alt_text(int16_t alt) {
    return alt == -32768 ? "," : std::to_string(alt) + ",M";
}

std::string mag_field_text(std::string text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ',' || c == '*' || c == '$' || u < 0x20 || u == 0x7F) {
            c = '-';
        } else if (u > 0x7F) {
            // A sentence carries printable ASCII only: the letters of the receiver-safe rule
            // become their one letter, every other character "-", so that the length stays.
            char first = 0;
            umlaut_ersatz(c, first);
            c = first ? first : '-';
        }
    }
    return text;
}

std::string mag_wpl_name(const std::string& name) {
    return mag_field_text(trim_blanks(name));
}

UnitPlace mag_place(int32_t lat, int32_t lon) {
    const std::vector<std::string> v = split_fields(mag_position(lat, lon));
    return UnitPlace{mag_coord(field(v, 0), field(v, 1), 2), mag_coord(field(v, 2), field(v, 3), 3),
                     true};
}

MagNames mag_names_sent(const std::vector<WaypointRecord>& list, size_t lim,
                        const UnitHeldNames& unit) {
    // The unit holds its names in upper case: names that differ in case only are one name to
    // it, and names are compared as it holds them. A name sent as it stands (no tag, nothing
    // changed) keeps it, the first of the list to go so when two are one to the unit. The
    // others take their turn in store order.
    std::unordered_set<std::string> taken;
    std::vector<size_t> later;
    for (size_t i = 0; i < list.size(); ++i) {
        const WaypointRecord& w = list[i];
        const bool tagged = !w.comment.empty() && w.comment[0] == '@';
        if (tagged || mag_wpl_name(w.name) != w.name || !taken.insert(upper(w.name)).second)
            later.push_back(i);
    }
    MagNames names;
    for (size_t i : later) {
        const WaypointRecord& w = list[i];
        std::string n = mag_wpl_name(w.name);
        // Counted on as the list counts a name on, within the name's own length at least: a
        // name the list holds longer than the receiver's length goes as it stands. A name made
        // up here goes past the unit's names too, but for the unit's waypoint at this very place.
        const size_t n_lim = std::max(lim, n.size());
        const UnitPlace at = mag_place(w.lat, w.lon);
        auto free = [&](const std::string& s) {
            return taken.count(upper(s)) == 0 && (s == w.name || !unit.elsewhere(upper(s), at));
        };
        // The counting comes round when every name within the length is taken: the name it
        // came round to goes then.
        std::unordered_set<std::string> passed;
        while (!free(n) && passed.insert(n).second) n = wayp_name_next(n, n_lim);
        taken.insert(upper(n));
        names[wayp_full_name(w.name, w.comment)] = MagNameSent{n, n != w.name};
    }
    return names;
}

MagNameSent mag_name_sent(const MagNames& names, const std::string& full) {
    const auto it = names.find(full);
    if (it != names.end()) return it->second;
    MagNameSent s;
    s.name = mag_wpl_name(full);
    s.changed = s.name != trim_blanks(full);
    return s;
}

std::string mag_wpl(const WaypointRecord& w, const std::string& name) {
    std::string s = "WPL," + mag_position(w.lat, w.lon) + "," + mag_alt_text(w.altitude) + "," +
                    name + "," + mag_field_text(name_garmin(w.comment, true));
    if (w.symbol >= 0 && w.symbol < 24) s += "," + std::string(1, static_cast<char>('a' + w.symbol));
    return s;
}

std::vector<std::string> mag_rte(const std::vector<std::string>& names, int number) {
    size_t n = (names.size() + 1) / 2;
    std::string num = format_num(number, "00");
    std::vector<std::string> r;
    for (size_t l = 0; l < n; ++l) {
        std::string s = "RTE," + std::to_string(n) + "," + std::to_string(l + 1) + ",c," + num +
                        "," + names[2 * l];
        if (2 * l + 1 < names.size()) s += "," + names[2 * l + 1];
        r.push_back(s);
    }
    return r;
}

std::string mag_trk(const TrackPoint& p) {
    return "TRK," + mag_position(p.lat, p.lon) + "," + mag_alt_text(p.alt) + ",,A";
}

void M_W_lesen() {
    bool had = wayp_last >= 0;
    std::string ident = xfer_ident();
    if (ident.empty()) {
        return;
    }
    wayp_modified = -1;
    std::vector<std::string> lines;
    if (!mag_download("CMD,WAYPOINT", "WPL", 2840, "",
                      [&](const std::string& l) { lines.push_back(l); }, ident, false))
        return;  // no answer: no HANDOFF, no routes
    xfer_status(res_text(2700));
    {
        BusyFlag list_busy(wayp_list_busy);
        WaypInsertBatchGuard batch;
        for (const std::string& l : lines) {
            WaypointInput w;
            if (mag_wpl_read(l, w)) wayp_insert_noting(w, had ? -3 : -1);
        }
        op_result(batch.close(wi_end_summary));
    }
    wayp_anz();
    handoff();
    if (msg_box(res_text(2910), mb_yes_no | mb_question | mb_default2) == id_yes)
        xfer_routes_after_waypoints();
}

void M_R_Lesen() {
    std::string ident = xfer_ident();
    if (ident.empty()) {
        handoff();
        return;
    }
    wayp_modified = -1;
    std::vector<std::string> lines;
    if (!mag_download("CMD,ROUTE", "RTE", 2660, "Route",
                      [&](const std::string& l) { lines.push_back(l); }, ident, true)) {
        handoff();
        return;
    }
    xfer_status(res_text(2700));
    RouteRecord r;
    int read = 0, held = 0;
    for (const std::string& l : lines) {
        MagRteLine m;
        mag_rte_read(l, m);
        int total = m.total, number = m.number;
        if (number == 1) r = RouteRecord{};
        if (m.kind == "c") {
            if (number == 1) {
                r.name = route_name16(m.name);
            } else if (trim_blanks(m.name) != trim_blanks(r.name)) {
                op_result(res_text(2730));
                handoff();
                return;
            }
            for (const std::string& n : m.points) r.points += n + "$";
        } else if (m.kind == "m") {
            r.texts = m.texts;
        }
        if (number == total) {
            if (!route_append_received(r)) ++held;
            ++read;
        }
    }
    route_pruef();
    op_result(route_read_result(read, held));
    wayp_anz();
    handoff();
}

namespace {

// The date of a Magellan track, asked once per download.
double ask_track_date() {
    double today = std::floor(now_day_number());
    for (;;) {
        std::string a = trim_blanks(input_box(res_text(2735), "", date_text_short(today)));
        if (a.empty()) return today;
        const double d = date_short_read(a);
        const int year = d > 0 ? date_split(d).year : 0;
        if (year > 1990 && year < 2100) return d;
    }
}

}  // namespace

void M_T_Lesen() {
    int32_t start = track_last;
    std::string ident = xfer_ident();
    if (ident.empty()) {
    } else {
        std::string last_rest;
        // The time of day of each kept point that has one (seconds), by point index: the date
        // is asked once the unit has sent its last line, never while it waits for us.
        std::vector<std::pair<int32_t, int>> times;
        int kept = 0;
        bool first = true;
        bool answered = mag_download(
            "CMD,TRACK", "TRK", 2660, "Track",
            [&](const std::string& l) {
                TrackPoint p;
                std::string t, rest;
                if (!mag_trk_read(l, p, t, rest)) return;
                p.section = first ? 1 : 0;
                first = false;
                if (rest != last_rest) {
                    p.text = rest;
                    last_rest = rest;
                }
                track_append(p);
                if (!t.empty()) {
                    auto num = [&](size_t at) {
                        return at + 2 <= t.size() ? cint(val(t.substr(at, 2))) : 0;
                    };
                    times.emplace_back(track_last, num(0) * 3600 + num(2) * 60 + num(4));
                }
                ++kept;
            },
            ident, false);
        // The points received stay in the track.
        if (!answered) op_result(res_text(2681, res_count(kept, 2535, 2536)));
        if (!times.empty()) {
            try {
                mag_track_times(times, ask_track_date());
            } catch (...) {
                // No point keeps a time cut to 32 bits: the download's points go again.
                track_points.resize(static_cast<size_t>(start + 1));
                track_last = start;
                handoff();
                throw;
            }
        }
    }
    int32_t n = track_last - start;
    if (track_last >= 0 && (track_titel.empty() || track_titel[0] == '<'))
        track_titel = mag_track_title(track_points[0].text);
    if (op_result_text().empty()) op_result(res_text(2410, res_count(n, 2535, 2536)));
    track_download_shown();
    track_set_point(get_punkt_index());
    handoff();
}

void mag_track_times(const std::vector<std::pair<int32_t, int>>& times, double date) {
    // Computed whole before any point takes its time: a date beyond receiver times is an
    // overflow that leaves no point with a time cut to 32 bits.
    std::vector<int32_t> t(times.size());
    int32_t last_time = 0;
    for (size_t k = 0; k < times.size(); ++k) {
        double d = date + times[k].second / 86400.0;
        // Receiver times end in 2058 (32 bits): a later date is an overflow.
        t[k] = clng((d - receiver_epoch) * 86400);
        // Midnight: a time of day earlier than the point before it lies on the next day.
        if (k > 0 && t[k] < last_time) {
            date += 1;
            t[k] = clng(t[k] + 86400.0);
        }
        last_time = t[k];
    }
    for (size_t k = 0; k < times.size(); ++k)
        track_points[static_cast<size_t>(times[k].first)].time = t[k];
}

std::string mag_track_title(const std::string& first_text) {
    // The text of a track line's first point: the track's name, a comma, its date (ddmmyy).
    std::string name = trim_blanks(first_text.substr(0, first_text.find(',')));
    // Without a name the title stays empty: the track is then titled by its date, as every
    // track read from a receiver without one.
    return name;
}

namespace {

// The names the unit got changed in this "W_S" (full name, the name sent), each told once: the
// route upload tells only route points that the waypoint upload before it did not.
std::vector<std::pair<std::string, std::string>> names_told;

// Notes a full name sent in a confirmed sentence into 'note' when it went out changed and was not
// told yet.
void name_note(const std::string& full, const MagNameSent& sent,
               std::vector<std::pair<std::string, std::string>>& note) {
    if (!sent.changed) return;
    for (const auto& t : names_told)
        if (t.first == full) return;
    names_told.emplace_back(full, sent.name);
    note.emplace_back(full, sent.name);
}

// The names the unit holds, read once in a "W_S" where a name is made up (by its waypoint upload,
// or by the route upload when that made none up or ran alone); 'asked' whether they were asked
// for, whether they came or not.
struct UnitNames {
    UnitHeldNames held;
    bool asked = false;
};
UnitNames unit_names;

// The names the unit gets for the waypoints of the list, and for the route points through them.
MagNames names_for_unit() {
    return mag_names_sent(waypoints, name_length_max > 0 ? static_cast<size_t>(name_length_max) : 1,
                          unit_names.held);
}

// The waypoint list read whole for the names the unit holds (upper case, as it holds them) and
// their places; nothing is asked while the unit sends. Known only when the list came whole.
void held_names_read(const std::string& ident) {
    unit_names.asked = true;
    UnitHeldNames held;
    const MagListEnd end = mag_list_read(
        "CMD,WAYPOINT", "WPL", 2840, "",
        [&](const std::string& line) {
            WaypointInput w;
            if (mag_wpl_read(line, w))
                held.hold(upper(trim_blanks(w.name)), mag_place(w.lat, w.lon));
        },
        ident, false);
    if (end == MagListEnd::whole) held.all_known();
    unit_names.held = held;
}

// Before sentences that carry the waypoints of these full names go: where one of them would go
// under a name made up for it, the names the unit holds are read first (once a "W_S"), so that
// the made up name replaces none of its waypoints. False when the user cancelled meanwhile.
bool unit_names_learn(const std::vector<std::string>& fulls, const std::string& ident) {
    if (unit_names.asked) return true;
    const MagNames trial = names_for_unit();
    if (std::none_of(fulls.begin(), fulls.end(),
                     [&](const std::string& full) { return mag_name_sent(trial, full).changed; }))
        return true;
    held_names_read(ident);
    return !abort_requested;
}

// Tells the user which names the unit got changed, after the exchange; and, where the names the
// unit holds did not come, that a changed name may have replaced one of its waypoints.
void names_changed_show(const std::vector<std::pair<std::string, std::string>>& note) {
    if (note.empty()) return;
    constexpr size_t listed = 20;
    std::string list;
    for (size_t i = 0; i < note.size() && i < listed; ++i)
        list += "\r\n" + note[i].first + "  ->  " + note[i].second;
    if (note.size() > listed) list += "\r\n" + res_text(2968, std::to_string(note.size() - listed));
    std::string text = res_text(2967, list);
    if (!unit_names.held.known()) text += "\r\n\r\n" + res_text(2986);
    msg_box(text, mb_exclamation);
}

std::string limit_text(int text, int n) {
    return res_text(text, lead_blank(n), receiver_brand) + "\r\n" + res_text(2760);
}

bool limit_ok(int text, int n) {
    return msg_box(limit_text(text, n), mb_ok_cancel | mb_critical | mb_default2) == id_ok;
}

}  // namespace

bool M_W_schreiben() {
    names_told.clear();
    unit_names = UnitNames{};
    std::string ident = xfer_ident();
    if (ident.empty()) {
        handoff();
        return false;
    }
    mag_transmit("CMD,HANDON", "");
    std::vector<int32_t> rows;
    for (int row = 0; row <= wayp_last; ++row)
        if (!selwp_choice.ausw_wm || list_row_selected(row)) rows.push_back(list_row_to_wayp(row));
    int c = static_cast<int>(rows.size());
    if (c > limit_waypoints &&
        msg_box(res_text(2950, std::to_string(c), receiver_brand) + "\r\n" + res_text(2760),
                mb_ok_cancel | mb_critical | mb_default2) != id_ok)
        c = 0;
    xfer_status(res_text(2960, ident, std::to_string(c)));
    op_face_clear();
    op_progress_ring(0);
    int sent = 0;
    std::vector<std::pair<std::string, std::string>> changed;
    if (c == 0) {
        op_result(res_text(2870));
    } else {
        BusyCursor busy;
        std::vector<std::string> fulls;
        for (int32_t k : rows) fulls.push_back(wayp_full_name(k));
        if (!unit_names_learn(fulls, ident)) {
            // Cancelled while the unit sent its names: nothing goes.
            op_result(res_text(2656));
            handoff();
            return false;
        }
        xfer_status(res_text(2960, ident, std::to_string(c)));
        const MagNames names = names_for_unit();
        for (int32_t k : rows) {
            op_progress_ring(static_cast<double>(sent + 1) / c);
            const std::string full = wayp_full_name(k);
            const MagNameSent name = mag_name_sent(names, full);
            if (mag_send_confirmed(mag_wpl(waypoints[static_cast<size_t>(k)], name.name)).empty())
                break;
            name_note(full, name, changed);
            ++sent;
            if (abort_requested || sent >= c) break;
        }
        // What the unit confirmed, also when it was everything: the route result of the same
        // operation goes below it.
        op_result(sent != c ? res_text(2970, std::to_string(sent))
                              : res_text(2965, std::to_string(sent)));
    }
    handoff();
    names_changed_show(changed);
    return sent == c;
}

void M_R_Schreiben(bool waypoints_whole) {
    if (selwp_choice.ausw_w && (!waypoints_whole || abort_requested)) {
        op_result_second_line(res_text(2812));
        return;
    }
    // Names told, and the names the unit holds, by a waypoint upload of this operation only.
    if (!selwp_choice.ausw_w) {
        names_told.clear();
        unit_names = UnitNames{};
    }
    std::string ident = xfer_ident(selwp_choice.ausw_w);
    if (ident.empty()) {
        handoff();
        return;
    }
    mag_transmit("CMD,HANDON", "");
    auto chosen = [](int i) {
        return !selwp_choice.ausw_rm ||
               (i < static_cast<int>(selwp_choice.routes_selected.size()) &&
                selwp_choice.routes_selected[static_cast<size_t>(i)]);
    };
    int count = 0, total = 0;
    bool warned = false;
    for (int i = 0; i <= route_last; ++i) {
        if (!chosen(i)) continue;
        int p = feld_anz(routes[static_cast<size_t>(i)].points, '$');
        if (p > limit_route_points && !warned) {
            warned = true;
            if (!limit_ok(2750, p)) {
                handoff();
                return;
            }
        }
        ++count;
        total += (p + 1) / 2;
    }
    if (count > limit_routes && !limit_ok(2780, count)) {
        handoff();
        return;
    }
    xfer_status(res_text(2790, ident, std::to_string(count)));
    op_progress_ring(0);
    std::string result;
    std::vector<std::pair<std::string, std::string>> changed;
    if (total == 0) {
        result = res_text(2800);
    } else {
        BusyCursor busy;
        // A route point is a waypoint of the unit by name: one under a made up name must not
        // lead to a waypoint the unit holds elsewhere.
        std::vector<std::string> fulls;
        for (int i = 0; i <= route_last; ++i)
            if (chosen(i))
                for (std::string rest = routes[static_cast<size_t>(i)].points; !rest.empty();)
                    fulls.push_back(feld_next(rest, '$'));
        if (!unit_names_learn(fulls, ident)) {
            if (selwp_choice.ausw_w)
                op_result_second_line(res_text(2656));
            else
                op_result(res_text(2656));
            handoff();
            return;
        }
        xfer_status(res_text(2790, ident, std::to_string(count)));
        const MagNames sent_as = names_for_unit();
        int number = selwp_choice.gar_v - 1, k = 0;
        bool stop = false;
        for (int i = 0; i <= route_last && !stop; ++i) {
            const RouteRecord& r = routes[static_cast<size_t>(i)];
            if (!chosen(i) || r.points.empty()) continue;
            ++number;
            // The sentences carry two points each, in the order of the point list, by the names
            // their waypoints went to the unit as.
            std::vector<std::string> points;
            std::vector<MagNameSent> names;
            for (std::string rest = r.points; !rest.empty();) {
                points.push_back(feld_next(rest, '$'));
                names.push_back(mag_name_sent(sent_as, points.back()));
            }
            std::vector<std::string> sent_names;
            for (const MagNameSent& n : names) sent_names.push_back(n.name);
            size_t l = 0;
            for (const std::string& s : mag_rte(sent_names, number)) {
                op_progress_ring(static_cast<double>(k + 1) / total);
                const bool confirmed = !mag_send_confirmed(s).empty();
                if (confirmed)
                    for (size_t j = 2 * l; j < 2 * l + 2 && j < names.size(); ++j)
                        name_note(points[j], names[j], changed);
                if (!confirmed || abort_requested) {
                    stop = true;
                    break;
                }
                ++l;
                ++k;
            }
        }
        result = k == total ? res_text(2810, std::to_string(count)) : res_text(2730);
    }
    if (selwp_choice.ausw_w)
        op_result_second_line(result);
    else
        op_result(result);
    if (total != 0) wayp_anz();
    handoff();
    names_changed_show(changed);
}

void M_T_schreiben() {
    int32_t n = track_last + 1;
    if (n > limit_track_points && !limit_ok(2850, n)) {
        handoff();
        return;
    }
    std::string ident = xfer_ident();
    if (ident.empty()) {
        handoff();
        return;
    }
    mag_transmit("CMD,HANDON", "");
    xfer_status(res_text(2860, ident, std::to_string(n)));
    op_progress_ring(0);
    if (n == 0) {
        op_result(res_text(2870));
    } else {
        BusyCursor busy;
        int32_t j = 0;
        for (; j <= track_last; ++j) {
            op_progress_ring(static_cast<double>(j + 1) / n);
            if (mag_send_confirmed(mag_trk(track_points[static_cast<size_t>(j)])).empty()) break;
            if (abort_requested) {
                ++j;
                break;
            }
        }
        op_result(j == n ? res_text(2830, std::to_string(n)) : res_text(2730));
    }
    handoff();
}
