// Waypoints and proximity waypoints between the waypoint store and a Garmin receiver (A100,
// A400): the download G_W_lesen and the upload G_W_schreiben.
#include <algorithm>
#include <exception>

#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/system.h"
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
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

std::vector<std::string> packets, prx_packets;
// The names of the upload under way ("W_S": proximity waypoints, waypoints, route points).
GarminUploadNames upload_names;
// How many of upload_names.changed() were told to the user already.
size_t names_told = 0;
// The unit's list was asked for the names it holds in this upload (whether they came or not).
bool held_asked = false;

constexpr int pid_prx_wpt = 19;
constexpr int pid_wpt = 35;
constexpr int cmd_abort_transfer = 0;
constexpr int cmd_transfer_prx = 3;
constexpr int cmd_transfer_wpt = 7;

// A result text and a sentence that follows it.
std::string sentence_append(const std::string& result, const std::string& more) {
    const bool closed = !result.empty() && (result.back() == '.' || result.back() == ')');
    return result + (closed ? " " : ". ") + more;
}

int reply_id(const std::string& r) {
    return r.size() >= 2 ? static_cast<uint8_t>(r[1]) : -1;
}

std::string count_bytes(int n) {
    return std::string{static_cast<char>(n % 256), static_cast<char>((n / 256) % 256)};
}

// The data of our ACK of a packet: its id as it arrived.
std::string ack_data(int id) {
    return std::string{static_cast<char>(id), '\0'};
}

// The rows to send, in the list's displayed order.
std::vector<int32_t> rows_to_send() {
    std::vector<int32_t> r;
    for (int row = 0; row <= wayp_last; ++row)
        if (!selwp_choice.ausw_wm || list_row_selected(row)) r.push_back(list_row_to_wayp(row));
    return r;
}

// Receives the waypoint or proximity list after its Records packet. False when it ended early
// by a time-out (text 2680) or a cancel (text 2730): nothing of the download is merged then.
bool receive_into(int count, const std::string& records, std::vector<std::string>& into) {
    into.clear();
    int got = 0;
    XferEnd end = garmin_receive_list(
        count, records, true, [&](const std::string& r) { into.push_back(r); }, got);
    if (end != XferEnd::complete) {
        op_result(res_text(end == XferEnd::cancelled ? 2730 : 2680));
        return false;
    }
    garmin_count_report(count, got);
    if (got < count) op_result(res_text(2730));
    return true;
}

void read_waypoints() {
    op_face_clear();
    bool had = wayp_last >= 0;
    std::string records;
    int count = garmin_list_request(cmd_transfer_wpt, 2840, records);
    if (count <= 0) return;
    wayp_modified = -1;
    BusyCursor busy;
    if (!receive_into(count, records, packets)) return;

    MisfitNote misfits;
    std::vector<WaypointInput> prx;
    if (garmin_protocols[5][0] == 400) {
        std::string prx_records = garmin_comm(pid_command_data, cmd_transfer_prx, pid_records, 0);
        int n = garmin_records_count(prx_records);
        if (n <= 0) {
            garmin_list_close(prx_records, n);
            if (n < 0) msg_box(res_text(2880), mb_critical);
        } else {
            op_face_clear();
            xfer_status(res_text(2890, std::to_string(n)));
            op_progress_ring(0);
            if (!receive_into(n, prx_records, prx_packets)) return;
            if (msg_box(res_text(2900, std::to_string(n)), mb_yes_no | mb_question) == id_yes)
                for (const std::string& p : prx_packets) {
                    bool damaged = false;
                    WaypointInput x = garmin_wpt_decode(p, garmin_protocols[5][1], &damaged);
                    if (damaged)
                        misfits.add(garmin_protocols[5][1]);
                    else
                        prx.push_back(x);
                }
        }
    }
    xfer_status(res_text(2700));
    if (garmin_protocols[2][0] != 100) {
        msg_box(res_text(2720, lead_blank(garmin_protocols[2][0])), mb_critical);
        return;
    }
    BusyFlag list_busy(wayp_list_busy);
    WaypInsertBatchGuard batch;
    for (const std::string& p : packets) {
        bool damaged = false;
        WaypointInput w = garmin_wpt_decode(p, garmin_protocols[2][1], &damaged);
        if (damaged) {
            misfits.add(garmin_protocols[2][1]);
            continue;
        }
        for (const WaypointInput& x : prx)
            if (x.name == w.name) {
                w.proximity = x.proximity;
                break;
            }
        wayp_insert_noting(w, had ? -3 : -1);
    }
    op_result(batch.close(wi_end_summary));
    packets.clear();
    wayp_anz();
    misfits.show();
    if (msg_box(res_text(2910), mb_yes_no | mb_question | mb_default2) == id_yes)
        xfer_routes_after_waypoints();
}

