// The simulator as a strict unit, spoken to packet by packet: what the published Garmin protocol
// allows a host to end a list with, which acknowledgements it takes, and what a Magellan unit does
// with a confirmation of another checksum. Also: gpsim without arguments explains itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "process_end.h"
#include "sim_process.h"
#include "test_support.h"

namespace {

constexpr char DLE = 0x10, ETX = 0x03;

// A Garmin frame: DLE, id, size, data, checksum, DLE ETX, with every DLE inside doubled.
std::string frame(int id, const std::string& data) {
    std::string body{static_cast<char>(id), static_cast<char>(data.size())};
    body += data;
    unsigned sum = 0;
    for (char c : body) sum += static_cast<uint8_t>(c);
    body += static_cast<char>((256 - sum % 256) % 256);
    std::string f(1, DLE);
    for (char c : body) {
        f += c;
        if (c == DLE) f += DLE;
    }
    return f + DLE + ETX;
}

struct Packet {
    int id;
    std::string data;
};

// The host's end of the simulator's terminal, raw.
class Line {
  public:
    explicit Line(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Line() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    void send(int id, const std::string& data) { send(frame(id, data)); }
    // What arrives within 'ms' milliseconds (for what must not come).
    std::string read_for(int ms) {
        return read_until([](const std::string&) { return false; }, ms);
    }
    // What arrives until 'whole' says it is all there, or after 'ms' milliseconds what came: a
    // generous limit, as a loaded machine answers late.
    std::string read_until(const std::function<bool(const std::string&)>& whole, int ms = 30000) {
        std::string r;
        for (int64_t end = mono_ms() + ms; mono_ms() < end && !whole(r);) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char b[512];
            ssize_t n = ::read(fd_, b, sizeof b);
            if (n > 0) r.append(b, static_cast<size_t>(n));
        }
        return r;
    }
    // The next 'n' lines the unit sends (sentences, each ended by CR LF).
    std::string lines(size_t n) {
        return read_until([n](const std::string& r) {
            size_t k = 0;
            for (size_t p = r.find("\r\n"); p != std::string::npos; p = r.find("\r\n", p + 2)) ++k;
            return k >= n;
        });
    }
    // Garmin packets that arrive within 'ms' milliseconds (for what must not come).
    std::vector<Packet> packets_for(int ms) { return parse(read_for(ms)); }
    // The next 'n' Garmin packets the unit sends.
    std::vector<Packet> packets(size_t n) {
        return parse(read_until([n](const std::string& r) { return parse(r).size() >= n; }));
    }
    // The whole frames in 'b'.
    static std::vector<Packet> parse(const std::string& b) {
        std::vector<Packet> r;
        for (size_t i = 0; i + 1 < b.size(); ++i) {
            if (b[i] != DLE) continue;
            std::string body;
            size_t j = i + 1;
            bool ended = false;
            for (; j + 1 < b.size(); ++j) {
                if (b[j] == DLE && b[j + 1] == DLE) {
                    body += DLE;
                    ++j;
                } else if (b[j] == DLE && b[j + 1] == ETX) {
                    ended = true;
                    break;
                } else {
                    body += b[j];
                }
            }
            if (ended && body.size() >= 3)
                r.push_back({static_cast<uint8_t>(body[0]), body.substr(2, body.size() - 3)});
            i = j + 1;
        }
        return r;
    }

