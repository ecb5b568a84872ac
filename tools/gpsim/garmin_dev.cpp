// The Garmin device of gpsim, written from Garmin's published serial protocol: L001/L002 link
// protocols, A000/A001 product data and protocol array, A010/A011 device commands, A100 waypoints
// (D100-D109, D150-D155), A200/A201 routes (D200-D202, D210), A300/A301 tracks (D300, D301,
// D310), A400 proximity waypoints (D400, D403, D450), A600 date and time (D600), A700 position
// (D700). Every packet the device sends waits for the host's ACK before the next goes out; a NAK
// from the host brings the frame the unit put on the line last again, its own ACK or NAK too (the
// NAK's echo), when the unit comes to it. What a host uploads, the unit keeps and sends back on
// the next download.
//
// A strict unit holds to the published documents and nothing more: while it sends a list (from
// its Records packet up to the acknowledgement of its Xfer_Cmplt) the only packets it takes are
// ACK, NAK and Command_Data with Cmnd_Abort_Transfer; the data of an ACK must be the id of the
// packet it acknowledges; an unacknowledged packet comes again after 2 s. An upload (Records, the
// data packets, Xfer_Cmplt) is kept only when it ends with the host's Xfer_Cmplt, the Records
// count equals the data packets that followed and every packet's length fits its D-type: the unit
// takes it whole or not at all, and the dump says which ("KEPT", "REFUSED", "NOT KEPT" and the
// reason). A lenient unit (the default) also takes a new command or a host's Xfer_Cmplt as the
// end of its list, resends after 1 s and keeps each uploaded packet as it comes. Either unit
// takes every data packet of an upload as a record, also one that comes again: the link carries
// no sequence number, so a host that sends a record twice has sent two records (a strict unit
// then counts one more than the Records packet announced, or finds the same waypoint record
// twice in a row, and refuses the upload).
//
// A unit whose waypoint type's published ident holds upper-case letters and digits (D100-D104,
// D107, D150-D155, D400, D403, D450; every type with --upper-case) holds an ident as its
// character set allows: small letters as capitals, other bytes beyond capitals, digits, "-" and
// blanks left out. A waypoint whose ident as held is one the unit holds replaces it, and a route
// point leads to the waypoint held under its ident.
//
// A proximity waypoint is a waypoint of the unit with an alarm distance: the unit holds waypoints
// and proximity waypoints in one memory by ident. A proximity record replaces the waypoint held
// under its ident (or joins them) and sets its alarm; a waypoint record replaces it too, its
// alarm with the record's proximity distance where its D-type has one (a D103 record leaves the
// alarm as it was). The waypoint list holds every waypoint, the proximity list those with an
// alarm. As the unit is switched off the dump lists what it holds ("HOLDS", one waypoint a line).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>

#include "gpsim.h"

namespace gpsim {
namespace {

constexpr uint8_t DLE = 0x10, ETX = 0x03;

// ---- byte builders and bounded readers ----

struct Out {
    std::string b;
    void u8(int v) { b += static_cast<char>(v & 0xFF); }
    void u16(int v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<int>(v >> (8 * i)));
    }
    void f32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        u32(u);
    }
    void f64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i) u8(static_cast<int>(u >> (8 * i)));
    }
    void fixed(const std::string& s, size_t n, char pad = ' ') {
        std::string t = s.substr(0, n);
        t.resize(n, pad);
        b += t;
    }
    void cstr(const std::string& s) {
        b += s;
        b += '\0';
    }
};

