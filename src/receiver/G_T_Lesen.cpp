// The track log between the track store and a Garmin receiver (A300 with D300 points, A301 with
// D310 headers and D301 points): the download G_T_Lesen with its sections, splitting, depth texts
// and the choice of tracks to keep, and the upload G_T_schreiben with a header per section.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/file_op.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "receiver/garmin_xfer.h"
#include "receiver/magellan_xfer.h"
#include "receiver/packet_codec.h"
#include "receiver/rx_settings.h"
#include "receiver/xfer_ui.h"
#include "render/drawing_state.h"
#include "render/services.h"
#include "render/zeich_st_link.h"
#include "tracks/SelTrack.h"
#include "tracks/services.h"
#include "tracks/track_store.h"

int16_t split_at_pauses = 0;

namespace {

constexpr int pid_trk = 34;
constexpr int pid_trk_hdr = 99;
constexpr int cmd_transfer_trk = 6;
const std::string none_single("\x51\x59\x04\x69", 4);

int reply_id(const std::string& r) {
    return r.size() >= 2 ? static_cast<uint8_t>(r[1]) : -1;
}

std::string data_of(const std::string& packet) {
    return packet.size() >= 6 ? packet.substr(3, packet.size() - 6) : "";
}

int point_type() {
    return garmin_protocols[4][0] == 301 ? garmin_protocols[4][2] : garmin_protocols[4][1];
}

using Download = GarminTrackDownload;

// Appends one received point; false for a packet of another length than its type's (D300 13
// bytes, D301 21): a damaged packet, or another type than the unit reported.
bool append_point(const std::string& data, Download& d) {
    int type = point_type();
    size_t need = type == 301 ? 21 : 13;
    const bool published = type == 300 || type == 301;
    if (published ? data.size() != need : data.size() < need) return false;
    TrackPoint p;
    p.lat = get_int32(data.substr(0, 4));
    p.lon = get_int32(data.substr(4, 4));
    p.time = get_int32(data.substr(8, 4));
    if (p.time == 2147483647 || p.time == -1) p.time = 0;
    bool new_trk = static_cast<uint8_t>(data[need - 1]) == 1;
    if (type == 301) p.alt = to_int16_or_missing(data.substr(12, 4));
    p.pause = (new_trk || d.pending_section) ? -1 : 0;
    p.section = d.pending_section ? 1 : 0;
    if (!d.pending_name.empty()) p.text = d.pending_name;
    d.pending_name.clear();
    d.pending_section = false;
    int32_t n = track_last + 1;
    if (n > 0) {
        const TrackPoint& q = track_points[static_cast<size_t>(n - 1)];
        if (split_at_pauses) {
            int64_t dt = static_cast<int64_t>(p.time) - q.time;
            if (dt >= 28800 || dt < 0 ||
                std::llabs(static_cast<int64_t>(p.lat) - q.lat) >= 100000000 ||
                std::llabs(static_cast<int64_t>(p.lon) - q.lon) >= 100000000)
                p.section = 1;
        }
        if (p.lat == q.lat && p.lon == q.lon && p.time == q.time && p.pause && q.pause)
            return true;  // the same point twice at a break: counts for nothing
    }
    if (p.section != 0) ++d.sections;
    if (type == 301 && data.substr(16, 4) != none_single &&
        (d.depth_mode == 2 || (d.depth_mode == 1 && p.section == 0))) {
        double depth = bytes_single(data.substr(16, 4)) / alt_unit_m;
        p.text = "$ " + localise(format_num(depth, "0.00 ")) + alt_unit_name + " ";
    }
    track_append(p);
    return true;
}

}  // namespace

int garmin_track_packet(const std::string& packet, GarminTrackDownload& d) {
    std::string data = data_of(packet);
    if (reply_id(packet) == garmin_pid_map(pid_trk)) {
        if (!append_point(data, d) && (point_type() == 300 || point_type() == 301))
            d.misfits.add(point_type());
        return pid_trk;
    }
    if (reply_id(packet) == pid_trk_hdr) {
        if (garmin_protocols[4][1] == 310 && garmin_protocols[4][0] == 301) {
            // A header of another length than D310's still starts a section, without a name.
            d.pending_section = true;
            d.pending_name.clear();
            if (garmin_record_fits(data, 2, 1)) {
                std::string rest = data.substr(2);
                d.pending_name = nul_text_take(rest);
                if (d.pending_name == "ACTIVE LOG") d.pending_name.clear();
            } else {
                d.misfits.add(310);
            }
        }
        return pid_trk_hdr;
    }
    return 0;
}