  private:
    int fd_ = -1;
};

std::vector<int> ids(const std::vector<Packet>& ps) {
    std::vector<int> r;
    for (const Packet& p : ps) r.push_back(p.id);
    return r;
}

std::string two(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// How many lines of a dump begin with 'start'.
int count_of_lines(const std::string& text, const std::string& start) {
    int n = text.rfind(start, 0) == 0;
    for (size_t p = text.find("\n" + start); p != std::string::npos;
         p = text.find("\n" + start, p + 1))
        ++n;
    return n;
}

TEST(GpsimStrictGarmin, AListEndsOnlyByItsOwnEndOrTheAbortCommand) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    line.send(10, two(7));                                       // Cmnd_Transfer_Wpt
    EXPECT_EQ(ids(line.packets(2)), (std::vector<int>{6, 27}));  // ACK, Records
    // An ACK that names another packet acknowledges nothing.
    line.send(6, two(35));
    EXPECT_TRUE(line.packets_for(300).empty());
    line.send(6, two(27));
    EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{35}));
    // A host's Xfer_Cmplt, or any other request, is no end of the unit's list: dropped unanswered.
    line.send(12, two(7));
    line.send(254, "");
    EXPECT_TRUE(line.packets_for(300).empty());
    // Unacknowledged, the waypoint comes again after 2 s.
    EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{35}));
    // Cmnd_Abort_Transfer ends the list; the unit answers requests again.
    line.send(10, two(0));
    EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{6}));
    line.send(254, "");
    std::vector<Packet> answer = line.packets(2);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[0].id, 6);
    EXPECT_EQ(ids(answer).back(), 255);  // Product_Data
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("REFUSED ACK 35 FOR 27"), std::string::npos) << d;
    EXPECT_NE(d.find("IGNORED 12"), std::string::npos) << d;
    EXPECT_NE(d.find("ABORTED"), std::string::npos) << d;
}

// A D108 record as a host writes it (the six texts each ended by NUL).
std::string d108(const std::string& ident) {
    std::string d{0, static_cast<char>(0xFF), 0, 0x60};
    d += two(18) + std::string(6, '\0') + std::string(12, '\xFF');
    d += std::string(8, '\0');  // position 0/0
    d += std::string("\x51\x59\x04\x69", 4) + std::string("\x51\x59\x04\x69", 4) +
         std::string("\x51\x59\x04\x69", 4);  // altitude, depth, proximity: none
    d += "    ";                              // state, country
    return d + ident + '\0' + '\0' + '\0' + '\0' + '\0' + '\0';
}

// Sends one packet of an upload and takes the unit's ACK of it.
void upload(Line& line, int id, const std::string& data) {
    line.send(id, data);
    std::vector<Packet> a = line.packets(1);
    ASSERT_EQ(ids(a), (std::vector<int>{6})) << id;
    EXPECT_EQ(static_cast<uint8_t>(a[0].data[0]), id);
}

// How many waypoints the unit announces for its list now (the list is then ended).
int waypoints_held(Line& line) {
    line.send(10, two(7));
    std::vector<Packet> p = line.packets(2);
    int n = p.size() >= 2 && p[1].id == 27 ? static_cast<uint8_t>(p[1].data[0]) : -1;
    line.send(10, two(0));
    line.packets(1);
    return n;
}

// The unit keeps an upload only when the host ends it with Xfer_Cmplt, its Records count equals
// the data packets that followed and every packet fits its D-type; otherwise it keeps nothing of
// it, and its dump says why. The link carries no sequence number: a record that comes twice,
// however late, is two records to the unit, while a Records packet that comes again before any
// record announces the same upload anew.
TEST(GpsimStrictGarmin, AnUploadIsKeptWholeOrNotAtAll) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    ASSERT_EQ(waypoints_held(line), 4);
    // Not ended with Xfer_Cmplt: the next request finds nothing kept.
    upload(line, 27, two(1));
    upload(line, 35, d108("EAST"));
    EXPECT_EQ(waypoints_held(line), 4);
    // A Records count other than the packets that followed.
    upload(line, 27, two(2));
    upload(line, 35, d108("EAST"));
    upload(line, 12, two(7));
    EXPECT_EQ(waypoints_held(line), 4);
    // A packet shorter than its D-type (D108: 48 bytes and six texts).
    upload(line, 27, two(1));
    upload(line, 35, d108("EAST").substr(0, 40));
    upload(line, 12, two(7));
    EXPECT_EQ(waypoints_held(line), 4);
    // A record sent again (as a host does after waiting for its ACK): one record too many.
    upload(line, 27, two(1));
    upload(line, 35, d108("EAST"));
    EXPECT_TRUE(line.packets_for(600).empty());
    upload(line, 35, d108("EAST"));
    upload(line, 12, two(7));
    EXPECT_EQ(waypoints_held(line), 4);
    // Whole, the Records packet sent twice before the records: kept.
    upload(line, 27, two(2));
    upload(line, 27, two(2));
    upload(line, 35, d108("EAST"));
    upload(line, 35, d108("WEST"));
    upload(line, 12, two(7));
    EXPECT_EQ(waypoints_held(line), 6);
    sim.stop();
    const std::string d = read_all(dump);
    for (const char* why :
         {"NOT KEPT waypoints: 1 data packets, a request came before its Xfer_Cmplt",
          "REFUSED waypoints: Records announced 2, 1 data packets followed",
          "REFUSED waypoints: Wpt_Data 1: 40 bytes, D108 takes 48 bytes and 6 texts ended by NUL",
          "REFUSED waypoints: Records announced 1, 2 data packets followed",
          "KEPT waypoints: 2 data packets, END 7"})
        EXPECT_NE(d.find(why), std::string::npos) << why << "\n" << d;
    EXPECT_EQ(d.find("REPEAT"), std::string::npos) << d;
}

