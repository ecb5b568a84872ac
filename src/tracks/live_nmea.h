// The NMEA 0183 sentences the live position reads from a receiver: GPRMC (time, date, status and
// position), GPGGA (antenna altitude) and PGRMM (the receiver's map datum). Every other sentence
// is ignored. A receiver that uses more satellite systems than GPS names its sentences by another
// talker ($GNRMC for a fix from several systems, $GLRMC, $GARMC, $GBRMC or $BDRMC for one other
// system): the same sentence from another talker is the same fix, and is read as GPRMC.
//
// The bytes from the port become sentences in the receive slot through nmea_lines_take: a line
// ends at LF, with or without a CR before it (receivers and replayed logs send both), and each
// sentence whose checksum holds enters the slot as "$...*hh" CR LF. The live loop then takes
// them off the front with nmea_live_step, which pairs each GPRMC fix with the GPGGA of the same
// time, whichever of the two the receiver sends first. A receiver may send each fix once for
// each of several talkers ($GPRMC and $GNRMC, $GPGGA and $GNGGA, in any order, a talker without
// a fix of its own with status V): it is one fix, taken from the first GPRMC of its time, with
// the altitude of a GPGGA of its time. Fields are counted from 1 with the sentence name as
// field 1. Everything here is a pure function of its arguments (the loop keeps the state in an
// NmeaLive of its own).
//
// Times are receiver times (seconds since 1989-12-31 00:00 UTC). A two-digit year 80..99 means
// 1980..1999 and 00..79 means 2000..2079, so that dates of 2030 and later stay in this century;
// a date whose receiver time does not fit the signed 32-bit range (or lies before the epoch)
// gives no position, as does any time or date field that is not six digits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Takes the first sentence off the front of 'received' (a leading "$" dropped, cut at the next
// "$" or CR, a LF after the cut dropped) and returns it without its "$": "GPRMC,123519,A,...".
// "" when 'received' is empty.
std::string nmea_take(std::string& received);
// Whether two characters are the talker of a standard sentence: an upper-case letter other than
// "P" (which begins a maker's own sentence, as PGRMM) and a letter or digit (GP, GN, GL, BD, U1).
bool nmea_talker_id(std::string_view id);
// The name of a sentence: its first five characters, with the talker of a standard sentence given
// as GP ("GPRMC" for "GNRMC" too; "PGRMM" as it is).
std::string nmea_name(const std::string& sentence);

// GPGGA: the altitude in metres of field 10 when it is not empty and its value v satisfies
// -32768 < v <= 32767 (rounded to a whole metre), else -32768 (none).
int16_t nmea_gga_altitude(const std::string& sentence);

// PGRMM: the datum name, field 2 up to the "*" of the checksum.
std::string nmea_rmm_datum(const std::string& sentence);

// What a GPRMC sentence gives.
struct NmeaRmc {
    enum class Kind { no_fix, incomplete, fix };
    Kind kind = Kind::incomplete;
    int32_t time = 0;      // receiver time of the fix
    std::string lat_text;  // "N48" "\xB0" "07.038": the latitude in the degree-and-minute form
    std::string lon_text;  // "E011" "\xB0" "31.000"
};
// no_fix: the status (field 3) is not "A". incomplete: field 2 or 10 is shorter than six
// characters or not a valid time and date. fix: the receiver time and the position texts, which
// koord_lesen reads in format 1 on the receiver's datum.
NmeaRmc nmea_rmc_decode(const std::string& sentence);

// Receiver time of a UTC date and time given as "hhmmss" and "ddmmyy" (characters after the
// sixth are ignored); false when either is not six digits, names no real time or date, or the
// result lies outside 1 .. 2^31 - 2.
bool nmea_receiver_time(const std::string& hhmmss, const std::string& ddmmyy, int32_t& out);

// The time of day of an NMEA time field "hhmmss" or "hhmmss.sss" in milliseconds (digits after
// the third decimal are ignored); -1 when it is not such a time.
int32_t nmea_time_ms(const std::string& field);

// Whether the checksum of a sentence "$...*hh" holds: the XOR of the characters between "$" and
// "*" equals the two hex digits. A sentence without "*" has no checksum and passes.
bool nmea_checksum_ok(std::string_view sentence);

// The complete lines of the bytes read so far. 'partial' keeps the start of a line that has not
// ended yet; 'input' is what the port delivered now. A line ends at LF or CR (so CR LF, LF and CR
// all end one). Each line is taken from its last "$" (noise, or a sentence cut off by a restart of
// the receiver, before it is dropped); lines without "$" and lines longer than nmea_line_max are
// dropped.
struct NmeaLines {
    std::string good;              // the sentences whose checksum holds, each ending in CR LF
    std::vector<std::string> bad;  // the sentences dropped for their checksum
};
NmeaLines nmea_lines_take(std::string& partial, std::string_view input);
// Longest line kept waiting for its end: far more than any sentence. Beyond it the start of
// the line is given up (noise from a receiver at another speed must not pile up).
constexpr size_t nmea_line_max = 1024;
// Appends sentences to the receive slot. The slot keeps at most nmea_slot_max bytes: when the
// loop falls behind (a log replayed at full speed), the oldest sentences make room.
constexpr size_t nmea_slot_max = 16384;
void nmea_slot_append(std::string& slot, const std::string& sentences);

