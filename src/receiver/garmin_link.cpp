#include "receiver/garmin_link.h"

#include <exception>

#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "receiver/garmin_packet.h"
#include "receiver/rx_settings.h"

std::string comm_received;
std::string comm_rejected;
int16_t garmin_skip_ack = 0;
int16_t garmin_retry_ok = 0;
std::string comm_last_error;
int comm_damaged = 0;
int16_t garmin_protocols[6][4] = {};

namespace {

constexpr char DLE = 0x10;
constexpr char ETX = 0x03;
const char* const nak_hex = "10 15 02 22 00 C7 10 03";
const char* const xfer_cmplt_hex = "10 0C 02 07 00 EB 10 03";

// The text accumulator of line mode; packet mode keeps its bytes in the assembler.
std::string comm_buffer;
GarminAssembler garmin_assembler;

// A packet of ours sent again after a time-out (a Records packet, an Xfer_Cmplt): the unit may
// have taken both copies and then owes an ACK of each, the second one after the wait for the
// first has ended. The id of that packet and the ACKs it may still bring.
int owed_ack_pid = -1;
int owed_acks = 0;

// A line far longer than any sentence.
constexpr size_t max_line = 4096;

void drop_to_next(std::string& buf, char start) {
    size_t p = buf.find(start, 1);
    buf.erase(0, p == std::string::npos ? buf.size() : p);
}

uint8_t ub(char c) {
    return static_cast<uint8_t>(c);
}

bool ends_with_crlf(const std::string& s) {
    return s.size() >= 2 && s[s.size() - 2] == '\r' && s.back() == '\n';
}

void send_nak_on_damage() {
    if (!garmin_retry_ok) return;
    garmin().Output(hex_bytes(nak_hex));
    if (log_on) {
        log_empty();
        log_event(" transmit nak");
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The checksum digits behind a "*": what arrived of them, read as hex (Val("&H" + two chars)).
int star_value(const std::string& s, size_t from) {
    int v = 0;
    for (size_t i = from; i < s.size() && i < from + 2; ++i) {
        int d = hex_digit(s[i]);
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

bool line_checksum_ok(const std::string& s) {
    int x = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '$') {
            x = 0;
        } else if (c == '*') {
            if (star_value(s, i + 1) != x) return false;
            i += 2;
        } else {
            x ^= ub(c);
        }
    }
    return true;
}

void line_mode(int& step) {
    step = 4;
    size_t p = comm_buffer.find('$');
    if (p == std::string::npos) {
        comm_buffer.clear();
        return;
    }
    comm_buffer.erase(0, p);
    if (!ends_with_crlf(comm_buffer)) {
        // A line that never ends (a receiver at another speed sends noise) is given up at the
        // next "$" rather than kept growing.
        if (comm_buffer.size() > max_line) drop_to_next(comm_buffer, '$');
        return;
    }
    comm_received.swap(comm_buffer);
    comm_buffer.clear();
    if (log_on) {
        log_empty();
        log_event(" nmea receive");
        log_hex(comm_received);
    }
    if (!line_checksum_ok(comm_received)) {
        log_event(" checksum error");
        log_hex(comm_received);
        comm_rejected.swap(comm_received);
        comm_received.clear();
    }
}

void packet_mode(const std::string& input, int& step) {
    GarminAssembler::Result r = garmin_assembler.feed(input, garmin_skip_ack != 0);
    // A damaged frame goes alone: what came behind it in the same read is looked at at once,
    // since no further receive event may come for it (the reply is all there).
    while (r.kind == GarminAssembler::Kind::damaged) {
        ++comm_damaged;
        log_event(" Error");
        send_nak_on_damage();
        comm_received.clear();
        if (garmin_assembler.pending().empty()) break;
        r = garmin_assembler.feed("", garmin_skip_ack != 0);
    }
    step = garmin_assembler.step();
    garmin().RThreshold = r.threshold;
    if (r.kind == GarminAssembler::Kind::packet) {
        comm_received = std::move(r.packet);
        if (log_on) {
            log_empty();
            log_event(" receive");
            log_hex(comm_received);
        }
    }
}

}  // namespace

void garmin_link_reset() {
    comm_buffer.clear();
    garmin_assembler.clear();
    owed_ack_pid = -1;
    owed_acks = 0;
    comm_received.clear();
    comm_rejected.clear();
    comm_damaged = 0;
    garmin_skip_ack = 0;
}

int garmin_pid_map(int id) {
    if (garmin_protocols[0][0] != 2) return id;
    switch (id) {
        case 10:
            return 11;
        case 14:
            return 20;
        case 17:
            return 24;
        case 19:  // Pid_Prx_Wpt_Data: 27 on L002
            return 27;
        case 27:
            return 35;
        case 29:
            return 37;
        case 30:
            return 39;
        case 35:
            return 43;
        default:
            return id;
    }
}

int garmin_cmd_map(int number) {
    if (garmin_protocols[1][0] != 11) return number;
    switch (number) {
        case 4:
            return 8;
        case 5:
            return 20;
        case 7:
            return 21;
        case 8:
            return 26;
        case 3:  // Cmnd_Transfer_Prx: 17 on A011
            return 17;
        default:
            return number;
    }
}

std::string hex_bytes(const std::string& text) {
    std::string t = text, r;
    while (!t.empty()) {
        std::string f = trim_blanks(feld_next(t, ' '));
        if (f.empty()) continue;
        int v = 0;
        for (char c : f) {
            int d = hex_digit(c);
            if (d < 0) break;
            v = v * 16 + d;
        }
        r += static_cast<char>(v & 0xFF);
    }
    return r;
}


std::string garmin_frame(int id, const std::string& data) {
    // The size is one byte: a longer packet cannot be framed, and wrapping the size would send
    // a packet the receiver reads as something else.
    if (data.size() > 255) throw Fault("Garmin packet data too long (" + std::to_string(data.size()) + " bytes)");
    std::string body;
    body += static_cast<char>(id & 0xFF);
    body += static_cast<char>(data.size() & 0xFF);
    body += data;
    unsigned sum = 0;
    for (char c : body) sum += ub(c);
    body += static_cast<char>((256 - sum % 256) % 256);
    std::string r(1, DLE);
    for (char c : body) {
        r += c;
        if (c == DLE) r += DLE;
    }
    r += DLE;
    r += ETX;
    return r;
}

void Garmin_OnComm(const std::string& input) {
    int step = 2;
    try {
        step = 4;
        if (transfer_protocol > 0 || nmea_receive_on) {
            // Bytes a packet left behind belong to the line now, as one buffer would have it.
            comm_buffer += garmin_assembler.pending();
            garmin_assembler.clear();
            comm_buffer += input;
            if (comm_buffer.empty()) return;
            line_mode(step);
        } else {
            std::string in = comm_buffer + input;
            comm_buffer.clear();
            packet_mode(in, step);
        }
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + "in Garmin_OnComm at " + std::to_string(step), mb_critical);
        if (log_on) {
            log_empty();
            log_event(" error state " + std::to_string(step));
            log_text("len(inz)=" + std::to_string(input.size()));
            log_text("len(st)=" +
                     std::to_string(comm_buffer.size() + garmin_assembler.pending().size()));
            log_text("inz=");
            log_hex(input);
            log_text("st=");
            log_hex(comm_buffer + garmin_assembler.pending());
        }
    }
}

void garmin_ack(const std::string& reply) {
    if (reply.size() < 2) return;
    garmin_comm(pid_ack, std::string{reply[1], '\0'}, wait_none, 0);
}

void garmin_comm_attach() {
    garmin().OnComm = [](int ev) {
        if (ev == 2) Garmin_OnComm(garmin().Input());
    };
}

int CommBusy::depth = 0;

SerialPort& comm_port_ready(const char* settings) {
    SerialPort& port = garmin();
    garmin_comm_attach();
    if (port.CommPort() != com_port) port.set_CommPort(com_port);
    if (!port.PortOpen()) {
        port.Settings = settings;
        port.set_PortOpen(true);
        // A port opened afresh starts clean: what a unit sent before the port was closed (half a
        // packet of a unit unplugged in the middle of it, a line of another protocol) belongs to
        // no reply on it and would be joined to the first one.
        comm_buffer.clear();
        garmin_assembler.clear();
        comm_received.clear();
        comm_rejected.clear();
        owed_ack_pid = -1;
        owed_acks = 0;
    }
    return port;
}

void comm_wait_pass(int ms) {
    do_events();
    garmin().pump(ms);
}

void comm_report_fault(const std::exception& e, std::string& last, const std::string& suffix) {
    std::string text = e.what();
    auto* sf = dynamic_cast<const SerialFault*>(&e);
    // A receiver unplugged is no fault of the program: it is told as such, in the user's
    // language, without the system's text and the procedure.
    const bool gone = sf && sf->number() == serial_err_gone;
    if (gone) text = res_text(1116, garmin().device());
    bool silent = (sf && sf->number() == serial_err_invalid_port) || text == last;
    if (!silent) msg_box(gone ? text : text + suffix, mb_critical);
    last = text;
}

void comm_port_check(const SerialPort& port) {
    if (port.gone()) throw SerialFault(serial_err_gone, port.device() + ": hung up");
}

std::string garmin_comm(int id, int number, int expected, int ask) {
    int v = garmin_cmd_map(number);
    std::string data{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    return garmin_comm(id, data, expected, ask);
}

namespace {

// Bytes read from the port so far, and whether a packet is half in (bytes that wait for the rest
// of their frame, in the port or in the assembler).
uint64_t bytes_in() {
    return garmin().BytesReceived();
}
bool packet_half_in() {
    return garmin().InBufferCount() > 0 || !garmin_assembler.pending().empty();
}

}  // namespace

int64_t comm_reply_ms = -1;
bool comm_reply_after_nak = false;

namespace {

// garmin_comm, and with 'record' garmin_send_record.
std::string comm_request(int id, const std::string& data, int expected, int ask, bool record) {
    if (com_port == 0) return "";
    // One receive slot, one request at a time: a request started from an event that runs while
    // another one waits (a menu command clicked again) gets no answer instead of the other's.
    CommBusy busy;
    if (!busy.first) return "";
    comm_reply_ms = -1;
    comm_reply_after_nak = false;
    try {
        SerialPort& port = comm_port_ready("9600,n,8,1");
        int pid = garmin_pid_map(id);
        int exp = expected < 0 ? expected : garmin_pid_map(expected);
        std::string frame = garmin_frame(pid, data);
        port.RThreshold = 1;
        if (log_on) {
            log_empty();
            log_event(" transmit");
            log_hex(frame);
        }
        port.Output(frame);
        comm_received.clear();
        comm_damaged = 0;
        garmin_skip_ack = exp != pid_ack ? -1 : 0;
        // A new packet of the id whose ACK was owed: an ACK of it is this one's now.
        if (pid == owed_ack_pid) owed_acks = 0;
        const int64_t sent = mono_ms();
        int64_t t0 = sent;  // the one-second clock, restarted by each retry
        int64_t first_byte = -1, last_byte = -1;
        int retries = 0;
        int last_id = 0;
        bool asked = false;
        bool product_wait = exp == pid_protocol_array || exp == pid_product_data;
        // Our packet waits for the unit's ACK of it (the start or the end of an upload): a
        // time-out sends it again. A record of an upload is not sent again but waited for.
        // Otherwise the unit owes us a packet of its own, which our NAK asks for again.
        const bool acked_packet = exp == pid_ack && pid != pid_ack && pid != pid_nak;
        bool late_noted = false;
        auto resend = [&] {
            port.Output(frame);
            if (log_on) {
                log_empty();
                log_event(" transmit resend");
                log_hex(frame);
            }
        };
        int end_id = product_wait ? pid_product_data : pid_xfer_cmplt;
        for (;;) {
            if (last_id == exp || (exp == wait_any && last_id > 0) || last_id == end_id ||
                exp == wait_none) {
                comm_last_error.clear();
                comm_reply_ms = first_byte >= 0 ? first_byte - sent : mono_ms() - sent;
                return comm_received;
            }
            const uint64_t before = bytes_in();
            // Past its second, a record's wait for its ACK sleeps on the port as the second did.
            const bool record_late = record && mono_ms() - t0 > 1000;
            int64_t left = (record_late ? record_ack_wait_ms : 1000) - (mono_ms() - t0);
            comm_wait_pass(
                static_cast<int>(std::clamp<int64_t>(left + 1, record_late ? 1 : 0, 10)));
            bool arrived = bytes_in() != before;
            if (arrived) {
                last_byte = mono_ms();
                if (first_byte < 0) first_byte = last_byte;
            }
            // What arrived is looked at before the clock: a reply that came in the pass that
            // crossed the second is the reply, not a time-out.
            if (comm_received.size() >= 2) {
                last_id = ub(comm_received[1]);
                // The late ACK of a packet sent again before this one (see owed_acks): it is not
                // the ACK of this packet, which is still to come.
                if (last_id == pid_ack && exp == pid_ack && owed_acks > 0 && pid != owed_ack_pid &&
                    comm_received.size() >= 7 && ub(comm_received[3]) == owed_ack_pid) {
                    --owed_acks;
                    if (log_on) log_event(" late ACK of an earlier packet");
                    comm_received.clear();
                    last_id = 0;
                    port.RThreshold = 1;
                    continue;
                }
                // The receiver refused our packet (a line error on its side): send it again,
                // within the same three retries as a time-out; a fourth refusal is the reply.
                // A wait for any packet takes the NAK as its reply at once.
                if (last_id == pid_nak && exp != wait_any && exp != pid_nak) {
                    if (retries < 3 && !abort_requested) {
                        ++retries;
                        t0 = mono_ms();
                        comm_received.clear();
                        last_id = 0;
                        port.RThreshold = 1;
                        resend();
                    } else {
                        // Refused again and again: the refusal is the answer.
                        comm_last_error.clear();
                        comm_reply_ms = mono_ms() - sent;
                        return comm_received;
                    }
                }
                if (last_id == exp || (exp == wait_any && last_id > 0) || last_id == end_id)
                    continue;
            }
            // An unplugged receiver answers nothing more: no time-out to wait for, no question.
            comm_port_check(port);
            // A time-out is decided only when nothing arrived: not before the second is up, not
            // while bytes come in, nor while a packet whose bytes came a moment ago is half in
            // (for a second more). A line that never falls quiet (a talker at another speed)
            // times out after three seconds; bytes that began a packet long ago and never
            // finished it are no reply.
            const int64_t now = mono_ms(), waited = now - t0;
            if (waited <= 1000) continue;
            if (waited <= 3000 && arrived) continue;
            if (waited <= 2000 && packet_half_in() && last_byte >= 0 && now - last_byte < 250)
                continue;
            if (record) {
                // Nothing goes again and nobody is asked: a copy would be a record more to the
                // unit. Its ACK may still come (a slow unit); without one the caller ends the
                // upload, and a Cancel ends the wait.
                if (!late_noted && log_on) log_event(" Garmin timeout");
                late_noted = true;
                if (waited <= record_ack_wait_ms && !abort_requested) continue;
                if (log_on) log_event(" Garmin no ACK of the record");
                return "";
            }
            if (log_on) log_event(" Garmin timeout");
            // NAK retries serve a request inside a transfer: the unit sends its last packet
            // again on our NAK. A request outside one (an identification, a count, the end of
            // a list) has nothing the unit could send again: it gives up after its second.
            if (ask == -1 && !garmin_retry_ok && !abort_requested && !asked) {
                asked = true;
                const uint64_t at_question = bytes_in();
                int a = msg_box(res_text(1530, receiver_brand), mb_yes_no | mb_critical);
                garmin_retry_ok = a == id_yes ? -1 : 0;
                // The reply may have come while the question was up: it is looked at first.
                if (bytes_in() != at_question) {
                    t0 = mono_ms() - 1001;
                    continue;
                }
            }
            if (ask == -1 && garmin_retry_ok && retries < 3 && !abort_requested) {
                ++retries;
                t0 = mono_ms();
                comm_received.clear();
                // The unit sends its packet again whole: what began of it is dropped.
                garmin_assembler.clear();
                (void)port.Input();
                first_byte = last_byte = -1;
                port.RThreshold = 1;
                if (acked_packet) {
                    // No ACK came for our packet: it was lost, or the unit's ACK was, or it is
                    // late. A unit takes this packet twice as once; when it took the first copy,
                    // it acknowledges both, the first ACK perhaps after this wait has ended.
                    if (owed_ack_pid != pid) owed_acks = 0;
                    owed_ack_pid = pid;
                    ++owed_acks;
                    resend();
                } else {
                    comm_reply_after_nak = true;
                    port.Output(hex_bytes(nak_hex));
                    if (log_on) {
                        log_empty();
                        log_event(" transmit nak");
                    }
                }
            } else {
                if (ask == -1) {
                    port.Output(hex_bytes(xfer_cmplt_hex));
                    if (log_on) {
                        log_empty();
                        log_event(" transmit Xfer_Cmplt");
                    }
                }
                return "";
            }
        }
    } catch (const std::exception& e) {
        comm_report_fault(e, comm_last_error, " in garmin_comm");
        return "";
    }
}

}  // namespace

std::string garmin_comm(int id, const std::string& data, int expected, int ask) {
    return comm_request(id, data, expected, ask, false);
}

std::string garmin_send_record(int id, const std::string& data) {
    return comm_request(id, data, pid_ack, -1, true);
}
