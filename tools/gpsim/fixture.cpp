// Fixture files of gpsim: one record a line, the tag first, then fields separated by "|".
//   DEVICE <product id>|<software version x 100>     DESCRIPTION <product description>
//   PROTOCOLS L001 A010 A100 D108 ...               ARRAY yes|no   (send the protocol array)
//   STRICT yes|no   (a unit that holds to the published protocols; see Fixture::strict)
//   UPPER yes|no    (a unit that keeps names in upper case; see Fixture::upper_case)
//   MAGELLAN <product id>|<version>|<name>           TIME YYYY-MM-DDTHH:MM:SSZ
//   POSITION <lat>|<lon>
//   WPT ident|lat|lon|alt|comment|symbol|time|proximity distance     (PRX: a proximity waypoint)
//   RTE number|name, then RPT lines in the WPT layout
//   TRK name, then TPT lat|lon|alt|time|new (1 starts a new segment)
// Empty fields are "not set". Lines beginning with "#" are comments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gpsim.h"

namespace gpsim {

namespace {

// A record may end early: a field beyond its last separator reads as empty, that is, as not set.
std::string field(const std::vector<std::string>& f, size_t i) {
    return i < f.size() ? f[i] : "";
}
double num(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}
// Keeps "not set" apart from a real zero: empty text gives no_float, "0" gives 0.
float opt_float(const std::string& s) {
    return s.empty() ? no_float : static_cast<float>(num(s));
}

// The field order here must match fixture_line_wpt, which writes the same layout. An empty symbol
// becomes 0, while an empty time leaves the member at its default.
Wpt parse_wpt(const std::vector<std::string>& f) {
    Wpt w;
    w.ident = field(f, 0);
    w.lat = num(field(f, 1));
    w.lon = num(field(f, 2));
    w.alt = opt_float(field(f, 3));
    w.cmnt = field(f, 4);
    w.smbl = std::atoi(field(f, 5).c_str());
    std::string t = field(f, 6);
    if (!t.empty()) w.time = garmin_time_parse(t);
    w.dist = opt_float(field(f, 7));
    return w;
}

std::string fnum(double v, int digits) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

std::string opt_text(float v) {
    return v == no_float ? "" : fnum(v, 1);
}

}  // namespace

// Days from 1970-01-01 to a Gregorian date, negative before it. The year is counted from March,
// which puts the leap day at its end, and split into 400-year eras of 146097 days. 1989-12-31 has
// era 4, year 389 and day 305 within them, which gives 7304.
int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted first to round down to its
    // era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Five months from March on have 153 days, which this formula spreads as 31, 30, 31, 30, 31;
    // April 1 gives 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of days_from_civil, by the same March-based year: 7304 leads back to era 4, year
// 389, day 305 and so to 1989-12-31.
void civil_from_days(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // count as the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

static const int64_t garmin_epoch_days = days_from_civil(1989, 12, 31);

// Seconds since 1989-12-31 00:00, so "1990-01-01T00:00:01Z" gives 86401. A date alone is enough
// and means midnight; with less than a date the result is 0xFFFFFFFF, which garmin_time_text turns
// back into empty text.
uint32_t garmin_time_parse(const std::string& s) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &se) < 3)
        return 0xFFFFFFFFu;
    int64_t t = (days_from_civil(y, mo, d) - garmin_epoch_days) * 86400 + h * 3600 + mi * 60 + se;
    return static_cast<uint32_t>(t);
}

std::string garmin_time_text(uint32_t t) {
    if (t == 0xFFFFFFFFu) return "";
    int64_t days = t / 86400 + garmin_epoch_days;
    int y, m, d;
    civil_from_days(days, y, m, d);
    int s = static_cast<int>(t % 86400);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, s / 3600, s / 60 % 60,
                  s % 60);
    return b;
}

// Writes the layout parse_wpt reads, so a dumped line can serve as a fixture line. Altitude and
// distance are rounded to one decimal, and unset ones stay empty.
std::string fixture_line_wpt(const char* tag, const Wpt& w) {
    return std::string(tag) + " " + w.ident + "|" + fnum(w.lat, 6) + "|" + fnum(w.lon, 6) + "|" +
           opt_text(w.alt) + "|" + w.cmnt + "|" + std::to_string(w.smbl) + "|" +
           garmin_time_text(w.time) + "|" + opt_text(w.dist);
}

std::string fixture_line_trkpt(const TrkPt& p) {
    return "TPT " + fnum(p.lat, 6) + "|" + fnum(p.lon, 6) + "|" + opt_text(p.alt) + "|" +
           garmin_time_text(p.time) + "|" + (p.new_trk ? "1" : "0");
}

