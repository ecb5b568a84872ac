// Waypoints and proximity waypoints between the waypoint store and a Garmin receiver (A100,
// A400): the download G_W_lesen and the upload G_W_schreiben.
#include <QLineEdit>
#include <exception>

#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "receiver/garmin_xfer.h"
#include "receiver/magellan_xfer.h"
#include "receiver/packet_codec.h"
#include "receiver/rx_settings.h"
#include "receiver/xfer_ui.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"


namespace {

std::vector<std::string> packets, prx_packets;

constexpr int pid_prx_wpt = 19;
constexpr int pid_wpt = 35;
constexpr int cmd_transfer_prx = 3;
constexpr int cmd_transfer_wpt = 7;

int reply_id(const std::string& r) {
    return r.size() >= 2 ? static_cast<uint8_t>(r[1]) : -1;
}

std::string count_bytes(int n) {
    return std::string{static_cast<char>(n % 256), static_cast<char>((n / 256) % 256)};
}

// Receives the packets of one list after its Records packet: ACK with the id received last,
// until Xfer_Cmplt. False when the receiver stopped answering (text 2680 shown).
bool receive_list(int count, int data_pid, std::vector<std::string>& into, bool cancel) {
    int last = pid_records;
    into.clear();
    size_t i = 0;
    for (;;) {
        xfer_progress(count > 0 ? static_cast<double>(i) / count : 0);
        if (cancel && abort_requested) garmin_comm(pid_xfer_cmplt, cmd_transfer_wpt, wait_any, -1);
        std::string r = garmin_comm(pid_ack, std::string{static_cast<char>(last), '\0'}, data_pid,
                                    -1);
        last = data_pid;
        if (reply_id(r) == garmin_pid_map(pid_xfer_cmplt)) {
            garmin_ack(r);
            return true;
        }
        if (r.empty()) {
            xfer_result(res_text(2680));
            return false;
        }
        if (static_cast<int>(i) >= count) {
            msg_box(res_text(2690), mb_critical);
            return true;
        }
        into.push_back(r);
        ++i;
    }
}

// The rows to send, in the list's displayed order.
std::vector<int32_t> rows_to_send() {
    std::vector<int32_t> r;
    for (int row = 0; row <= wayp_last; ++row)
        if (!selwp_choice.ausw_wm || list_row_selected(row)) r.push_back(list_row_to_wayp(row));
    return r;
}

void read_waypoints() {
    xfer_face_clear();
    bool had = wayp_last >= 0;
    int count = garmin_list_request(cmd_transfer_wpt, 2840, pid_wpt);
    if (count <= 0) return;
    wayp_modified = -1;
    BusyCursor busy;
    if (!receive_list(count, pid_wpt, packets, true)) return;
    // A cancelled download leaves the list as it was.
    if (abort_requested) {
        xfer_result(res_text(2730));
        return;
    }
    if (static_cast<int>(packets.size()) < count) xfer_result(res_text(2730));

    std::vector<WaypointInput> prx;
    if (garmin_protocols[5][0] == 400) {
        std::string r = garmin_comm(pid_command_data, cmd_transfer_prx, pid_records, 0);
        if (r.empty()) {
            msg_box(res_text(2880), mb_critical);
        } else {
            int n = garmin_records_count(r);
            if (n <= 0) {
                garmin_xfer_none(pid_prx_wpt);
            } else {
                xfer_face_clear();
                xfer_status(res_text(2890, std::to_string(n)));
                xfer_progress(0);
                if (!receive_list(n, pid_prx_wpt, prx_packets, false)) return;
                if (static_cast<int>(prx_packets.size()) < n) xfer_result(res_text(2730));
                if (msg_box(res_text(2900, std::to_string(n)), mb_yes_no | mb_question) == id_yes)
                    for (const std::string& p : prx_packets)
                        prx.push_back(garmin_wpt_decode(p, garmin_protocols[5][1]));
            }
        }
    }
    xfer_status(res_text(2700));
    if (garmin_protocols[2][0] != 100) {
        msg_box(res_text(2720, lead_blank(garmin_protocols[2][0])), mb_critical);
        return;
    }
    WaypListBusy list_busy;
    WaypInsertBatchGuard batch;
    for (const std::string& p : packets) {
        bool damaged = false;
        WaypointInput w = garmin_wpt_decode(p, garmin_protocols[2][1], &damaged);
        if (damaged) continue;
        for (const WaypointInput& x : prx)
            if (x.name == w.name) {
                w.proximity = x.proximity;
                break;
            }
        wayp_insert_noting(w, had ? -3 : -1);
    }
    xfer_result(batch.close(wi_end_summary));
    packets.clear();
    wayp_anz();
    if (msg_box(res_text(2910), mb_yes_no | mb_question | mb_default2) == id_yes)
        xfer_routes_after_waypoints();
}

void send_waypoints() {
    xfer_face_clear();
    std::string ident = xfer_ident();
    if (ident.empty()) {
        return;
    }
    if (garmin_protocols[2][0] != 100) {
        msg_box(res_text(2720, lead_blank(garmin_protocols[2][0])), mb_critical);
        return;
    }
    std::string r = garmin_comm(pid_command_data, cmd_transfer_wpt, pid_records, 0);
    int before = garmin_records_count(r);
    // The count is all we wanted of this transfer: end it, so the receiver does not start
    // sending its waypoints into the upload.
    if (!r.empty()) garmin_comm(pid_xfer_cmplt, cmd_transfer_wpt, pid_ack, 0);
    std::vector<int32_t> rows = rows_to_send();
    BusyCursor busy;
    if (garmin_protocols[5][0] == 400) {
        std::vector<int32_t> prx;
        for (int32_t k : rows)
            if (waypoints[k].proximity > 0) prx.push_back(k);
        int m = static_cast<int>(prx.size());
        if (m > limit_proximity &&
            msg_box(res_text(2920, std::to_string(m)) + "\r\n" + res_text(2760),
                    mb_ok_cancel | mb_critical | mb_default2) != id_ok)
            m = 0;
        if (m > 0) {
            r = garmin_comm(pid_command_data, cmd_transfer_prx, pid_records, 0);
            if (r.empty()) {
                msg_box(res_text(2880), mb_critical);
            } else {
                garmin_comm(pid_xfer_cmplt, cmd_transfer_prx, pid_ack, 0);
                r = garmin_comm(pid_records, count_bytes(m), pid_ack, 0);
                if (r.empty()) {
                    xfer_result(res_text(1110));
                    return;
                }
                xfer_status(res_text(2930, ident, std::to_string(m)));
                xfer_progress(0);
                for (int k = 0; k < m; ++k) {
                    if (reply_id(r) != pid_ack) break;
                    xfer_progress(static_cast<double>(k + 1) / m);
                    r = garmin_comm(pid_prx_wpt,
                                    garmin_wpt_encode(waypoints[prx[k]], garmin_protocols[5][1], false),
                                    pid_ack, -1);
                    if (abort_requested) break;
                }
                // The receiver's proximity count after the upload closes the list; the count
                // itself is not used.
                r = garmin_comm(pid_command_data, cmd_transfer_prx, pid_records, 0);
                if (r.empty()) {
                    xfer_result(res_text(1110));
                    return;
                }
                garmin_comm(pid_xfer_cmplt, cmd_transfer_prx, pid_ack, 0);
            }
        }
        if (abort_requested) return;
    }
    int n = static_cast<int>(rows.size());
    if (n > limit_waypoints &&
        msg_box(res_text(2950, std::to_string(n), receiver_brand) + "\r\n" + res_text(2760),
                mb_ok_cancel | mb_critical | mb_default2) != id_ok)
        n = 0;
    r = garmin_comm(pid_records, count_bytes(n), pid_ack, 0);
    if (r.empty()) {
        xfer_result(res_text(1110));
        return;
    }
    xfer_status(res_text(2960, ident, std::to_string(n)));
    xfer_face_clear();
    xfer_progress(0);
    if (n <= 0) {
        xfer_result(res_text(2870));
        return;
    }
    int i = 0;
    for (int32_t k : rows) {
        if (reply_id(r) != pid_ack) break;
        xfer_progress(static_cast<double>(i + 1) / n);
        r = garmin_comm(pid_wpt, garmin_wpt_encode(waypoints[k], garmin_protocols[2][1], false),
                        pid_ack, -1);
        ++i;
        if (r.empty() || i >= n || abort_requested) break;
    }
    // The last packet counts as sent only when the receiver took it.
    if (i != n || reply_id(r) != pid_ack) {
        xfer_result(res_text(2970, std::to_string(reply_id(r) == pid_ack ? i : i - 1)));
        return;
    }
    r = garmin_comm(pid_command_data, cmd_transfer_wpt, pid_records, 0);
    if (r.empty()) {
        xfer_result(res_text(1110));
        return;
    }
    int after = garmin_records_count(r);
    garmin_comm(pid_xfer_cmplt, cmd_transfer_wpt, pid_ack, 0);
    xfer_result(res_text(2980, receiver_brand, std::to_string(after),
                         std::to_string(after - before)));
}

}  // namespace