// The faults of a unit's ACKs: one that comes late (lateack: the record is taken at once), and a
// unit whose ACKs no longer reach the host from a record on (mute), which still takes what comes.
TEST(GpsimStrictGarmin, AcknowledgementsLateOrLostOnRequest) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--fault", "lateack:Wpt_Data:1:1200", "--fault", "mute:Wpt_Data:2"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(2));
    line.send(35, d108("EAST"));
    // Not within a few hundred milliseconds (a loaded machine only makes it later), then it comes.
    EXPECT_TRUE(line.packets_for(400).empty());
    std::vector<Packet> late = line.packets(1);
    ASSERT_EQ(ids(late), (std::vector<int>{6}));
    EXPECT_EQ(static_cast<uint8_t>(late[0].data[0]), 35);
    line.send(35, d108("WEST"));
    line.send(12, two(7));
    line.send(254, "");
    EXPECT_TRUE(line.packets_for(1500).empty());
    sim.stop();
    const std::string d = read_all(dump);
    for (const char* l : {"LATE ACK Wpt_Data 1 1200 ms", "MUTE FROM Wpt_Data 2",
                          "KEPT waypoints: 2 data packets, END 7", "LOST OUR ACK Product_Rqst 1"})
        EXPECT_NE(d.find(l), std::string::npos) << l << "\n" << d;
}

// A slow unit takes its time: the ACK of a command at once, the Records packet of its list only
// after a while; the ACK of each record of an upload, and of the Xfer_Cmplt that ends it, after
// a while too. Every unit answers in the order the packets came: the host's Xfer_Cmplt, sent
// before the late ACK of a record came, is answered after it.
TEST(GpsimStrictGarmin, ASlowUnitAnswersLateAndEveryUnitInOrder) {
    const std::string dump = prog_dir() + "/dump.txt";
    {
        SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {"--slow", "1200"},
                       dump);
        ASSERT_TRUE(sim.ok());
        Line line(sim.pty());
        ASSERT_TRUE(line.ok());
        line.send(10, two(7));
        EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{6}));
        // Not within a few hundred milliseconds (a loaded machine only makes it later).
        EXPECT_TRUE(line.packets_for(400).empty());
        EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{27}));
        line.send(10, two(0));
        EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{6}));
        upload(line, 27, two(1));  // the Records packet is no record: at once
        for (int id : {35, 12}) {
            line.send(id, id == 35 ? d108("EAST") : two(7));
            EXPECT_TRUE(line.packets_for(400).empty()) << id;
            std::vector<Packet> a = line.packets(1);
            ASSERT_EQ(ids(a), (std::vector<int>{6})) << id;
            EXPECT_EQ(static_cast<uint8_t>(a[0].data[0]), id);
        }
        sim.stop();
        EXPECT_NE(read_all(dump).find("KEPT waypoints: 1 data packets"), std::string::npos)
            << read_all(dump);
    }
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--fault", "lateack:Wpt_Data:1:800"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(1));
    line.send(35, d108("EAST"));
    line.send(12, two(7));
    EXPECT_TRUE(line.packets_for(400).empty());
    std::vector<Packet> a = line.packets(2);
    ASSERT_EQ(ids(a), (std::vector<int>{6, 6}));
    EXPECT_EQ(static_cast<uint8_t>(a[0].data[0]), 35);
    EXPECT_EQ(static_cast<uint8_t>(a[1].data[0]), 12);
}