// Adds the file's records to what fx already holds. On a bad line it stops and returns false with
// the line number in error, and fx keeps the records read before it.
bool fixture_load(const std::string& path, Fixture& fx, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int ln = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++ln;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first blank separates, so names and descriptions keep theirs. A line without
        // one is all tag, with an empty rest.
        size_t sp = line.find(' ');
        std::string tag = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        auto f = split(rest, '|');
        if (tag == "DEVICE") {
            fx.product = std::atoi(field(f, 0).c_str());
            fx.version = std::atoi(field(f, 1).c_str());
        } else if (tag == "DESCRIPTION") {
            fx.description = rest;
        } else if (tag == "PROTOCOLS") {
            fx.protocols = rest;
        } else if (tag == "ARRAY") {
            // Whatever is not exactly "no" switches this on, even a tag with nothing behind it.
            fx.send_array = rest != "no";
        } else if (tag == "STRICT") {
            fx.strict = rest != "no";
        } else if (tag == "UPPER") {
            fx.upper_case = rest != "no";
        } else if (tag == "MAGELLAN") {
            fx.mag_product = std::atoi(field(f, 0).c_str());
            fx.mag_version = field(f, 1);
            fx.mag_name = field(f, 2);
        } else if (tag == "TIME") {
            std::sscanf(rest.c_str(), "%d-%d-%dT%d:%d:%d", &fx.year, &fx.month, &fx.day, &fx.hour,
                        &fx.minute, &fx.second);
        } else if (tag == "POSITION") {
            fx.pos_lat = num(field(f, 0));
            fx.pos_lon = num(field(f, 1));
        } else if (tag == "WPT") {
            fx.waypoints.push_back(parse_wpt(f));
        } else if (tag == "PRX") {
            fx.proximity.push_back(parse_wpt(f));
        } else if (tag == "RTE") {
            Route r;
            r.number = std::atoi(field(f, 0).c_str());
            r.name = field(f, 1);
            fx.routes.push_back(r);
        } else if (tag == "RPT") {
            if (fx.routes.empty()) {
                error = "line " + std::to_string(ln) + ": RPT before RTE";
                return false;
            }
            fx.routes.back().points.push_back(parse_wpt(f));
        } else if (tag == "TRK") {
            Track t;
            t.name = rest;
            fx.tracks.push_back(t);
        } else if (tag == "TPT") {
            // A track point needs no TRK line before it, unlike RPT, which fails without its RTE:
            // a default track is opened for it.
            if (fx.tracks.empty()) fx.tracks.push_back(Track{"ACTIVE LOG", 255, {}});
            TrkPt p;
            p.lat = num(field(f, 0));
            p.lon = num(field(f, 1));
            p.alt = opt_float(field(f, 2));
            std::string t = field(f, 3);
            if (!t.empty()) p.time = garmin_time_parse(t);
            p.new_trk = field(f, 4) == "1";
            fx.tracks.back().points.push_back(p);
        } else {
            error = "line " + std::to_string(ln) + ": unknown record " + tag;
            return false;
        }
    }
    return true;
}

// Finds the first unused fault of this kind for the target and marks it used. The target "*" fits
// whatever packet comes first, once; "all" fits too and stays in force. The pointer leads into the
// vector, so it holds only until that is resized.
Fault* fault_take(std::vector<Fault>& faults, const std::string& kind, const std::string& target) {
    for (auto& f : faults)
        if (!f.used && f.kind == kind &&
            (f.target == "*" || f.target == "all" || f.target == target)) {
            // A silence lets its first ARG packets pass: the unit stops answering mid-way.
            if (kind == "silence" && f.arg > 0) {
                // With ARG 3, three matching packets pass, each lowering the count, and the fourth
                // is silenced.
                --f.arg;
                return nullptr;
            }
            if (f.target != "all") f.used = true;
            return &f;
        }
    return nullptr;
}

// Keeps empty fields, as a field's position gives its meaning: "a||b" yields three fields and
// empty text yields one.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> r;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            r.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    r.push_back(cur);
    return r;
}

// At most one fault shapes a write, tried in the order badsum, split, double; those not reached
// stay unused for a later packet.
void write_with_faults(Wire& w, std::vector<Fault>& faults, const std::string& target,
                       const std::string& good, const std::string& bad) {
    if (fault_take(faults, "badsum", target)) {
        w.write(bad);
    } else if (Fault* f = fault_take(faults, "split", target)) {
        size_t cut = good.size() / 2;
        w.write(good.substr(0, cut));
        int64_t until = w.now_ms() + (f->arg > 0 ? f->arg : 60);
        // Waits in place, 60 ms unless ARG says otherwise, so the unit can put nothing else
        // between the two halves.
        while (w.now_ms() < until) {
        }
        w.write(good.substr(cut));
    } else if (fault_take(faults, "double", target)) {
        w.write(good + good);
    } else {
        w.write(good);
    }
}

std::string hex(const std::string& bytes) {
    static const char* hx = "0123456789ABCDEF";
    std::string r;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) r += ' ';
        // A plain char may be negative, and shifting it would give an index outside the digit
        // table.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        r += hx[c >> 4];
        r += hx[c & 15];
    }
    return r;
}

}  // namespace gpsim
