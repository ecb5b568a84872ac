#include "receiver/garmin_link.h"

#include <deque>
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
#include "receiver/garmin_answers.h"
#include "receiver/garmin_packet.h"
#include "receiver/rx_settings.h"

std::string comm_received;
std::string comm_rejected;
int16_t garmin_retry_ok = 0;
std::string comm_last_error;
int comm_damaged = 0;
uint64_t comm_wait_passes = 0;
int16_t garmin_protocols[6][4] = {};

namespace {

constexpr char DLE = 0x10;
constexpr char ETX = 0x03;
const char* const nak_hex = "10 15 02 22 00 C7 10 03";
const char* const xfer_cmplt_hex = "10 0C 02 07 00 EB 10 03";

// The text accumulator of line mode; packet mode keeps its bytes in the assembler.
std::string comm_buffer;
GarminAssembler garmin_assembler;
// The answers the unit owes and the echoes of our NAKs, fed in the order things happen on the
// line: our packets as they go out, the unit's as the receive handler takes them.
GarminAnswers comm_answers;

// Whole packets the receive handler took behind the one in comm_received, in the order they came,
// each with the moment it came (mono_ms) and its number among all packets that came;
// comm_received_at and comm_received_seq are those of the slot's packet.
struct Arrived {
    std::string packet;
    int64_t at;
    uint64_t seq;
    bool echo;  // the unit's last packet again, on a NAK of ours
};
std::deque<Arrived> comm_queue;
int64_t comm_received_at = -1;
uint64_t comm_received_seq = 0;
bool comm_received_echo = false;
uint64_t comm_arrivals = 0;
// The unit has sent a whole packet since the port was opened: it is there and answers, so a wait
// for its answer may last longer than for a unit that has not answered at all.
bool unit_answered = false;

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

bool send_nak_on_damage() {
    if (!garmin_retry_ok) return false;
    garmin().Output(hex_bytes(nak_hex));
    if (log_on) {
        log_empty();
        log_event(" transmit nak");
    }
    return true;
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

// Every packet that is whole goes into the queue, in turn; the slot takes the first of them when
// it is empty (comm_next gives it the next one).
void packet_mode(const std::string& input, int& step) {
    GarminAssembler::Result r = garmin_assembler.feed(input);
    for (; r.kind != GarminAssembler::Kind::none; r = garmin_assembler.feed("")) {
        step = garmin_assembler.step();
        if (r.kind == GarminAssembler::Kind::damaged) {
            ++comm_damaged;
            log_event(" Error");
            const bool nak = r.nak && send_nak_on_damage();
            comm_answers.damaged(r.frame, nak);
            continue;
        }
        unit_answered = true;
        if (log_on) {
            log_empty();
            log_event(" receive");
            log_hex(r.packet);
        }
        const bool echo = comm_answers.arrived(r.packet) == GarminAnswers::Kind::echo;
        comm_queue.push_back({std::move(r.packet), mono_ms(), ++comm_arrivals, echo});
    }
    step = garmin_assembler.step();
    // The next receive event comes when the rest of a frame begun should be there.
    garmin().RThreshold = r.threshold;
    if (comm_received.empty()) comm_next();
}

void queue_clear() {
    comm_queue.clear();
    comm_received_at = -1;
    comm_received_seq = 0;
    comm_received_echo = false;
    comm_answers.clear();
}

}  // namespace

void garmin_link_reset() {
    comm_buffer.clear();
    garmin_assembler.clear();
    queue_clear();
    unit_answered = false;
    comm_received.clear();
    comm_rejected.clear();
    comm_damaged = 0;
}

void comm_next() {
    comm_received.clear();
    comm_received_at = -1;
    comm_received_seq = 0;
    comm_received_echo = false;
    if (comm_queue.empty()) return;
    comm_received = std::move(comm_queue.front().packet);
    comm_received_at = comm_queue.front().at;
    comm_received_seq = comm_queue.front().seq;
    comm_received_echo = comm_queue.front().echo;
    comm_queue.pop_front();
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
    if (data.size() > 255)
        throw Fault("Garmin packet data too long (" + std::to_string(data.size()) + " bytes)");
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
        queue_clear();
        unit_answered = false;
        comm_received.clear();
        comm_rejected.clear();
    }
    return port;
}

