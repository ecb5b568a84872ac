// The simulator as a strict unit, spoken to packet by packet: what the published Garmin protocol
// allows a host to end a list with, which acknowledgements it takes, and what a Magellan unit does
// with a confirmation of another checksum. Also: gpsim without arguments explains itself.
//
// What the unit sends is read from the line; when it sent it, and whether it sent anything while
// the test let it be, is read from its own record (--dump-times), never from the test's clock: a
// test held by a busy machine between its send and its look finds a late answer already there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <QThread>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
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
    // Leaves the unit alone for 'ms' milliseconds, its time to do what it should not (answer a
    // packet it must not take, send again what it must not): its record tells whether it did.
    static void let_be(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }
    // What arrives within 'ms' milliseconds.
    std::string read_for(int ms) {
        return read_until([](const std::string&) { return false; }, ms);
    }
    // What arrives until 'whole' says it is all there, or after 'ms' milliseconds what came: a
    // generous limit, as a loaded machine answers late.
    std::string read_until(const std::function<bool(const std::string&)>& whole, int ms = 30000) {
        std::string r;
        r.swap(rest_);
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
    // Garmin packets that arrive within 'ms' milliseconds.
    std::vector<Packet> packets_for(int ms) { return parse(read_for(ms)); }
    // The next 'n' Garmin packets the unit sends; what came after them waits for the next look.
    std::vector<Packet> packets(size_t n) {
        const std::string r =
            read_until([n](const std::string& b) { return parse(b).size() >= n; });
        size_t used = 0;
        std::vector<Packet> p = parse(r, n, &used);
        rest_ = r.substr(used);
        for (const Packet& k : p)
            if (k.id != 6 && k.id != 21) last_ = k;
        return p;
    }
    // The next 'n' packets, passing over the unit's last packet (ACK and NAK aside) sent again:
    // a unit waiting for the ACK of a packet sends it again after its wait, and a test held
    // longer than that finds it on the line before the answer to what it sent since. Whether the
    // unit waited its time before each is for its record to tell (unit_repeats).
    std::vector<Packet> packets_past_repeats(size_t n) {
        std::vector<Packet> r;
        while (r.size() < n) {
            const Packet before = last_;
            std::vector<Packet> p = packets(1);
            if (p.empty()) break;
            const bool repeat = r.empty() && p[0].id != 6 && p[0].id != 21 &&
                                p[0].id == before.id && p[0].data == before.data;
            if (!repeat) r.push_back(p[0]);
        }
        return r;
    }
    // The whole frames in 'b', at most 'max'; 'used' gets the bytes up to the end of the last.
    static std::vector<Packet> parse(const std::string& b, size_t max = SIZE_MAX,
                                     size_t* used = nullptr) {
        std::vector<Packet> r;
        if (used) *used = 0;
        for (size_t i = 0; i + 1 < b.size() && r.size() < max; ++i) {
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
            if (ended && body.size() >= 3) {
                r.push_back({static_cast<uint8_t>(body[0]), body.substr(2, body.size() - 3)});
                if (used) *used = j + 2;
            }
            i = j + 1;
        }
        return r;
    }

  private:
    int fd_ = -1;
    std::string rest_;     // bytes read past the packets taken
    Packet last_{-1, ""};  // the unit's last packet taken, ACK and NAK aside
};

std::vector<int> ids(const std::vector<Packet>& ps) {
    std::vector<int> r;
    for (const Packet& p : ps) r.push_back(p.id);
    return r;
}

std::string two(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// gpsim's record of the line (--dump-times): each read of the host's bytes (RAW) and each write of
// the unit (SENT), stamped with the unit's own monotonic time, in the order they happened.
struct Chunk {
    int64_t ms;
    bool unit;  // written by the unit, else read from the host
    std::string bytes;
};

std::vector<Chunk> record_chunks(const std::string& dump) {
    std::vector<Chunk> r;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const size_t sp = line.find(' ');
        if (sp == std::string::npos) continue;
        const std::string what = line.substr(sp + 1);
        const bool unit = what.rfind("SENT ", 0) == 0;
        if (!unit && what.rfind("RAW ", 0) != 0) continue;
        Chunk c{std::stoll(line.substr(0, sp)), unit, {}};
        std::istringstream h(what.substr(unit ? 5 : 4));
        for (std::string x; h >> x;) c.bytes += static_cast<char>(std::stoi(x, nullptr, 16));
        r.push_back(std::move(c));
    }
    return r;
}