struct In {
    const std::string& b;
    size_t p = 0;
    bool bad = false;
    explicit In(const std::string& s) : b(s) {}
    bool need(size_t n) {
        if (p + n > b.size()) bad = true;
        return !bad;
    }
    int u8() {
        if (!need(1)) return 0;
        return static_cast<unsigned char>(b[p++]);
    }
    int s16() {
        int lo = u8(), hi = u8();
        return static_cast<int16_t>(lo | (hi << 8));
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
        return v;
    }
    float f32() {
        uint32_t u = u32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    double f64() {
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(u8()) << (8 * i);
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    std::string fixed(size_t n) {
        if (!need(n)) return "";
        std::string s = b.substr(p, n);
        p += n;
        size_t e = s.find('\0');
        if (e != std::string::npos) s.resize(e);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string cstr() {
        size_t e = b.find('\0', p);
        if (e == std::string::npos) {
            bad = true;
            return "";
        }
        std::string s = b.substr(p, e - p);
        p = e + 1;
        return s;
    }
};

int32_t semi(double deg) {
    double v = std::round(deg * (2147483648.0 / 180.0));
    if (v > 2147483647.0) v = 2147483647.0;
    if (v < -2147483648.0) v = -2147483648.0;
    return static_cast<int32_t>(v);
}
double deg(int32_t s) {
    return s * (180.0 / 2147483648.0);
}

void put_posn(Out& o, double lat, double lon) {
    o.u32(static_cast<uint32_t>(semi(lat)));
    o.u32(static_cast<uint32_t>(semi(lon)));
}
void get_posn(In& i, double& lat, double& lon) {
    lat = deg(static_cast<int32_t>(i.u32()));
    lon = deg(static_cast<int32_t>(i.u32()));
}

const std::string default_subclass = std::string(6, '\0') + std::string(12, '\xFF');

// ---- published record sizes ----

// A D-type's record: a fixed part, then 'texts' NUL-ended strings (D105, D106, D108, D109, D202,
// D210, D310). fixed < 0: a type this unit does not know.
struct RecordSize {
    int fixed = -1;
    int texts = 0;
};

RecordSize record_size(int d) {
    switch (d) {
        case 100:
            return {58, 0};
        case 101:
            return {63, 0};
        case 102:
            return {64, 0};
        case 103:
            return {60, 0};
        case 104:
            return {65, 0};
        case 105:
            return {10, 1};
        case 106:
            return {24, 2};
        case 107:
            return {65, 0};
        case 108:
            return {48, 6};
        case 109:
            return {52, 6};
        case 150:
            return {115, 0};
        case 151:
            return {124, 0};
        case 152:
            return {124, 0};
        case 154:
            return {126, 0};
        case 155:
            return {127, 0};
        case 200:
            return {1, 0};
        case 201:
            return {21, 0};
        case 202:
            return {0, 1};
        case 210:
            return {20, 1};
        case 300:
            return {13, 0};
        case 301:
            return {21, 0};
        case 310:
            return {2, 1};
        case 400:
            return {62, 0};
        case 403:
            return {64, 0};
        case 450:
            return {121, 0};
        default:
            return {};
    }
}

// "" when 'data' is a whole record of D-type d and nothing more, else why not.
std::string record_misfit(int d, const std::string& data) {
    RecordSize r = record_size(d);
    if (r.fixed < 0) return "";
    const std::string n = std::to_string(data.size()) + " bytes";
    const std::string type = "D" + std::to_string(d);
    if (r.texts == 0) {
        if (static_cast<int>(data.size()) == r.fixed) return "";
        return n + ", " + type + " takes " + std::to_string(r.fixed);
    }
    const std::string takes = type + " takes " + std::to_string(r.fixed) + " bytes and " +
                              std::to_string(r.texts) + (r.texts == 1 ? " text" : " texts") +
                              " ended by NUL";
    if (static_cast<int>(data.size()) < r.fixed) return n + ", " + takes;
    size_t p = static_cast<size_t>(r.fixed);
    for (int i = 0; i < r.texts; ++i) {
        size_t e = data.find('\0', p);
        if (e == std::string::npos) return n + ", " + takes;
        p = e + 1;
    }
    if (p != data.size())
        return n + ", " + std::to_string(data.size() - p) + " more after " + takes;
    return "";
}

// ---- waypoint types ----

std::string wpt_encode(int d, const Wpt& w) {
    Out o;
    auto d100_head = [&] {
        o.fixed(w.ident, 6);
        put_posn(o, w.lat, w.lon);
        o.u32(0);
        o.fixed(w.cmnt, 40);
    };
    auto d15x = [&](int cls) {
        o.fixed(w.ident, 6);
        put_posn(o, w.lat, w.lon);
        o.u32(0);
        o.fixed(w.cmnt, 40);
        o.f32(w.dist == no_float ? 0.0f : w.dist);
        o.fixed(w.name, 30);
        o.fixed(w.city, 24);
        o.fixed(w.state, 2);
        o.u16(w.alt == no_float ? 0 : static_cast<int>(std::lround(w.alt)));
        o.fixed(w.cc, 2);
        o.u8(0);
        o.u8(cls);
    };
    switch (d) {
        case 100:
            d100_head();
            break;
        case 101:
            d100_head();
            o.f32(w.dist == no_float ? 0 : w.dist);
            o.u8(w.smbl);
            break;
        case 102:
            d100_head();
            o.f32(w.dist == no_float ? 0 : w.dist);
            o.u16(w.smbl);
            break;
        case 103:
            d100_head();
            o.u8(w.smbl);
            o.u8(w.dspl);
            break;
        case 104:
            d100_head();
            o.f32(w.dist == no_float ? 0 : w.dist);
            o.u16(w.smbl);
            o.u8(w.dspl);
            break;
        case 105:
            put_posn(o, w.lat, w.lon);
            o.u16(w.smbl);
            o.cstr(w.ident);
            break;
        case 106:
            o.u8(0);
            o.fixed("", 13, '\0');
            put_posn(o, w.lat, w.lon);
            o.u16(w.smbl);
            o.cstr(w.ident);
            o.cstr("");
            break;
        case 107:
            d100_head();
            o.u8(w.smbl);
            o.u8(w.dspl);
            o.f32(w.dist == no_float ? 0 : w.dist);
            o.u8(w.color);
            break;
        case 108:
        case 109:
            if (d == 109) o.u8(0x01);
            o.u8(w.wpt_class);
            if (d == 108) {
                o.u8(w.color == 0 ? 0xFF : w.color);
                o.u8(w.dspl);
                o.u8(0x60);
            } else {
                o.u8((w.dspl << 5) | (w.color == 0 ? 0x1F : w.color));
                o.u8(0x70);
            }
            o.u16(w.smbl);
            o.b += default_subclass;
            put_posn(o, w.lat, w.lon);
            o.f32(w.alt);
            o.f32(w.dpth);
            o.f32(w.dist);
            o.fixed(w.state, 2);
            o.fixed(w.cc, 2);
            if (d == 109) o.u32(0xFFFFFFFFu);
            o.cstr(w.ident);
            o.cstr(w.cmnt);
            o.cstr(w.facility);
            o.cstr(w.city);
            o.cstr(w.addr);
            o.cstr(w.cross_road);
            break;
        case 150:
            o.fixed(w.ident, 6);
            o.fixed(w.cc, 2);
            o.u8(4);
            put_posn(o, w.lat, w.lon);
            o.u16(w.alt == no_float ? 0 : static_cast<int>(std::lround(w.alt)));
            o.fixed(w.city, 24);
            o.fixed(w.state, 2);
            o.fixed(w.name, 30);
            o.fixed(w.cmnt, 40);
            break;
        case 151:
            d15x(2);
            break;
        case 152:
            d15x(4);
            break;
        case 154:
            d15x(4);
            o.u16(w.smbl);
            break;
        case 155:
            d15x(4);
            o.u16(w.smbl);
            o.u8(w.dspl);
            break;
        default:
            break;
    }
    return o.b;
}

bool wpt_decode(int d, const std::string& data, Wpt& w) {
    In i(data);
    auto d100_head = [&] {
        w.ident = i.fixed(6);
        get_posn(i, w.lat, w.lon);
        i.u32();
        w.cmnt = i.fixed(40);
    };
    auto d15x = [&] {
        d100_head();
        w.dist = i.f32();
        w.name = i.fixed(30);
        w.city = i.fixed(24);
        w.state = i.fixed(2);
        w.alt = static_cast<float>(i.s16());
        w.cc = i.fixed(2);
        i.u8();
        w.wpt_class = i.u8();
    };
    switch (d) {
        case 100:
            d100_head();
            break;
        case 101:
            d100_head();
            w.dist = i.f32();
            w.smbl = i.u8();
            break;
        case 102:
            d100_head();
            w.dist = i.f32();
            w.smbl = i.s16();
            break;
        case 103:
            d100_head();
            w.smbl = i.u8();
            w.dspl = i.u8();
            break;
        case 104:
            d100_head();
            w.dist = i.f32();
            w.smbl = i.s16();
            w.dspl = i.u8();
            break;
        case 105:
            get_posn(i, w.lat, w.lon);
            w.smbl = i.s16();
            w.ident = i.cstr();
            break;
        case 106:
            w.wpt_class = i.u8();
            i.fixed(13);
            get_posn(i, w.lat, w.lon);
            w.smbl = i.s16();
            w.ident = i.cstr();
            i.cstr();
            break;
        case 107:
            d100_head();
            w.smbl = i.u8();
            w.dspl = i.u8();
            w.dist = i.f32();
            w.color = i.u8();
            break;
        case 108:
        case 109:
            if (d == 109) i.u8();
            w.wpt_class = i.u8();
            if (d == 108) {
                w.color = i.u8();
                w.dspl = i.u8();
                i.u8();
            } else {
                int dc = i.u8();
                w.color = dc & 0x1F;
                w.dspl = (dc >> 5) & 3;
                i.u8();
            }
            w.smbl = i.s16();
            i.fixed(18);
            get_posn(i, w.lat, w.lon);
            w.alt = i.f32();
            w.dpth = i.f32();
            w.dist = i.f32();
            w.state = i.fixed(2);
            w.cc = i.fixed(2);
            if (d == 109) i.u32();
            w.ident = i.cstr();
            w.cmnt = i.cstr();
            break;
        case 150:
            w.ident = i.fixed(6);
            w.cc = i.fixed(2);
            w.wpt_class = i.u8();
            get_posn(i, w.lat, w.lon);
            w.alt = static_cast<float>(i.s16());
            w.city = i.fixed(24);
            w.state = i.fixed(2);
            w.name = i.fixed(30);
            w.cmnt = i.fixed(40);
            break;
        case 151:
        case 152:
            d15x();
            break;
        case 154:
            d15x();
            w.smbl = i.s16();
            break;
        case 155:
            d15x();
            w.smbl = i.s16();
            w.dspl = i.u8();
            break;
        default:
            return false;
    }
    return !i.bad;
}

// ---- names as the unit holds them ----

// The waypoint types whose published ident holds upper-case letters and digits: D100-D104, D107,
// D150-D155 and the proximity types built on them. D105, D106, D108 and D109 take any text.
bool ident_upper_type(int d) {
    return (d >= 100 && d <= 104) || d == 107 || (d >= 150 && d <= 155) || d == 400 || d == 403 ||
           d == 450;
}

// An ident as a unit that holds upper case keeps it: small letters become capitals, capitals,
// digits, "-" and blanks stay, and every other byte (punctuation, letters beyond ASCII such as
// an umlaut) is left out, as a unit's character set has no place for it: "Muller" is held as
// "MULLER", "M\xFCller" as "MLLER". Blanks at either end go.
std::string held_ident(const std::string& ident) {
    std::string r;
    for (char c : ident) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ' ') r += c;
    }
    const size_t b = r.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return r.substr(b, r.find_last_not_of(' ') - b + 1);
}

// ---- protocol capabilities ----

struct Caps {
    int link = 1, cmd = 10;
    int wpt_d = 100;
    int rte_a = 0, rte_hdr_d = 200, rte_wpt_d = 100, rte_lnk_d = 210;
    int trk_a = 0, trk_hdr_d = 310, trk_d = 300;
    int prx_a = 0, prx_d = 400;
    bool has_wpt = false, has_time = false, has_pos = false;
    std::string array;  // protocol array data

