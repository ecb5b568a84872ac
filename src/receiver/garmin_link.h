// The Garmin link layer: framed packets (DLE framing and stuffing, two's-complement checksum,
// ACK/NAK) over the program's serial port, a synchronous request that takes its answer by what
// the answer names, with its time-out, the retry question and the give-up, and the receive
// handler that assembles Garmin packets (or, for Magellan and NMEA, "$" sentences) into the
// receive slot comm_received.
#pragma once
#include <cstdint>
#include <string>

#include "frame/comlog.h"

// The item the receive handler delivered: one unstuffed Garmin packet (DLE, id, size, data,
// checksum, DLE, ETX), or in line mode the text from "$" to the final CR LF ("" after a bad
// sentence checksum). Garmin packets that arrive while the slot holds one wait behind it, in the
// order they came, and comm_next moves the next one in: two packets in one read are two packets.
extern std::string comm_received;
// Empties comm_received and moves the next Garmin packet that waits into it (none: "").
void comm_next();
// In line mode, the last text the receive handler refused for its checksum ("" when none came
// since a request cleared it): a Magellan transfer answers it so that the unit sends it again.
extern std::string comm_rejected;
// -1 after Yes to the time-out question: later time-outs retry with a NAK up to 3 times.
extern int16_t garmin_retry_ok;
// Text of the last run-time error of garmin_comm (shown once, not once per request).
extern std::string comm_last_error;
// Packets the receive handler refused as damaged (cut short, or a wrong checksum) since the last
// request of garmin_comm went out: a caller tells a reply that came damaged from none at all.
extern int comm_damaged;
// Passes of the waits for the unit (comm_wait_pass) since the program started: each sleeps on the
// port until bytes come or its time is up, so a wait of a second wakes up about a hundred times.
extern uint64_t comm_wait_passes;

// Link protocol in (0,0) and command protocol in (1,0); see garmin_ident.h.
extern int16_t garmin_protocols[6][4];

constexpr int pid_ack = 6;
constexpr int pid_command_data = 10;
constexpr int pid_xfer_cmplt = 12;
constexpr int pid_date_time_data = 14;
constexpr int pid_position_data = 17;
constexpr int pid_nak = 21;
constexpr int pid_records = 27;
constexpr int pid_protocol_array = 253;
constexpr int pid_product_rqst = 254;
constexpr int pid_product_data = 255;
constexpr int wait_any = -1;
constexpr int wait_none = -2;

