// A stand-in receiver for the transfer fuzz targets, on a pseudo terminal that the program opens
// as its port. It answers the identification itself, as the unit the input chose, and hands out
// the input's stream for the transfer: one chunk for each packet or sentence of the host, and
// another one whenever the host has been quiet for a moment (a unit that talks on its own). A
// chunk is raw bytes as a noisy line brings them, a framed packet or a sentence with a right
// checksum, or the answer a sound unit would give to the host's last packet or sentence. Once
// the stream is used up the unit answers as a sound unit that holds nothing more (its list
// ends), so that a run seldom waits for a time-out of the host.
//
// The unit runs from a timer of the event loop, which the host's waits let run.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "frame/op_state.h"
#include "frame/settings.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "pty.h"
#include "receiver/garmin_link.h"
#include "receiver/rx_settings.h"
#include "routes/route_store.h"
#include "support.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

class FakeUnit {
  public:
    struct Kind {
        bool magellan = false;
        bool array = true;      // the Garmin unit sends its protocol array
        std::string protocols;  // "L001 A010 A100 D108 ...": the array (or its Garmin.ini line)
        int product = 73;
    };

    FakeUnit() : pty_(O_NONBLOCK) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    }
    bool ok() const { return pty_.ok(); }
    const std::string& slave() const { return pty_.slave; }

    // A new run: the unit's kind and the stream of the transfer.
    void start(const Kind& k, FuzzInput* stream) {
        kind_ = k;
        in_ = stream;
        host_.clear();
        lines_.clear();
        quiet_since_ = mono_ms();
        host_waits_ = false;
        last_host_id_ = 0;
        last_host_data_.clear();
        last_frame_.clear();
        last_sent_end_ = false;
        transfer_ = false;
        host_log_.clear();
        drain();
        link2_ = k.protocols.find("L002") != std::string::npos;
        timer_.start();
    }
    void stop() {
        timer_.stop();
        // What the host sent last (the end of its last upload) is still on the line: it is
        // taken into the log, unanswered.
        log_only_ = true;
        poll();
        log_only_ = false;
        drain();
    }

    // Every packet the host sent in this run, in order: its id as sent and its data.
    struct HostPacket {
        int id;
        std::string data;
    };
    const std::vector<HostPacket>& host_packets() const { return host_log_; }
    // The id of a packet in L001 numbering as this unit's link numbers it.
    int link_id(int l001) const { return pid(l001); }

  private:
    static constexpr uint8_t DLE = 0x10, ETX = 0x03;

    void drain() {
        char b[4096];
        while (::read(pty_.master, b, sizeof b) > 0) {
        }
    }
    void send(const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            ssize_t n = ::write(pty_.master, s.data() + done, s.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        quiet_since_ = mono_ms();
    }
    // A packet of the unit, kept to be sent again on the host's NAK: a unit answers a NAK with
    // the packet it put on the line last, its own ACK too.
    void send_frame(const std::string& f) {
        last_frame_ = f;
        send(f);
    }
    static std::string frame(int id, std::string data) {
        if (data.size() > 255) data.resize(255);
        std::string body{static_cast<char>(id), static_cast<char>(data.size())};
        body += data;
        unsigned sum = 0;
        for (char c : body) sum += static_cast<uint8_t>(c);
        body += static_cast<char>((256 - sum % 256) % 256);
        std::string f(1, static_cast<char>(DLE));
        for (char c : body) {
            f += c;
            if (static_cast<uint8_t>(c) == DLE) f += static_cast<char>(DLE);
        }
        return f + static_cast<char>(DLE) + static_cast<char>(ETX);
    }
    static std::string sentence(const std::string& body) {
        unsigned x = 0;
        for (char c : body) x ^= static_cast<uint8_t>(c);
        static const char* hx = "0123456789ABCDEF";
        return "$" + body + "*" + hx[(x >> 4) & 15] + hx[x & 15] + "\r\n";
    }
    int pid(int l001) const {
        if (!link2_) return l001;
        switch (l001) {
            case 10:
                return 11;
            case 27:
                return 35;
            case 35:
                return 43;
            case 29:
                return 37;
            case 30:
                return 39;
            case 19:
                return 27;
            default:
                return l001;
        }
    }
    static std::string two(int v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    }

    std::string protocol_array() const {
        std::string a;
        std::string t = kind_.protocols;
        size_t p = 0;
        while (p < t.size()) {
            size_t e = t.find(' ', p);
            std::string tok = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
            p = e == std::string::npos ? t.size() : e + 1;
            if (tok.size() < 2) continue;
            a += tok[0];
            a += two(std::atoi(tok.c_str() + 1));
        }
        return a;
    }

    // The answer of a sound unit that holds nothing (more).
    void garmin_sound(int id, const std::string& data) {
        const int first = data.empty() ? -1 : static_cast<uint8_t>(data[0]);
        if (id == 254) {
            send_frame(frame(6, two(254)));
            send_frame(frame(255, two(kind_.product) + two(350) + "SIM UNIT Software Version 3.50" +
                                      std::string(1, '\0')));
        } else if (id == 6 && first == 255) {
            if (kind_.array) send_frame(frame(253, protocol_array()));
        } else if (id == 6 && first == 253) {
        } else if (id == pid(10)) {
            send_frame(frame(6, two(id)));
            if (first != 0) {
                send_frame(frame(pid(27), two(0)));
                last_sent_end_ = false;
            }
        } else if (id == 6) {
            if (!last_sent_end_) send_frame(frame(12, two(7)));
            last_sent_end_ = true;
        } else if (id == 21) {
            // The host did not get the packet sent last: it goes again.
            if (!last_frame_.empty()) send(last_frame_);
        } else {
            send_frame(frame(6, two(id)));
        }
    }

    // The next chunk of the stream as the unit's answer to the host's packet (id, data); false
    // when the stream is used up.
    bool garmin_chunk(int id, const std::string& data) {
        if (!in_ || in_->empty()) return false;
        static const int ids[] = {6, 12, 27, 35, 19, 29, 30, 98, 99, 34, 21, 253, 255};
        const int mode = in_->byte();
        const size_t len = in_->byte();
        std::string body;
        for (size_t i = 0; i < len && !in_->empty(); ++i) body += static_cast<char>(in_->byte());
        if (mode < 64) {
            send(body);
            last_sent_end_ = false;
        } else if (mode < 224) {
            const int pid_sent = pid(ids[static_cast<size_t>(mode) % std::size(ids)]);
            send_frame(frame(pid_sent, body));
            // The host acknowledges an end of the list; that ACK asks for nothing more.
            last_sent_end_ = pid_sent == 12;
        } else {
            garmin_sound(id, data);
        }
        return true;
    }

    void garmin_from_host(int id, const std::string& data) {
        host_log_.push_back({id, data});
        if (log_only_) return;
        last_host_id_ = id;
        last_host_data_ = data;
        const int first = data.empty() ? -1 : static_cast<uint8_t>(data[0]);
        const bool ident = id == 254 || (id == 6 && (first == 255 || first == 253));
        if (ident) {
            garmin_sound(id, data);
            return;
        }
        transfer_ = true;
        // What the stream gives may be no answer at all: the host may still wait for one.
        if (garmin_chunk(id, data)) {
            host_waits_ = true;
            return;
        }
        garmin_sound(id, data);
        host_waits_ = false;
    }

    void magellan_sound(const std::string& body) {
        if (body == "PMGNCMD,VERSION") {
            send(sentence("PMGNVER,24,1.08,GPS 315"));
        } else if (body.rfind("PMGNCMD,", 0) == 0) {
            const std::string c = body.substr(8);
            if (c == "WAYPOINT" || c == "ROUTE" || c == "TRACK") send("$PMGNCMD,END*3D\r\n");
        } else if (body.rfind("PMGNCSM,", 0) == 0) {
            if (transfer_) send("$PMGNCMD,END*3D\r\n");
        } else {
            // An upload's sentence: confirmed with its checksum.
            send(sentence("PMGNCSM," + sentence(body).substr(body.size() + 2, 2)));
        }
    }

    bool magellan_chunk(const std::string& body) {
        if (!in_ || in_->empty()) return false;
        static const char* kinds[] = {"PMGNWPL,", "PMGNRTE,", "PMGNTRK,", "GPWPL,",
                                      "PMGNCMD,", "PMGNCSM,", "PMGNVER,"};
        const int mode = in_->byte();
        const size_t len = in_->byte();
        std::string text;
        for (size_t i = 0; i < len && !in_->empty(); ++i) text += static_cast<char>(in_->byte());
        if (mode < 64) {
            send(text);
        } else if (mode < 224) {
            send(sentence(kinds[static_cast<size_t>(mode) % std::size(kinds)] + text));
        } else if (!body.empty()) {
            send(sentence("PMGNCSM," + sentence(body).substr(body.size() + 2, 2)));
        } else {
            send("$PMGNCMD,END*3D\r\n");
        }
        return true;
    }

    void magellan_from_host(const std::string& body) {
        if (body == "PMGNCMD,VERSION" || body == "PMGNCMD,HANDON" || body == "PMGNCMD,HANDOFF" ||
            body == "PMGNCMD,STOP") {
            magellan_sound(body);
            return;
        }
        const bool command =
            body == "PMGNCMD,WAYPOINT" || body == "PMGNCMD,ROUTE" || body == "PMGNCMD,TRACK";
        // The acknowledgement of the version answer comes before any transfer.
        const bool csm = body.rfind("PMGNCSM,", 0) == 0;
        if (csm && !transfer_) return;
        transfer_ = true;
        if (magellan_chunk(command || csm ? "" : body)) {
            host_waits_ = true;
            return;
        }
        magellan_sound(body);
        host_waits_ = false;
    }

    void poll() {
        char b[4096];
        bool got = false;
        for (;;) {
            ssize_t n = ::read(pty_.master, b, sizeof b);
            if (n <= 0) break;
            (kind_.magellan ? lines_ : host_).append(b, static_cast<size_t>(n));
            got = true;
        }
        if (kind_.magellan) {
            for (size_t e; (e = lines_.find("\r\n")) != std::string::npos;) {
                std::string line = lines_.substr(0, e);
                lines_.erase(0, e + 2);
                size_t s = line.find('$'), star = line.rfind('*');
                if (s == std::string::npos || star == std::string::npos || star < s) continue;
                if (!log_only_) magellan_from_host(line.substr(s + 1, star - s - 1));
            }
        } else {
            for (;;) {
                size_t s = host_.find(static_cast<char>(DLE));
                if (s == std::string::npos) {
                    host_.clear();
                    break;
                }
                host_.erase(0, s);
                std::string body;
                size_t i = 1;
                bool done = false;
                for (; i + 1 < host_.size(); ++i) {
                    const uint8_t c = static_cast<uint8_t>(host_[i]);
                    const uint8_t n = static_cast<uint8_t>(host_[i + 1]);
                    if (c == DLE && n == DLE) {
                        body += static_cast<char>(DLE);
                        ++i;
                    } else if (c == DLE && n == ETX) {
                        done = true;
                        i += 2;
                        break;
                    } else {
                        body += static_cast<char>(c);
                    }
                }
                if (!done) break;
                host_.erase(0, i);
                if (body.size() >= 3)
                    garmin_from_host(static_cast<uint8_t>(body[0]),
                                     body.substr(2, body.size() - 3));
            }
        }
        // A unit that talks on its own: when the host has been quiet a while after an answer
        // from the stream (which may have been no answer), the next chunk; once the stream is
        // used up, the end of the list, once, so that the host's wait ends.
        if (!got && !log_only_ && transfer_ && host_waits_ && mono_ms() - quiet_since_ > 30) {
            if (kind_.magellan) {
                if (!magellan_chunk("")) {
                    send("$PMGNCMD,END*3D\r\n");
                    host_waits_ = false;
                }
            } else if (!garmin_chunk(last_host_id_, last_host_data_)) {
                if (!last_sent_end_) send_frame(frame(12, two(7)));
                last_sent_end_ = true;
                host_waits_ = false;
            }
            quiet_since_ = mono_ms();
        }
    }

    PtyPair pty_;
    QTimer timer_;
    Kind kind_;
    FuzzInput* in_ = nullptr;
    std::string host_, lines_, last_frame_;
    int64_t quiet_since_ = 0;
    bool host_waits_ = false;
    int last_host_id_ = 0;
    std::string last_host_data_;
    bool last_sent_end_ = false;
    bool transfer_ = false;
    bool link2_ = false;
    bool log_only_ = false;
    std::vector<HostPacket> host_log_;
};