    explicit Caps(const std::string& text) {
        std::istringstream ss(text);
        std::string tok;
        int cur_a = 0, dn = 0;
        Out arr;
        while (ss >> tok) {
            char t = tok[0];
            int n = std::atoi(tok.c_str() + 1);
            arr.u8(t);
            arr.u16(n);
            if (t == 'L') link = n;
            if (t == 'A') {
                cur_a = n;
                dn = 0;
                if (n == 10 || n == 11) cmd = n;
                if (n == 100) has_wpt = true;
                if (n == 200 || n == 201) rte_a = n;
                if (n == 300 || n == 301) trk_a = n;
                if (n == 400) prx_a = n;
                if (n == 600) has_time = true;
                if (n == 700) has_pos = true;
            }
            if (t == 'D') {
                ++dn;
                if (cur_a == 100 && dn == 1) wpt_d = n;
                if ((cur_a == 200 || cur_a == 201) && dn == 1) rte_hdr_d = n;
                if ((cur_a == 200 || cur_a == 201) && dn == 2) rte_wpt_d = n;
                if (cur_a == 201 && dn == 3) rte_lnk_d = n;
                if (cur_a == 300 && dn == 1) trk_d = n;
                if (cur_a == 301 && dn == 1) trk_hdr_d = n;
                if (cur_a == 301 && dn == 2) trk_d = n;
                if (cur_a == 400 && dn == 1) prx_d = n;
            }
        }
        array = arr.b;
    }
};

struct Pids {
    int cmd, dt, pos, prx, records, rte_hdr, rte_wpt, wpt, alm;
    int ack = 6, nak = 21, xfer = 12, rte_link = 98, trk = 34, trk_hdr = 99;
    int product_rqst = 254, product_data = 255, protocol_array = 253;
};
const Pids l001{10, 14, 17, 19, 27, 29, 30, 35, 31};
const Pids l002{11, 20, 24, 27, 35, 37, 39, 43, 4};

struct Cmds {
    int abort, alm, pos, prx, rte, time, trk, wpt, off;
};
const Cmds a010{0, 1, 2, 3, 4, 5, 6, 7, 8};
const Cmds a011{0, 4, -1, 17, 8, 20, -1, 21, 26};

std::string frame(int id, const std::string& data, bool bad_sum) {
    std::string body;
    body += static_cast<char>(id);
    body += static_cast<char>(data.size());
    body += data;
    unsigned sum = 0;
    for (char c : body) sum += static_cast<unsigned char>(c);
    uint8_t cs = static_cast<uint8_t>(-static_cast<int>(sum));
    if (bad_sum) cs ^= 0x5A;
    body += static_cast<char>(cs);
    std::string r(1, static_cast<char>(DLE));
    for (char c : body) {
        r += c;
        if (static_cast<uint8_t>(c) == DLE) r += static_cast<char>(DLE);
    }
    r += static_cast<char>(DLE);
    r += static_cast<char>(ETX);
    return r;
}

struct Pkt {
    int id;
    std::string data;
};

// What a host uploads, held until its Xfer_Cmplt decides whether the unit keeps it.
struct Upload {
    bool open = false;
    int announced = 0;
    int received = 0;
    std::string kind;                 // "waypoints", "routes", ... from the first data packet
    std::vector<std::string> faults;  // why the unit will not keep it
    std::vector<Wpt> wpts, prxs;
    std::vector<Route> routes;
    std::vector<Track> tracks;
};

class GarminDevice : public Device {
  public:
    GarminDevice(Wire& w, const Fixture& f, std::vector<Fault>& faults)
        : w_(w),
          fx_(f),
          faults_(faults),
          caps_(f.protocols),
          pid_(caps_.link == 2 ? l002 : l001),
          cmd_(caps_.cmd == 11 ? a011 : a010) {
        // What the unit holds of a fixture is what its records can hold: a fixed-width ident
        // cut to its width, in upper case where the unit holds that.
        for (Wpt& w : fx_.waypoints) fixture_ident(w, caps_.wpt_d);
        for (Wpt& w : fx_.proximity) fixture_ident(w, caps_.prx_d);
        for (Route& r : fx_.routes)
            for (Wpt& w : r.points) fixture_ident(w, caps_.rte_wpt_d);
        // The fixture's proximity waypoints are waypoints of the one memory, with their alarm.
        for (const Wpt& p : fx_.proximity) remember(p, caps_.prx_d);
        fx_.proximity.clear();
    }

    void on_bytes(const std::string& bytes) override {
        buf_ += bytes;
        for (;;) {
            size_t s = buf_.find(static_cast<char>(DLE));
            if (s == std::string::npos) {
                buf_.clear();
                return;
            }
            buf_.erase(0, s);
            // Unstuff up to the first unpaired DLE ETX.
            std::string body;
            size_t i = 1;
            bool done = false;
            for (; i < buf_.size(); ++i) {
                uint8_t c = static_cast<uint8_t>(buf_[i]);
                if (c == DLE) {
                    if (i + 1 >= buf_.size()) break;
                    uint8_t n = static_cast<uint8_t>(buf_[i + 1]);
                    if (n == DLE) {
                        body += static_cast<char>(DLE);
                        ++i;
                        continue;
                    }
                    if (n == ETX) {
                        done = true;
                        i += 2;
                        break;
                    }
                }
                body += static_cast<char>(c);
            }
            if (!done) return;
            buf_.erase(0, i);
            take_frame(body);
        }
    }

    void tick() override {
        int64_t now = w_.now_ms();
        if (hang_up_at_ >= 0 && now >= hang_up_at_) {
            hang_up_at_ = -1;
            w_.hang_up();
        }
        while (!delayed_.empty() && delayed_.front().first <= now) {
            Pkt p = delayed_.front().second;
            delayed_.pop_front();
            accept(p);
        }
        // Answers that go out late (acknowledgements, answers to NAKs), in the order their
        // packets came.
        while (!late_out_.empty() && late_out_.front().at <= now && !off_) {
            const LateOut o = late_out_.front();
            late_out_.pop_front();
            if (mute_) continue;
            if (o.id == echo_mark)
                echo_last();
            else
                emit(o.id, o.bytes, "", o.broken);
        }
        // A list held back while the unit gathers it (a slow unit) goes out now.
        if (hold_until_ > 0 && now >= hold_until_) {
            hold_until_ = 0;
            pump();
        }
        // A unit that gets no ACK for its packet sends it again, a few times, while the host
        // stays quiet.
        if (awaiting_ && !off_ && now - sent_at_ > (fx_.strict ? 2000 : 1000)) {
            if (++resends_ > (fx_.strict ? 5 : 3)) {
                w_.dump("GAVE UP " + std::to_string(last_id_));
                awaiting_ = false;
                q_.clear();
            } else {
                w_.dump("RESEND " + std::to_string(last_id_));
                send_again();
                sent_at_ = now;
            }
        }
    }

    void finish() override {
        not_kept("the host went away before its Xfer_Cmplt");
        for (const Wpt& w : fx_.waypoints) w_.dump(fixture_line_wpt("HOLDS", w));
    }