// The record of waypoint k as a record of 'dtype' carries it: under the name of the upload.
std::string wpt_record(int32_t k, int dtype) {
    WaypointRecord w = waypoints[uidx(k)];
    w.name = garmin_upload_name(k, dtype);
    return garmin_wpt_encode(w, dtype, false);
}

// The field waypoint k's name must fit in a record of 'dtype' of this upload. A unit with
// proximity waypoints (A400) holds them among its waypoints, in one memory by name: a waypoint
// that goes as a proximity waypoint goes under one name in its proximity, waypoint and route
// point records, one that fits the waypoint type and the proximity type alike.
GarminNameField upload_field(int32_t k, int dtype) {
    const GarminNameField f = garmin_wpt_name_field(dtype);
    const int wpt_d = garmin_protocols[2][1], prx_d = garmin_protocols[5][1];
    if (garmin_protocols[5][0] != 400 || waypoints[uidx(k)].proximity <= 0) return f;
    if (dtype != wpt_d && dtype != prx_d) return f;
    return garmin_name_field_both(garmin_wpt_name_field(wpt_d), garmin_wpt_name_field(prx_d));
}

GarminUploadNames::Place place_of(int32_t k) {
    const WaypointRecord& w = waypoints[uidx(k)];
    return GarminUploadNames::Place{w.lat, w.lon, true};
}

// The waypoint list before an upload read whole for the names the unit holds: each record's
// ident, as the unit holds it, and its place go to the upload's names (nothing else of a record
// is decoded, so nothing is asked while the unit sends). Returns the list's count, -1 when no
// whole Records packet came; the names count as known only when the list came whole.
int held_names_read(const std::string& ident) {
    held_asked = true;
    const std::string records = garmin_comm(pid_command_data, cmd_transfer_wpt, pid_records, 0);
    const int count = garmin_records_count(records);
    if (count <= 0) {
        garmin_list_close(records, count);
        if (count == 0) upload_names.held_all_known();
        return count;
    }
    xfer_status(res_text(2840, ident, std::to_string(count)));
    std::vector<std::string> got;
    int received = 0;
    const XferEnd end = garmin_receive_list(
        count, records, true, [&](const std::string& r) { got.push_back(r); }, received);
    op_progress_ring(0);
    if (end != XferEnd::complete) return count;
    const int dtype = garmin_protocols[2][1];
    for (const std::string& p : got) {
        GarminWptFields f;
        if (p.size() < 6 || !wpt_fields_read(dtype, std::string_view(p).substr(3, p.size() - 6), f))
            continue;
        const size_t nul = f.ident.find('\0');
        upload_names.hold(trim_blanks(f.ident.substr(0, nul)), f.lat, f.lon);
    }
    upload_names.held_all_known();
    return count;
}