// The unit of a fuzz target, on the port COM1 of the program folder, for the whole run.
inline FakeUnit& fake_unit() {
    static FakeUnit* u = [] {
        auto* p = new FakeUnit;
        if (!p->ok()) std::abort();
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", p->slave());
        return p;
    }();
    return *u;
}

// The unit's kind from the input's first bytes: Garmin (L001 or L002) or Magellan, and for a
// Garmin unit its protocols: the waypoint, route, track and proximity types. 'choice' is the
// first byte (read by the caller, who takes more from it); 'link_optional' whether the D210
// link type may be left out.
inline FakeUnit::Kind fake_unit_kind(int choice, FuzzInput& in, bool link_optional) {
    static const char* const wpt_types[] = {"D100", "D101", "D102", "D103", "D104",
                                            "D105", "D106", "D107", "D108", "D109",
                                            "D150", "D151", "D152", "D154", "D155"};
    static const char* const prx_types[] = {"", "A400 D400", "A400 D403", "A400 D450"};
    static const char* const route_types[] = {"A200 D200", "A200 D201", "A201 D202", "A201 D201"};
    static const char* const track_types[] = {"", "A300 D300", "A301 D310 D301"};
    FakeUnit::Kind k;
    k.magellan = (choice & 3) == 3;
    const bool l002 = (choice & 0x20) != 0;
    // One pick a statement: the order the input is read in is fixed.
    const std::string wpt = wpt_types[in.pick(static_cast<int>(std::size(wpt_types)))];
    const std::string route = route_types[in.pick(4)];
    const std::string link = !link_optional || in.pick(2) ? " D210 " : " ";
    const std::string track = track_types[in.pick(3)];
    const std::string prx = prx_types[in.pick(4)];
    k.protocols = std::string(l002 ? "L002 A011" : "L001 A010") + " A100 " + wpt + " " + route +
                  " " + wpt + link + track + " " + prx;
    return k;
}

// The program's state of a transfer run: empty stores and a fresh link to the unit of 'k' on
// COM1 (a Magellan unit at the speed the input picks).
inline void fake_unit_program_start(const FakeUnit::Kind& k, FuzzInput& in) {
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    wayp_store_reset();
    route_store_reset();
    track_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    garmin_link_reset();
    garmin_retry_ok = 0;
    abort_requested = 0;
    transfer_protocol = static_cast<int16_t>(k.magellan ? 1 + in.pick(2) : 0);
    receiver_brand = k.magellan ? "Magellan" : "Garmin";
    com_port = 1;
    name_length_max = 10;
}

// Back to the state of a fresh start, after a run.
inline void fake_unit_program_end() {
    garmin().set_PortOpen(false);
    wayp_store_reset();
    route_store_reset();
    track_store_reset();
    garmin_link_reset();
    garmin_retry_ok = 0;
    transfer_protocol = 0;
    receiver_brand = "Garmin";
    com_port = 0;
    receiver_proximity = symbol_set = receiver_altitude = 0;
}