  private:
    // The published name of a packet id of this unit's link ("Wpt_Data", ...), else the number.
    std::string name_of(int id) const {
        for (const auto& [n, i] : names())
            if (i == id) return n;
        return std::to_string(id);
    }
    std::vector<std::pair<std::string, int>> names() const {
        std::vector<std::pair<std::string, int>> r = {{"Ack_Byte", pid_.ack},
                                                      {"Command_Data", pid_.cmd},
                                                      {"Xfer_Cmplt", pid_.xfer},
                                                      {"Date_Time_Data", pid_.dt},
                                                      {"Position_Data", pid_.pos},
                                                      {"Prx_Wpt_Data", pid_.prx},
                                                      {"Nak_Byte", pid_.nak},
                                                      {"Records", pid_.records},
                                                      {"Rte_Hdr", pid_.rte_hdr},
                                                      {"Rte_Wpt_Data", pid_.rte_wpt},
                                                      {"Almanac_Data", pid_.alm},
                                                      {"Wpt_Data", pid_.wpt},
                                                      {"Protocol_Array", pid_.protocol_array},
                                                      {"Product_Rqst", pid_.product_rqst},
                                                      {"Product_Data", pid_.product_data}};
        if (caps_.link == 1) {
            r.push_back({"Trk_Data", pid_.trk});
            r.push_back({"Rte_Link_Data", pid_.rte_link});
            r.push_back({"Trk_Hdr", pid_.trk_hdr});
        }
        return r;
    }
    // A fault target names a packet by its id or its published name (with or without "Pid_").
    bool names_packet(const std::string& target, int id) const {
        if (target == std::to_string(id)) return true;
        std::string t = target.rfind("Pid_", 0) == 0 ? target.substr(4) : target;
        for (const auto& [n, i] : names())
            if (n == t && i == id) return true;
        return false;
    }
    // The host's ACK of the packet sent last is missed when a lostack fault names that packet
    // and its number among the packets of that id this unit has sent.
    bool ack_lost() {
        for (Fault& f : faults_) {
            if (f.used || f.kind != "lostack" || !names_packet(f.target, last_id_)) continue;
            if (sent_count_[last_id_] != std::max(1, f.arg)) continue;
            f.used = true;
            return true;
        }
        return false;
    }

    void take_frame(const std::string& body) {
        if (off_) return;
        if (body.size() < 3) return;
        int id = static_cast<uint8_t>(body[0]);
        size_t size = static_cast<uint8_t>(body[1]);
        unsigned sum = 0;
        for (char c : body) sum += static_cast<unsigned char>(c);
        if (body.size() != size + 3 || sum % 256 != 0) {
            w_.dump("BAD " + hex(body));
            send_now(pid_.nak, std::string{static_cast<char>(id), 0});
            return;
        }
        Pkt p{id, body.substr(2, size)};
        std::string tid = std::to_string(id);
        if (Fault* f = fault_take(faults_, "silence", tid)) {
            // A dead unit neither answers nor sends again what it sent last.
            if (f->target == "all") awaiting_ = false;
            return;
        }
        if (id == pid_.ack) {
            if (!awaiting_) return;
            // An acknowledgement of another packet acknowledges nothing: the last one comes
            // again when its time is up.
            if (fx_.strict && id_of(p.data) != last_id_) {
                w_.dump("REFUSED ACK " + std::to_string(id_of(p.data)) + " FOR " +
                        std::to_string(last_id_));
                return;
            }
            // The ACK is lost on the line: the packet comes again after the unit's wait.
            if (ack_lost()) {
                w_.dump("LOST ACK " + name_of(last_id_) + " " +
                        std::to_string(sent_count_[last_id_]));
                return;
            }
            // As if the acknowledgement had been lost: the last packet comes again at once.
            if (fault_take(faults_, "resend", std::to_string(last_id_))) {
                send_again();
                sent_at_ = w_.now_ms();
                return;
            }
            awaiting_ = false;
            pump();
            return;
        }
        if (id == pid_.nak) {
            w_.dump("NAK " + std::to_string(id_of(p.data)));
            // A unit answers every NAK with the frame it put on the line last, an ACK or NAK of
            // its own too, when it comes to the NAK: behind the answers it still holds back, its
            // turn-around after the NAK (two NAKs bring two answers, one after the other).
            if (last_out_.empty() && last_.empty()) {
                w_.dump("NOTHING TO SEND AGAIN");
                return;
            }
            answer_late(nak_turn_ms, echo_mark, "");
            return;
        }
        // A strict unit in the middle of sending a list listens for nothing but the end of it.
        if (fx_.strict && (awaiting_ || !q_.empty()) && !(id == pid_.cmd && is_abort(p.data))) {
            w_.dump("IGNORED " + tid + " " + hex(p.data));
            return;
        }
        // The host went on without acknowledging the last packet of an answer: it stays
        // unacknowledged (the dump says so) and is not sent again.
        if (awaiting_ && q_.empty()) {
            w_.dump("UNACKED " + std::to_string(last_id_));
            awaiting_ = false;
        }
        // A packet of the host's upload that comes again is taken again: the link carries no
        // sequence number, and a unit cannot tell a copy from a record of the same bytes (two
        // track points of one place and time, a route through one waypoint twice). A host
        // sends a record again only on our NAK.
        // nak:NAME:N[:MS] refuses the host's Nth packet of that name (the first by default),
        // MS ms after it came (a unit that checks the record first).
        if (const Fault* f = refused(id)) {
            const std::string data{static_cast<char>(id), 0};
            if (f->arg2 > 0 || !late_out_.empty())
                answer_late(f->arg2, pid_.nak, frame(pid_.nak, data, false));
            else
                send_now(pid_.nak, data);
            return;
        }
        if (Fault* f = fault_take(faults_, "delay", tid)) {
            delayed_.push_back({w_.now_ms() + f->arg, p});
            return;
        }
        accept(p);
    }

    void accept(const Pkt& p) {
        // A new request means the host has moved on: whatever was left of an earlier answer
        // (a reply it did not acknowledge, an abandoned transfer) is dropped.
        if (p.id == pid_.cmd || p.id == pid_.product_rqst) {
            if ((awaiting_ || !q_.empty()) && p.id == pid_.cmd && is_abort(p.data))
                w_.dump("ABORTED");
            queue_drop();
            awaiting_ = false;
            not_kept("a request came before its Xfer_Cmplt");
        }
        const std::string ack = frame(pid_.ack, std::string{static_cast<char>(p.id), 0}, false);
        ++taken_count_[p.id];
        // brokenack:NAME:N: the ACK of the host's Nth packet of that name goes out damaged.
        const bool broken = taken_fault("brokenack", p.id) != nullptr;
        if (broken)
            w_.dump("BROKEN ACK " + name_of(p.id) + " " + std::to_string(taken_count_[p.id]));
        if (taken_fault("mute", p.id)) {
            mute_ = true;
            w_.dump("MUTE FROM " + name_of(p.id) + " " + std::to_string(taken_count_[p.id]));
        }
        if (mute_ || taken_fault("noack", p.id)) {
            w_.dump("LOST OUR ACK " + name_of(p.id) + " " + std::to_string(taken_count_[p.id]));
        } else if (const Fault* f = taken_fault("lateack", p.id)) {
            const int ms = f->arg2 > 0 ? f->arg2 : 1500;
            w_.dump("LATE ACK " + name_of(p.id) + " " + std::to_string(taken_count_[p.id]) + " " +
                    std::to_string(ms) + " ms");
            answer_late(ms, pid_.ack, ack, broken);
        } else if (fx_.slow_ms > 0 && (!upload_kind(p.id).empty() || ends_upload(p.id))) {
            answer_late(fx_.slow_ms, pid_.ack, ack, broken);
        } else if (!late_out_.empty()) {
            // A unit answers in the order the packets came: behind an answer still held back.
            answer_late(0, pid_.ack, ack, broken);
        } else {
            send_now(pid_.ack, std::string{static_cast<char>(p.id), 0}, broken);
        }
        handle(p);
        pump();
    }

