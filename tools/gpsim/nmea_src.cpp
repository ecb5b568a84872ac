// The NMEA 0183 source of gpsim: every interval the sentences of the next point of the fixture's
// track (or its fixed position), with XOR checksums: by default $GPRMC, $GPGGA and $PGRMM. A
// receiver that uses several satellite systems sends RMC and GGA under more than one talker
// (GP for GPS, GN for the combined solution, GL, GA, BD, ...); the list of sentences names them
// in the order they go out; a tag "..RMCV" is that talker's RMC without a fix (status V), as a
// receiver sends it for a satellite system that has none. Each set goes out in one write, or each
// sentence in its own write some milliseconds apart (as a receiver at a low speed delivers them).
// The fault "lostfix" makes it lose its fix as a receiver does whose clock then stands still.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "gpsim.h"

namespace gpsim {
namespace {

std::string nmea(const std::string& body, bool bad) {
    unsigned x = 0;
    for (char c : body) x ^= static_cast<unsigned char>(c);
    if (bad) x ^= 0xFF;
    char b[8];
    std::snprintf(b, sizeof b, "*%02X\r\n", x & 0xFF);
    return "$" + body + b;
}

std::string ll(double v, bool lat) {
    char h = lat ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E');
    v = std::fabs(v);
    int d = static_cast<int>(v);
    double m = (v - d) * 60.0;
    char b[40];
    std::snprintf(b, sizeof b, lat ? "%02d%07.4f,%c" : "%03d%07.4f,%c", d, m, h);
    return b;
}

class NmeaSource : public Device {
  public:
    NmeaSource(Wire& w, const Fixture& f, std::vector<Fault>& faults, int interval,
               std::vector<std::string> sentences, int spread_ms)
        : w_(w),
          fx_(f),
          faults_(faults),
          interval_(interval),
          sentences_(std::move(sentences)),
          spread_ms_(spread_ms) {
        for (const Track& t : f.tracks)
            for (const TrkPt& p : t.points) pts_.push_back(p);
        if (pts_.empty()) {
            TrkPt p;
            p.lat = f.pos_lat;
            p.lon = f.pos_lon;
            p.time = garmin_time_parse("2024-05-01T12:34:56Z");
            pts_.push_back(p);
        }
        next_ = w.now_ms();
        for (Fault& f : faults_)
            if (!f.used && f.kind == "lostfix") {
                f.used = true;
                lost_after_ = f.arg < 0 ? 0 : f.arg;
            }
    }

    void on_bytes(const std::string& bytes) override { (void)bytes; }

    void tick() override {
        // Every interval that has passed gets its sentences, also one shorter than a tick.
        for (int sets = 0; w_.now_ms() >= next_ && sets < 100; ++sets) {
            next_ += interval_;
            send_set();
        }
    }

  private:
    void send_set() {
        // A receiver that has lost its fix keeps the time of its last one (its clock stands).
        const bool lost = lost_after_ >= 0 && i_ >= static_cast<size_t>(lost_after_);
        const size_t k = lost && lost_after_ > 0 ? static_cast<size_t>(lost_after_) - 1 : i_;
        const TrkPt& p = pts_[k % pts_.size()];
        ++i_;
        if (fault_take(faults_, "silence", "*")) return;
        std::string iso = garmin_time_text(p.time);
        int y = 2024, mo = 1, d = 1, h = 0, mi = 0, s = 0;
        std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
        char tm[16], dt[16], alt[16];
        std::snprintf(tm, sizeof tm, "%02d%02d%02d", h, mi, s);
        std::snprintf(dt, sizeof dt, "%02d%02d%02d", d, mo, y % 100);
        std::snprintf(alt, sizeof alt, "%.1f", p.alt == no_float ? 0.0 : p.alt);
        const std::string at = ll(p.lat, true) + "," + ll(p.lon, false);
        std::vector<std::string> out;
        for (const std::string& tag : sentences_) {
            std::string body;
            if (tag == "PGRMM")
                body = "PGRMM,WGS 84";
            else if (lost && tag.substr(2, 3) == "RMC")
                body = tag.substr(0, 5) + "," + tm + ",V,,,,,,," + dt + ",,";
            else if (lost)
                body = tag + "," + tm + ",,,,,0,00,,,M,,M,,";
            else if (tag.substr(2) == "RMC")
                body = tag + "," + tm + ",A," + at + ",0.0,0.0," + dt + ",,";
            else if (tag.substr(2) == "RMCV")
                body = tag.substr(0, 5) + "," + tm + ",V,,,,,,," + dt + ",,";
            else
                body = tag + "," + tm + "," + at + ",1,08,1.0," + alt + ",M,0.0,M,,";
            out.push_back(nmea(body, fault_take(faults_, "badsum", tag) != nullptr));
        }
        if (spread_ms_ > 0) {
            for (size_t k = 0; k < out.size(); ++k) {
                if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(spread_ms_));
                w_.write(out[k]);
            }
            return;
        }
        std::string all;
        for (const std::string& o : out) all += o;
        if (fault_take(faults_, "split", "*")) {
            size_t cut = all.size() / 2;
            w_.write(all.substr(0, cut));
            w_.write(all.substr(cut));
        } else {
            w_.write(all);
        }
    }

    Wire& w_;
    const Fixture& fx_;
    std::vector<Fault>& faults_;
    int interval_;
    std::vector<std::string> sentences_;
    int spread_ms_;
    std::vector<TrkPt> pts_;
    size_t i_ = 0;
    int64_t next_ = 0;
    int lost_after_ = -1;  // sets with a fix before the fix is lost; -1: never lost
};

}  // namespace

bool nmea_sentence_known(const std::string& tag) {
    if (tag == "PGRMM") return true;
    if (tag.size() == 6 && tag.substr(2) != "RMCV") return false;
    if (tag.size() == 5 && tag.substr(2) != "RMC" && tag.substr(2) != "GGA") return false;
    if (tag.size() != 5 && tag.size() != 6) return false;
    const char a = tag[0], b = tag[1];
    return a >= 'A' && a <= 'Z' && a != 'P' && ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'));
}

std::unique_ptr<Device> make_nmea(Wire& w, const Fixture& f, std::vector<Fault>& faults,
                                  int interval_ms, const std::vector<std::string>& sentences,
                                  int spread_ms) {
    return std::make_unique<NmeaSource>(w, f, faults, interval_ms, sentences, spread_ms);
}

}  // namespace gpsim
