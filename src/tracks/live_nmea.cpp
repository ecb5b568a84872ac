#include "tracks/live_nmea.h"

#include <cmath>

#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "tracks/track_store.h"

std::string nmea_take(std::string& received) {
    if (received.empty()) return "";
    if (received[0] == '$') received.erase(0, 1);
    return feld_next(received, '$');
}

bool nmea_talker_id(std::string_view id) {
    if (id.size() != 2) return false;
    const char a = id[0], b = id[1];
    return a >= 'A' && a <= 'Z' && a != 'P' && ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'));
}

std::string nmea_name(const std::string& sentence) {
    std::string n = sentence.substr(0, 5);
    if (n.size() == 5 && nmea_talker_id(std::string_view(n).substr(0, 2))) n.replace(0, 2, "GP");
    return n;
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

int32_t nmea_time_ms(const std::string& field) {
    const int h = two_digits(field, 0), mi = two_digits(field, 2), s = two_digits(field, 4);
    if (h < 0 || mi < 0 || s < 0 || h > 23 || mi > 59 || s > 60) return -1;
    int32_t ms = ((h * 60 + mi) * 60 + s) * 1000;
    if (field.size() > 6 && field[6] == '.') {
        int32_t scale = 100;
        for (size_t i = 7; i < field.size() && i < 10 && field[i] >= '0' && field[i] <= '9'; ++i) {
            ms += (field[i] - '0') * scale;
            scale /= 10;
        }
    }
    return ms;
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool nmea_checksum_ok(std::string_view sentence) {
    const size_t star = sentence.find('*');
    if (star == std::string_view::npos) return true;
    if (sentence.size() != star + 3) return false;
    const int hi = hex_value(sentence[star + 1]), lo = hex_value(sentence[star + 2]);
    if (hi < 0 || lo < 0) return false;
    unsigned x = 0;
    for (size_t i = sentence.empty() || sentence[0] != '$' ? 0 : 1; i < star; ++i)
        x ^= static_cast<unsigned char>(sentence[i]);
    return static_cast<int>(x) == hi * 16 + lo;
}

NmeaLines nmea_lines_take(std::string& partial, std::string_view input) {
    NmeaLines out;
    partial.append(input);
    size_t start = 0;
    for (;;) {
        const size_t end = partial.find_first_of("\r\n", start);
        if (end == std::string::npos) break;
        std::string_view line(partial.data() + start, end - start);
        start = end + 1;
        const size_t d = line.rfind('$');
        if (d == std::string_view::npos) continue;
        line.remove_prefix(d);
        if (line.size() > nmea_line_max) continue;
        if (nmea_checksum_ok(line)) {
            out.good.append(line);
            out.good += "\r\n";
        } else {
            out.bad.emplace_back(line);
        }
    }
    partial.erase(0, start);
    if (partial.size() > nmea_line_max) {
        // Only a sentence that began lately can still end; a longer run without a line end is
        // noise.
        const size_t d = partial.rfind('$');
        if (d == std::string::npos || partial.size() - d > nmea_line_max)
            partial.clear();
        else
            partial.erase(0, d);
    }
    return out;
}

void nmea_slot_append(std::string& slot, const std::string& sentences) {
    slot += sentences;
    if (slot.size() <= nmea_slot_max) return;
    const size_t keep_from = slot.find('$', slot.size() - nmea_slot_max);
    slot.erase(0, keep_from == std::string::npos ? slot.size() : keep_from);
}

namespace {

NmeaEvent fix_ready(NmeaLive& st, int16_t alt) {
    st.waiting = false;
    st.fix = st.rmc;
    st.fix_alt = alt;
    st.fix_after_void = st.rmc_after_void;
    return NmeaEvent::fix;
}

// A GPRMC as read for the pairing: its decoded fields, its time of day in ms and the receiver
// time of its time and date fields whatever its status (0 when they give none).
struct RmcRead {
    NmeaRmc rmc;
    int32_t ms = -1;
    int32_t time = 0;
};

RmcRead rmc_read(const std::string& sentence) {
    RmcRead r{nmea_rmc_decode(sentence), nmea_time_ms(feld_nr(sentence, ',', 2)), 0};
    if (r.rmc.kind == NmeaRmc::Kind::fix)
        r.time = r.rmc.time;
    else if (!nmea_receiver_time(feld_nr(sentence, ',', 2), feld_nr(sentence, ',', 10), r.time))
        r.time = 0;
    return r;
}

bool fix_talker(const NmeaLive& st, std::string_view talker) {
    for (size_t k = 0; k + 2 <= st.fix_talkers.size(); k += 2)
        if (std::string_view(st.fix_talkers).substr(k, 2) == talker) return true;
    return false;
}

// Whether a GPRMC belongs to the time of the last fix taken and is no fix of its own: a receiver
// sends each fix once for each of its talkers ($GPRMC and $GNRMC, in any order, a talker without
// a fix with status V), and what one talker says of a time that another talker has already
// given is the same fix, and so is the first talker's once more (a burst sent twice). A receiver
// that sends its last fix again repeats itself, which the stale count of the loop judges: under
// its one talker at once, under several when the first talker comes with it a second time. A
// sentence without a fix names its time by the time of day alone when it carries no date; from a
// talker that sent the fix it is no part of that fix but its loss.
bool rmc_of_taken_fix(const NmeaLive& st, std::string_view talker, const RmcRead& r) {
    if (r.ms < 0 || r.ms != st.taken_ms || st.taken_time == 0) return false;
    if (r.rmc.kind == NmeaRmc::Kind::fix)
        return r.time == st.taken_time &&
               (talker != st.taken_talker || (st.taken_by_several && st.taken_again < 1));
    if (r.rmc.kind == NmeaRmc::Kind::no_fix && fix_talker(st, talker)) return false;
    return r.time == 0 || r.time == st.taken_time;
}

// The first sentence of the slot, without taking it.
std::string nmea_front(const std::string& slot) {
    std::string front = slot.substr(0, slot.find('$', 1));
    return nmea_take(front);
}

}  // namespace

NmeaEvent nmea_live_give_up(NmeaLive& st) {
    if (!st.waiting) return NmeaEvent::empty;
    return fix_ready(st, track_alt_none);
}

NmeaEvent nmea_live_step(NmeaLive& st, std::string& slot) {
    st.rmc_taken = false;
    if (slot.empty()) return NmeaEvent::empty;
    // The next fix is on its way: the waiting one has no GPGGA of its own. Another talker's
    // GPRMC of the waiting fix's time, with or without a fix, is no next fix; it is taken and
    // dropped below.
    if (st.waiting) {
        const std::string front = nmea_front(slot);
        if (nmea_name(front) == "GPRMC" &&
            !rmc_of_taken_fix(st, std::string_view(front).substr(0, 2), rmc_read(front)))
            return nmea_live_give_up(st);
    }
    const std::string s = nmea_take(slot);
    const std::string name = nmea_name(s);
    if (name == "GPGGA") {
        const int32_t ms = nmea_time_ms(feld_nr(s, ',', 2));
        const int16_t alt = nmea_gga_altitude(s);
        // Another talker's GPGGA of the same time without an altitude keeps the one that came.
        if (ms != st.gga_ms || alt != track_alt_none) st.gga_alt = alt;
        st.gga_ms = ms;
        if (st.waiting) return fix_ready(st, st.gga_ms == st.rmc_ms ? st.gga_alt : track_alt_none);
        return NmeaEvent::taken;
    }
    if (name == "PGRMM") {
        std::string d = nmea_rmm_datum(s);
        if (d == st.datum_name) return NmeaEvent::taken;
        st.datum_name = std::move(d);
        return NmeaEvent::datum_named;
    }
    if (name != "GPRMC") return NmeaEvent::taken;
    RmcRead r = rmc_read(s);
    const std::string talker = s.substr(0, 2);
    // One fix per time, whichever talkers send it and in whatever order: only the first of them
    // counts, also for the wait for a datum sentence.
    if (rmc_of_taken_fix(st, talker, r)) {
        if (talker != st.taken_talker)
            st.taken_by_several = true;
        else if (r.rmc.kind == NmeaRmc::Kind::fix)
            ++st.taken_again;
        if (r.rmc.kind == NmeaRmc::Kind::fix && !fix_talker(st, talker)) st.fix_talkers += talker;
        return NmeaEvent::taken;
    }
    if (r.rmc.kind == NmeaRmc::Kind::fix) {
        st.taken_time = r.rmc.time;
        st.taken_ms = r.ms;
        st.taken_talker = talker;
        st.taken_by_several = false;
        st.taken_again = 0;
        st.fix_talkers = talker;
    } else if (r.rmc.kind == NmeaRmc::Kind::no_fix) {
        // The fix of that time is lost: a fix that comes after it is a new one, whichever talker
        // sends it and whatever its time.
        st.taken_time = 0;
        st.taken_ms = -1;
        st.taken_talker.clear();
        st.fix_talkers.clear();
    }
    if (st.datum < -2) {
        ++st.datum;
        return NmeaEvent::datum_skipped;
    }
    if (st.datum == -2) {
        st.datum = -1;
        return NmeaEvent::datum_missing;
    }
    st.rmc_taken = true;
    if (r.rmc.kind == NmeaRmc::Kind::no_fix) {
        st.void_ms = r.ms;
        st.void_time = r.time;
        st.void_talker = talker;
        return NmeaEvent::no_fix;
    }
    if (r.rmc.kind != NmeaRmc::Kind::fix) return NmeaEvent::incomplete;
    st.rmc_after_void = r.ms >= 0 && r.ms == st.void_ms && talker != st.void_talker &&
                        (st.void_time == 0 || st.void_time == r.rmc.time);
    st.rmc = std::move(r.rmc);
    st.rmc_ms = r.ms;
    st.waiting = true;
    // The receiver sent the GPGGA first.
    if (st.gga_ms == st.rmc_ms) return fix_ready(st, st.gga_alt);
    return NmeaEvent::fix_waiting;
}
