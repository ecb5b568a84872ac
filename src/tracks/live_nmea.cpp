#include "tracks/live_nmea.h"

#include <cmath>

#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"

std::string nmea_take(std::string& received) {
    if (received.empty()) return "";
    if (received[0] == '$') received.erase(0, 1);
    return feld_next(received, '$');
}

std::string nmea_name(const std::string& sentence) {
    return sentence.substr(0, 5);
}

int16_t nmea_gga_altitude(const std::string& sentence) {
    std::string f = feld_nr(sentence, ',', 10);
    if (f.empty()) return -32768;
    double v = val(f);
    if (!(v > -32768 && v <= 32767)) return -32768;
    return static_cast<int16_t>(round_even(v));
}

std::string nmea_rmm_datum(const std::string& sentence) {
    std::string f = feld_nr(sentence, ',', 2);
    size_t star = f.find('*');
    if (star != std::string::npos) f.erase(star);
    return f;
}

namespace {

// Two digits at 'at' as a number; -1 when either is not a digit.
int two_digits(const std::string& s, size_t at) {
    if (s.size() < at + 2) return -1;
    char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

bool nmea_receiver_time(const std::string& hhmmss, const std::string& ddmmyy, int32_t& out) {
    int h = two_digits(hhmmss, 0), mi = two_digits(hhmmss, 2), s = two_digits(hhmmss, 4);
    int d = two_digits(ddmmyy, 0), mo = two_digits(ddmmyy, 2), y = two_digits(ddmmyy, 4);
    if (h < 0 || mi < 0 || s < 0 || d < 0 || mo < 0 || y < 0) return false;
    if (h > 23 || mi > 59 || s > 60 || mo < 1 || mo > 12) return false;
    int year = y < 80 ? 2000 + y : 1900 + y;
    if (d < 1 || d > days_in_month(year, mo)) return false;
    // Whole days and seconds in integers: the day count of the date type would lose nothing
    // here, but the sum must be range-checked before it becomes a receiver time.
    int64_t days = static_cast<int64_t>(date_serial(year, mo, d)) - receiver_epoch;
    int64_t t = days * 86400 + h * 3600 + mi * 60 + s;
    if (t < 1 || t > 2147483646) return false;
    out = static_cast<int32_t>(t);
    return true;
}

NmeaRmc nmea_rmc_decode(const std::string& sentence) {
    NmeaRmc r;
    if (feld_nr(sentence, ',', 3) != "A") {
        r.kind = NmeaRmc::Kind::no_fix;
        return r;
    }
    std::string tm = feld_nr(sentence, ',', 2);
    std::string dt = feld_nr(sentence, ',', 10);
    if (tm.size() < 6 || dt.size() < 6 || !nmea_receiver_time(tm, dt, r.time)) {
        r.kind = NmeaRmc::Kind::incomplete;
        return r;
    }
    std::string lat = feld_nr(sentence, ',', 4);
    std::string lon = feld_nr(sentence, ',', 6);
    const std::string deg = "\xB0";
    r.lat_text = feld_nr(sentence, ',', 5) + lat.substr(0, 2) + deg +
                 (lat.size() > 2 ? lat.substr(2) : std::string());
    r.lon_text = feld_nr(sentence, ',', 7) + lon.substr(0, 3) + deg +
                 (lon.size() > 3 ? lon.substr(3) : std::string());
    r.kind = NmeaRmc::Kind::fix;
    return r;
}