// The sentence side of one run of the live loop.
struct NmeaLive {
    // The datum choice: -4 .. -2 while no PGRMM has come (two GPRMC are dropped waiting for
    // it), -1 the list's datum, 0 and above the index the loop found for datum_name.
    int16_t datum = -4;
    std::string datum_name;
    // The newest GPGGA: its time of day (ms, -1 none) and altitude (-32768 none).
    int32_t gga_ms = -1;
    int16_t gga_alt = -32768;
    // A GPRMC fix whose GPGGA has not come yet, and the time of day of that fix.
    bool waiting = false;
    NmeaRmc rmc;
    int32_t rmc_ms = -1;
    // The fix handed out by the last NmeaEvent::fix, with the altitude of its own GPGGA.
    NmeaRmc fix;
    int16_t fix_alt = -32768;
    // The receiver time, the time of day (ms) and the talker of the last GPRMC fix taken, also
    // while waiting for the datum: a GPRMC of the same time from another talker is the same fix.
    int32_t taken_time = 0;
    int32_t taken_ms = -1;
    std::string taken_talker;
    // Another talker has sent a GPRMC of that time too (with or without a fix): the receiver
    // speaks for several talkers, and its first talker's GPRMC of the time is no new fix either.
    bool taken_by_several = false;
    // How often the first talker has sent that fix again since another talker spoke: once is
    // the same burst sent twice; a second time, the receiver's time stands still and it repeats
    // its fix, as a receiver of one talker does.
    int16_t taken_again = 0;
    // The talkers that have sent that fix (two characters each, the first talker first): a
    // GPRMC without a fix of its time from one of them is the receiver losing its fix, from any
    // other talker a satellite system without a fix of its own beside the one that has it.
    std::string fix_talkers;
    // The last GPRMC without a fix that was told as a loss of the fix (NmeaEvent::no_fix): its
    // time of day (ms, -1 none), its receiver time when it carries a date (else 0) and its talker.
    int32_t void_ms = -1;
    int32_t void_time = 0;
    std::string void_talker;
    // The waiting fix, and the fix handed out by the last NmeaEvent::fix, came from another talker
    // for the time of that loss: the receiver had a fix then after all (its talker without a fix
    // spoke first), and the loss told was none.
    bool rmc_after_void = false;
    bool fix_after_void = false;
    // The last step took a GPRMC that counts as a sentence of the receiver's (not one dropped
    // while waiting for the datum, nor the same fix from another talker): the loop's wait for
    // data starts again from now.
    bool rmc_taken = false;
};

// What one step found.
enum class NmeaEvent {
    empty,          // the slot is empty; a fix may still wait for its GPGGA (NmeaLive::waiting)
    taken,          // a sentence that asks nothing of the loop (a GPGGA, a datum that did not
                    // change, a fix sent again by another talker, any other sentence)
    datum_named,    // PGRMM named another datum (datum_name): the loop looks it up into datum
    datum_skipped,  // a GPRMC dropped while no PGRMM has come
    datum_missing,  // the GPRMC that ends the wait for a PGRMM: datum is now -1
    no_fix,         // a GPRMC whose status is not "A"
    incomplete,     // a GPRMC without a usable time or date
    fix_waiting,    // a GPRMC fix that waits for the GPGGA of its time
    fix,            // a fix is ready: fix and fix_alt
};

// Takes at most one sentence off the front of 'slot' and tells what it was. A GPRMC fix comes
// out at once when the newest GPGGA has its time; otherwise it waits until the GPGGA of its time
// comes (fix with that altitude), or a GPGGA of another time or the GPRMC of the next fix shows
// that none will (fix without altitude; that GPRMC stays in the slot for the next step). A
// GPRMC of the time of the last fix taken that is the same fix (another talker's, and the first
// talker's once again after another has spoken) is taken and dropped, and so is one without a fix
// from a talker that did not send that fix (a satellite system without a fix of its own), so that
// it neither ends the wait for the GPGGA nor counts as a fix or as a loss of the fix. A GPRMC
// without a fix from any other talker is a loss of the fix whatever its time, also the time of
// the fix before it (a receiver whose clock stands still when it loses the fix); after a loss
// the next fix is a new one. A receiver that sends its fix again repeats it: that fix comes out
// again, for the loop's stale count (under one talker each time, under several each time the
// first talker sends it for the second time).
NmeaEvent nmea_live_step(NmeaLive& st, std::string& slot);
// Hands out the waiting fix without altitude, when its GPGGA did not come in time: fix, or
// empty when no fix waits.
NmeaEvent nmea_live_give_up(NmeaLive& st);