    // A fault on the host's packet just taken: its kind names that packet and its number among
    // the packets of that id taken (ARG, from 1). Marks it used.
    Fault* taken_fault(const char* kind, int id) {
        for (Fault& f : faults_) {
            if (f.used || f.kind != kind || !names_packet(f.target, id)) continue;
            if (taken_count_[id] != std::max(1, f.arg)) continue;
            f.used = true;
            return &f;
        }
        return nullptr;
    }

    // A fault on the unit's own nth packet of an id (its ACKs counted as Ack_Byte): its kind
    // names that packet and its number (ARG, from 1). Marks it used.
    Fault* out_fault(const char* kind, int id, int n) {
        for (Fault& f : faults_) {
            if (f.used || f.kind != kind || !names_packet(f.target, id)) continue;
            if (n != std::max(1, f.arg)) continue;
            f.used = true;
            return &f;
        }
        return nullptr;
    }
    // The fault that refuses the host's packet about to be taken with a NAK (nak:NAME:N).
    const Fault* refused(int id) {
        for (Fault& f : faults_) {
            if (f.used || f.kind != "nak" || !names_packet(f.target, id)) continue;
            if (taken_count_[id] + 1 != std::max(1, f.arg)) continue;
            f.used = true;
            return &f;
        }
        return nullptr;
    }

    // An unplug fault: the unit's packet goes out half, and the unit is pulled off the line a
    // moment later (time for the host to read the half packet), answering nothing meanwhile.
    bool unplugged(int id, const std::string& bytes, int n) {
        if (out_fault("unplug", id, n)) {
            w_.write(held_ + bytes.substr(0, bytes.size() / 2));
            held_.clear();
            w_.dump("UNPLUGGED " + name_of(id) + " " + std::to_string(n));
            off_ = true;
            awaiting_ = false;
            q_.clear();
            hang_up_at_ = w_.now_ms() + 400;
            return true;
        }
        return false;
    }

    void send_now(int id, const std::string& data, bool broken = false) {
        const std::string f = frame(id, data, false);
        if (mute_) {
            w_.dump("MUTE " + name_of(id));
            return;
        }
        emit(id, f, "", broken);
    }

    // Puts bytes on the line, behind what a join fault held back: all in one write.
    void put(const std::string& bytes) {
        w_.write(held_ + bytes);
        held_.clear();
    }

    // The unit's nth frame of an id goes out (its ACKs too), as the faults on the unit's own
    // packets say: half and then unplugged, damaged in two places (broken), or held back to go
    // out in one write with the next frame (join). 'bad': the frame with a wrong checksum
    // (badsum), else "". 'broken': damaged in two places whatever the faults say (brokenack).
    // False when nothing went out (unplugged).
    bool emit(int id, const std::string& good, const std::string& bad = "", bool broken = false) {
        const int n = ++out_count_[id];
        last_out_ = good;
        last_out_id_ = id;
        if (unplugged(id, good, n)) return false;
        const std::string tid = std::to_string(id);
        std::string bytes = good;
        bool plain = true;
        if (Fault* f = bad.empty() ? nullptr : fault_take(faults_, "badsum", tid)) {
            // badsum:ID:N damages this packet N times in a row (its first N-1 sends again too).
            bytes = bad;
            bad_left_ = f->arg > 1 ? f->arg - 1 : 0;
            plain = false;
        } else if (broken || out_fault("broken", id, n)) {
            bytes = broken_frame(good);
            w_.dump("BROKEN " + name_of(id) + " " + std::to_string(n));
            plain = false;
        }
        if (out_fault("join", id, n)) {
            held_ += bytes;
            w_.dump("HELD " + name_of(id) + " " + std::to_string(n));
            return true;
        }
        if (plain && !bad.empty()) {
            // The faults of a packet's write (split, double).
            write_with_faults(w_, faults_, tid, held_ + good, held_ + bad);
            held_.clear();
            return true;
        }
        put(bytes);
        return true;
    }

    // A frame damaged in two places, as a burst on the line leaves it: a data byte turned into
    // a DLE that begins no pair (so the frame falls into two pieces), and a wrong checksum.
    static std::string broken_frame(const std::string& good) {
        std::string body;  // unstuffed: id, size, data, checksum
        for (size_t i = 1; i + 2 < good.size(); ++i) {
            body += good[i];
            if (static_cast<uint8_t>(good[i]) == DLE) ++i;
        }
        body.back() = static_cast<char>(body.back() ^ 0x5A);
        std::string r(1, static_cast<char>(DLE));
        bool hit = false;
        for (size_t i = 0; i < body.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(body[i]);
            const uint8_t next = i + 1 < body.size() ? static_cast<uint8_t>(body[i + 1]) : ETX;
            if (!hit && i >= 2 && i + 1 < body.size() && next != DLE && next != ETX) {
                r += static_cast<char>(DLE);  // unpaired
                hit = true;
                continue;
            }
            r += static_cast<char>(c);
            if (c == DLE) r += static_cast<char>(DLE);
        }
        r += static_cast<char>(DLE);
        r += static_cast<char>(ETX);
        return r;
    }

    void queue(int id, const std::string& data) { q_.push_back({id, data}); }

    // The packets that answer a request of the host: its product data, the Records packet that
    // opens a list, the date and time, the position. (The protocol array is no reply: the unit
    // sends it right after its product data, and a host takes its absence for a unit without.)
    bool is_reply(int id) const {
        return id == pid_.product_data || id == pid_.records || id == pid_.dt || id == pid_.pos;
    }

    // The unit's answer to the host's last request is dropped (a new request, an abort).
    void queue_drop() {
        q_.clear();
        hold_until_ = 0;
        reply_held_ = false;
    }

    // Sends the next queued packet when the last one was acknowledged.
    void pump() {
        if (mute_) q_.clear();
        if (awaiting_ || q_.empty() || (hold_until_ > 0 && w_.now_ms() < hold_until_)) return;
        // A unit late with its replies (--late-reply): each reply goes out that long after the
        // unit acknowledged the request, as a unit busy with something else does.
        if (fx_.late_reply_ms > 0 && is_reply(q_.front().id) && !reply_held_) {
            reply_held_ = true;
            hold_until_ = w_.now_ms() + fx_.late_reply_ms;
            w_.dump("LATE REPLY " + name_of(q_.front().id) + " " +
                    std::to_string(fx_.late_reply_ms) + " ms");
            return;
        }
        reply_held_ = false;
        Pkt p = q_.front();
        q_.pop_front();
        std::string good = frame(p.id, p.data, false);
        last_ = good;
        last_id_ = p.id;
        ++sent_count_[p.id];
        awaiting_ = true;
        sent_at_ = w_.now_ms();
        resends_ = 0;
        last_bad_ = frame(p.id, p.data, true);
        bad_left_ = 0;
        emit(p.id, good, last_bad_);
    }

    // The packet sent last, once more: damaged while a badsum fault still says so.
    void send_again() {
        if (mute_) return;
        last_out_ = last_;
        last_out_id_ = last_id_;
        if (bad_left_ > 0) {
            --bad_left_;
            put(last_bad_);
        } else {
            put(last_);
        }
    }

