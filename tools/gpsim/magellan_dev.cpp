// The Magellan device of gpsim: NMEA-style "$PMGN" sentences with XOR checksums. Commands
// ("$PMGNCMD,...") VERSION, HANDON, HANDOFF, WAYPOINT, ROUTE, TRACK, END; downloads of $PMGNWPL,
// $PMGNRTE and $PMGNTRK sentences ending with $PMGNCMD,END; uploads of the same sentences. While
// hand-shaking is on (after HANDON; it starts off) every sentence with a good checksum is
// acknowledged with $PMGNCSM and its checksum digits, and each sentence the device sends waits for
// the host's acknowledgement. A lenient unit (the default) sends a sentence again when no
// acknowledgement came within 2 s; a strict one sends it again at once when the acknowledgement
// names another checksum (the host received it damaged), and waits for the host otherwise. A
// strict unit refuses a host's sentence that breaks the sentence rules (a byte outside printable
// ASCII, "$" or "*" inside it, a waypoint or track sentence with fields beyond its own): it
// confirms nothing of it, and the dump says REFUSED and why; a lenient one reads it field by field
// as it comes. Either keeps one waypoint per name: a name it holds is replaced. A unit in upper
// case (as a real one) holds names and comments in upper case, so that "Hut" replaces "HUT"; the
// dump tells where each point of a host's route leads (LEADS). As the unit is switched off the
// dump lists the waypoints it holds ("HOLDS", one a line, in the order its waypoint list sends
// them).
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>

#include "gpsim.h"

namespace gpsim {
namespace {

std::string checksum(const std::string& s) {
    unsigned x = 0;
    for (char c : s) x ^= static_cast<unsigned char>(c);
    char b[4];
    std::snprintf(b, sizeof b, "%02X", x & 0xFF);
    return b;
}

std::string sentence(const std::string& body, bool bad = false) {
    std::string cs = checksum(body);
    if (bad) cs = cs == "00" ? "11" : "00";
    return "$" + body + "*" + cs + "\r\n";
}

std::string coord(double v, bool lat) {
    char h = lat ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E');
    v = std::fabs(v);
    int d = static_cast<int>(v);
    double m = (v - d) * 60.0;
    if (std::round(m * 1000) >= 60000) {
        ++d;
        m = 0;
    }
    char b[40];
    std::snprintf(b, sizeof b, lat ? "%02d%06.3f,%c" : "%03d%06.3f,%c", d, m, h);
    return b;
}

double parse_coord(const std::string& v, const std::string& hemi) {
    double x = std::strtod(v.c_str(), nullptr);
    double d = std::floor(x / 100.0);
    double r = d + (x - d * 100.0) / 60.0;
    return (hemi == "S" || hemi == "W") ? -r : r;
}

std::vector<std::string> fields(const std::string& s) {
    return split(s, ',');
}

std::string f(const std::vector<std::string>& v, size_t i) {
    return i < v.size() ? v[i] : "";
}

std::string icon_of(int smbl) {
    return std::string(1, static_cast<char>('a' + (smbl % 26)));
}

class MagellanDevice : public Device {
  public:
    MagellanDevice(Wire& w, const Fixture& fx, std::vector<Fault>& faults)
        : w_(w), fx_(fx), faults_(faults) {}

    void finish() override {
        for (const Wpt& w : held()) w_.dump(fixture_line_wpt("HOLDS", w));
    }