// The faults of a line and of a unit that a host must live with: a frame damaged in two places
// (a byte turned into a DLE that begins no pair, and its checksum), a unit that answers every NAK
// with the frame it sent last (its ACK too, one answer for each NAK), and two frames of the unit
// in one write (an ACK held back goes out with the next one).
TEST(GpsimStrictGarmin, DamagedFramesAnswersToEveryNakAndFramesInOneWrite) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--resend-on-nak", "--fault", "broken:Ack_Byte:1", "--fault",
                    "join:Ack_Byte:2"},
                   dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    line.send(27, two(2));
    const std::string good = frame(6, two(27));
    const std::string got = line.read_until([&](const std::string& r) { return r.size() >= 8; });
    ASSERT_EQ(got.size(), good.size());
    int differ = 0;
    for (size_t i = 0; i < got.size(); ++i) differ += got[i] != good[i];
    EXPECT_EQ(differ, 2);
    EXPECT_EQ(got[3], DLE);  // unpaired: the byte behind it is neither DLE nor ETX
    EXPECT_NE(got[4], DLE);
    EXPECT_NE(got[4], ETX);
    // Two NAKs in one write: two answers, the ACK each time.
    line.send(frame(21, two(6)) + frame(21, two(6)));
    std::vector<Packet> again = line.packets(2);
    ASSERT_EQ(ids(again), (std::vector<int>{6, 6}));
    for (const Packet& p : again) EXPECT_EQ(static_cast<uint8_t>(p.data[0]), 27);
    // The ACK of the first record is held back, and goes out with the second's.
    line.send(35, d108("EAST"));
    EXPECT_TRUE(line.packets_for(400).empty());
    line.send(35, d108("WEST"));
    std::vector<Packet> both = line.packets(2);
    ASSERT_EQ(ids(both), (std::vector<int>{6, 6}));
    sim.stop();
    const std::string d = read_all(dump);
    for (const char* l : {"BROKEN Ack_Byte 1", "HELD Ack_Byte 2"})
        EXPECT_NE(d.find(l), std::string::npos) << l << "\n" << d;
    size_t n = 0;
    for (size_t p = d.find("RESEND AFTER NAK 6"); p != std::string::npos;
         p = d.find("RESEND AFTER NAK 6", p + 1))
        ++n;
    EXPECT_EQ(n, 2u) << d;
}

// A route header at the size of another type (21 bytes where D200 is the route number alone)
// makes the whole route upload refused.
TEST(GpsimStrictGarmin, ARouteHeaderMustFitItsType) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d100.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    std::string d100 =
        "ALPHA " + std::string(8, '\0') + std::string(4, '\0') + std::string(40, ' ');
    upload(line, 27, two(2));
    upload(line, 29, std::string(1, '\x03') + "TOUR" + '\0' + std::string(15, ' '));
    upload(line, 30, d100);
    upload(line, 12, two(4));
    upload(line, 27, two(2));
    upload(line, 29, std::string(1, '\x03'));
    upload(line, 30, d100);
    upload(line, 12, two(4));
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("REFUSED routes: Rte_Hdr 1: 21 bytes, D200 takes 1"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT routes: 2 data packets, END 4"), std::string::npos) << d;
}

// A D100 record: the ident in its 6 characters, a latitude in semicircles, longitude 0.
std::string d100(const std::string& ident, int32_t lat = 0) {
    std::string posn(8, '\0');
    for (int i = 0; i < 4; ++i) posn[i] = static_cast<char>((lat >> (8 * i)) & 0xFF);
    return (ident + "      ").substr(0, 6) + posn + std::string(4, '\0') + std::string(40, ' ');
}