void send_waypoints() {
    op_face_clear();
    std::string ident = xfer_ident();
    if (ident.empty()) {
        return;
    }
    if (garmin_protocols[2][0] != 100) {
        msg_box(res_text(2720, lead_blank(garmin_protocols[2][0])), mb_critical);
        return;
    }
    std::vector<int32_t> rows = rows_to_send();
    // The records in the order they go: the proximity waypoints, then the waypoints. The names
    // that go as they are (untagged, fitting their records, of characters the unit holds) are
    // served first, in list order; a changed name yields to them.
    std::vector<GarminUploadRecord> records;
    if (garmin_protocols[5][0] == 400)
        for (int32_t k : rows)
            if (waypoints[uidx(k)].proximity > 0) records.push_back({k, garmin_protocols[5][1]});
    for (int32_t k : rows) records.push_back({k, garmin_protocols[2][1]});
    for (const GarminUploadRecord& x : records) garmin_upload_name_reserve(x.k, x.dtype);
    // The count before: the unit begins to send its list. Where the upload makes a name up, the
    // list is read whole for the names the unit holds; else the count is all we want of it.
    const int before = garmin_upload_names_made_up(records) ? held_names_read(ident)
                                                            : garmin_list_count(cmd_transfer_wpt);
    if (abort_requested) {
        op_result(res_text(2656));
        return;
    }
    BusyCursor busy;
    std::string r;
    // What the unit did not acknowledge of the proximity upload, said after the result; and the
    // result when a Cancel ends the operation after the proximity waypoints.
    std::string prx_note, prx_result;
    auto result = [&](const std::string& text) {
        op_result(prx_note.empty() ? text : text + " " + prx_note);
    };
    if (garmin_protocols[5][0] == 400) {
        std::vector<int32_t> prx;
        for (int32_t k : rows)
            if (waypoints[uidx(k)].proximity > 0) prx.push_back(k);
        int m = static_cast<int>(prx.size());
        if (m > limit_proximity &&
            msg_box(res_text(2920, std::to_string(m)) + "\r\n" + res_text(2760),
                    mb_ok_cancel | mb_critical | mb_default2) != id_ok)
            m = 0;
        if (m > 0) {
            // The unit's proximity list is opened and closed before the upload; its count is
            // not used, and one that does not come (a unit busy gathering the list) stops
            // nothing: the list is ended in the unit all the same, and a unit that is gone
            // does not acknowledge the upload's start.
            garmin_list_count(cmd_transfer_prx);
            if (!garmin_upload_open(m, r)) {
                // The unit may have taken the Records packet all the same: the upload it
                // announced ends, or the unit takes no other command.
                garmin_upload_end(cmd_transfer_prx);
                op_result(res_text(2979));
                return;
            }
            xfer_status(res_text(2930, ident, std::to_string(m)));
            op_progress_ring(0);
            int taken = 0;
            for (int k = 0; k < m; ++k) {
                if (reply_id(r) != pid_ack) break;
                op_progress_ring(static_cast<double>(k + 1) / m);
                r = garmin_send_record(pid_prx_wpt,
                                       wpt_record(prx[uidx(k)], garmin_protocols[5][1]));
                if (reply_id(r) == pid_ack) ++taken;
                if (abort_requested) break;
            }
            const bool ended = garmin_upload_end(cmd_transfer_prx);
            // The last one went unanswered (the unit fell silent, or Cancel ended the wait for
            // its ACK): the unit may hold it too.
            const bool unanswered = taken < m && r.empty();
            if (!ended)
                prx_note = res_text(2978, std::to_string(m));
            else if (unanswered)
                prx_note = res_text(2973, std::to_string(taken));
            else if (taken < m)
                prx_note = res_text(2976, std::to_string(taken), std::to_string(m));
            prx_result = res_text(2976, std::to_string(taken), std::to_string(m));
            if (taken < m || !ended)
                prx_result = garmin_result_cut_short(prx_result, taken, unanswered, ended);
            // The receiver's proximity count after the upload closes the list; the count
            // itself is not used, and one that does not come (a unit busy storing what it
            // acknowledged) takes nothing from the upload: the waypoints follow.
            garmin_list_count(cmd_transfer_prx);
        }
        if (abort_requested) {
            // Cancelled: the waypoints do not follow, and the result says what the unit
            // acknowledged of the proximity waypoints.
            if (!prx_result.empty()) op_result(prx_result);
            return;
        }
    }
    int n = static_cast<int>(rows.size());
    if (n > limit_waypoints &&
        msg_box(res_text(2950, std::to_string(n), receiver_brand) + "\r\n" + res_text(2760),
                mb_ok_cancel | mb_critical | mb_default2) != id_ok)
        n = 0;
    if (!garmin_upload_open(n, r)) {
        garmin_upload_end(cmd_transfer_wpt);
        result(res_text(2979));
        return;
    }
    xfer_status(res_text(2960, ident, std::to_string(n)));
    op_face_clear();
    op_progress_ring(0);
    if (n <= 0) {
        garmin_upload_end(cmd_transfer_wpt);
        result(res_text(2870));
        return;
    }
    // Packets the unit acknowledged: only these count as sent.
    int taken = 0;
    for (int32_t k : rows) {
        if (reply_id(r) != pid_ack) break;
        op_progress_ring(static_cast<double>(taken + 1) / n);
        r = garmin_send_record(pid_wpt, wpt_record(k, garmin_protocols[2][1]));
        if (reply_id(r) == pid_ack) ++taken;
        if (r.empty() || taken >= n || abort_requested) break;
    }
    // The unit keeps the waypoints when the upload ends with Xfer_Cmplt, also one cut short (a
    // unit may keep what came); what it holds afterwards is its own count. Without its
    // acknowledgement of the end (a unit unplugged) it may keep nothing.
    const bool ended = garmin_upload_end(cmd_transfer_wpt);
    if (taken != n) {
        result(garmin_result_cut_short(res_text(2970, std::to_string(taken)), taken, r.empty(),
                                       ended));
        return;
    }
    if (!ended) {
        // Every record came through, but the unit did not confirm their end: nothing says it
        // keeps them, and no line says they were sent.
        result(res_text(2971, std::to_string(taken)));
        return;
    }
    result(garmin_upload_counts(before, garmin_list_count(cmd_transfer_wpt), taken));
}

}  // namespace