// A Garmin frame of the record, at the read or write that completed it.
struct Timed {
    int64_t ms;
    bool unit;
    size_t chunk;  // the number of that read or write
    Packet p;
};

struct Record {
    explicit Record(const std::string& dump) {
        const std::vector<Chunk> chunks = record_chunks(dump);
        std::string open[2];  // each side's bytes not yet in a whole frame
        for (size_t k = 0; k < chunks.size(); ++k) {
            std::string& b = open[chunks[k].unit];
            b += chunks[k].bytes;
            size_t used = 0;
            for (const Packet& p : Line::parse(b, SIZE_MAX, &used))
                frames.push_back({chunks[k].ms, chunks[k].unit, k, p});
            b.erase(0, used);
        }
    }
    // The first frame from 'from' on, of the unit or of the host, with this id and, when 'first'
    // is not -1, this first data byte (the packet an ACK names, a command); -1 when none.
    int at(bool unit, int id, int first = -1, int from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < frames.size(); ++i) {
            const Timed& t = frames[i];
            if (t.unit == unit && t.p.id == id &&
                (first < 0 || (!t.p.data.empty() && static_cast<uint8_t>(t.p.data[0]) == first)))
                return static_cast<int>(i);
        }
        return -1;
    }
    // The unit's time from frame a to frame b.
    int64_t ms(int a, int b) const {
        return frames[static_cast<size_t>(b)].ms - frames[static_cast<size_t>(a)].ms;
    }
    // The ids of the unit's frames from frame a to before frame b.
    std::vector<int> unit_between(int a, int b) const {
        std::vector<int> r;
        for (int i = a + 1; i < b; ++i)
            if (frames[static_cast<size_t>(i)].unit)
                r.push_back(frames[static_cast<size_t>(i)].p.id);
        return r;
    }
    // For each of the unit's packets that it sent again (the same as its packet before, ACK and
    // NAK aside), the time since that one.
    std::vector<int64_t> unit_repeats() const {
        std::vector<int64_t> r;
        const Timed* before = nullptr;
        for (const Timed& t : frames) {
            if (!t.unit || t.p.id == 6 || t.p.id == 21) continue;
            if (before && before->p.id == t.p.id && before->p.data == t.p.data)
                r.push_back(t.ms - before->ms);
            before = &t;
        }
        return r;
    }
    std::vector<Timed> frames;
};

// A sentence of the record (ended by CR LF), at the read or write that completed it.
struct TimedLine {
    int64_t ms;
    bool unit;
    std::string text;
};

std::vector<TimedLine> record_lines(const std::string& dump) {
    std::vector<TimedLine> r;
    std::string open[2];
    for (const Chunk& c : record_chunks(dump)) {
        std::string& b = open[c.unit];
        b += c.bytes;
        for (size_t e = b.find("\r\n"); e != std::string::npos; e = b.find("\r\n")) {
            r.push_back({c.ms, c.unit, b.substr(0, e)});
            b.erase(0, e + 2);
        }
    }
    return r;
}