void track_download_shown() {
    const int16_t layer = track_last >= 0 ? 1 : 0;
    zeich_st_values.zeigen_t = layer;
    if (track_last >= 0 && track_titel.empty())
        track_titel = res_text(1330) + " " + zeit_text(track_points[0].time, true);
    panel_track_downloaded(layer, track_last >= 0 ? track_titel : "");
    track_range_from = track_range_to = 0;
    if (map_window_state != 0) {
        zeich_mark_pos(-1, 0, 0, -1, 0);
        mark_bereich(1, 0, 0);
    }
    drawing_settings_changed = -1;
}

int garmin_track_depth_mode(const std::string& key) {
    // 1 and 2 ask for depths; any other number, however large, asks for none.
    const double depth = std::round(val(key));
    return depth == 1 ? 1 : depth == 2 ? 2 : 0;
}

namespace {

// The section chooser over the points from 'first' on; returns the number of points removed.
int32_t choose_sections(int32_t first) {
    SelTrack& f = SelTrack_form();
    f.Tracklist->Clear();
    int row = -1, preselect = -1, rows = 0;
    double length = 0;
    int32_t start = -1;
    std::string time_part, name;
    auto add_line = [&](int32_t end) {
        if (start < 0) return;
        f.Tracklist->AddItem(time_part + format_num(length, "0") + " " + dist_unit_name + "\t" +
                             res_text(5524, std::to_string(end - start)) + "    " + name);
        ++rows;
    };
    for (int32_t i = first; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        if (i > first && !p.pause) {
            const TrackPoint& q = track_points[static_cast<size_t>(i - 1)];
            float dist = 0, dir = 0;
            dist_dir_sphere(Position{p.lat, p.lon}, Position{q.lat, q.lon}, dist, dir);
            length += dist;
        }
        if (p.section == 0) continue;
        add_line(i);
        start = i;
        ++row;
        time_part = p.time == 0 ? "SAVED\t\t" : zeit_text(p.time, false) + "\t";
        name = p.text;
        length = 0;
        if (!name.empty()) preselect = row;
    }
    add_line(track_last + 1);
    f.sequence->setText("");
    int pick = preselect >= 0 ? preselect : rows - 2;
    if (pick >= 0 && pick < rows) f.Tracklist->SetSelected(pick, true);
    f.Label1->setText(to_q(res_text(6520)));
    SelTrack_show();
    // Remove the sections whose rows are not selected.
    int32_t removed = 0;
    int k = 0;
    for (int32_t i = first; i <= track_last;) {
        if (track_points[static_cast<size_t>(i)].section == 0) {
            ++i;
            continue;
        }
        if (!f.Tracklist->Selected(k)) {
            int32_t next = i + 1;
            while (next <= track_last && track_points[static_cast<size_t>(next)].section == 0)
                ++next;
            int32_t gone = next - i;
            track_points.erase(track_points.begin() + i, track_points.begin() + next);
            track_last -= gone;
            removed += gone;
        } else {
            ++i;
        }
        ++k;
    }
    track_fit();
    return removed;
}

void read_track() {
    op_face_clear();
    Download d;
    d.depth_mode = garmin_track_depth_mode(ini_lesen("Main", "track_depth"));
    int32_t start = track_last;
    int count = 0, handled = 0;
    bool protocol_ok = true;
    {
        BusyCursor busy;
        int proto = 0;
        std::string ident = xfer_ident();
        if (ident.empty()) {
            // no receiver: text 1110 is shown; the display updates still run
        } else if ((proto = garmin_protocols[4][0]) != 300 && proto != 301) {
            msg_box(res_text(2720, lead_blank(proto)), mb_critical);
            protocol_ok = false;
        } else {
            std::string records;
            count = std::max(0, garmin_list_open(cmd_transfer_trk, 2660, ident, records));
            if (count > 0) {
                track_points.reserve(static_cast<size_t>(start + count + 2));
                XferEnd end = garmin_receive_list(
                    count, records, true, [&](const std::string& r) { garmin_track_packet(r, d); },
                    handled);
                if (end == XferEnd::complete) garmin_count_report(count, handled);
                // The points received stay in the track, whatever ended the transfer.
                if (end == XferEnd::silent)
                    op_result(res_text(2681, res_count(track_last - start, 2535, 2536)));
            }
        }
    }
    if (protocol_ok) {
        d.misfits.show();
        if (op_result_text().empty() && handled < count) op_result(res_text(2730));
        int32_t added = track_last - start;
        int32_t removed = d.sections > 1 ? choose_sections(start + 1) : 0;
        if (op_result_text().empty()) {
            std::string t = res_text(2410, res_count(added, 2535, 2536));
            if (removed > 0) t += " " + res_text(2030, std::to_string(removed));
            op_result(t);
        }
        track_download_shown();
    }
    track_set_point(get_punkt_index());
}

std::string point_data(const TrackPoint& p, bool d301) {
    std::string s = long_bytes(p.lat) + long_bytes(p.lon) + long_bytes(p.time);
    if (d301) {
        // An altitude that does not fit goes out as "none", never as a wrapped number.
        s += p.alt == track_alt_none ? none_single : single_bytes(p.alt);
        s += none_single;
    }
    return s + static_cast<char>(p.pause ? 1 : 0);
}

// The names of the track headers of an A301 upload, by point index: each section start has
// one, and so has the first point, with which every track begins. Asked before the upload starts
// (an unnamed section may be the receiver's active log), never while packets go out.
std::vector<std::pair<int32_t, std::string>> track_header_names() {
    std::vector<std::pair<int32_t, std::string>> h;
    bool active_sent = false;
    int unnamed = 0;
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        if (i > 0 && p.section == 0) continue;
        std::string name = name_garmin(p.text, true);
        if (name.empty()) {
            ++unnamed;
            if (!active_sent && msg_box(res_text(2865, std::to_string(unnamed)),
                                        mb_yes_no | mb_question) == id_yes) {
                name = "ACTIVE LOG";
            } else {
                std::string title = trim_blanks(name_garmin(track_titel, true));
                if (!title.empty() && title.find(res_text(1330)) == std::string::npos)
                    name = title.substr(0, 10) + lead_blank(unnamed);
                else
                    name = "PELMORA" + lead_blank(unnamed);
            }
        }
        if (name == "ACTIVE LOG") active_sent = true;
        h.emplace_back(i, name);
    }
    return h;
}