// A unit whose waypoint type holds upper case (D100) holds an ident as its character set allows:
// "hut" replaces the "Hut" held as "HUT", an ident of which it can hold nothing is refused, and a
// route point leads to the waypoint held under its ident. A D108 unit holds "Hut" and "HUT"
// apart.
TEST(GpsimStrictGarmin, AnUpperCaseUnitHoldsIdentsAsItsCharacterSetAllows) {
    const std::string dump = prog_dir() + "/dump.txt";
    {
        SimProcess sim("garmin", fixture_path("receiver/garmin_d100.sim"), {}, dump);
        ASSERT_TRUE(sim.ok());
        Line line(sim.pty());
        ASSERT_TRUE(line.ok());
        ASSERT_EQ(waypoints_held(line), 2);
        upload(line, 27, two(2));
        upload(line, 35, d100("Hut", 1 << 20));
        upload(line, 35, d100("hut", 2 << 20));
        upload(line, 12, two(7));
        EXPECT_EQ(waypoints_held(line), 3);
        upload(line, 27, two(1));
        upload(line, 35, d100("\xDF\xDF"));
        upload(line, 12, two(7));
        EXPECT_EQ(waypoints_held(line), 3);
        upload(line, 27, two(2));
        upload(line, 29, std::string(1, '\x05'));
        upload(line, 30, d100("HuT", 3 << 20));
        upload(line, 12, two(4));
        sim.stop();
        const std::string d = read_all(dump);
        for (const char* l :
             {"IDENT Hut HELD AS HUT", "IDENT hut HELD AS HUT", "KEPT waypoints: 2 data packets",
              "REFUSED waypoints: Wpt_Data 1: no character of its ident",
              "LEADS HUT 0.175781|0.000000", "KEPT routes: 2 data packets"})
            EXPECT_NE(d.find(l), std::string::npos) << l << "\n" << d;
    }
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(2));
    upload(line, 35, d108("Hut"));
    upload(line, 35, d108("HUT"));
    upload(line, 12, two(7));
    EXPECT_EQ(waypoints_held(line), 6);
    sim.stop();
    EXPECT_EQ(read_all(dump).find("IDENT "), std::string::npos) << read_all(dump);
}

// A lost ACK: the unit does not hear the host's ACK of its second waypoint and sends that packet
// again after its wait (2 s), then goes on when the ACK comes.
TEST(GpsimStrictGarmin, AMissedAckBringsThePacketAgainAfterTheWait) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--fault", "lostack:Wpt_Data:2"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    line.send(10, two(7));
    EXPECT_EQ(ids(line.packets(2)), (std::vector<int>{6, 27}));
    line.send(6, two(27));
    std::vector<Packet> first = line.packets(1);
    line.send(6, two(35));
    std::vector<Packet> second = line.packets(1);
    ASSERT_EQ(ids(second), (std::vector<int>{35}));
    line.send(6, two(35));  // missed
    // Not at once: after the unit's wait (a second is what a loaded machine may lose of it).
    EXPECT_TRUE(line.packets_for(1000).empty());
    std::vector<Packet> again = line.packets(1);
    ASSERT_EQ(ids(again), (std::vector<int>{35}));
    EXPECT_EQ(again[0].data, second[0].data);
    line.send(6, two(35));
    std::vector<Packet> third = line.packets(1);
    ASSERT_EQ(ids(third), (std::vector<int>{35}));
    EXPECT_NE(third[0].data, second[0].data);
    sim.stop();
    EXPECT_NE(read_all(dump).find("LOST ACK Wpt_Data 2"), std::string::npos) << read_all(dump);
}

