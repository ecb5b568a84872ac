// The simulator as a strict unit, spoken to packet by packet: what the published Garmin protocol
// allows a host to end a list with, which acknowledgements it takes, and what a Magellan unit does
// with a confirmation of another checksum. Also: gpsim without arguments explains itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <string>
#include <vector>

#include "platform/system.h"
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
    // What arrives within 'ms' milliseconds.
    std::string read_for(int ms) {
        std::string r;
        for (int64_t end = mono_ms() + ms; mono_ms() < end;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char b[512];
            ssize_t n = ::read(fd_, b, sizeof b);
            if (n > 0) r.append(b, static_cast<size_t>(n));
        }
        return r;
    }
    // Garmin packets that arrive within 'ms' milliseconds.
    std::vector<Packet> packets_for(int ms) {
        std::vector<Packet> r;
        const std::string b = read_for(ms);
        for (size_t i = 0; i + 1 < b.size(); ++i) {
            if (b[i] != DLE) continue;
            std::string body;
            size_t j = i + 1;
            for (; j + 1 < b.size(); ++j) {
                if (b[j] == DLE && b[j + 1] == DLE) {
                    body += DLE;
                    ++j;
                } else if (b[j] == DLE && b[j + 1] == ETX) {
                    break;
                } else {
                    body += b[j];
                }
            }
            if (body.size() >= 3)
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

TEST(GpsimStrictGarmin, AListEndsOnlyByItsOwnEndOrTheAbortCommand) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    Line line(sim.pty());
    ASSERT_TRUE(line.ok());
    line.send(10, two(7));                                             // Cmnd_Transfer_Wpt
    EXPECT_EQ(ids(line.packets_for(300)), (std::vector<int>{6, 27}));  // ACK, Records
    // An ACK that names another packet acknowledges nothing.
    line.send(6, two(35));
    EXPECT_TRUE(line.packets_for(300).empty());
    line.send(6, two(27));
    EXPECT_EQ(ids(line.packets_for(300)), (std::vector<int>{35}));
    // A host's Xfer_Cmplt, or any other request, is no end of the unit's list: dropped unanswered.
    line.send(12, two(7));
    line.send(254, "");
    EXPECT_TRUE(line.packets_for(300).empty());
    // Unacknowledged, the waypoint comes again after 2 s.
    EXPECT_EQ(ids(line.packets_for(2500)), (std::vector<int>{35}));
    // Cmnd_Abort_Transfer ends the list; the unit answers requests again.
    line.send(10, two(0));
    EXPECT_EQ(ids(line.packets_for(300)), (std::vector<int>{6}));
    line.send(254, "");
    std::vector<Packet> answer = line.packets_for(300);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[0].id, 6);
    EXPECT_EQ(ids(answer).back(), 255);  // Product_Data
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("REFUSED ACK 35 FOR 27"), std::string::npos) << d;
    EXPECT_NE(d.find("IGNORED 12"), std::string::npos) << d;
    EXPECT_NE(d.find("ABORTED"), std::string::npos) << d;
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
    std::string got = line.read_for(300);
    size_t wpl = got.find("$PMGNWPL");
    ASSERT_NE(wpl, std::string::npos) << got;
    const std::string first = got.substr(wpl, got.find("\r\n", wpl) - wpl);
    const std::string digits = first.substr(first.size() - 2);
    // Unconfirmed, a strict unit waits for the host.
    EXPECT_EQ(line.read_for(2500), "");
    line.send(sentence("PMGNCSM," + std::string(digits == "00" ? "01" : "00")));
    got = line.read_for(300);
    EXPECT_EQ(got.substr(0, got.find("\r\n")), first);
    line.send(sentence("PMGNCSM," + digits));
    got = line.read_for(300);
    EXPECT_NE(got.find("$PMGNWPL"), std::string::npos) << got;
    EXPECT_EQ(got.find(first), std::string::npos) << got;  // the next waypoint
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

}  // namespace