std::string xfer_ident() {
    xfer_status(res_text(2658));
    std::string ident = garmin_ident(0);
    if (ident.empty()) xfer_result(res_text(1110));
    return ident;
}

int garmin_list_request(int command, int status_text, int data_pid) {
    std::string ident = xfer_ident();
    if (ident.empty()) {
        return 0;
    }
    int count = garmin_records_count(garmin_comm(pid_command_data, command, pid_records, 0));
    xfer_status(res_text(status_text, ident, std::to_string(count)));
    xfer_progress(0);
    if (count <= 0) {
        garmin_xfer_none(data_pid);
        xfer_result(res_text(2670, receiver_brand));
    }
    return count;
}

void garmin_xfer_none(int data_pid) {
    std::string r =
        garmin_comm(pid_ack, std::string{static_cast<char>(pid_records), '\0'}, data_pid, -1);
    if (reply_id(r) == garmin_pid_map(pid_xfer_cmplt)) garmin_ack(r);
}

int garmin_records_count(const std::string& reply) {
    return reply.size() >= 5 ? get_int16(std::string_view(reply).substr(3, 2)) : 0;
}

const std::vector<std::string>& garmin_last_packets() {
    return packets;
}

void garmin_xfer_run(const char* event, const char* proc, void (*garmin_body)(),
                     void (*magellan_body)(), bool chosen) {
    if (log_on) {
        log_empty();
        log_event(event);
    }
    if (!chosen) return;
    void (*body)() = transfer_protocol != 0 ? magellan_body : garmin_body;
    if (!body) return;
    try {
        body();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in " + proc, mb_critical);
    }
}

void G_W_lesen() {
    garmin_xfer_run(" read waypoints command", "G_W_lesen", read_waypoints, M_W_lesen);
    packets.clear();
}

void G_W_schreiben() {
    garmin_xfer_run(" write waypoints command", "G_W_schreiben", send_waypoints, M_W_schreiben,
                    selwp_choice.ausw_w);
}