    void on_bytes(const std::string& bytes) override {
        buf_ += bytes;
        for (;;) {
            size_t s = buf_.find('$');
            if (s == std::string::npos) {
                buf_.clear();
                return;
            }
            size_t e = buf_.find('\n', s);
            if (e == std::string::npos) {
                buf_.erase(0, s);
                return;
            }
            std::string line = buf_.substr(s, e - s);
            buf_.erase(0, e + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            take(line);
        }
    }

    void tick() override {
        int64_t now = w_.now_ms();
        while (!delayed_.empty() && delayed_.front().first <= now) {
            std::string l = delayed_.front().second;
            delayed_.pop_front();
            accept(l);
        }
        // Without an acknowledgement within 2 s the sentence goes out again (3 tries).
        if (awaiting_ && !fx_.strict && now - sent_at_ > 2000) {
            if (++tries_ > 3) {
                awaiting_ = false;
                q_.clear();
                w_.dump("GAVE UP");
            } else {
                resend();
            }
        }
    }

  private:
    // The name a fault gives a sentence: its tag ("WPL", "CSM", ...), a command by its word.
    static std::string target_of(const std::vector<std::string>& v) {
        std::string tag = v[0].size() > 4 ? v[0].substr(4) : v[0];
        return tag == "CMD" ? f(v, 1) : tag;
    }

    // Why a sentence (its text between "$" and the checksum's "*") breaks the rules of NMEA 0183
    // sentences as the unit reads them; "" when it does not. A sentence is printable ASCII
    // (0x20 to 0x7E): a field holds no control character (CR LF end the sentence), no byte beyond
    // ASCII, no "$" (which begins one) and no "*" (which begins the checksum: the unit would take
    // what follows it for the checksum); a waypoint sentence has its nine fields and the icon, a
    // track sentence at most the name and date after its status.
    static std::string malformed(const std::string& body, const std::vector<std::string>& v) {
        for (char c : body) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7F) {
                char b[56];
                std::snprintf(b, sizeof b, "%s %02X in a field",
                              u >= 0x80 ? "byte beyond ASCII" : "control character", u);
                return b;
            }
            if (c == '$') return "\"$\" in a field";
            if (c == '*') return "\"*\" in a field";
        }
        const size_t n = v.size() - 1;
        if (v[0] == "PMGNWPL" && (n < 8 || n > 9))
            return std::to_string(n) + " fields, WPL has 8 or 9";
        if (v[0] == "PMGNTRK" && (n < 8 || n > 10))
            return std::to_string(n) + " fields, TRK has 8 to 10";
        return "";
    }

    void take(const std::string& line) {
        size_t star = line.rfind('*');
        if (star == std::string::npos || star + 3 > line.size()) {
            w_.dump("BAD " + line);
            return;
        }
        std::string body = line.substr(1, star - 1);
        std::string cs = line.substr(star + 1, 2);
        if (checksum(body) != cs) {
            w_.dump("BAD " + line);
            return;
        }
        std::vector<std::string> v = fields(body);
        // A strict unit takes no sentence that breaks the sentence rules, though its checksum
        // holds: it confirms nothing of it and keeps nothing.
        if (fx_.strict) {
            const std::string why = malformed(body, v);
            if (!why.empty()) {
                w_.dump("REFUSED " + body + ": " + why);
                return;
            }
        }
        std::string target = target_of(v);
        if (fault_take(faults_, "silence", target)) return;
        if (Fault* fl = fault_take(faults_, "delay", target)) {
            delayed_.push_back({w_.now_ms() + fl->arg, line});
            return;
        }
        accept(line);
    }

