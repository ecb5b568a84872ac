// The NMEA 0183 sentences the live position reads from a receiver: GPRMC (time, date, status and
// position), GPGGA (antenna altitude) and PGRMM (the receiver's map datum). Every other sentence
// is ignored.
//
// Sentences arrive in the receive slot as the serial receive handler leaves them: each one from
// "$" to CR LF, its checksum already tested. The functions here are pure: they take text and
// return what it says, and keep nothing between calls. Fields are counted from 1 with the
// sentence name as field 1.
//
// Times are receiver times (seconds since 1989-12-31 00:00 UTC). A two-digit year 80..99 means
// 1980..1999 and 00..79 means 2000..2079, so that dates of 2030 and later stay in this century;
// a date whose receiver time does not fit the signed 32-bit range (or lies before the epoch)
// gives no position, as does any time or date field that is not six digits.
#pragma once
#include <cstdint>
#include <string>

// Takes the first sentence off the front of 'received' (a leading "$" dropped, cut at the next
// "$" or CR, a LF after the cut dropped) and returns it without its "$": "GPRMC,123519,A,...".
// "" when 'received' is empty.
std::string nmea_take(std::string& received);
// The name of a sentence: its first five characters ("GPRMC").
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