    // An answer that goes out 'ms' from now, and never before an answer held back before it.
    void answer_late(int ms, int id, const std::string& bytes, bool broken = false) {
        int64_t at = w_.now_ms() + ms;
        if (!late_out_.empty()) at = std::max(at, late_out_.back().at);
        late_out_.push_back({at, id, bytes, broken});
    }

    // The answer to a host's NAK, when its turn came: the frame the unit put on the line last
    // (its echo). When that is the last packet of its own answer, it goes again as a resend does
    // (damaged while a badsum fault still says so), and a wait for its ACK starts again.
    void echo_last() {
        if (!last_.empty() && (last_out_.empty() || last_out_ == last_)) {
            w_.dump("RESEND AFTER NAK " + std::to_string(last_id_));
            send_again();
            if (awaiting_) sent_at_ = w_.now_ms();
            return;
        }
        w_.dump("RESEND AFTER NAK " + std::to_string(last_out_id_));
        put(last_out_);
    }

    // The host's Xfer_Cmplt that ends its upload (the unit is sending nothing of its own).
    bool ends_upload(int id) const { return id == pid_.xfer && q_.empty() && !awaiting_; }

    // The upload a data packet belongs to; "" for a packet of no upload.
    std::string upload_kind(int id) const {
        if (id == pid_.wpt) return "waypoints";
        if (id == pid_.prx) return "proximity waypoints";
        if (id == pid_.rte_hdr || id == pid_.rte_wpt) return "routes";
        if (caps_.link == 1 && id == pid_.rte_link) return "routes";
        if (caps_.link == 1 && (id == pid_.trk_hdr || id == pid_.trk)) return "track";
        return "";
    }
    // The D-type of a data packet by this unit's protocols.
    int dtype_of(int id) const {
        if (id == pid_.wpt) return caps_.wpt_d;
        if (id == pid_.prx) return caps_.prx_d;
        if (id == pid_.rte_hdr) return caps_.rte_hdr_d;
        if (id == pid_.rte_wpt) return caps_.rte_wpt_d;
        if (id == pid_.rte_link) return caps_.rte_lnk_d;
        if (id == pid_.trk_hdr) return caps_.trk_hdr_d;
        if (id == pid_.trk) return caps_.trk_d;
        return 0;
    }

    // Whether the unit holds the idents of records of D-type d in upper case: by the published
    // character set of the type, or every type with --upper-case.
    bool holds_upper(int d) const { return fx_.upper_case || ident_upper_type(d); }

    void fixture_ident(Wpt& w, int d) const {
        if (record_size(d).texts == 0 && record_size(d).fixed > 0) w.ident = w.ident.substr(0, 6);
        if (holds_upper(d)) w.ident = held_ident(w.ident);
    }

    // The ident of a host's record (Wpt_Data, Rte_Wpt_Data, Prx_Wpt_Data of D-type d) as the unit
    // holds it; the dump tells an ident held otherwise than it came. An ident of which the unit
    // can hold nothing is no waypoint: a strict unit refuses the upload.
    void hold_ident(Wpt& w, int d, int id) {
        if (!holds_upper(d)) return;
        const std::string held = held_ident(w.ident);
        if (held != w.ident) w_.dump("IDENT " + w.ident + " HELD AS " + held);
        if (held.empty() && fx_.strict && up_.open)
            up_.faults.push_back(name_of(id) + " " + std::to_string(up_.received) +
                                 ": no character of its ident \"" + w.ident +
                                 "\" the unit can hold");
        w.ident = held;
    }

    // A route point of a unit that holds upper case names its waypoint: the waypoint held under
    // that ident is the one the route leads to, and what the unit gives back for the point (the
    // dump says where it leads). A point whose ident no waypoint holds stays as it came.
    Wpt route_point_held(const Wpt& p) {
        if (!holds_upper(caps_.rte_wpt_d)) return p;
        for (const Wpt& w : fx_.waypoints)
            if (w.ident == p.ident) {
                char b[64];
                std::snprintf(b, sizeof b, "%.6f|%.6f", w.lat, w.lon);
                w_.dump("LEADS " + w.ident + " " + b);
                return w;
            }
        w_.dump("LEADS " + p.ident + " NOT HELD");
        return p;
    }

    // A record that comes again right behind itself: the link carries no sequence number, so the
    // unit takes it as one more and holds it twice (a waypoint, which replaces the one of its
    // ident, is taken once more all the same). The dump says so. A strict unit refuses a
    // waypoint or proximity upload that holds the same record twice in a row, which no sound host
    // sends (a host's list holds each name once); a route may pass one waypoint twice in a row and
    // a track may hold one point twice, as a unit keeps them.
    void record_again(const Pkt& p) {
        const bool again = p.id == prev_record_id_ && p.data == prev_record_;
        prev_record_id_ = p.id;
        prev_record_ = p.data;
        if (!again) return;
        w_.dump("SAME RECORD AGAIN " + name_of(p.id));
        if (fx_.strict && up_.open && (p.id == pid_.wpt || p.id == pid_.prx))
            up_.faults.push_back(name_of(p.id) + " " + std::to_string(up_.received) +
                                 ": the same record again");
    }

    // An upload that never ended with Xfer_Cmplt: the unit keeps nothing of it.
    void not_kept(const std::string& why) {
        if (!fx_.strict || !up_.open) return;
        w_.dump("NOT KEPT " + (up_.kind.empty() ? std::string("upload") : up_.kind) + ": " +
                std::to_string(up_.received) + " data packets, " + why);
        up_ = Upload{};
    }

    // The host's Xfer_Cmplt ends its upload: kept whole, or refused whole.
    void upload_end(int command) {
        // A count that disagrees is told first: a record that came twice is one more, too.
        if (up_.received != up_.announced)
            up_.faults.insert(up_.faults.begin(),
                              "Records announced " + std::to_string(up_.announced) + ", " +
                                  std::to_string(up_.received) + " data packets followed");
        const std::string kind = up_.kind.empty() ? std::string("nothing") : up_.kind;
        if (!up_.faults.empty()) {
            std::string why;
            for (const std::string& f : up_.faults) why += (why.empty() ? "" : "; ") + f;
            w_.dump("REFUSED " + kind + ": " + why);
        } else {
            for (const Wpt& w : up_.wpts) keep(w, false);
            for (const Wpt& w : up_.prxs) remember(w, caps_.prx_d);
            for (Route r : up_.routes) {
                std::erase_if(fx_.routes, [&](const Route& o) {
                    return caps_.rte_hdr_d == 202 ? o.name == r.name : o.number == r.number;
                });
                for (Wpt& w : r.points) w = route_point_held(w);
                fx_.routes.push_back(r);
            }
            for (const Track& t : up_.tracks) fx_.tracks.push_back(t);
            w_.dump("KEPT " + kind + ": " + std::to_string(up_.received) + " data packets, END " +
                    std::to_string(command));
        }
        up_ = Upload{};
    }