// Sends one packet (id and expected id in L001 numbering) and waits for the reply. 'data' is sent
// as it is; the number form sends the A010 command number (translated for A011) as two bytes.
// expected: the id that ends the wait, wait_any, or wait_none. ask -1: inside a transfer (a
// time-out of a packet the unit owes may ask to retry; giving up sends Xfer_Cmplt). Returns the
// reply packet or "".
//
// The answer is taken by what it names, never by when it comes. An ACK or a NAK names the packet
// it answers (its first data byte, in the numbering of the wire): a wait for the ACK of our
// packet takes only an ACK that names it, and an ACK or NAK that names another packet is a late
// answer to an earlier one, passed over and logged; so is any packet that is not the reply
// awaited, and whatever came before our packet went out. A NAK that names our packet sends it
// again, up to three times; a fourth is the reply (a wait for any packet takes the first).
//
// Our NAK draws the unit's last packet again (its echo; garmin_answers.h tells it apart): an ACK
// or NAK that is such an echo is no answer and is passed over, so nothing the unit says is acted
// on twice; any other echo is handed over as the reply, with comm_reply_echo set.
//
// The wait: what arrived is looked at before the clock, and a time-out is decided only when
// nothing arrived (not while bytes come in or a packet is half in). Every answer the unit owes
// is waited for as long as the ACK of our packet: record_ack_wait_ms once the unit has answered
// since the port opened, from the moment the answer became owed (our packet went out, or the
// unit acknowledged our request and its reply follows); the second stays for a unit that has not
// answered at all (the port search). When the wait is spent inside a transfer the user may allow
// retries (each waiting a second more): a NAK, on which the unit sends its last packet again, or,
// when our packet waits for its ACK (expected id 6: the Records packet, an Xfer_Cmplt, which a
// unit takes twice as once), our packet again; the ACKs of both copies name the same packet, and
// the one that comes second is passed over. Requests outside a transfer (ask 0) give up when
// their wait is spent. The records of an upload go by garmin_send_record and never twice.
std::string garmin_comm(int id, const std::string& data, int expected, int ask);
std::string garmin_comm(int id, int number, int expected, int ask);
// How long an answer that a unit which has answered owes us is waited for (the ACK of our
// record, Records packet or Xfer_Cmplt, the reply to a request, the next packet of its list),
// from the moment it became owed: far beyond the one-second time-out, as a unit storing records,
// gathering a list (or a loaded line) may take seconds.
constexpr int64_t record_ack_wait_ms = 5000;
// Sends one record of an upload (a data packet after the Records packet; id in L001 numbering)
// and waits for the unit's ACK of it; returns the ACK, the unit's refusal (its fourth NAK) or ""
// when no answer came. The link carries no sequence number: a unit takes every copy of a record
// as a record of its own. So a record goes again only on the unit's NAK (it did not take it);
// a late ACK is still taken, up to record_ack_wait_ms; and without one nothing goes again and
// nobody is asked: the unit may hold the record or not, and the caller ends the upload
// (Xfer_Cmplt) and says so. A Cancel ends the wait after its first second.
std::string garmin_send_record(int id, const std::string& data);
// How the last reply of garmin_comm came: milliseconds from our request to the read that brought
// it whole, whether a NAK of ours (a retry after a time-out) asked for it, and whether it is the
// unit's last packet again, drawn by a NAK of ours (a packet the caller has had). A unit sends
// the next packet of a list at once on our ACK, and its last packet again only after a wait or
// on our NAK.
extern int64_t comm_reply_ms;
extern bool comm_reply_after_nak;
extern bool comm_reply_echo;

// Acknowledges a reply that no further request of ours acknowledges (the clock, the position, the
// end of a transfer): the ACK carries the reply's id as it arrived, and nothing is awaited. A
// receiver resends an unacknowledged packet for seconds, which the next request would meet.
void garmin_ack(const std::string& reply);
// The receive handler: appends input; in packet mode every whole packet in turn waits for
// comm_received (the first goes in when it is empty), in line mode the text goes in.
void Garmin_OnComm(const std::string& input);
// Installs Garmin_OnComm as the receive event of the serial port. The link does this itself
// before each request; the live position calls it before it opens the port for NMEA.
void garmin_comm_attach();

int garmin_pid_map(int id);
int garmin_cmd_map(int number);
// "10 15 02" -> the bytes 0x10 0x15 0x02.
std::string hex_bytes(const std::string& text);
// The stuffed wire frame of a packet (used by the link and its tests). Throws Fault for data of
// more than 255 bytes, which the one-byte size cannot carry.
std::string garmin_frame(int id, const std::string& data);
// Clears the receive accumulator (a new run of tests, a port change).
void garmin_link_reset();
// One pass of a reply wait: lets events run and sleeps on the port for at most 'ms' milliseconds
// (returning as soon as bytes arrive), so a wait neither blocks the window nor spins.
void comm_wait_pass(int ms = 10);
class SerialPort;
// The port of com_port with the receive handler installed, opened with 'settings' when closed
// (an open port keeps the settings it was opened with; a port opened here starts with empty
// receive buffers). Throws SerialFault.
SerialPort& comm_port_ready(const char* settings);
// Marks a request in progress; 'first' is false for a request started while another waits.
struct CommBusy {
    static int depth;
    bool first;
    CommBusy() : first(depth == 0) { ++depth; }
    ~CommBusy() { --depth; }
};
// Shows a trapped serial fault once: nothing for an invalid port number or a repeat of 'last'. A
// receiver that went away while the port was open (serial_err_gone) is told by text 1116 in the
// user's language; any other fault by its text and 'suffix' (" in garmin_comm").
void comm_report_fault(const std::exception& e, std::string& last, const std::string& suffix);
// Throws serial_err_gone when the port's device went away: a wait for a reply on it ends at once.
void comm_port_check(const SerialPort& port);