    void accept(const std::string& line) {
        size_t star = line.rfind('*');
        std::string body = line.substr(1, star - 1);
        std::string cs = line.substr(star + 1, 2);
        std::vector<std::string> v = fields(body);
        if (v[0] == "PMGNCSM") {
            if (awaiting_ && f(v, 1) == last_cs_) {
                awaiting_ = false;
                pump();
            } else if (awaiting_ && fx_.strict) {
                // The host got something else than was sent: send it again (3 tries).
                if (++tries_ > 3) {
                    awaiting_ = false;
                    q_.clear();
                    w_.dump("GAVE UP");
                } else {
                    w_.dump("RESEND " + f(v, 1));
                    resend();
                }
            }
            return;
        }
        // As if the sentence had arrived damaged: the unit confirms the checksum of what it got,
        // which is not the host's, and keeps nothing of it.
        if (handon_ && fault_take(faults_, "badack", target_of(v))) {
            const std::string other = cs == "00" ? "01" : "00";
            w_.dump("BADACK " + body);
            w_.write(sentence("PMGNCSM," + other));
            return;
        }
        // Only while hand-shaking is on (it starts off) is a sentence acknowledged, so HANDON
        // itself is not and HANDOFF is.
        if (handon_) w_.write(sentence("PMGNCSM," + cs));
        if (v[0] == "PMGNCMD") {
            command(f(v, 1), v);
        } else if (v[0] == "PMGNWPL") {
            Wpt w;
            w.lat = parse_coord(f(v, 1), f(v, 2));
            w.lon = parse_coord(f(v, 3), f(v, 4));
            w.alt = static_cast<float>(std::strtod(f(v, 5).c_str(), nullptr));
            w.ident = held_name(f(v, 7));
            w.cmnt = held_name(f(v, 8));
            w_.dump(fixture_line_wpt("WPT", w) + "|" + f(v, 9));
            // The unit keeps what it receives; a name it holds is replaced.
            std::erase_if(fx_.waypoints, [&](const Wpt& o) { return o.ident == w.ident; });
            fx_.waypoints.push_back(w);
        } else if (v[0] == "PMGNRTE") {
            w_.dump("RTE " + body.substr(8));
            // Where each point of a host's route leads: the waypoint the unit holds by that name.
            // A name may be followed by its icon (one small letter).
            const bool icons = v.size() > 6 && v[6].size() == 1 && v[6][0] >= 'a' && v[6][0] <= 'z';
            if (f(v, 3) == "c")
                for (size_t i = 5; i < v.size(); i += icons ? 2 : 1)
                    w_.dump("LEADS " + leads(v[i]));
        } else if (v[0] == "PMGNTRK") {
            TrkPt p;
            p.lat = parse_coord(f(v, 1), f(v, 2));
            p.lon = parse_coord(f(v, 3), f(v, 4));
            p.alt = static_cast<float>(std::strtod(f(v, 5).c_str(), nullptr));
            w_.dump(fixture_line_trkpt(p) + "|" + f(v, 7) + "|" + f(v, 10));
        } else {
            w_.dump("SENTENCE " + body);
        }
        pump();
    }

    void queue(const std::string& body) { q_.push_back(body); }

    // A name as the unit holds it: in upper case when it keeps names so.
    std::string held_name(std::string name) const {
        if (fx_.upper_case)
            for (char& c : name)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return name;
    }

    // The waypoints the unit holds, one per name: its own and those a host sent, then the points
    // of its routes that are not among them.
    std::vector<Wpt> held() const {
        std::vector<Wpt> r;
        std::set<std::string> seen;
        for (const Wpt& w : fx_.waypoints)
            if (seen.insert(w.ident).second) r.push_back(w);
        for (const Route& rt : fx_.routes)
            for (const Wpt& w : rt.points)
                if (seen.insert(w.ident).second) r.push_back(w);
        return r;
    }

    // "NAME lat|lon" of the waypoint a route point names, or "NAME NOT HELD".
    std::string leads(const std::string& point) const {
        const std::string name = held_name(point);
        for (const Wpt& w : held())
            if (w.ident == name) {
                char b[64];
                std::snprintf(b, sizeof b, "%.6f|%.6f", w.lat, w.lon);
                return name + " " + b;
            }
        return name + " NOT HELD";
    }

    // The sentence sent last, again (damaged while a badsum fault says so).
    void resend() {
        if (bad_left_ > 0) {
            --bad_left_;
            w_.write(last_bad_);
        } else {
            w_.write(last_);
        }
        sent_at_ = w_.now_ms();
    }