// A strict unit sends a packet again only when its ACK has not come for 2 s.
void expect_repeats_after_the_wait(const Record& rec, const std::string& dump) {
    for (int64_t gap : rec.unit_repeats()) EXPECT_GE(gap, 2000) << dump;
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
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {"--dump-times"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    line.send(10, two(7));                                       // Cmnd_Transfer_Wpt
    EXPECT_EQ(ids(line.packets(2)), (std::vector<int>{6, 27}));  // ACK, Records
    // An ACK that names another packet acknowledges nothing.
    line.send(6, two(35));
    Line::let_be(300);
    line.send(6, two(27));
    const std::vector<Packet> first = line.packets_past_repeats(1);
    EXPECT_EQ(ids(first), (std::vector<int>{35}));
    // A host's Xfer_Cmplt, or any other request, is no end of the unit's list: dropped unanswered.
    line.send(12, two(7));
    line.send(254, "");
    // Unacknowledged, the waypoint comes again after 2 s.
    const std::vector<Packet> again = line.packets(1);
    ASSERT_EQ(ids(again), (std::vector<int>{35}));
    EXPECT_EQ(again[0].data, first[0].data);
    // Cmnd_Abort_Transfer ends the list; the unit answers requests again.
    line.send(10, two(0));
    EXPECT_EQ(ids(line.packets_past_repeats(1)), (std::vector<int>{6}));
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
    // In the unit's record: from the wrong ACK to the right one it sent nothing but its Records
    // packet again, and from the host's Xfer_Cmplt to the abort nothing but its waypoint again,
    // each time only after its wait.
    const Record rec(d);
    const int wrong = rec.at(false, 6, 35), right = rec.at(false, 6, 27, wrong);
    const int xfer = rec.at(false, 12, -1, right), abort = rec.at(false, 10, 0, xfer);
    ASSERT_TRUE(wrong >= 0 && right > wrong && xfer > right && abort > xfer) << d;
    for (int id : rec.unit_between(wrong, right)) EXPECT_EQ(id, 27) << d;
    const std::vector<int> after_xfer = rec.unit_between(xfer, abort);
    EXPECT_FALSE(after_xfer.empty()) << d;
    for (int id : after_xfer) EXPECT_EQ(id, 35) << d;
    expect_repeats_after_the_wait(rec, d);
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

// How many items the unit announces for its list of a command now (the list is then ended).
int list_held(Line& line, int command) {
    line.send(10, two(command));
    std::vector<Packet> p = line.packets(2);
    int n = p.size() >= 2 && p[1].id == 27 ? static_cast<uint8_t>(p[1].data[0]) : -1;
    line.send(10, two(0));
    line.packets_past_repeats(1);
    return n;
}
int waypoints_held(Line& line) {
    return list_held(line, 7);
}
int proximity_held(Line& line) {
    return list_held(line, 3);
}

// The unit keeps an upload only when the host ends it with Xfer_Cmplt, its Records count equals
// the data packets that followed and every packet fits its D-type; otherwise it keeps nothing of
// it, and its dump says why. The link carries no sequence number: a record that comes twice,
// however late, is two records to the unit, while a Records packet that comes again before any
// record announces the same upload anew.
TEST(GpsimStrictGarmin, AnUploadIsKeptWholeOrNotAtAll) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {"--dump-times"}, dump);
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
    // A record sent again (as a host does after waiting for its ACK): one record too many. The
    // unit, which has acknowledged the first, sends nothing while it waits for more.
    upload(line, 27, two(1));
    upload(line, 35, d108("EAST"));
    Line::let_be(600);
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
    // The record sent again: two Wpt_Data of the same bytes, one right after the other. Between
    // them the unit sent its ACK of the first and nothing more.
    const Record rec(d);
    int first = -1, second = -1;
    for (int i = 0, before = -1; i < static_cast<int>(rec.frames.size()) && second < 0; ++i) {
        const Timed& t = rec.frames[static_cast<size_t>(i)];
        if (t.unit) continue;
        if (before >= 0 && t.p.id == 35 && rec.frames[static_cast<size_t>(before)].p.id == 35 &&
            rec.frames[static_cast<size_t>(before)].p.data == t.p.data) {
            first = before;
            second = i;
        }
        before = i;
    }
    ASSERT_GE(first, 0) << d;
    EXPECT_EQ(rec.unit_between(first, second), (std::vector<int>{6})) << d;
}

// The faults of a unit's ACKs: one that comes late (lateack: the record is taken at once), and a
// unit whose ACKs no longer reach the host from a record on (mute), which still takes what comes.
TEST(GpsimStrictGarmin, AcknowledgementsLateOrLostOnRequest) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim(
        "garmin", fixture_path("receiver/garmin_d108.sim"),
        {"--fault", "lateack:Wpt_Data:1:1200", "--fault", "mute:Wpt_Data:2", "--dump-times"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(2));
    line.send(35, d108("EAST"));
    std::vector<Packet> late = line.packets(1);
    ASSERT_EQ(ids(late), (std::vector<int>{6}));
    EXPECT_EQ(static_cast<uint8_t>(late[0].data[0]), 35);
    line.send(35, d108("WEST"));
    line.send(12, two(7));
    line.send(254, "");
    Line::let_be(1500);
    sim.stop();
    const std::string d = read_all(dump);
    for (const char* l : {"LATE ACK Wpt_Data 1 1200 ms", "MUTE FROM Wpt_Data 2",
                          "KEPT waypoints: 2 data packets, END 7", "LOST OUR ACK Product_Rqst 1"})
        EXPECT_NE(d.find(l), std::string::npos) << l << "\n" << d;
    // The ACK of the first record went out 1200 ms after the record came, by the unit's clock;
    // from the second record on the unit put nothing on the line.
    const Record rec(d);
    const int east = rec.at(false, 35), ack = rec.at(true, 6, 35, east);
    const int west = rec.at(false, 35, -1, east + 1);
    ASSERT_TRUE(east >= 0 && ack > east && west > east) << d;
    EXPECT_GE(rec.ms(east, ack), 1200) << d;
    EXPECT_TRUE(rec.unit_between(west, static_cast<int>(rec.frames.size())).empty()) << d;
}