bool garmin_upload_open(int count, std::string& reply) {
    reply = garmin_comm(pid_records, count_bytes(count), pid_ack, -1);
    return reply_id(reply) == pid_ack;
}

std::string garmin_result_cut_short(const std::string& result, int taken, bool unanswered,
                                    bool ended) {
    const std::string n = std::to_string(taken);
    if (unanswered) return sentence_append(result, res_text(ended ? 2973 : 2972, n));
    return ended ? sentence_append(result, res_text(2974, n)) : xfer_result_unconfirmed(result);
}

std::string garmin_upload_counts(int before, int after, int sent) {
    // A count that did not come is no count of 0: the upload the unit confirmed is told as
    // sent, with what the unit said it holds where that came.
    if (after < 0) return res_text(2965, std::to_string(sent));
    if (before < 0) return res_text(2984, receiver_brand, std::to_string(after));
    std::string t =
        res_text(2980, receiver_brand, std::to_string(after), std::to_string(after - before));
    // Fewer new than sent: some took the place of waypoints the unit holds under their name, as
    // it holds names (one of its own, or one sent before them).
    if (after - before < sent) t = sentence_append(t, res_text(2985));
    return t;
}

std::string garmin_upload_name(int32_t k, int dtype) {
    const WaypointRecord& w = waypoints[uidx(k)];
    return upload_names.name(k, w.name, upload_field(k, dtype), w.comment, place_of(k));
}

void garmin_upload_names_reset() {
    upload_names.clear();
    names_told = 0;
    held_asked = false;
}

void garmin_upload_name_reserve(int32_t k, int dtype) {
    const WaypointRecord& w = waypoints[uidx(k)];
    upload_names.reserve(k, w.name, upload_field(k, dtype), w.comment);
}