// The NMEA source sends the sentences it is told, in that order, for one fix at a time: a
// receiver that gives its fix under several talkers. Each sentence carries a sound checksum and
// the fix's time; a name it cannot send is refused.
TEST(GpsimNmea, SendsEachFixUnderTheTalkersAndInTheOrderAsked) {
    const std::vector<std::string> order = {"GNGGA", "GPRMC", "PGRMM", "GLGGA", "GNRMC"};
    for (const char* spread : {"0", "3"}) {
        SCOPED_TRACE(std::string("spread ") + spread);
        SimProcess sim("nmea", fixture_path("live/walk.sim"),
                       {"--interval", "40", "--sentences", "GNGGA,GPRMC,PGRMM,GLGGA,GNRMC",
                        "--spread", spread});
        ASSERT_TRUE(sim.ok()) << sim.error_text();
        Line line(sim.pty());
        ASSERT_TRUE(line.ok());
        std::string text = line.read_for(600);
        std::vector<std::string> lines;
        for (size_t at = text.find('$'); at != std::string::npos;) {
            const size_t end = text.find("\r\n", at);
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = text.find('$', end);
        }
        // From the first sentence of a fix on, whole fixes in the order asked.
        size_t k = 0;
        while (k < lines.size() && lines[k].substr(1, 5) != order[0]) ++k;
        ASSERT_GE(lines.size(), k + 2 * order.size());
        for (size_t fix = 0; k + order.size() <= lines.size(); k += order.size(), ++fix) {
            const std::string time = lines[k].substr(7, 6);
            for (size_t j = 0; j < order.size(); ++j) {
                const std::string& l = lines[k + j];
                SCOPED_TRACE(l);
                EXPECT_EQ(l.substr(1, 5), order[j]);
                unsigned x = 0;
                const size_t star = l.find('*');
                ASSERT_NE(star, std::string::npos);
                for (size_t i = 1; i < star; ++i) x ^= static_cast<unsigned char>(l[i]);
                char sum[3];
                std::snprintf(sum, sizeof sum, "%02X", x);
                EXPECT_EQ(l.substr(star + 1), sum);
                if (order[j] != "PGRMM") {
                    EXPECT_EQ(l.substr(7, 6), time);
                }
            }
        }
    }
    QProcess p;
    p.start(QStringLiteral(PELMORA_BINARY_DIR "/tools/gpsim/gpsim"),
            {"--device", "nmea", "--sentences", "GPRMC,PXRMC"});
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);
}

// An NMEA source whose terminal nobody reads fills it and waits to write; it still ends at once
// on SIGTERM and when its input is closed.
TEST(GpsimNmea, EndsAlsoWhenNobodyReadsItsTerminal) {
    for (bool by_signal : {true, false}) {
        SCOPED_TRACE(by_signal ? "SIGTERM" : "closed input");
        QProcess p;
        p.start(QStringLiteral(PELMORA_BINARY_DIR "/tools/gpsim/gpsim"),
                {"--device", "nmea", "--interval", "1"});
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(p.waitForReadyRead(5000));
        // Nobody reads its terminal: what it writes grows until the terminal is full, and then
        // the bytes it has written (its /proc io count) stay as they are.
        const std::string io = "/proc/" + std::to_string(p.processId()) + "/io";
        long long written = -1;
        bool full = false;
        for (int64_t end = mono_ms() + 20000, still = mono_ms(); mono_ms() < end && !full;) {
            QThread::msleep(50);
            const std::string text = read_all(io);
            const size_t w = text.find("wchar: ");
            ASSERT_NE(w, std::string::npos) << text;
            const long long now = std::atoll(text.c_str() + w + 7);
            if (now != written) still = mono_ms();
            written = now;
            full = written > 0 && mono_ms() - still > 500;
        }
        ASSERT_TRUE(full);
        ASSERT_EQ(p.state(), QProcess::Running);
        if (by_signal)
            p.terminate();
        else
            p.closeWriteChannel();
        EXPECT_TRUE(process_ended(p, 10000));
        process_end(p, 0);
    }
}

