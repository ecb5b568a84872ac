// gpsim: a simulated receiver on a pty. Shared types of the devices.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gpsim {

constexpr float no_float = 1.0e25f;  // "not set" for Garmin float fields

struct Wpt {
    std::string ident, cmnt;
    double lat = 0, lon = 0;  // degrees WGS 84
    float alt = no_float;     // metres
    float dist = no_float;    // proximity distance, metres
    float dpth = no_float;
    int smbl = 0, dspl = 0, color = 0, wpt_class = 0;
    uint32_t time = 0xFFFFFFFFu;  // seconds since 1989-12-31 UTC
    std::string cc, state, city, facility, addr, cross_road, name;
    std::string subclass;
};

struct Route {
    int number = 0;
    std::string name;
    std::vector<Wpt> points;
};

struct TrkPt {
    double lat = 0, lon = 0;
    float alt = no_float, dpth = no_float;
    uint32_t time = 0xFFFFFFFFu;
    bool new_trk = false;
};

struct Track {
    std::string name;
    int color = 255;
    std::vector<TrkPt> points;
};

struct Fixture {
    // Garmin identity
    int product = 73, version = 350;
    std::string description = "GPS SIM Software Version 3.50";
    std::string protocols =
        "L001 A010 A100 D108 A200 D201 D108 D210 A300 D301 A400 D403 "
        "A500 D501 A600 D600 A700 D700";
    bool send_array = true;
    // Magellan identity
    int mag_product = 24;
    std::string mag_version = "1.08", mag_name = "GPS 315";
    // Clock and position
    int year = 2024, month = 5, day = 1, hour = 12, minute = 34, second = 56;
    double pos_lat = 51.5, pos_lon = -0.12;
    // Garmin: the proximity waypoints (PRX lines) join the waypoints of their ident, as the
    // unit holds both in one memory.
    std::vector<Wpt> waypoints, proximity;
    std::vector<Route> routes;
    std::vector<Track> tracks;
    // A unit that holds to the published protocols and nothing more (--strict or "STRICT yes"):
    // Garmin: while it sends a list it takes only ACK, NAK and Cmnd_Abort_Transfer (a host's
    // Xfer_Cmplt or any other packet is dropped unanswered), an ACK must name the id of the packet
    // it acknowledges, an unacknowledged packet comes again after 2 s. It keeps a host's upload
    // only when the upload ends with Xfer_Cmplt, its Records count equals the data packets that
    // followed, no record came twice in a row and every packet's length fits its D-type;
    // otherwise it keeps nothing of it (the dump says why). Magellan: a
    // sentence confirmed with another checksum comes again at once; one not confirmed at all is
    // not sent again.
    bool strict = false;
    // Garmin: a slow unit (--slow MS) acknowledges each data packet of a host's upload, and the
    // Xfer_Cmplt that ends it, MS ms after it came, as a unit busy storing its records does; and
    // it sends the Records packet of a list MS ms after the command that asked for it (the ACK of
    // the command goes at once).
    int slow_ms = 0;
    // Garmin: a unit late with its replies (--late-reply MS): its product data, the Records
    // packet of a list, the date and time and the position each go out MS ms after the unit
    // acknowledged the request (the protocol array follows the product data at once).
    int late_reply_ms = 0;
    // A unit that keeps names in upper case (--upper-case or "UPPER yes"), as a real one does: a
    // waypoint sent as "Hut" is held as "HUT" and replaces one held as "HUT", and a route point
    // names the waypoint it leads to without regard to case. A Garmin unit does so without it for
    // the waypoint types whose published ident holds upper-case letters and digits; with it, for
    // every type.
    bool upper_case = false;
};

bool fixture_load(const std::string& path, Fixture& f, std::string& error);
// Fixture lines of what a host sent ("WPT ...", "RTE ...", ...).
std::string fixture_line_wpt(const char* tag, const Wpt& w);
std::string fixture_line_trkpt(const TrkPt& p);

// "YYYY-MM-DDTHH:MM:SSZ" <-> seconds since 1989-12-31 00:00 UTC.
uint32_t garmin_time_parse(const std::string& s);
std::string garmin_time_text(uint32_t t);
int64_t days_from_civil(int y, int m, int d);
void civil_from_days(int64_t z, int& y, int& m, int& d);

// One fault: kind (silence, badsum, split, double, nak, delay, resend, lostack, miscount, badack,
// noack, lateack, mute, unplug, broken, brokenack, join) on an id, a packet name or a sentence
// tag; ARG:
// milliseconds (split, delay), the packets let pass first (silence), which packet of that name
// (nak, lostack, noack, lateack, mute, unplug, broken, brokenack, join, from 1), records more or
// fewer (miscount), sends in a row (badsum); ARG2: milliseconds (lateack, nak).
struct Fault {
    std::string kind, target;
    int arg = 0;
    int arg2 = 0;
    bool used = false;
};

class Wire {
  public:
    virtual ~Wire() = default;
    // Writes bytes to the host (one write call unless paced).
    virtual void write(const std::string& bytes) = 0;
    // Appends a line to the dump file (flushed at once).
    virtual void dump(const std::string& line) = 0;
    virtual int64_t now_ms() = 0;
    // The unit is pulled off the line: the run ends and the terminal hangs up.
    virtual void hang_up() {}
};

class Device {
  public:
    virtual ~Device() = default;
    virtual void on_bytes(const std::string& bytes) = 0;
    // Called at least every 20 ms.
    virtual void tick() = 0;
    // Called once when the unit is switched off (input closed, a signal): what it still holds
    // open is noted in the dump.
    virtual void finish() {}
};

std::unique_ptr<Device> make_garmin(Wire& w, const Fixture& f, std::vector<Fault>& faults);
std::unique_ptr<Device> make_magellan(Wire& w, const Fixture& f, std::vector<Fault>& faults);
// The NMEA source: every interval_ms the sentences named in 'sentences' ("GPRMC", "GNRMC",
// "GPGGA", "GLGGA", ..., "PGRMM"), in that order; all in one write, or with spread_ms > 0 each
// in its own write spread_ms apart.
std::unique_ptr<Device> make_nmea(Wire& w, const Fixture& f, std::vector<Fault>& faults,
                                  int interval_ms, const std::vector<std::string>& sentences,
                                  int spread_ms);
// Whether the NMEA source can send a sentence: PGRMM, or RMC or GGA under a talker (two
// characters, a letter other than "P" and a letter or digit).
bool nmea_sentence_known(const std::string& tag);

// The first unused fault of a kind for a target ("*" matches every target); marks it used.
Fault* fault_take(std::vector<Fault>& faults, const std::string& kind, const std::string& target);

std::string hex(const std::string& bytes);
std::vector<std::string> split(const std::string& s, char sep);
// Writes what the device sends, as the faults for 'target' say: 'bad' in place of 'good'
// (badsum), in two writes some milliseconds apart (split), or twice in one write (double).
void write_with_faults(Wire& w, std::vector<Fault>& faults, const std::string& target,
                       const std::string& good, const std::string& bad);

}  // namespace gpsim