bool garmin_upload_names_made_up(const std::vector<GarminUploadRecord>& records) {
    GarminUploadNames trial = upload_names;
    const size_t before = trial.changed().size();
    for (const GarminUploadRecord& x : records) {
        const WaypointRecord& w = waypoints[uidx(x.k)];
        trial.name(x.k, w.name, upload_field(x.k, x.dtype), w.comment, place_of(x.k));
    }
    return trial.changed().size() > before;
}

void garmin_upload_names_learn(const std::vector<GarminUploadRecord>& records,
                               const std::string& ident) {
    if (held_asked || upload_names.held_known() || garmin_protocols[2][0] != 100) return;
    if (garmin_upload_names_made_up(records)) held_names_read(ident);
}

void garmin_upload_names_show() {
    const auto& changed = upload_names.changed();
    if (changed.size() <= names_told) return;
    constexpr size_t listed = 20;
    std::string list;
    size_t i = names_told;
    for (; i < changed.size() && i < names_told + listed; ++i)
        list += "\r\n" + changed[i].first + "  ->  " + changed[i].second;
    if (i < changed.size()) list += "\r\n" + res_text(2968, std::to_string(changed.size() - i));
    names_told = changed.size();
    std::string text = res_text(2969, list);
    // Without the names the unit holds, a name made up here may have met one of them.
    if (!upload_names.held_known()) text += "\r\n\r\n" + res_text(2986);
    msg_box(text, mb_exclamation);
}

std::string xfer_result_unconfirmed(const std::string& result) {
    return sentence_append(result, res_text(2977));
}

bool garmin_upload_end(int command) {
    return reply_id(garmin_comm(pid_xfer_cmplt, command, pid_ack, -1)) == pid_ack;
}

std::string xfer_ident(bool second_line) {
    xfer_status(res_text(2658));
    std::string ident = garmin_ident(0);
    std::string why;
    if (ident.empty())
        why = res_text(1110);
    else if (garmin_array_damaged)
        why = res_text(1112);
    if (why.empty()) return ident;
    if (second_line)
        op_result_second_line(why);
    else
        op_result(why);
    return "";
}

int garmin_list_request(int command, int status_text, std::string& records) {
    std::string ident = xfer_ident();
    if (ident.empty()) {
        return 0;
    }
    return garmin_list_open(command, status_text, ident, records);
}

int garmin_list_open(int command, int status_text, const std::string& ident, std::string& records) {
    records = garmin_comm(pid_command_data, command, pid_records, 0);
    int count = garmin_records_count(records);
    if (count < 0) {
        // No whole Records packet is a line fault, not an empty unit; the unit may be sending
        // its list all the same.
        garmin_list_close(records, count);
        op_result(res_text(2680));
        return -1;
    }
    xfer_status(res_text(status_text, ident, std::to_string(count)));
    op_progress_ring(0);
    if (count == 0) {
        garmin_list_close(records, count);
        op_result(res_text(2670, receiver_brand));
    }
    return count;
}

void garmin_xfer_abort() {
    garmin_comm(pid_command_data, cmd_abort_transfer, pid_ack, 0);
}

void garmin_list_close(const std::string& records, int count) {
    if (count >= 0) {
        std::string r = garmin_comm(pid_ack, ack_data(reply_id(records)), wait_any, 0);
        if (reply_id(r) == garmin_pid_map(pid_xfer_cmplt)) {
            garmin_ack(r);
            return;
        }
    }
    garmin_xfer_abort();
}

int garmin_list_count(int command) {
    std::string r = garmin_comm(pid_command_data, command, pid_records, 0);
    int n = garmin_records_count(r);
    garmin_list_close(r, n);
    return n;
}