TEST(GpsimStrictMagellan, AConfirmationOfAnotherChecksumBringsTheSentenceAgain) {
    SimProcess sim("magellan", fixture_path("receiver/garmin_d108.sim"));
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    auto sentence = [](const std::string& body) {
        unsigned x = 0;
        for (char c : body) x ^= static_cast<uint8_t>(c);
        char cs[4];
        std::snprintf(cs, sizeof cs, "%02X", x & 0xFF);
        return "$" + body + "*" + cs + "\r\n";
    };
    line.send(sentence("PMGNCMD,HANDON"));
    line.send(sentence("PMGNCMD,WAYPOINT"));
    auto waypoint_line = [](const std::string& r) {
        const size_t w = r.find("$PMGNWPL");
        return w != std::string::npos && r.find("\r\n", w) != std::string::npos;
    };
    std::string got = line.read_until(waypoint_line);
    size_t wpl = got.find("$PMGNWPL");
    ASSERT_NE(wpl, std::string::npos) << got;
    const std::string first = got.substr(wpl, got.find("\r\n", wpl) - wpl);
    const std::string digits = first.substr(first.size() - 2);
    // Unconfirmed, a strict unit waits for the host.
    EXPECT_EQ(line.read_for(2500), "");
    line.send(sentence("PMGNCSM," + std::string(digits == "00" ? "01" : "00")));
    got = line.lines(1);
    EXPECT_EQ(got.substr(0, got.find("\r\n")), first);
    line.send(sentence("PMGNCSM," + digits));
    got = line.read_until(waypoint_line);
    EXPECT_NE(got.find("$PMGNWPL"), std::string::npos) << got;
    EXPECT_EQ(got.find(first), std::string::npos) << got;  // the next waypoint
}

// A sentence whose checksum holds but which breaks the sentence rules is refused: no
// confirmation, nothing kept, and the dump says why. A field that holds "," splits into two (the
// unit would read the comment as the icon), "*" begins the checksum too early, "$" a new
// sentence, and a control character or a byte beyond ASCII has no place in a sentence.
TEST(GpsimStrictMagellan, ASentenceThatBreaksTheRulesIsRefused) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("magellan", fixture_path("receiver/garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    auto sentence = [](const std::string& body) {
        unsigned x = 0;
        for (char c : body) x ^= static_cast<uint8_t>(c);
        char cs[4];
        std::snprintf(cs, sizeof cs, "%02X", x & 0xFF);
        return "$" + body + "*" + cs + "\r\n";
    };
    const std::string at = "PMGNWPL,4830.000,N,01115.000,E,520,M,";
    const struct {
        std::string body;
        const char* why;
    } refused[] = {
        {at + "CAMP,N,NOTE,a", "10 fields, WPL has 8 or 9"},
        {at + "P*1,,a", "\"*\" in a field"},
        {at + "A$B,,a", "\"$\" in a field"},
        {at + "TAB\tX,,a", "control character 09 in a field"},
        // A sentence is printable ASCII: a byte of another code page (cp1252 Ñ) is no character.
        {at + "CAMP\xD1N,,a", "byte beyond ASCII D1 in a field"},
        {at + "CAMP-N,NOTE\xC4,a", "byte beyond ASCII C4 in a field"},
        {"PMGNTRK,4830.000,N,01115.000,E,520,M,,A,NAME,010524,X", "11 fields, TRK has 8 to 10"},
    };
    line.send(sentence("PMGNCMD,HANDON"));
    for (const auto& r : refused) {
        line.send(sentence(r.body));
        EXPECT_EQ(line.read_for(300), "") << r.body;
    }
    // A sentence within the rules is confirmed, with an icon and without.
    for (const std::string& good : {at + "CAMP-N,NOTE,a", at + "P-1,"}) {
        line.send(sentence(good));
        const std::string s = sentence(good);
        EXPECT_EQ(line.lines(1), sentence("PMGNCSM," + s.substr(s.size() - 4, 2))) << good;
    }
    sim.stop();
    const std::string d = read_all(dump);
    for (const auto& r : refused)
        EXPECT_NE(d.find("REFUSED " + r.body + ": " + r.why), std::string::npos) << r.body << "\n"
                                                                                 << d;
    EXPECT_NE(d.find("WPT CAMP-N|48.500000|11.250000|520.0|NOTE|"), std::string::npos) << d;
    EXPECT_EQ(d.find("WPT CAMP|"), std::string::npos) << d;
}