void send_track() {
    op_face_clear();
    int32_t n = track_last + 1;
    if (n > 10000) {
        msg_box(res_text(2855, "10000"), mb_critical);
        return;
    }
    if (n > limit_track_points &&
        msg_box(res_text(2850, lead_blank(n), receiver_brand) + "\r\n" + res_text(2760),
                mb_ok_cancel | mb_critical | mb_default2) != id_ok)
        return;
    std::string ident = xfer_ident();
    if (ident.empty()) {
        return;
    }
    // A unit without a track protocol acknowledges track packets and keeps none of them.
    const int proto = garmin_protocols[4][0];
    if (proto != 300 && proto != 301) {
        msg_box(res_text(2720, lead_blank(proto)), mb_critical);
        return;
    }
    const bool headers = garmin_protocols[4][0] == 301 && garmin_protocols[4][1] == 310;
    const std::vector<std::pair<int32_t, std::string>> names =
        headers ? track_header_names() : std::vector<std::pair<int32_t, std::string>>{};
    // The Records count counts every packet that follows it: the points and their headers.
    const int32_t count = n + static_cast<int32_t>(names.size());
    std::string r;
    const bool opened = garmin_upload_open(count, r);
    xfer_status(res_text(2860, ident, std::to_string(n)));
    op_progress_ring(0);
    if (n == 0 || !opened) {
        // Ended also when the unit did not acknowledge the Records packet: it may have taken it.
        garmin_upload_end(cmd_transfer_trk);
        op_result(res_text(n == 0 ? 2870 : 2979));
        return;
    }
    BusyCursor busy;
    bool d301 = point_type() == 301;
    bool header_refused = false;
    size_t next_header = 0;
    int32_t i = 0;
    int acked = 0;  // packets the unit acknowledged
    for (; i <= track_last && reply_id(r) == pid_ack; ++i) {
        op_progress_ring(static_cast<double>(i + 1) / n);
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        if (next_header < names.size() && names[next_header].first == i) {
            const std::string& name = names[next_header++].second;
            r = garmin_send_record(pid_trk_hdr, std::string("\x00\xFF", 2) + name + '\0');
            // A refused header ends the upload: the points would land in the wrong track.
            if (reply_id(r) != pid_ack) {
                header_refused = true;
                break;
            }
            ++acked;
        }
        r = garmin_send_record(pid_trk, point_data(p, d301));
        if (reply_id(r) == pid_ack) ++acked;
        if (r.empty() || abort_requested) {
            ++i;
            break;
        }
    }
    // Sent means acknowledged: every packet and the Xfer_Cmplt that ends the upload.
    const bool ended = garmin_upload_end(cmd_transfer_trk);
    bool all = !header_refused && i == n && reply_id(r) == pid_ack;
    const std::string result = all ? res_text(2830, std::to_string(n)) : res_text(2730);
    if (!all)
        op_result(garmin_result_cut_short(result, acked, r.empty(), ended));
    else
        op_result(ended ? result : res_text(2971, std::to_string(acked)));
}

}  // namespace

void G_T_Lesen() {
    track_modified = -1;
    garmin_xfer_run(" read tracks command", "G_T_Lesen", read_track, M_T_Lesen);
}

void G_T_schreiben() {
    garmin_xfer_run(" write tracks command", "G_T_schreiben", send_track, M_T_schreiben);
}