XferEnd garmin_receive_list(int count, const std::string& records, bool cancel,
                            const std::function<void(const std::string&)>& take, int& received) {
    int last = reply_id(records);
    std::string last_packet = records;
    int naks = 0;
    received = 0;
    for (;;) {
        op_progress_ring(count > 0 ? std::min(1.0, static_cast<double>(received) / count) : 0);
        // The packet received last is not acknowledged yet: the unit waits, and takes the abort.
        if (cancel && abort_requested) {
            garmin_xfer_abort();
            return XferEnd::cancelled;
        }
        std::string r = garmin_comm(pid_ack, ack_data(last), wait_any, -1);
        int id = reply_id(r);
        if (r.empty()) {
            garmin_xfer_abort();
            return XferEnd::silent;
        }
        if (id == garmin_pid_map(pid_xfer_cmplt)) {
            garmin_ack(r);
            return XferEnd::complete;
        }
        // The unit could not read our ACK: it goes out again, a few times.
        if (id == pid_nak) {
            if (++naks > 3) {
                garmin_xfer_abort();
                return XferEnd::silent;
            }
            continue;
        }
        naks = 0;
        // A repeat, not a record: our ACK of the last packet was lost, and the unit sends that
        // packet again. Two records in a row may be equal too; what tells them apart is when the
        // packet comes. The unit sends its next packet at once on our ACK, but sends its last one
        // again only after a wait of its own (longer than half a second), or when our NAK asked
        // for it after our wait ran out. So the same bytes as the packet acknowledged last are a
        // repeat when they came that late, or as the unit's answer to a NAK of ours (the link
        // knows it for its last packet again); they are acknowledged again and not stored.
        if (r == last_packet &&
            (comm_reply_after_nak || comm_reply_echo || comm_reply_ms >= repeat_after_ms))
            continue;
        last = id;
        last_packet = r;
        // The unit did not get our ACK of its Records packet and sent it again.
        if (id == garmin_pid_map(pid_records)) continue;
        // The list ends at the unit's Xfer_Cmplt, not at the count it announced: a unit that
        // sends more than announced loses nothing. Beyond what any count can announce it is no
        // list any more.
        if (received >= 65535) {
            msg_box(res_text(2690), mb_critical);
            garmin_xfer_abort();
            return XferEnd::overflow;
        }
        take(r);
        ++received;
    }
}

void MisfitNote::add(int dtype) {
    ++count;
    const std::string t = "D" + std::to_string(dtype);
    if ((", " + types + ", ").find(", " + t + ", ") == std::string::npos)
        types += (types.empty() ? "" : ", ") + t;
}

void MisfitNote::show() const {
    if (count > 0) msg_box(res_text(2692, std::to_string(count), types), mb_exclamation);
}

void garmin_count_report(int count, int received) {
    if (received > count)
        msg_box(res_text(2691, std::to_string(count), std::to_string(received)), mb_exclamation);
}

int garmin_records_count(const std::string& reply) {
    if (reply.size() < 8 || reply_id(reply) != garmin_pid_map(pid_records)) return -1;
    // Read unsigned: a count is never negative, and -1 is kept for "no Records packet".
    return static_cast<uint8_t>(reply[3]) + 256 * static_cast<uint8_t>(reply[4]);
}

const std::vector<std::string>& garmin_last_packets() {
    return packets;
}

void garmin_xfer_run(const char* event, const char* proc, const std::function<void()>& garmin_body,
                     const std::function<void()>& magellan_body, bool chosen) {
    if (log_on) {
        log_empty();
        log_event(event);
    }
    if (!chosen) return;
    const std::function<void()>& body = transfer_protocol != 0 ? magellan_body : garmin_body;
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

bool G_W_schreiben() {
    bool routes_may_follow = true;
    // A new upload: the route points that follow go under the names given here.
    garmin_upload_names_reset();
    garmin_xfer_run(
        " write waypoints command", "G_W_schreiben",
        [] {
            send_waypoints();
            garmin_upload_names_show();
        },
        [&routes_may_follow] {
            routes_may_follow = false;  // until the unit confirmed them all
            routes_may_follow = M_W_schreiben();
        },
        selwp_choice.ausw_w);
    return routes_may_follow;
}