    // One data packet of a host's upload: the dump shows it as it came; a lenient unit keeps it
    // at once, a strict one holds it for the end of the upload.
    void upload_packet(const Pkt& p, const std::string& kind) {
        In in(p.data);
        const int d = dtype_of(p.id);
        const std::string misfit = record_misfit(d, p.data);
        if (fx_.strict) {
            if (!up_.open) {
                w_.dump("REFUSED " + name_of(p.id) + ": no Records packet before it");
                return;
            }
            ++up_.received;
            if (up_.kind.empty()) up_.kind = kind;
            if (up_.kind != kind)
                up_.faults.push_back(name_of(p.id) + " in an upload of " + up_.kind);
            if (!misfit.empty())
                up_.faults.push_back(name_of(p.id) + " " + std::to_string(up_.received) + ": " +
                                     misfit);
        }
        record_again(p);
        if (p.id == pid_.wpt || p.id == pid_.rte_wpt) {
            Wpt w;
            if (!wpt_decode(d, p.data, w)) {
                w_.dump("UNREADABLE " + hex(p.data));
                return;
            }
            hold_ident(w, d, p.id);
            const bool route_point = p.id == pid_.rte_wpt;
            w_.dump(fixture_line_wpt(route_point ? "RPT" : "WPT", w));
            if (!fx_.strict) {
                keep(w, route_point);
            } else if (!route_point) {
                up_.wpts.push_back(w);
            } else if (up_.routes.empty()) {
                up_.faults.push_back("Rte_Wpt_Data before any Rte_Hdr");
            } else {
                up_.routes.back().points.push_back(w);
            }
            return;
        }
        if (p.id == pid_.prx) {
            Wpt w;
            bool ok = false;
            if (caps_.prx_d == 400 || caps_.prx_d == 403) {
                int dd = caps_.prx_d == 400 ? 100 : 103;
                ok =
                    wpt_decode(dd, p.data.substr(0, p.data.size() >= 4 ? p.data.size() - 4 : 0), w);
                In t(p.data);
                t.p = p.data.size() >= 4 ? p.data.size() - 4 : 0;
                w.dist = t.f32();
            } else if (caps_.prx_d == 450 && p.data.size() >= 2) {
                ok = wpt_decode(150, p.data.substr(2, 115), w);
                In t(p.data);
                t.p = 117;
                w.dist = t.f32();
                ok = ok && !t.bad;
            } else {
                ok = wpt_decode(caps_.prx_d, p.data, w);
            }
            if (ok) hold_ident(w, caps_.prx_d, p.id);
            w_.dump(ok ? fixture_line_wpt("PRX", w) : "UNREADABLE " + hex(p.data));
            if (ok && fx_.strict) up_.prxs.push_back(w);
            if (ok && !fx_.strict) remember(w, caps_.prx_d);
            return;
        }
        if (p.id == pid_.rte_hdr) {
            Route r;
            if (caps_.rte_hdr_d == 200) r.number = in.u8();
            if (caps_.rte_hdr_d == 201) {
                r.number = in.u8();
                r.name = in.fixed(20);
            }
            if (caps_.rte_hdr_d == 202) r.name = in.cstr();
            w_.dump("RTE " + std::to_string(r.number) + "|" + r.name);
            if (fx_.strict) {
                up_.routes.push_back(r);
                return;
            }
            // A route sent under a number or name the unit holds replaces it.
            std::erase_if(fx_.routes, [&](const Route& o) {
                return caps_.rte_hdr_d == 202 ? o.name == r.name : o.number == r.number;
            });
            fx_.routes.push_back(r);
            return;
        }
        if (p.id == pid_.rte_link) {
            w_.dump("LNK " + std::to_string(in.s16()));
            if (fx_.strict && caps_.rte_a != 201)
                up_.faults.push_back("Rte_Link_Data to an A200 unit");
            return;
        }
        if (p.id == pid_.trk_hdr) {
            in.u8();
            Track t;
            t.color = in.u8();
            t.name = in.cstr();
            w_.dump("TRK " + t.name);
            if (fx_.strict) {
                if (caps_.trk_a != 301) up_.faults.push_back("Trk_Hdr to an A300 unit");
                up_.tracks.push_back(t);
                return;
            }
            fx_.tracks.push_back(t);
            track_open_ = true;
            return;
        }
        if (p.id == pid_.trk) {
            TrkPt t;
            get_posn(in, t.lat, t.lon);
            t.time = in.u32();
            if (caps_.trk_d == 301) {
                t.alt = in.f32();
                t.dpth = in.f32();
            }
            t.new_trk = in.u8() != 0;
            w_.dump(in.bad ? "UNREADABLE " + hex(p.data) : fixture_line_trkpt(t));
            if (in.bad) return;
            if (fx_.strict) {
                // On A301 a track begins with its header.
                if (up_.tracks.empty()) {
                    if (caps_.trk_a == 301) up_.faults.push_back("Trk_Data before any Trk_Hdr");
                    up_.tracks.push_back(Track{"UPLOAD", 255, {}});
                }
                up_.tracks.back().points.push_back(t);
                return;
            }
            if (!track_open_) fx_.tracks.push_back(Track{"UPLOAD", 255, {}});
            track_open_ = true;
            fx_.tracks.back().points.push_back(t);
            return;
        }
    }

    void handle(const Pkt& p) {
        In in(p.data);
        if (p.id == pid_.product_rqst) {
            Out o;
            o.u16(fx_.product);
            o.u16(fx_.version);
            o.cstr(fx_.description);
            queue(pid_.product_data, o.b);
            if (fx_.send_array) queue(pid_.protocol_array, caps_.array);
            return;
        }
        if (p.id == pid_.cmd) {
            command(in.s16());
            return;
        }
        if (p.id == pid_.xfer) {
            if (!q_.empty() || awaiting_) {
                q_.clear();
                awaiting_ = false;
                w_.dump("ABORTED");
            } else if (fx_.strict && up_.open) {
                upload_end(in.s16());
            } else {
                w_.dump("END " + std::to_string(in.s16()));
            }
            return;
        }
        if (p.id == pid_.records) {
            const int n = in.s16();
            w_.dump("RECORDS " + std::to_string(n));
            track_open_ = false;
            prev_record_id_ = -1;
            prev_record_.clear();
            if (fx_.strict) {
                // Before any record came it announces the same upload anew (a host that got no
                // ACK of its Records packet sends it again); after records it cuts them off.
                if (up_.received > 0) not_kept("a new Records packet came before its Xfer_Cmplt");
                up_ = Upload{};
                up_.open = true;
                up_.announced = n;
                if (p.data.size() != 2)
                    up_.faults.push_back("Records of " + std::to_string(p.data.size()) +
                                         " bytes, it takes 2");
            }
            return;
        }
        const std::string kind = upload_kind(p.id);
        if (!kind.empty()) {
            upload_packet(p, kind);
            return;
        }
        w_.dump("PACKET " + std::to_string(p.id) + " " + hex(p.data));
    }