    void pump() {
        while (!awaiting_ && !q_.empty()) {
            std::string body = q_.front();
            q_.pop_front();
            std::string good = sentence(body);
            std::string tag = body.substr(
                4, body.find(',') == std::string::npos ? std::string::npos : body.find(',') - 4);
            // badsum:TAG:N damages this sentence N times in a row (its first N-1 resends too).
            if (Fault* f = fault_take(faults_, "badsum", tag)) {
                w_.write(sentence(body, true));
                bad_left_ = f->arg > 1 ? f->arg - 1 : 0;
            } else {
                write_with_faults(w_, faults_, tag, good, sentence(body, true));
                bad_left_ = 0;
            }
            if (handon_ && body != "PMGNCMD,END") {
                awaiting_ = true;
                last_ = good;
                last_bad_ = sentence(body, true);
                last_cs_ = good.substr(good.size() - 4, 2);
                sent_at_ = w_.now_ms();
                tries_ = 0;
            }
        }
    }

    std::string wpl(const Wpt& w) {
        char alt[16];
        std::snprintf(alt, sizeof alt, "%07d",
                      w.alt == no_float ? 0 : static_cast<int>(std::lround(w.alt)));
        return "PMGNWPL," + coord(w.lat, true) + "," + coord(w.lon, false) + "," + alt + ",M," +
               w.ident + "," + w.cmnt + "," + icon_of(w.smbl);
    }

    void command(const std::string& c, const std::vector<std::string>& v) {
        w_.dump("COMMAND " + c);
        if (c == "VERSION") {
            queue("PMGNVER," + std::to_string(fx_.mag_product) + "," + fx_.mag_version + "," +
                  fx_.mag_name);
        } else if (c == "HANDON") {
            handon_ = true;
        } else if (c == "HANDOFF") {
            handon_ = false;
        } else if (c == "WAYPOINT") {
            for (const Wpt& w : held()) queue(wpl(w));
            queue("PMGNCMD,END");
        } else if (c == "ROUTE") {
            for (const Route& r : fx_.routes) {
                size_t n = (r.points.size() + 1) / 2;
                for (size_t i = 0; i < n; ++i) {
                    std::string b = "PMGNRTE," + std::to_string(n) + "," + std::to_string(i + 1) +
                                    ",c," + std::to_string(r.number);
                    for (size_t k = 2 * i; k < 2 * i + 2 && k < r.points.size(); ++k)
                        b += "," + r.points[k].ident + "," + icon_of(r.points[k].smbl);
                    queue(b);
                }
            }
            queue("PMGNCMD,END");
        } else if (c == "TRACK") {
            for (const Track& t : fx_.tracks)
                for (const TrkPt& p : t.points) {
                    char alt[16], tm[16], dt[16];
                    std::snprintf(alt, sizeof alt, "%05d",
                                  p.alt == no_float ? 0 : static_cast<int>(std::lround(p.alt)));
                    std::string iso = garmin_time_text(p.time);
                    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
                    std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
                    std::snprintf(tm, sizeof tm, "%02d%02d%02d.00", h, mi, s);
                    std::snprintf(dt, sizeof dt, "%02d%02d%02d", d, mo, y % 100);
                    queue("PMGNTRK," + coord(p.lat, true) + "," + coord(p.lon, false) + "," + alt +
                          ",M," + tm + ",A,," + dt);
                }
            queue("PMGNCMD,END");
        } else if (c == "END") {
            w_.dump("END");
        }
        (void)v;
    }

    Wire& w_;
    Fixture fx_;
    std::vector<Fault>& faults_;
    std::string buf_;
    std::deque<std::string> q_;
    std::deque<std::pair<int64_t, std::string>> delayed_;
    bool handon_ = false;
    bool awaiting_ = false;
    std::string last_, last_cs_, last_bad_;
    int bad_left_ = 0;
    int64_t sent_at_ = 0;
    int tries_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_magellan(Wire& w, const Fixture& f, std::vector<Fault>& faults) {
    return std::make_unique<MagellanDevice>(w, f, faults);
}

}  // namespace gpsim
