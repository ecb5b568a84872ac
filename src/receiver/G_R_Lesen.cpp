// Routes between the route store and a Garmin receiver (A200, A201 with D200-D202 headers and
// D210 links): the download G_R_Lesen and the upload G_R_Schreiben, and route_append_checked,
// which appends a route read from outside.
#include <algorithm>
#include <exception>
#include <optional>

#include "files/file_op.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "receiver/garmin_xfer.h"
#include "receiver/magellan_xfer.h"
#include "receiver/packet_codec.h"
#include "receiver/rx_settings.h"
#include "receiver/xfer_ui.h"
#include "routes/route_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

constexpr int pid_rte_hdr = 29;
constexpr int pid_rte_wpt = 30;
constexpr int pid_rte_link = 98;
constexpr int cmd_transfer_rte = 4;

int reply_id(const std::string& r) {
    return r.size() >= 2 ? static_cast<uint8_t>(r[1]) : -1;
}

std::string data_of(const std::string& packet) {
    return packet.size() >= 6 ? packet.substr(3, packet.size() - 6) : "";
}

bool same_cell(int32_t a_lat, int32_t a_lon, int32_t b_lat, int32_t b_lon) {
    return (a_lat >> 10) == (b_lat >> 10) && (a_lon >> 10) == (b_lon >> 10);
}

// The route point's name after matching the received waypoint against the store: the full
// name of the waypoint it is now, none when the insert left it out (no free name). Each point
// is matched by the record it carries, so the renames of the operation do not apply to it again.
// Its name is looked up as the unit sent it, else as the list holds it (cut to the receiver's
// length): a point whose record the waypoint download stored under its cut name joins that
// waypoint at its place instead of coming in a second time.
std::optional<std::string> match_point(WaypointInput& w, int32_t limit) {
    int32_t k = wayp_find_name(w.name, w.comment, -1, limit);
    const bool whole = k >= 0;
    if (!whole) k = wayp_find_full_name(wayp_insert_full_name(w.name, w.comment), -1, limit);
    if (k < 0) {
        wayp_insert_noting(w, -3);
        return wayp_held(w);
    }
    if (same_cell(waypoints[uidx(k)].lat, waypoints[uidx(k)].lon, w.lat, w.lon))
        return wayp_full_name(k);
    for (int32_t j = 0; j <= limit && j <= wayp_last; ++j)
        if (j != k && same_cell(waypoints[uidx(j)].lat, waypoints[uidx(j)].lon, w.lat, w.lon))
            return wayp_full_name(j);
    // A tagged name the unit holds whole moves its waypoint; a cut one may be another's.
    if (whole && !w.comment.empty() && w.comment[0] == '@') {
        WaypointRecord& r = waypoints[uidx(k)];
        r.lat = w.lat;
        r.lon = w.lon;
        r.comment = w.comment;
        r.time = w.time;
        r.proximity = w.proximity;
        r.symbol = static_cast<int16_t>(w.symbol % 256);
        r.display = static_cast<int16_t>(w.symbol / 256);
        get_dist_dir(Position{r.lat, r.lon}, Position{ref_point.lat, ref_point.lon}, r.ref_distance,
                     r.ref_bearing);
        r.draw_x = 0;
        wayp_index_invalidate();
        wayp_list_row(k, 0);
        return wayp_full_name(k);
    }
    wayp_insert_noting(w, -3);
    return wayp_held(w);
}

void read_routes() {
    op_face_clear();
    int32_t limit = wayp_last;
    std::string records;
    int count = garmin_list_request(cmd_transfer_rte, 2660, records);
    if (count <= 0) return;
    BusyCursor busy;
    wayp_modified = -1;
    std::vector<std::string> got;
    int n = 0;
    XferEnd end = garmin_receive_list(
        count, records, true, [&](const std::string& r) { got.push_back(r); }, n);
    if (end == XferEnd::complete) garmin_count_report(count, n);
    xfer_status(res_text(2700));
    int proto = garmin_protocols[3][0];
    if (proto != 200 && proto != 201) {
        msg_box(res_text(2720, lead_blank(proto)), mb_critical);
        return;
    }
    // The route whose points arrived last is whole when the unit ended its list, or when all
    // it announced arrived before it stopped.
    bool last_whole = end == XferEnd::complete || (end != XferEnd::overflow && n >= count);
    bool dropped = false;
    MisfitNote misfits;
    int held = 0;
    int headers = garmin_routes_decode(got, limit, last_whole, &dropped, &misfits, &held);
    if (dropped)
        op_result(res_text(2741));
    else
        op_result(n < count ? res_text(2730) : route_read_result(headers, held));
    wayp_anz();
    misfits.show();
}

}  // namespace

