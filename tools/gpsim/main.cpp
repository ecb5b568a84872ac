// gpsim: a simulated GPS receiver on a pseudo terminal. Run without arguments, it prints its
// usage and the fixture format (the text below) and ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "gpsim.h"

namespace {

// Three places set this flag: the signal handler, hang_up(), and write() when standard input
// closes during a wait. It is never cleared. volatile sig_atomic_t is the type a handler may store
// to while the main flow reads it.
volatile sig_atomic_t stop_flag = 0;
// The handler only stores the flag, because little else is allowed inside a signal handler. The
// dump's last lines are written by main() after its loop has seen the flag.
void on_signal(int) {
    stop_flag = 1;
}

// Whether the test closed our input (the sign to end): looked at while a write waits, so that a
// unit whose output nobody reads still ends.
bool input_closed() {
    // A timeout of 0 makes this a look, not a wait: with nothing pending on standard input the
    // read below is never reached, so it cannot block the unit.
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return false;
    char b[256];
    // Read 0 is end of file, and an error counts as closed too. Text that is read here is thrown
    // away, which loses nothing, as main() also discards what comes on standard input.
    return ::read(0, b, sizeof b) <= 0;
}

// The unit's side of the line: devices send, dump and read the time through it. It borrows the
// master descriptor and the dump file; main() opens and closes both.
class PtyWire : public gpsim::Wire {
  public:
    int master = -1;
    // 0 means no pacing. Otherwise write() sleeps after sending: 48 bytes at 4800 baud take 48 *
    // 10000000 / 4800 = 100000 microseconds, so the next write starts at least 100 ms later.
    int baud = 0;
    // Null when no dump was asked for; dump() then returns at once, so devices call it without
    // checking.
    FILE* dumpf = nullptr;
    // --dump-times: every dump line begins with the unit's own time (ms), and what the unit
    // writes is dumped too (SENT), so that a test reads the unit's lateness from its record.
    bool dump_times = false;
    long long sent = 0;  // bytes out to the host and in from it, for the closing WIRE line
    long long received = 0;
    // Blocks until the terminal has taken all the bytes, the run is ending or the write fails.
    // Meanwhile the main loop stands still, so no host bytes are read and no tick() runs.
    void write(const std::string& bytes) override {
        // This line holds the whole string, also when the end of the run cuts the write short. The
        // closing WIRE line counts only what the terminal took.
        if (dump_times) dump("SENT " + gpsim::hex(bytes));
        size_t done = 0;
        // A full terminal (nobody reads it) holds the write back, but never past the end of the
        // run: a signal or closed input ends the wait and the rest is not sent.
        while (done < bytes.size() && !stop_flag) {
            // The master is non-blocking, so it may take only part of the bytes: of 300 it may
            // take 200, and the next turn goes on at offset 200 with the remaining 100.
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // An error other than a full terminal or an interrupted call would only repeat, so
                // the rest of the bytes is dropped and the run goes on.
                break;
            } else {
                // Waiting in steps of at most 50 ms lets the loop look at the stop flag and at
                // standard input again, even when the terminal never gets room.
                pollfd p{master, POLLOUT, 0};
                ::poll(&p, 1, 50);
                // The flag is set here, not just the loop left, so that main() ends as well and
                // later writes send nothing.
                if (input_closed()) stop_flag = 1;
            }
        }
        // Adds what was really taken, so a write cut short counts only its sent part.
        sent += static_cast<long long>(done);
        // A pty passes bytes at once; a real line needs 10 bit times a byte.
        if (baud > 0)
            std::this_thread::sleep_for(
                std::chrono::microseconds(bytes.size() * 10000000LL / baud));
    }
    // Writes one line and flushes it at once, so that a test can read the dump while the unit runs
    // and finds the lines even if the process is killed.
    void dump(const std::string& line) override {
        if (!dumpf) return;
        if (dump_times) std::fprintf(dumpf, "%lld ", static_cast<long long>(now_ms()));
        std::fputs(line.c_str(), dumpf);
        std::fputc('\n', dumpf);
        std::fflush(dumpf);
    }
    // Ends the run only when the current device call has returned and the main loop tests the
    // flag. One last read of host bytes, finish() and the WIRE line still follow.
    void hang_up() override { stop_flag = 1; }
    // The steady clock does not jump when the system time is set, so waits such as the 2 s for an
    // acknowledgement hold. Its zero point is arbitrary: only differences between two values mean
    // something.
    int64_t now_ms() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// The adjacent literals join into one string, so each line needs its own \n. It goes out through
// fputs, where a percent sign needs no escape.
const char* const usage_text =
    "usage: gpsim --device garmin|magellan|nmea --fixture FILE [--strict] [--dump FILE]\n"
    "             [--fault KIND:TARGET[:ARG[:ARG2]]]... [--interval MS] [--baud-pace N]\n"
    "             [--sentences LIST] [--spread MS] [--slow MS] [--late-reply MS]\n"
    "             [--upper-case] [--dump-times]\n"
    "\n"
    "Serves a simulated receiver on a pseudo terminal: prints \"PTY <slave path>\" on the first\n"
    "line, then answers a host on that terminal until standard input closes or a signal ends it.\n"
    "\n"
    "  --device      garmin (Garmin serial protocol, L001/L002), magellan ($PMGN sentences) or\n"
    "                nmea (GPRMC, GPGGA and PGRMM sentences every --interval ms, default 1000)\n"
    "  --sentences   nmea: the sentences of each fix, in the order they go out, separated by\n"
    "                \",\": RMC and GGA under any talker (GPRMC, GNRMC, GLGGA, ...) and PGRMM;\n"
    "                a talker's RMC without a fix as GLRMCV; default GPRMC,GPGGA,PGRMM\n"
    "  --spread      nmea: each sentence in its own write, MS ms after the one before\n"
    "  --fixture     what the unit holds (format below); without it a unit with nothing stored\n"
    "  --strict      a unit that holds to the published protocols and nothing more. Garmin: while\n"
    "                it sends a list it takes only ACK, NAK and Cmnd_Abort_Transfer (a host's\n"
    "                Xfer_Cmplt or any other packet is dropped unanswered); an ACK must carry the\n"
    "                id of the packet it acknowledges; an unacknowledged packet comes again after\n"
    "                2 s. It keeps a host's upload only when it ends with Xfer_Cmplt, its Records\n"
    "                count equals the data packets that followed and each packet's length fits\n"
    "                its D-type (the dump says KEPT, REFUSED or NOT KEPT, and why).\n"
    "                Magellan: a sentence confirmed with another checksum comes again at once,\n"
    "                one not confirmed at all is not sent again.\n"
    "                Strict or not, a Garmin unit takes each data packet of an upload as a\n"
    "                record, also one that comes again (the link carries no sequence number):\n"
    "                a host that sends a record twice has sent two. The dump says SAME RECORD\n"
    "                AGAIN for a record that comes right behind itself, and a strict unit\n"
    "                refuses such a waypoint or proximity upload (a route may pass a waypoint\n"
    "                twice in a row, a track hold a point twice).\n"
    "  --slow        Garmin: a slow unit, which acknowledges each data packet of an upload, and\n"
    "                the Xfer_Cmplt that ends it, MS ms after it came, and sends the Records\n"
    "                packet of a list MS ms after the command that asked for it\n"
    "  --late-reply  Garmin: a unit late with its replies: its product data, the Records packet\n"
    "                of a list, the date and time and the position each go out MS ms after the\n"
    "                unit acknowledged the request (the protocol array follows the product data\n"
    "                at once); the dump says LATE REPLY\n"
    "                A Garmin unit answers every NAK with the frame it put on the line last, an\n"
    "                ACK or NAK of its own too, 30 ms after the NAK and behind the answers it\n"
    "                still holds back (the dump says RESEND AFTER NAK); --resend-on-nak, which\n"
    "                asked for that once, is still taken\n"
    "  --upper-case  the unit keeps names in upper case, as a real one does (\"Hut\" is held as\n"
    "                \"HUT\" and replaces a waypoint held as \"HUT\"); a route point names its\n"
    "                waypoint without regard to case. Garmin: a unit does so by itself for the\n"
    "                types whose published ident holds upper-case letters and digits (D100-D104,\n"
    "                D107, D150-D155, D400, D403, D450), and with --upper-case for every type.\n"
    "                It holds small letters as capitals, keeps capitals, digits, \"-\" and\n"
    "                blanks, and leaves out every other byte of an ident (an umlaut, \"_\", ...):\n"
    "                \"Muller\" with its u as an umlaut is held as \"MLLER\" (the dump says\n"
    "                IDENT ... HELD AS ...). A route point leads to the waypoint held under its\n"
    "                ident (the dump says LEADS), and the route gives that waypoint back. A\n"
    "                strict unit refuses an upload with an ident of which it can hold nothing.\n"
    "  --dump        every byte the host sent (RAW lines in hex), what the host uploaded (in the\n"
    "                fixture's own lines) and the unit's events; as the unit is switched off,\n"
    "                the waypoints a Garmin or Magellan unit holds (\"HOLDS\" lines in the WPT\n"
    "                layout); a closing line \"WIRE device N host M\" counts the bytes each\n"
    "                side put on the line\n"
    "  --dump-times  the dump as the unit's record of the line: every line begins with the\n"
    "                unit's own monotonic time in ms, and each write of the unit is dumped too\n"
    "                (SENT lines in hex, stamped before the bytes go out), so that the lateness\n"
    "                of an answer is the time between the RAW line of what it answers and its\n"
    "                SENT line, whatever held the host meanwhile\n"
    "  --baud-pace   the unit's output paced at N baud, 10 bits a byte, as on a real line\n"
    "  --fault       one fault, fired once, on the first packet or sentence with that id or tag\n"
    "                (\"*\" = any):\n"
    "      silence   no answer at all to a received packet/sentence, after ARG of them were\n"
    "                answered (target \"all\": a dead unit)\n"
    "      badsum    the unit's packet/sentence goes out with a wrong checksum (its resend is\n"
    "                right; ARG sends in a row of it go out damaged)\n"
    "      split     the unit's packet/sentence goes out in two writes ARG ms apart (default 60)\n"
    "      double    the unit's packet/sentence goes out twice in one write\n"
    "      nak       a received packet is refused with a NAK instead of being taken (Garmin: the\n"
    "                ARGth packet of that name, from 1; the NAK ARG2 ms late)\n"
    "      delay     the answer to a received packet/sentence comes ARG ms late\n"
    "      resend    the host's ACK of the unit's packet is taken as lost: the packet comes again\n"
    "                at once\n"
    "      lostack   the unit misses the host's ACK of its ARGth packet of that name (Garmin:\n"
    "                Wpt_Data, Records, Trk_Data, ... or the id; ARG from 1) and sends the\n"
    "                packet again after its wait\n"
    "      noack     Garmin: the unit takes the host's ARGth packet of that name (Records,\n"
    "                Wpt_Data, ... or the id; ARG from 1) but its ACK is lost on the line; the\n"
    "                same packet coming again is taken again (a record more)\n"
    "      lateack   Garmin: the unit takes the host's ARGth packet of that name at once but its\n"
    "                ACK goes out ARG2 ms later (default 1500); the answers to what the host\n"
    "                sends meanwhile follow it, in the order the packets came\n"
    "      mute      Garmin: from the host's ARGth packet of that name on, nothing the unit\n"
    "                sends reaches the host (no ACK of it or of any later packet); it still\n"
    "                takes what comes\n"
    "      unplug    Garmin: the unit's ARGth packet of that name (ACKs counted too; ARG from 1)\n"
    "                goes out half, and 400 ms later the unit is pulled off the line\n"
    "      broken    Garmin: the unit's ARGth packet of that name (ACKs counted too) goes out\n"
    "                damaged in two places: a data byte turned into a DLE that begins no pair,\n"
    "                and a wrong checksum\n"
    "      brokenack Garmin: the unit's ACK of the host's ARGth packet of that name goes out\n"
    "                damaged as broken does (when it goes: late too, behind a late answer)\n"
    "      join      Garmin: the unit's ARGth packet of that name (ACKs counted too) is held\n"
    "                back and goes out in one write with the next packet the unit sends\n"
    "      latelist  Garmin: the unit's ARGth list (its ARGth Records packet, from 1) and all\n"
    "                behind it go out ARG2 ms (default 6000) after the command that asked for it,\n"
    "                as a unit busy gathering a long list sends them; the command's ACK goes at\n"
    "                once (the dump says LATE LIST)\n"
    "      miscount  Garmin: the next Records packet announces ARG more records than follow\n"
    "                (target Records; ARG may be negative)\n"
    "      badack    Magellan: the unit confirms the host's sentence with another checksum, as if\n"
    "                it arrived damaged, and does not keep it\n"
    "      lostfix   NMEA: after ARG sets with a fix the receiver loses it and its clock stands\n"
    "                still: every RMC goes out without a fix (status V) with the time and date of\n"
    "                the last fix, every GGA without a position (target \"*\")\n"
    "\n"
    "A Garmin unit holds its waypoints and proximity waypoints in one memory by ident: a\n"
    "proximity waypoint is a waypoint with an alarm distance. A record of either kind replaces\n"
    "the waypoint held under its ident (a record without a proximity distance, such as D103,\n"
    "leaves the alarm as it was); the proximity list is the waypoints with an alarm.\n"
    "\n"
    "Fixture: one record a line, the tag first, then fields separated by \"|\"; empty fields are\n"
    "\"not set\"; lines beginning with \"#\" are comments.\n"
    "  DEVICE <product id>|<software version x 100>   DESCRIPTION <product description>\n"
    "  PROTOCOLS L001 A010 A100 D108 ...             ARRAY yes|no (send the protocol array)\n"
    "  STRICT yes|no                                 as --strict\n"
    "  UPPER yes|no                                  as --upper-case\n"
    "  MAGELLAN <product id>|<version>|<name>        TIME YYYY-MM-DDTHH:MM:SSZ\n"
    "  POSITION <lat>|<lon>\n"
    "  WPT ident|lat|lon|alt|comment|symbol|time|proximity distance   (PRX: proximity waypoint,\n"
    "                                                the waypoint of its ident with its alarm)\n"
    "  RTE number|name, then RPT lines in the WPT layout\n"
    "  TRK name, then TPT lat|lon|alt|time|new (1 starts a new segment)\n";

// Hands the code back so that main() can print the text and return in one statement: 0 when help
// was asked for, 2 when the command line is not usable.
int usage(FILE* to, int code) {
    std::fputs(usage_text, to);
    return code;
}

}  // namespace