    void command(int c) {
        w_.dump("COMMAND " + std::to_string(c));
        auto records = [&](int n) {
            // A slow unit takes its time to gather a list before its Records packet goes out.
            if (fx_.slow_ms > 0) hold_until_ = w_.now_ms() + fx_.slow_ms;
            list_late();
            // miscount:Records:N announces N more (or fewer) records than the list holds.
            if (Fault* f = fault_take(faults_, "miscount", "Records")) n += f->arg;
            Out o;
            o.u16(n);
            queue(pid_.records, o.b);
        };
        auto end = [&](int cmd) {
            Out o;
            o.u16(cmd);
            queue(pid_.xfer, o.b);
        };
        if (c == cmd_.abort) {
            queue_drop();
            awaiting_ = false;
        } else if (c == cmd_.wpt && caps_.has_wpt) {
            records(static_cast<int>(fx_.waypoints.size()));
            for (const Wpt& w : fx_.waypoints) queue(pid_.wpt, wpt_encode(caps_.wpt_d, w));
            end(c);
        } else if (c == cmd_.prx && caps_.prx_a) {
            std::vector<Wpt> alarms;
            for (const Wpt& w : fx_.waypoints)
                if (w.dist != no_float && w.dist > 0) alarms.push_back(w);
            records(static_cast<int>(alarms.size()));
            int n = 0;
            for (const Wpt& w : alarms) {
                Out o;
                if (caps_.prx_d == 400) o.b = wpt_encode(100, w);
                if (caps_.prx_d == 403) o.b = wpt_encode(103, w);
                if (caps_.prx_d == 450) {
                    o.u16(n);
                    o.b += wpt_encode(150, w);
                }
                o.f32(w.dist == no_float ? 0 : w.dist);
                ++n;
                queue(pid_.prx, o.b);
            }
            end(c);
        } else if (c == cmd_.rte && caps_.rte_a) {
            int n = 0;
            for (const Route& r : fx_.routes) {
                n += 1 + static_cast<int>(r.points.size());
                if (caps_.rte_a == 201 && !r.points.empty())
                    n += static_cast<int>(r.points.size()) - 1;
            }
            records(n);
            for (const Route& r : fx_.routes) {
                Out h;
                if (caps_.rte_hdr_d == 200) h.u8(r.number);
                if (caps_.rte_hdr_d == 201) {
                    h.u8(r.number);
                    h.fixed(r.name, 20);
                }
                if (caps_.rte_hdr_d == 202) h.cstr(r.name);
                queue(pid_.rte_hdr, h.b);
                for (size_t i = 0; i < r.points.size(); ++i) {
                    if (i > 0 && caps_.rte_a == 201) {
                        Out l;
                        l.u16(0);
                        l.b += default_subclass;
                        l.cstr("");
                        queue(pid_.rte_link, l.b);
                    }
                    queue(pid_.rte_wpt, wpt_encode(caps_.rte_wpt_d, r.points[i]));
                }
            }
            end(c);
        } else if (c == cmd_.trk && caps_.trk_a) {
            int n = 0;
            for (const Track& t : fx_.tracks)
                n += static_cast<int>(t.points.size()) + (caps_.trk_a == 301 ? 1 : 0);
            records(n);
            for (const Track& t : fx_.tracks) {
                if (caps_.trk_a == 301) {
                    Out h;
                    h.u8(1);
                    h.u8(t.color);
                    h.cstr(t.name);
                    queue(pid_.trk_hdr, h.b);
                }
                for (size_t i = 0; i < t.points.size(); ++i) {
                    const TrkPt& p = t.points[i];
                    Out o;
                    put_posn(o, p.lat, p.lon);
                    o.u32(p.time);
                    if (caps_.trk_d == 301) {
                        o.f32(p.alt);
                        o.f32(p.dpth);
                    }
                    o.u8(p.new_trk || i == 0 ? 1 : 0);
                    queue(pid_.trk, o.b);
                }
            }
            end(c);
        } else if (c == cmd_.time && caps_.has_time) {
            Out o;
            o.u8(fx_.month);
            o.u8(fx_.day);
            o.u16(fx_.year);
            o.u16(fx_.hour);
            o.u8(fx_.minute);
            o.u8(fx_.second);
            queue(pid_.dt, o.b);
        } else if (c == cmd_.pos && caps_.has_pos) {
            Out o;
            o.f64(fx_.pos_lat * M_PI / 180.0);
            o.f64(fx_.pos_lon * M_PI / 180.0);
            queue(pid_.pos, o.b);
        } else if (c == cmd_.alm) {
            records(0);
            end(c);
        } else if (c == cmd_.off) {
            w_.dump("POWER OFF");
            off_ = true;
        }
    }

    // What a host sends is kept, as a unit keeps it: a waypoint under a name the unit holds
    // replaces the old one; route points join the route of the last header.
    void keep(const Wpt& w, bool route_point) {
        if (route_point) {
            if (fx_.routes.empty()) fx_.routes.push_back(Route{});
            fx_.routes.back().points.push_back(route_point_held(w));
            return;
        }
        remember(w, caps_.wpt_d);
    }

    // Whether records of D-type d carry a proximity distance.
    static bool has_distance(int d) {
        return d == 101 || d == 102 || d == 104 || d == 107 || d == 108 || d == 109 ||
               (d >= 151 && d <= 155) || d == 400 || d == 403 || d == 450;
    }

    // A waypoint or proximity record of D-type d taken into the one memory: it replaces the
    // waypoint held under its ident, or joins them. A record without a proximity distance leaves
    // the alarm of the waypoint it replaces as it was.
    void remember(Wpt w, int d) {
        for (Wpt& o : fx_.waypoints)
            if (o.ident == w.ident) {
                if (!has_distance(d)) w.dist = o.dist;
                o = w;
                return;
            }
        fx_.waypoints.push_back(w);
    }

    // latelist:Records:N[:MS]: the unit's Nth list (its Records packet and all behind it) goes
    // out MS ms (default 6000) after the command that asked for it, as a unit busy gathering a
    // long list sends it; the command's ACK goes at once.
    void list_late() {
        if (Fault* f = out_fault("latelist", pid_.records, ++lists_)) {
            const int ms = f->arg2 > 0 ? f->arg2 : 6000;
            hold_until_ = std::max(hold_until_, w_.now_ms() + ms);
            w_.dump("LATE LIST " + std::to_string(lists_) + " " + std::to_string(ms) + " ms");
        }
    }

    Wire& w_;
    Fixture fx_;
    bool track_open_ = false;
    Upload up_;
    std::map<int, int> sent_count_;  // packets sent by id (resends not counted)
    std::map<int, int> out_count_;   // packets sent by id, ACKs too (resends not counted)
    std::map<int, int> taken_count_;  // the host's packets taken, by id
    int lists_ = 0;                   // lists asked for (Records packets the unit queued)
    // Answers held back (lateack, a slow unit, the answers to NAKs): when each goes out, its id
    // (echo_mark: the answer to a NAK, whatever the unit sent last by then), its bytes and
    // whether it goes out damaged (brokenack).
    struct LateOut {
        int64_t at;
        int id;
        std::string bytes;
        bool broken = false;
    };
    static constexpr int echo_mark = -1;
    // How long the unit takes to answer a NAK.
    static constexpr int nak_turn_ms = 30;
    std::deque<LateOut> late_out_;
    bool mute_ = false;  // nothing the unit sends reaches the host any more (mute fault)
    int64_t hang_up_at_ = -1;
    std::vector<Fault>& faults_;
    Caps caps_;
    Pids pid_;
    Cmds cmd_;
    std::string buf_;
    std::deque<Pkt> q_;
    std::deque<std::pair<int64_t, Pkt>> delayed_;
    static int id_of(const std::string& data) {
        return data.empty() ? -1 : static_cast<uint8_t>(data[0]);
    }
    bool is_abort(const std::string& data) const {
        In in(data);
        return in.s16() == cmd_.abort && !in.bad;
    }

    std::string last_, last_bad_;
    int bad_left_ = 0;
    // The frame the unit put on the line last (an ACK of its own too), which a NAK brings again,
    // and its id.
    std::string last_out_;
    int last_out_id_ = 0;
    // Frames a join fault holds back for the next write.
    std::string held_;
    // The list the unit sends waits until then (a slow unit gathering it, a late reply); 0: no
    // wait. reply_held_: the reply at the front of the queue has been held back already.
    int64_t hold_until_ = 0;
    bool reply_held_ = false;
    // The data packet of the host's upload that came last (its id, -1: none since the Records
    // packet) and its data.
    int prev_record_id_ = -1;
    std::string prev_record_;
    int last_id_ = 0;
    int64_t sent_at_ = 0;
    int resends_ = 0;
    bool awaiting_ = false;
    bool off_ = false;
};

}  // namespace

std::unique_ptr<Device> make_garmin(Wire& w, const Fixture& f, std::vector<Fault>& faults) {
    return std::make_unique<GarminDevice>(w, f, faults);
}

}  // namespace gpsim