std::string route_read_result(int read, int held) {
    std::string t = res_text(2740, std::to_string(read));
    return held > 0 ? t + " " + res_text(2742, std::to_string(held)) : t;
}

bool route_append_received(RouteRecord& r, const std::vector<std::string>* left_out) {
    const store_index before = route_last;
    if (left_out)
        route_append_held(r, *left_out);
    else
        route_append_checked(r);
    if (route_last <= before) return true;
    for (store_index j = 0; j < route_last; ++j)
        if (route_repeats(routes[static_cast<size_t>(route_last)],
                          routes[static_cast<size_t>(j)])) {
            routes.erase(routes.begin() + route_last);
            --route_last;
            return false;
        }
    return true;
}

namespace {

// The published record sizes of the route headers and the link (fixed part, NUL-ended texts).
bool route_record_fits(int dtype, const std::string& data) {
    switch (dtype) {
        case 200:
            return garmin_record_fits(data, 1, 0);
        case 201:
            return garmin_record_fits(data, 21, 0);
        case 202:
            return garmin_record_fits(data, 0, 1);
        case 210:
            return garmin_record_fits(data, 20, 1);
        default:
            return true;
    }
}

}  // namespace

int garmin_routes_decode(const std::vector<std::string>& got, int32_t limit, bool last_whole,
                         bool* dropped, MisfitNote* misfits, int* held_already) {
    // A link belongs to the point that follows it: a link without a following point (more links
    // than points, or its point arrived damaged) must not shift its text onto a later leg.
    auto entries = [](const std::string& list) {
        return std::count(list.begin(), list.end(), '$');
    };
    auto drop_last_entry = [](std::string& list) {
        size_t end = list.size() >= 2 ? list.rfind('$', list.size() - 2) : std::string::npos;
        list.erase(end == std::string::npos ? 0 : end + 1);
    };
    // 'surplus' 1 keeps the one entry a leg list may hold beyond the last point (the preset of
    // the route's final row).
    auto close_legs = [&](RouteRecord& r, int surplus) {
        while (entries(r.texts) > entries(r.points) + surplus) drop_last_entry(r.texts);
    };
    RouteRecord current, held;
    // The points of each that were left out with their waypoints (no free name).
    std::vector<std::string> current_out, held_out;
    int last_number = 0, headers = 0;
    auto receiving = [&]() -> RouteRecord& { return last_number == 0 ? held : current; };
    auto receiving_out = [&]() -> std::vector<std::string>& {
        return last_number == 0 ? held_out : current_out;
    };
    auto append = [&](RouteRecord& r, std::vector<std::string>& out) {
        if (!route_append_received(r, &out) && held_already) ++*held_already;
        r.points.clear();
        out.clear();
    };
    WaypInsertBatchGuard batch;
    for (const std::string& p : got) {
        int id = reply_id(p);
        std::string data = data_of(p);
        if (id == garmin_pid_map(pid_rte_hdr)) {
            close_legs(current, 1);
            append(current, current_out);
            ++headers;
            // A header of another length than its type's still starts a route, which then
            // has neither number nor name (route_pruef names it).
            const bool fits = route_record_fits(garmin_protocols[3][1], data);
            if (!fits && misfits) misfits->add(garmin_protocols[3][1]);
            switch (fits ? garmin_protocols[3][1] : 0) {
                case 200:
                    last_number = data.empty() ? 0 : static_cast<uint8_t>(data[0]);
                    current.name = std::string(16, ' ');
                    current.colour = 0;
                    break;
                case 201: {
                    last_number = data.empty() ? 0 : static_cast<uint8_t>(data[0]);
                    std::string rest = data.size() > 1 ? data.substr(1, 20) : "";
                    std::string name = route_name16(nul_text_take(rest).substr(0, 16));
                    RouteRecord& r = last_number > 0 ? current : held;
                    r.name = name;
                    r.colour = 0;
                    break;
                }
                case 202: {
                    last_number = 1;
                    std::string rest = data;
                    current.name = route_name16(nul_text_take(rest).substr(0, 16));
                    current.colour = 0;
                    break;
                }
                default:
                    last_number = 1;
                    current.name = std::string(16, ' ');
                    current.colour = 0;
                    break;
            }
            receiving().texts.clear();
        } else if (id == garmin_pid_map(pid_rte_wpt)) {
            bool damaged = false;
            WaypointInput w = garmin_wpt_decode(p, garmin_protocols[3][2], &damaged);
            if (damaged) {
                if (misfits) misfits->add(garmin_protocols[3][2]);
                close_legs(receiving(), 0);
                continue;
            }
            const std::string as_sent = wayp_full_name(trim_blanks(w.name), w.comment);
            const std::optional<std::string> point = match_point(w, limit);
            if (!point) {
                // The point leaves the route with the link that arrives at it, and is told.
                receiving_out().push_back(as_sent);
                close_legs(receiving(), 0);
                continue;
            }
            receiving().points += *point + "$";
        } else if (id == pid_rte_link && garmin_protocols[3][3] == 210) {
            // A link of another length than D210's keeps its leg, without a text.
            const bool fits = route_record_fits(210, data);
            if (!fits && misfits) misfits->add(210);
            RouteRecord& r = receiving();
            if (r.texts.empty()) r.texts = "$";
            if (entries(r.texts) > entries(r.points)) continue;  // a second link in a row
            if (!fits) {
                r.texts += "$";
                continue;
            }
            std::string rest = data.size() > 20 ? data.substr(20, 20) : "";
            std::string t = trim_blanks(nul_text_take(rest)).substr(0, 18);
            int cls = data.empty() ? 3 : static_cast<uint8_t>(data[0]);
            if (cls == 0) t += "&A";
            if (cls == 1) t += "&B";
            if (cls == 2) t += "&C";
            if (cls == 255) t += "&D";
            r.texts += t + "$";
        }
    }
    if (!last_whole) {
        RouteRecord& r = receiving();
        if (dropped) *dropped = !r.points.empty() || !receiving_out().empty();
        r.points.clear();
        r.texts.clear();
        receiving_out().clear();
    }
    close_legs(current, 1);
    close_legs(held, 1);
    append(current, current_out);
    append(held, held_out);
    route_pruef();
    batch.close(wi_end_no_kept);
    return headers;
}