// A slow unit takes its time: the ACK of a command at once, the Records packet of its list only
// after a while; the ACK of each record of an upload, and of the Xfer_Cmplt that ends it, after
// a while too. Every unit answers in the order the packets came: the host's Xfer_Cmplt, sent
// before the late ACK of a record came, is answered after it.
TEST(GpsimStrictGarmin, ASlowUnitAnswersLateAndEveryUnitInOrder) {
    const std::string dump = prog_dir() + "/dump.txt";
    {
        SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                       {"--slow", "1200", "--dump-times"}, dump);
        ASSERT_TRUE(sim.ok());
        Line line(sim.pty());
        ASSERT_TRUE(line.ok());
        line.send(10, two(7));
        EXPECT_EQ(ids(line.packets(2)), (std::vector<int>{6, 27}));
        line.send(10, two(0));
        EXPECT_EQ(ids(line.packets_past_repeats(1)), (std::vector<int>{6}));
        upload(line, 27, two(1));  // the Records packet is no record: at once
        for (int id : {35, 12}) {
            line.send(id, id == 35 ? d108("EAST") : two(7));
            std::vector<Packet> a = line.packets(1);
            ASSERT_EQ(ids(a), (std::vector<int>{6})) << id;
            EXPECT_EQ(static_cast<uint8_t>(a[0].data[0]), id);
        }
        sim.stop();
        const std::string d = read_all(dump);
        EXPECT_NE(d.find("KEPT waypoints: 1 data packets"), std::string::npos) << d;
        // By the unit's clock: the ACK of the command before its Records packet, which came
        // 1200 ms after the command; the ACK of the record and of the Xfer_Cmplt 1200 ms after
        // each came.
        const Record rec(d);
        const int cmd = rec.at(false, 10, 7), ack = rec.at(true, 6, 10, cmd);
        const int records = rec.at(true, 27, -1, cmd);
        ASSERT_TRUE(cmd >= 0 && ack > cmd && records > ack) << d;
        EXPECT_GE(rec.ms(cmd, records), 1200) << d;
        const int up = rec.at(false, 27, -1, records + 1);
        ASSERT_GE(up, 0) << d;
        for (int id : {35, 12}) {
            const int in = rec.at(false, id, -1, up), out = rec.at(true, 6, id, in);
            ASSERT_TRUE(in >= 0 && out > in) << id << "\n" << d;
            EXPECT_GE(rec.ms(in, out), 1200) << id << "\n" << d;
        }
    }
    // The record and the Xfer_Cmplt in one write: the Xfer_Cmplt has come when the record's ACK
    // is still held back, and its own ACK follows that one.
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--fault", "lateack:Wpt_Data:1:800", "--dump-times"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(1));
    line.send(frame(35, d108("EAST")) + frame(12, two(7)));
    std::vector<Packet> a = line.packets(2);
    ASSERT_EQ(ids(a), (std::vector<int>{6, 6}));
    EXPECT_EQ(static_cast<uint8_t>(a[0].data[0]), 35);
    EXPECT_EQ(static_cast<uint8_t>(a[1].data[0]), 12);
    sim.stop();
    const std::string d = read_all(dump);
    const Record rec(d);
    const int record = rec.at(false, 35), xfer = rec.at(false, 12, -1, record);
    const int ack = rec.at(true, 6, 35, record), ack_xfer = rec.at(true, 6, 12, record);
    ASSERT_TRUE(record >= 0 && xfer > record && ack > xfer && ack_xfer > ack) << d;
    EXPECT_GE(rec.ms(record, ack), 800) << d;
}

// The faults of a line and of a unit that a host must live with: a frame damaged in two places
// (a byte turned into a DLE that begins no pair, and its checksum), a unit that answers every NAK
// with the frame it sent last (its ACK too, one answer for each NAK), and two frames of the unit
// in one write (an ACK held back goes out with the next one).
TEST(GpsimStrictGarmin, DamagedFramesAnswersToEveryNakAndFramesInOneWrite) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--resend-on-nak", "--fault", "broken:Ack_Byte:1", "--fault", "join:Ack_Byte:2",
                    "--dump-times"},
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
    Line::let_be(400);
    line.send(35, d108("WEST"));
    std::vector<Packet> both = line.packets(2);
    ASSERT_EQ(ids(both), (std::vector<int>{6, 6}));
    sim.stop();
    const std::string d = read_all(dump);
    // In the unit's record, both ACKs went out in one write, after the second record came.
    const Record rec(d);
    const int west = rec.at(false, 35, -1, rec.at(false, 35) + 1);
    const int first = rec.at(true, 6, 35), second = rec.at(true, 6, 35, first + 1);
    ASSERT_TRUE(west >= 0 && first >= 0 && second > first) << d;
    EXPECT_GT(first, west) << d;
    EXPECT_EQ(rec.frames[static_cast<size_t>(first)].chunk,
              rec.frames[static_cast<size_t>(second)].chunk)
        << d;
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