TEST(Gpsim, WithoutArgumentsItPrintsItsUsageAndTheFixtureFormat) {
    QProcess p;
    p.start(QStringLiteral(PELMORA_BINARY_DIR "/tools/gpsim/gpsim"), {});
    ASSERT_TRUE(p.waitForFinished(5000));  // no unit is started
    const std::string out = p.readAllStandardOutput().toStdString();
    for (const char* part :
         {"usage: gpsim", "--strict", "--fault", "Fixture:", "WPT ident|lat|lon"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    EXPECT_EQ(out.find("PTY /dev/"), std::string::npos);
}

// A unit answers a NAK with the frame it put on the line last, its own NAK or ACK too: after
// it refused a record, our NAK brings that refusal again; after it took the record, its ACK. A
// record that comes right behind itself is one more record (the link carries no sequence
// number): the dump says so, and a strict unit refuses the upload.
TEST(GpsimStrictGarmin, ANakBringsTheUnitsLastFrameAndARecordTwiceIsRefused) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--fault", "nak:Wpt_Data:1"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(2));
    line.send(35, d108("EAST"));
    std::vector<Packet> refusal = line.packets(1);
    ASSERT_EQ(ids(refusal), (std::vector<int>{21}));
    line.send(21, two(34));  // our NAK
    std::vector<Packet> again = line.packets(1);
    ASSERT_EQ(ids(again), (std::vector<int>{21}));
    EXPECT_EQ(again[0].data, refusal[0].data);
    upload(line, 35, d108("EAST"));
    line.send(21, two(34));
    std::vector<Packet> ack = line.packets(1);
    ASSERT_EQ(ids(ack), (std::vector<int>{6}));
    EXPECT_EQ(static_cast<uint8_t>(ack[0].data[0]), 35);
    upload(line, 35, d108("EAST"));  // the same record once more: a record more
    line.send(12, two(7));
    EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{6}));
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_EQ(count_of_lines(d, "RESEND AFTER NAK 21"), 1) << d;
    EXPECT_EQ(count_of_lines(d, "RESEND AFTER NAK 6"), 1) << d;
    EXPECT_NE(d.find("SAME RECORD AGAIN Wpt_Data"), std::string::npos) << d;
    EXPECT_NE(d.find("REFUSED waypoints: Wpt_Data 2: the same record again"), std::string::npos)
        << d;
}

// A unit late with its replies acknowledges each request at once and sends its reply later: the
// ACK comes first, then the reply, and the dump says the reply was held back.
TEST(GpsimStrictGarmin, ALateReplyFollowsTheAckOfItsRequest) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {"--late-reply", "1100"},
                   dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    for (const auto& [command, reply] : {std::pair{7, 27}, std::pair{5, 14}, std::pair{2, 17}}) {
        line.send(10, two(command));
        std::vector<Packet> a = line.packets(2);
        ASSERT_EQ(ids(a), (std::vector<int>{6, reply})) << command;
        line.send(10, two(0));  // an abort ends a list; after a single reply it changes nothing
        EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{6}));
    }
    line.send(254, "");
    EXPECT_EQ(ids(line.packets(2)), (std::vector<int>{6, 255}));
    line.send(6, two(255));
    EXPECT_EQ(ids(line.packets(1)), (std::vector<int>{253}));
    sim.stop();
    const std::string d = read_all(dump);
    for (const char* late : {"Records", "Date_Time_Data", "Position_Data", "Product_Data"})
        EXPECT_EQ(count_of_lines(d, std::string("LATE REPLY ") + late + " 1100 ms"), 1)
            << late << "\n"
            << d;
    EXPECT_EQ(d.find("LATE REPLY Protocol_Array"), std::string::npos) << d;
}

}  // namespace