// Runs in a fixed order: options, fixture, terminal, device, then the loop that feeds the device
// until the run ends, and last the closing dump lines. Everything that can fail comes before the
// PTY line is printed, so a caller that gets a path has a working unit.
int main(int argc, char** argv) {
    if (argc < 2) return usage(stdout, 2);
    // The options are kept apart from the fixture, which is loaded only after the whole command
    // line is read. So it does not matter whether --strict stands before or after --fixture.
    bool strict = false, upper_case = false, dump_times = false;
    int slow = 0, late_reply = 0;
    std::string device = "garmin", fixture_path, dump_path;
    // The Magellan device keeps a reference to this list and takes its faults from it, so the list
    // must outlive the device. Being declared before dev, it is destroyed after it.
    std::vector<gpsim::Fault> faults;
    // The interval and the spread reach only the nmea device; the baud rate belongs to the wire
    // and paces whichever device runs.
    int interval = 1000, baud = 0, spread = 0;
    std::vector<std::string> sentences = {"GPRMC", "GPGGA", "PGRMM"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i forward, so the loop does not read the value as an option of its own. At the end
        // of the command line it gives an empty string, which atoi turns into 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--device")
            device = next();
        else if (a == "--fixture")
            fixture_path = next();
        else if (a == "--dump")
            dump_path = next();
        else if (a == "--dump-times")
            dump_times = true;
        else if (a == "--interval")
            interval = std::atoi(next().c_str());
        else if (a == "--spread")
            spread = std::atoi(next().c_str());
        else if (a == "--sentences") {
            // The list replaces the default as a whole. Its names are checked at once, whatever
            // the device, because --device may still follow.
            sentences = gpsim::split(next(), ',');
            for (const std::string& t : sentences)
                if (!gpsim::nmea_sentence_known(t)) return usage(stderr, 2);
        } else if (a == "--baud" || a == "--baud-pace")
            baud = std::atoi(next().c_str());
        else if (a == "--strict")
            strict = true;
        else if (a == "--slow")
            slow = std::atoi(next().c_str());
        else if (a == "--upper-case")
            upper_case = true;
        else if (a == "--late-reply")
            late_reply = std::atoi(next().c_str());
        else if (a == "--resend-on-nak")
            continue;  // every unit does so
        else if (a == "--help" || a == "-h")
            return usage(stdout, 0);
        else if (a == "--fault") {
            // Example: "lateack:Wpt_Data:3:500" splits at the first colon into the kind "lateack"
            // and the rest "Wpt_Data:3:500". In the rest, q is 8, so the target is "Wpt_Data"; arg
            // becomes 3, r is 10 and arg2 becomes 500.
            std::string s = next();
            gpsim::Fault f;
            size_t p = s.find(':');
            // Without a colon p is npos, and substr then gives the whole string as the kind.
            f.kind = s.substr(0, p);
            if (p != std::string::npos) {
                std::string rest = s.substr(p + 1);
                size_t q = rest.find(':');
                f.target = rest.substr(0, q);
                if (q != std::string::npos) {
                    // atoi stops at the first character that is no digit, so from "3:500" it reads
                    // 3 and the argument needs no cutting out. A leading minus is read too, as
                    // miscount needs.
                    f.arg = std::atoi(rest.c_str() + q + 1);
                    const size_t r = rest.find(':', q + 1);
                    if (r != std::string::npos) f.arg2 = std::atoi(rest.c_str() + r + 1);
                }
            } else {
                // A bare kind such as "double" applies to any packet or sentence; arg and arg2
                // stay as Fault sets them.
                f.target = "*";
            }
            // Each --fault adds an entry, so several can be given, also of the same kind, and they
            // stay in command line order.
            faults.push_back(f);
        } else {
            return usage(stderr, 2);
        }
    }
    // Without a fixture file this default is the unit: nothing stored, and the settings that
    // Fixture itself begins with.
    gpsim::Fixture fx;
    if (!fixture_path.empty()) {
        std::string err;
        if (!gpsim::fixture_load(fixture_path, fx, err)) {
            // A fixture that cannot be loaded ends the run before a terminal exists, with the
            // reason on stderr and nothing on stdout.
            std::fprintf(stderr, "gpsim: %s\n", err.c_str());
            return 1;
        }
    }
    // The switches only turn things on: a fixture that says STRICT yes stays strict without
    // --strict, and no option makes it lenient.
    if (strict) fx.strict = true;
    if (upper_case) fx.upper_case = true;
    // Only a positive value counts; 0, which is also what an unreadable number gives, leaves the
    // fixture's own setting.
    if (slow > 0) fx.slow_ms = slow;
    if (late_reply > 0) fx.late_reply_ms = late_reply;

    // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal, where a
    // hang-up or a control character could send it signals.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened before grantpt and unlockpt have both succeeded on the master;
    // the || runs them in that order and stops at the first failure.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("gpsim: pty");
        return 1;
    }
    // The name lies in storage that belongs to ptsname and that another call may overwrite. It is
    // used until the PTY line is printed, so no second ptsname call may come in between.
    const char* slave_name = ptsname(master);
    // The slave must be raw before the first byte goes out, and one descriptor of it must stay
    // open, or the master reads EIO whenever the host has it closed.
    int slave = ::open(slave_name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("gpsim: slave");
        return 1;
    }
    // In the terminal's default mode the bytes would be changed on their way: echoed back to the
    // sender, CR and LF translated, input held until a line ends, and some control bytes taken as
    // signals. Binary packets would not survive that.
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    // The settings belong to the terminal, not to this descriptor, so a host that opens the slave
    // later finds it raw unless it sets something else.
    tcsetattr(slave, TCSANOW, &tio);
    // PtyWire::write() relies on this: a full terminal must answer EAGAIN, not block, or a signal
    // or closed input would not end the wait. The flags already set are read first and kept.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    PtyWire wire;
    wire.master = master;
    wire.baud = baud;
    // An older dump of the same name is emptied, so a file holds the record of one run.
    if (!dump_path.empty()) wire.dumpf = std::fopen(dump_path.c_str(), "w");
    wire.dump_times = dump_times;

    // The device works through wire and faults, which are declared earlier and so are destroyed
    // after it. An unknown device name is found only here, but still before the caller is told a
    // path.
    std::unique_ptr<gpsim::Device> dev;
    if (device == "garmin")
        dev = gpsim::make_garmin(wire, fx, faults);
    else if (device == "magellan")
        dev = gpsim::make_magellan(wire, fx, faults);
    else if (device == "nmea")
        dev = gpsim::make_nmea(wire, fx, faults, interval, sentences, spread);
    else
        return usage(stderr, 2);

    // The handlers stand before the PTY line goes out, because a test may send its signal as soon
    // as it has read the path. The default action would kill the process without HOLDS and WIRE
    // lines.
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    // Ignored, so that output to a pipe nobody reads any more fails with an error and does not
    // kill the unit.
    signal(SIGPIPE, SIG_IGN);
    std::printf("PTY %s\n", slave_name);
    // Standard output to a pipe is buffered in blocks; without the flush the caller would wait for
    // the path while the unit waits for the caller.
    std::fflush(stdout);

    bool stdin_open = true;
    while (!stop_flag) {
        pollfd p[2] = {{master, POLLIN, 0}, {0, POLLIN, 0}};
        // The 20 ms limit keeps tick() running while the line is silent, and it sets how exact the
        // timers are: an answer due after 100 ms may go out some 20 ms later. A signal makes poll
        // return -1, both reads are skipped, and the loop test ends the run.
        int n = ::poll(p, stdin_open ? 2 : 1, 20);
        if (n > 0 && (p[0].revents & POLLIN)) {
            char buf[4096];
            // A read gives whatever has arrived, not a whole packet or sentence. One sentence may
            // come in several pieces or several in one, so the device has to gather them itself,
            // as the Magellan one does in buf_.
            ssize_t r = ::read(master, buf, sizeof buf);
            if (r > 0) {
                // Built with its length, so that zero bytes in a binary packet do not end the
                // string.
                std::string in(buf, static_cast<size_t>(r));
                wire.received += r;
                // Dumped before the device sees the bytes, so that in the record the RAW line
                // stands ahead of the events and SENT lines it causes.
                wire.dump("RAW " + gpsim::hex(in));
                dev->on_bytes(in);
            }
        }
        // POLLHUP is tested too, because a pipe closed by its writer may report only that and not
        // POLLIN. What is typed or piped in has no meaning; only its end counts.
        if (stdin_open && n > 0 && (p[1].revents & (POLLIN | POLLHUP))) {
            char b[256];
            ssize_t r = ::read(0, b, sizeof b);
            if (r <= 0) break;  // the test closed our input: done
        }
        // Runs on every pass, also right after bytes were taken in, so a busy host does not hold
        // up delayed answers and resends.
        dev->tick();
    }
    // What the host wrote before it ended us is taken in, once (a host ends the unit right after
    // its last write, and that write is readable here by now); a host that goes on sending is not
    // followed further: the unit is gone.
    if (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t r = ::read(master, buf, sizeof buf);
        if (r > 0) {
            std::string in(buf, static_cast<size_t>(r));
            wire.received += r;
            wire.dump("RAW " + gpsim::hex(in));
            // If closed input ended the loop, the stop flag is normally still 0 and answers to
            // these bytes go out. After a signal or hang_up() the device still takes them in, but
            // write() sends nothing.
            dev->on_bytes(in);
        }
    }
    // Comes after the last read, so that a waypoint sent just before the end is among the HOLDS
    // lines, and before the WIRE line, which closes the dump.
    dev->finish();
    // Both numbers are bytes: what the terminal took from the unit, and what was read from the
    // host, the last read included.
    wire.dump("WIRE device " + std::to_string(wire.sent) + " host " +
              std::to_string(wire.received));
    if (wire.dumpf) std::fclose(wire.dumpf);
    ::close(slave);
    ::close(master);
    // A signal, closed input and a hang-up by the device are all normal ends, so each gives status
    // 0.
    return 0;
}