// A D403 proximity record: a D100 record, symbol and display, the alarm distance in metres.
std::string d403(const std::string& ident, float metres) {
    std::string dist(4, '\0');
    std::memcpy(dist.data(), &metres, 4);
    return d100(ident) + std::string(2, '\0') + dist;
}

// A unit holds its proximity waypoints among its waypoints, in one memory by ident: a proximity
// record replaces the waypoint of its ident or joins them with its alarm; a waypoint record of a
// type with a proximity distance (D108, D109) sets the alarm as it says, one of a type without
// (D103) leaves it. A unit that keeps case holds "Hut" beside the "HUT" of a proximity record.
TEST(GpsimStrictGarmin, ProximityWaypointsAreWaypointsOfOneMemory) {
    const std::string dump = prog_dir() + "/dump.txt";
    {
        SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {}, dump);
        ASSERT_TRUE(sim.ok());
        Line line(sim.pty());
        ASSERT_TRUE(line.ok());
        ASSERT_EQ(waypoints_held(line), 4);
        ASSERT_EQ(proximity_held(line), 0);
        upload(line, 27, two(2));
        upload(line, 19, d403("HUT", 500.0f));
        upload(line, 19, d403("ALPHA", 300.0f));
        upload(line, 12, two(3));
        EXPECT_EQ(waypoints_held(line), 5);
        EXPECT_EQ(proximity_held(line), 2);
        upload(line, 27, two(2));
        upload(line, 35, d108("HUT"));  // no proximity distance: no alarm
        upload(line, 35, d108("Hut"));
        upload(line, 12, two(7));
        EXPECT_EQ(waypoints_held(line), 6);
        EXPECT_EQ(proximity_held(line), 1);
        sim.stop();
        const std::string d = read_all(dump);
        for (const char* l : {"HOLDS ALPHA|0.000000|0.000000||", "HOLDS HUT|", "HOLDS Hut|"})
            EXPECT_NE(d.find(l), std::string::npos) << l << "\n" << d;
        EXPECT_NE(d.find("||300.0\n"), std::string::npos) << d;
    }
    SimProcess sim("garmin", fixture_path("receiver/garmin_d103.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    upload(line, 27, two(1));
    upload(line, 19, d403("HUT", 500.0f));
    upload(line, 12, two(3));
    upload(line, 27, two(1));
    upload(line, 35, d100("HUT") + std::string(2, '\0'));  // D103: no proximity distance
    upload(line, 12, two(7));
    EXPECT_EQ(waypoints_held(line), 5);
    EXPECT_EQ(proximity_held(line), 1);
}

// A lost ACK: the unit does not hear the host's ACK of its second waypoint and sends that packet
// again after its wait (2 s), then goes on when the ACK comes.
TEST(GpsimStrictGarmin, AMissedAckBringsThePacketAgainAfterTheWait) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--fault", "lostack:Wpt_Data:2", "--dump-times"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    line.send(10, two(7));
    EXPECT_EQ(ids(line.packets(2)), (std::vector<int>{6, 27}));
    line.send(6, two(27));
    std::vector<Packet> first = line.packets_past_repeats(1);
    line.send(6, two(35));
    std::vector<Packet> second = line.packets_past_repeats(1);
    ASSERT_EQ(ids(second), (std::vector<int>{35}));
    EXPECT_NE(second[0].data, first[0].data);
    line.send(6, two(35));  // missed
    std::vector<Packet> again = line.packets(1);
    ASSERT_EQ(ids(again), (std::vector<int>{35}));
    EXPECT_EQ(again[0].data, second[0].data);
    line.send(6, two(35));
    std::vector<Packet> third = line.packets_past_repeats(1);
    ASSERT_EQ(ids(third), (std::vector<int>{35}));
    EXPECT_NE(third[0].data, second[0].data);
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("LOST ACK Wpt_Data 2"), std::string::npos) << d;
    // Not at once: by the unit's clock, after its wait.
    const Record rec(d);
    EXPECT_FALSE(rec.unit_repeats().empty()) << d;
    expect_repeats_after_the_wait(rec, d);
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
        // Three fixes' lines: two whole fixes after the first sentence of one.
        std::string text = line.lines(3 * order.size());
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
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("magellan", fixture_path("receiver/garmin_d108.sim"), {"--dump-times"}, dump);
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
    Line::let_be(2500);
    line.send(sentence("PMGNCSM," + std::string(digits == "00" ? "01" : "00")));
    got = line.lines(1);
    EXPECT_EQ(got.substr(0, got.find("\r\n")), first);
    line.send(sentence("PMGNCSM," + digits));
    got = line.read_until(waypoint_line);
    EXPECT_NE(got.find("$PMGNWPL"), std::string::npos) << got;
    EXPECT_EQ(got.find(first), std::string::npos) << got;  // the next waypoint
    sim.stop();
    // By the unit's record: from its waypoint to the host's confirmation, longer than a lax
    // unit waits before it sends again, it sent nothing.
    const std::string d = read_all(dump);
    const std::vector<TimedLine> rec = record_lines(d);
    size_t sent = 0, csm = 0;
    while (sent < rec.size() && !(rec[sent].unit && rec[sent].text == first)) ++sent;
    for (csm = sent; csm < rec.size() && rec[csm].unit;) ++csm;
    ASSERT_LT(csm, rec.size()) << d;
    EXPECT_EQ(rec[csm].text.rfind("$PMGNCSM,", 0), 0u) << d;
    EXPECT_EQ(csm, sent + 1) << d;
    EXPECT_GT(rec[csm].ms - rec[sent].ms, 2000) << d;
}