namespace {

bool route_chosen(int i) {
    if (!selwp_choice.ausw_rm) return true;
    return i < static_cast<int>(selwp_choice.routes_selected.size()) &&
           selwp_choice.routes_selected[static_cast<size_t>(i)];
}

// The route header at its type's published size: D200 the number alone (1 byte), D201 the
// number and a 20-byte comment holding the name, D202 the name and its NUL.
std::string header_data(int hdr_type, int number, const std::string& name) {
    std::string n = trim_blanks(name);
    if (hdr_type == 202) return n + '\0';
    std::string h(1, static_cast<char>(number));
    if (hdr_type == 200) return h;
    std::string t = n.substr(0, 19) + '\0';
    t.resize(20, ' ');
    return h + t;
}

std::string link_data(std::string t) {
    int cls = 3;
    static const std::string marks = "&A&B&C&D";
    if (t.size() > 1) {
        size_t p = marks.find(t.substr(t.size() - 2));
        if (p != std::string::npos && p % 2 == 0) {
            cls = p == 6 ? 255 : static_cast<int>(p / 2);
            t.resize(t.size() - 2);
        }
    }
    std::string d{static_cast<char>(cls & 0xFF), static_cast<char>((cls >> 8) & 0xFF)};
    d += std::string(6, '\0') + std::string(12, '\xFF');
    return d + t + '\0';
}

void send_routes() {
    op_face_clear();
    // The route points go under the names the waypoint upload before them gave; without one
    // the names start afresh.
    if (!selwp_choice.ausw_w) garmin_upload_names_reset();
    // Below the waypoint result of the same operation.
    std::string ident = xfer_ident(selwp_choice.ausw_w);
    if (ident.empty()) {
        return;
    }
    int proto = garmin_protocols[3][0];
    if (proto != 200 && proto != 201) {
        msg_box(res_text(2720, lead_blank(proto)), mb_critical);
        return;
    }
    // The Records count counts every packet that follows it: a header and the points of each
    // route that goes out, and on A201 a link between each two points. A chosen route without
    // points sends nothing and counts nothing.
    int count = 0, chosen = 0, with_points = 0;
    bool asked = false;
    std::vector<GarminUploadRecord> records;  // the route points, in the order they go
    for (int i = 0; i <= route_last; ++i) {
        if (!route_chosen(i)) continue;
        const RouteRecord& r = routes[static_cast<size_t>(i)];
        int m = feld_anz(r.points, '$');
        if (m > limit_route_points && !asked) {
            asked = true;
            if (msg_box(res_text(2750, lead_blank(m), receiver_brand) + "\r\n" + res_text(2760),
                        mb_ok_cancel | mb_critical | mb_default2) != id_ok)
                return;
        }
        if (m > 0) {
            count += 1 + m + (proto == 201 ? m - 1 : 0);
            ++with_points;
        }
        ++chosen;
        std::string rest = r.points;
        while (!rest.empty()) {
            std::string name = feld_next(rest, '$');
            bool found = false;
            for (int32_t k = 0; k <= wayp_last && !found; ++k)
                if (wayp_full_name(k) == name) {
                    found = true;
                    garmin_upload_name_reserve(k, garmin_protocols[3][2]);
                    records.push_back({k, garmin_protocols[3][2]});
                }
            if (!found) {
                msg_box(res_text(2770, name, std::to_string(i + 1)), mb_critical);
                return;
            }
        }
    }
    if (chosen > limit_routes &&
        msg_box(res_text(2780, lead_blank(chosen), receiver_brand) + "\r\n" + res_text(2760),
                mb_ok_cancel | mb_critical | mb_default2) != id_ok)
        return;
    // A route point is a waypoint of the unit: one under a made up name must not meet a name
    // the unit holds.
    garmin_upload_names_learn(records, ident);
    std::string r;
    const bool opened = garmin_upload_open(count, r);
    int number = selwp_choice.gar_v;
    xfer_status(res_text(2790, ident, std::to_string(chosen)));
    op_progress_ring(0);
    std::string result;
    if (count == 0 || !opened) {
        // Ended also when the unit did not acknowledge the Records packet: it may have taken it.
        garmin_upload_end(cmd_transfer_rte);
        result = res_text(count == 0 ? 2800 : 2979);
    } else {
        BusyCursor busy;
        int k = 0, i = -1;
        int acked = 0;  // packets the unit acknowledged
        std::string points, texts;
        bool sent_all = false;
        for (;;) {
            if (reply_id(r) != pid_ack) break;
            op_progress_ring(static_cast<double>(k + 1) / count);
            if (points.empty()) {
                do ++i;
                while (i <= route_last &&
                       (!route_chosen(i) || routes[static_cast<size_t>(i)].points.empty()));
                if (i > route_last) {
                    sent_all = true;
                    break;
                }
                const RouteRecord& rt = routes[static_cast<size_t>(i)];
                points = rt.points;
                texts = rt.texts;
                feld_next(texts, '$');
                if (number > 255) {
                    // The header has one byte for the number: refuse rather than wrap it.
                    msg_box(res_text(2755, std::to_string(number)), mb_critical);
                    break;
                }
                r = garmin_send_record(pid_rte_hdr,
                                       header_data(garmin_protocols[3][1],
                                                   number == limit_routes ? 0 : number, rt.name));
                if (reply_id(r) == pid_ack) ++acked;
                ++number;
            } else {
                std::string name = feld_next(points, '$');
                int32_t w = -1;
                for (int32_t j = 0; j <= wayp_last && w < 0; ++j)
                    if (wayp_full_name(j) == name) w = j;
                WaypointRecord point = waypoints[static_cast<size_t>(w)];
                point.name = garmin_upload_name(w, garmin_protocols[3][2]);
                r = garmin_send_record(pid_rte_wpt,
                                       garmin_wpt_encode(point, garmin_protocols[3][2], true));
                if (reply_id(r) == pid_ack) ++acked;
                if (!points.empty() && garmin_protocols[3][3] == 210 && proto == 201 &&
                    reply_id(r) == pid_ack) {
                    ++k;
                    r = garmin_send_record(pid_rte_link, link_data(feld_next(texts, '$')));
                    if (reply_id(r) == pid_ack) ++acked;
                }
            }
            ++k;
            if (r.empty() || k > count || abort_requested) break;
        }
        if (!sent_all && k == count && reply_id(r) == pid_ack) sent_all = true;
        // Sent means acknowledged: every packet and the Xfer_Cmplt that ends the upload.
        const bool ended = garmin_upload_end(cmd_transfer_rte);
        const bool whole = sent_all && k == count;
        result = whole ? res_text(2810, std::to_string(with_points)) : res_text(2730);
        if (!whole)
            result = garmin_result_cut_short(result, acked, r.empty(), ended);
        else if (!ended)
            result = res_text(2971, std::to_string(acked));
    }
    garmin_upload_names_show();
    if (selwp_choice.ausw_w)
        op_result_second_line(result);
    else
        op_result(result);
    wayp_anz();
}

}  // namespace

void G_R_Lesen() {
    garmin_xfer_run(" read routes command", "G_R_Lesen", read_routes, M_R_Lesen);
}

void G_R_Schreiben(bool routes_may_follow) {
    garmin_xfer_run(
        " write routes command", "G_R_Schreiben", send_routes,
        [routes_may_follow] { M_R_Schreiben(routes_may_follow); }, selwp_choice.ausw_r);
}