void comm_wait_pass(int ms) {
    ++comm_wait_passes;
    // Outside an operation (the receiver properties, switching the unit off, its clock, the live
    // position's poll) what the user clicks or types waits until the unit has answered: a second
    // command would start inside this one and talk to the unit in the middle of its answer. An
    // operation's window takes the input meanwhile, and its Cancel must work at once.
    if (op_running)
        do_events();
    else
        do_events_no_input();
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

int64_t comm_reply_ms = -1;
bool comm_reply_after_nak = false;
bool comm_reply_echo = false;

namespace {

// Bytes read from the port so far, and whether a packet is half in (bytes that wait for the rest
// of their frame, in the port or in the assembler).
uint64_t bytes_in() {
    return garmin().BytesReceived();
}
bool packet_half_in() {
    return garmin().InBufferCount() > 0 || !garmin_assembler.pending().empty();
}

// The packet an ACK or a NAK answers: the id in its first data byte, in the numbering the packet
// went out in (L001 and L002 differ); -1 when it has no data and names none. Every published unit
// names the packet it answers. One that names none cannot be told from a late answer to an
// earlier packet, and taken for ours it could count a record the unit never took: it is passed
// over like one.
int answer_names(const std::string& p) {
    return p.size() >= 7 && ub(p[2]) >= 1 ? ub(p[3]) : -1;
}

// Logs a packet that is no answer to the request under way. 'echo': it is the unit's last packet
// again, drawn by a NAK of ours.
void pass_over(const std::string& p, bool echo) {
    if (!log_on) return;
    const int id = ub(p[1]);
    if (id != pid_ack && id != pid_nak) {
        log_event(" packet " + std::to_string(id) + (echo ? " again on our NAK" : "") +
                  " passed over");
        return;
    }
    const int named = answer_names(p);
    log_event(std::string(echo ? " echo of" : " late") + (id == pid_ack ? " ACK" : " NAK") +
              (named < 0 ? " naming no packet" : " of packet " + std::to_string(named)) +
              ", passed over");
}

// One request, from the write of our packet to its answer (ids in the numbering of the wire).
struct CommWait {
    SerialPort& port;
    std::string frame;
    int pid;     // our packet
    int exp;     // the id that ends the wait, wait_any or wait_none
    int end_id;  // the packet that ends a transfer ends the wait as well
    int ask;
    bool record;  // a record of an upload (garmin_send_record)
    // Our packet waits for the unit's ACK of it: a record, the Records packet, Xfer_Cmplt, a
    // command that the unit only acknowledges.
    bool acked;
    int64_t sent = 0;        // when our packet went out
    int64_t t0 = 0;          // the clock of the wait: our packet, its ACK, each retry
    int64_t last_byte = -1;  // when bytes came last
    uint64_t sent_seq = 0;   // the packets that had come when our packet went out last
    int retries = 0;         // our packet again on the unit's NAK, our NAKs after a time-out
    bool asked = false;      // the time-out question of this request was asked
    bool taken = false;      // the unit acknowledged our request; its reply follows
    bool again = false;      // the wait ran out and a retry went (the user allowed retries)
};

// How long an answer the unit owes us is waited for, from the moment it became owed (our packet
// went out, the unit acknowledged our request, a retry went out): the one rule of every wait of
// the link. A unit that has answered since the port opened is there and may be busy (storing
// records, gathering a list, a loaded line): every answer it owes, the ACK of our packet, the
// reply to a request (the product data, the protocol array, a Records count, the clock, the
// position) and each packet of a list it sends, is waited for record_ack_wait_ms, and one that
// comes late is taken. The second stays for a unit that has not answered at all, so that the
// port search goes on to the next port, and for each retry after the wait ran out: the unit
// answers our NAK (or our packet again) at once, and its late answer still counts meanwhile.
int64_t comm_patience_ms(const CommWait& w) {
    return unit_answered && !w.again ? record_ack_wait_ms : 1000;
}

void comm_send(CommWait& w, const char* event) {
    w.port.RThreshold = 1;
    if (log_on) {
        log_empty();
        log_event(event);
        log_hex(w.frame);
    }
    w.port.Output(w.frame);
    if (w.pid != pid_ack && w.pid != pid_nak)
        comm_answers.sent(w.pid);
    else if (w.pid == pid_nak)
        comm_answers.nak_sent();
    w.sent_seq = comm_arrivals;
}

// Sends our packet and starts the wait: what came before it answers an earlier packet.
void comm_start(CommWait& w) {
    comm_send(w, " transmit");
    for (; !comm_received.empty(); comm_next()) pass_over(comm_received, comm_received_echo);
    comm_damaged = 0;
    w.sent = w.t0 = mono_ms();
}

// One pass of the wait; true when bytes arrived in it. When the line fell quiet with bytes below
// the receive threshold, they are looked at now: a frame whose size byte came damaged may have
// ended before the size it promised, and the threshold would wait for bytes that do not come.
bool comm_pass(CommWait& w) {
    const uint64_t before = bytes_in();
    comm_wait_pass(10);
    if (bytes_in() == before) {
        if (w.port.InBufferCount() > 0) Garmin_OnComm(w.port.Input());
        return false;
    }
    w.last_byte = mono_ms();
    return true;
}

// The unit refused our packet (a line fault on its side): it goes again, within the same three
// retries as a time-out. False when they are spent: the refusal is the answer.
bool comm_refused_again(CommWait& w) {
    if (w.retries >= 3 || abort_requested) return false;
    ++w.retries;
    w.t0 = mono_ms();
    comm_send(w, " transmit resend");
    return true;
}

// Looks at what came, packet by packet in the order it came, and takes the answer by what it
// names: an ACK or NAK that names another packet is a late answer to an earlier one, passed over,
// and so is every other packet that does not end the wait. The unit's last packet again on a NAK
// of ours is acted on once: as an ACK or NAK it is no answer at all (the unit's answer to it went
// before), passed over. True when the answer is in comm_received.
bool comm_answered(CommWait& w) {
    for (; !comm_received.empty(); comm_next()) {
        const std::string& p = comm_received;
        const int id = ub(p[1]);
        if (id == pid_ack || id == pid_nak) {
            if (comm_received_echo || answer_names(p) != w.pid) {
                pass_over(p, comm_received_echo);
                continue;
            }
            // The unit took our request (its reply follows, and is waited for from now), or it
            // is the answer we wait for.
            if (id == pid_ack) {
                if (w.exp == pid_ack) return true;
                if (!w.taken) w.t0 = mono_ms();
                w.taken = true;
                continue;
            }
            // Refused: a wait for any packet takes the refusal (a download sends its ACK again).
            // A NAK that came before our packet went out last refused an earlier copy, which
            // went again already.
            if (comm_received_seq <= w.sent_seq) {
                pass_over(p, false);
                continue;
            }
            if (w.exp == wait_any || !comm_refused_again(w)) return true;
            continue;
        }
        if (id == w.exp || w.exp == wait_any || id == w.end_id) return true;
        pass_over(p, comm_received_echo);
    }
    return false;
}

// Whether the wait's time is up. A time-out is decided only when nothing arrived: not before its
// patience is spent, not while bytes come in, nor while a packet whose bytes came a moment ago
// is half in (for a second more). A line that never falls quiet (a talker at another speed)
// times out two seconds later; bytes that began a packet long ago and never finished it are no
// answer. A Cancel ends the wait after its first second, except the wait for the ACK of a packet
// that ends or starts something (Xfer_Cmplt, the abort command): the transfer is ended the
// published way.
int64_t comm_patience_now(const CommWait& w) {
    const int64_t patience = comm_patience_ms(w);
    return abort_requested && (w.record || !w.acked) ? std::min<int64_t>(patience, 1000) : patience;
}
bool comm_time_up(const CommWait& w, bool arrived) {
    const int64_t now = mono_ms(), waited = now - w.t0;
    const int64_t patience = comm_patience_now(w);
    if (waited <= patience) return false;
    if (waited <= patience + 2000 && arrived) return false;
    return !(waited <= patience + 1000 && packet_half_in() && w.last_byte >= 0 &&
             now - w.last_byte < 250);
}

// A wait whose time is up goes on (true) or ends without an answer (false). A record of ours is
// not sent again: the unit may have taken it and would take a copy as one more. Inside a
// transfer the user may allow retries (text 1530, asked once a request), each waiting a second
// more: a NAK, on which the unit sends its last packet again, for a packet the unit owes; our
// packet again for the Records packet or the Xfer_Cmplt, which a unit that took it already takes as
// the same (a count before any record, an end of nothing more), and whose ACKs name the same packet
// (the surplus one is passed over by its name). Giving up on a packet the unit owes sends the fixed
// Xfer_Cmplt; an upload of ours is ended by its caller. A request outside a transfer (an
// identification, a count, the end of a list) ends.
bool comm_timed_out(CommWait& w) {
    // Which wait ran out: the second, or the longer one of a unit that has answered.
    if (log_on)
        log_event(" Garmin timeout (" + std::to_string(comm_patience_now(w) / 1000) + " s)");
    if (w.ask == -1 && !w.record && !garmin_retry_ok && !abort_requested && !w.asked) {
        w.asked = true;
        const uint64_t at_question = bytes_in();
        int a = msg_box(res_text(1530, receiver_brand), mb_yes_no | mb_critical);
        garmin_retry_ok = a == id_yes ? -1 : 0;
        // The reply may have come while the question was up: it is looked at first.
        if (bytes_in() != at_question) {
            w.t0 = mono_ms() - comm_patience_ms(w) - 1;
            return true;
        }
    }
    if (w.ask == -1 && !w.record && garmin_retry_ok && w.retries < 3 && !abort_requested) {
        ++w.retries;
        w.again = true;
        w.t0 = mono_ms();
        // The unit sends its packet again whole: what began of it is dropped.
        garmin_assembler.clear();
        (void)w.port.Input();
        w.last_byte = -1;
        if (w.acked) {
            comm_send(w, " transmit resend");
            return true;
        }
        w.port.RThreshold = 1;
        comm_reply_after_nak = true;
        w.port.Output(hex_bytes(nak_hex));
        comm_answers.nak_sent();
        if (log_on) {
            log_empty();
            log_event(" transmit nak");
        }
        return true;
    }
    if (w.acked) {
        if (log_on) log_event(" Garmin no ACK of packet " + std::to_string(w.pid));
    } else if (w.ask == -1) {
        w.port.Output(hex_bytes(xfer_cmplt_hex));
        comm_answers.sent(pid_xfer_cmplt);
        if (log_on) {
            log_empty();
            log_event(" transmit Xfer_Cmplt");
        }
    }
    return false;
}

// garmin_comm, and with 'record' garmin_send_record.
std::string comm_request(int id, const std::string& data, int expected, int ask, bool record) {
    if (com_port == 0) return "";
    // One receive slot, one request at a time: a request started from an event that runs while
    // another one waits (a menu command clicked again) gets no answer instead of the other's.
    CommBusy busy;
    if (!busy.first) return "";
    comm_reply_ms = -1;
    comm_reply_after_nak = false;
    comm_reply_echo = false;
    try {
        SerialPort& port = comm_port_ready("9600,n,8,1");
        const int pid = garmin_pid_map(id);
        const int exp = expected < 0 ? expected : garmin_pid_map(expected);
        // While the product data is awaited, the unit's transfer end is not the end of the wait.
        const bool product_wait = exp == pid_protocol_array || exp == pid_product_data;
        CommWait w{port,
                   garmin_frame(pid, data),
                   pid,
                   exp,
                   product_wait ? pid_product_data : pid_xfer_cmplt,
                   ask,
                   record,
                   exp == pid_ack && pid != pid_ack && pid != pid_nak};
        comm_start(w);
        while (exp != wait_none) {
            const bool arrived = comm_pass(w);
            if (comm_answered(w)) break;
            // An unplugged receiver answers nothing more: no time-out to wait for, no question.
            comm_port_check(port);
            if (comm_time_up(w, arrived) && !comm_timed_out(w)) return "";
        }
        comm_last_error.clear();
        comm_reply_ms = (comm_received_at >= 0 ? comm_received_at : mono_ms()) - w.sent;
        comm_reply_echo = comm_received_echo;
        // The answer leaves the slot to what came behind it.
        std::string answer = std::move(comm_received);
        comm_next();
        return answer;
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