// A sentence whose checksum holds but which breaks the sentence rules is refused: no
// confirmation, nothing kept, and the dump says why. A field that holds "," splits into two (the
// unit would read the comment as the icon), "*" begins the checksum too early, "$" a new
// sentence, and a control character or a byte beyond ASCII has no place in a sentence.
TEST(GpsimStrictMagellan, ASentenceThatBreaksTheRulesIsRefused) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("magellan", fixture_path("receiver/garmin_d108.sim"), {"--dump-times"}, dump);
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
    for (const auto& r : refused) line.send(sentence(r.body));
    // A sentence within the rules is confirmed, with an icon and without.
    std::vector<std::string> confirmed;
    for (const std::string& good : {at + "CAMP-N,NOTE,a", at + "P-1,"}) {
        line.send(sentence(good));
        const std::string s = sentence(good);
        confirmed.push_back(sentence("PMGNCSM," + s.substr(s.size() - 4, 2)));
        EXPECT_EQ(line.lines(1), confirmed.back()) << good;
    }
    sim.stop();
    const std::string d = read_all(dump);
    // The unit's record: it sent those two confirmations and nothing else, however late.
    std::vector<std::string> sent;
    for (const TimedLine& l : record_lines(d))
        if (l.unit) sent.push_back(l.text + "\r\n");
    EXPECT_EQ(sent, confirmed) << d;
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

// A track may hold one point twice in a row (a log that stood still), and a route may pass one
// waypoint twice in a row: a unit keeps them. Only a waypoint list, which holds each name once,
// never brings the same record twice in a row from a sound host.
TEST(GpsimStrictGarmin, ATrackPointOrRoutePointTwiceInARowIsKept) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d103.sim"), {"--strict"}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    // A300: two D300 points of the same bytes.
    const std::string point = std::string(8, '\0') + std::string("\x10\x27\0\0", 4) + '\0';
    upload(line, 27, two(2));
    upload(line, 34, point);
    upload(line, 34, point);
    upload(line, 12, two(6));
    // A200: a D201 header and one D103 waypoint twice.
    const std::string wpt = std::string("EAST  ", 6) + std::string(12, '\0') +
                            std::string(40, ' ') + std::string(2, '\0');
    upload(line, 27, two(3));
    upload(line, 29, std::string(1, '\x01') + std::string(20, ' '));
    upload(line, 30, wpt);
    upload(line, 30, wpt);
    upload(line, 12, two(4));
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("SAME RECORD AGAIN Trk_Data"), std::string::npos) << d;
    EXPECT_NE(d.find("SAME RECORD AGAIN Rte_Wpt_Data"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT track: 2 data packets, END 6"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT routes: 3 data packets, END 4"), std::string::npos) << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}
