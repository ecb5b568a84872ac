// The link against the simulated receiver on a pty: identification, time-outs and give-up,
// NAK and resend, damaged and split packets, the L002/A011 translation, Magellan sentences,
// the port search, power off and the clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "app/Form1.h"
#include "app/op.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "receiver/magellan_link.h"
#include "receiver/receiver_clock.h"
#include "receiver/rx_settings.h"
#include "sim_process.h"
#include "test_support.h"
#include "waypoints/wayp_store.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class SimLink : public ::testing::Test {
  protected:
    std::string dump_path;
    // The profile's receiver keys were written since the last look (and are forgotten again).
    static bool profile_written() {
        bool w = !ini_lesen(profile_name, "Garmin").empty();
        ini_delete_section(ini_path(), profile_name);
        return w;
    }
    // The port the search names in the operation window last.
    static std::string op_status() { return from_q(op()->anz->text()); }

    void SetUp() override {
        reset();
        dump_path = prog_dir() + "/sim_dump.txt";
        profile_name = "Standard";
        op()->anz->clear();
    }
    void TearDown() override {
        reset();
        profile_name.clear();
    }
    static void reset() {
        garmin().set_PortOpen(false);
        garmin_link_reset();
        garmin_retry_ok = 0;
        comm_last_error.clear();
        mag_last_error.clear();
        transfer_protocol = 0;
        receiver_brand = "Garmin";
        nmea_receive_on = 0;
        abort_requested = 0;
        log_on = 0;
        com_port = 0;
        receiver_proximity = receiver_altitude = symbol_set = 0;
        name_length_max = 6;
        pc_clock_done = 0;
        home_zone = "+0";
        std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    }
    // Port n goes to 'pty'; every other port to a device that does not exist.
    void map_ports(int n, const std::string& pty) {
        for (int p = 1; p <= 8; ++p)
            ini_write(prog_file("pelmora.ini"), "Main", "COM" + std::to_string(p),
                      p == n ? pty : "/nonexistent/tty" + std::to_string(p));
        com_port = static_cast<int16_t>(n);
    }
    std::string dump() { return read_all(dump_path); }
    // How often the program's log says a wait for the receiver timed out: an answer that came
    // at once is one that came before its time-out, however long a loaded machine took.
    static int timeouts_logged(const char* which = " Garmin timeout", size_t from = 0) {
        const std::string log = read_all(prog_file("pelmora.log")).substr(from);
        int n = 0;
        for (size_t p = log.find(which); p != std::string::npos; p = log.find(which, p + 1)) ++n;
        return n;
    }
    std::string fx(const char* name) { return fixture_path(std::string("receiver/") + name); }
    std::vector<std::string> questions() {
        std::vector<std::string> r;
        for (auto& q : dialogs_take_log()) r.push_back(q.prompt);
        return r;
    }
};

TEST_F(SimLink, IdentifiesByProtocolArray) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    EXPECT_EQ(garmin_ident(-1), "GPSMAP SIM Software Version 3.50");
    EXPECT_TRUE(profile_written());  // the capabilities changed
    EXPECT_EQ(garmin_ident(0), "GPSMAP SIM ");
    const int16_t expect[6][4] = {{1, -1, 73, 350},     {10, 0, 0, 0},      {100, 108, 0, 0},
                                  {201, 202, 108, 210}, {301, 310, 301, 0}, {400, 403, 0, 0}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(garmin_protocols[r][c], expect[r][c]) << r << c;
    EXPECT_EQ(receiver_proximity, -1);
    EXPECT_EQ(receiver_altitude, -1);
    EXPECT_EQ(symbol_set, 2);
    EXPECT_FALSE(profile_written());  // then they stayed
    EXPECT_TRUE(questions().empty());
}

TEST_F(SimLink, IdentifiesByGarminIniWhenNoArrayComes) {
    SimProcess sim("garmin", fx("garmin_noarray.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    int64_t t0 = mono_ms();
    EXPECT_EQ(garmin_ident(0), "GPS 12 ");
    EXPECT_GE(mono_ms() - t0, 1000);  // the wait for the array
    EXPECT_EQ(garmin_protocols[0][0], 1);
    EXPECT_EQ(garmin_protocols[0][1], 0);
    EXPECT_EQ(garmin_protocols[1][0], 10);
    EXPECT_EQ(garmin_protocols[2][1], 103);
    EXPECT_EQ(garmin_protocols[3][0], 200);
    EXPECT_EQ(symbol_set, 1);
    EXPECT_EQ(receiver_altitude, 0);
    EXPECT_EQ(receiver_proximity, 0);
}

TEST_F(SimLink, MissingGarminIniEndsTheIdentificationNotTheProgram) {
    SimProcess sim("garmin", fx("garmin_noarray.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    // Delivered data without the table (the language files stay).
    std::string keep = std::getenv("PELMORA_DATA") ? std::getenv("PELMORA_DATA") : "";
    std::string data = prog_dir() + "/data";
    QDir().mkpath(QString::fromStdString(data));
    for (const char* f : {"pelmora.res", "pelmora.txt"})
        QFile::copy(QString::fromStdString(keep + "/" + f), QString::fromStdString(data + "/" + f));
    setenv("PELMORA_DATA", data.c_str(), 1);
    std::string text = garmin_ident(-1);
    setenv("PELMORA_DATA", keep.c_str(), 1);
    EXPECT_EQ(text, "GPS 12 Software Version 3.50");
    EXPECT_EQ(garmin_protocols[0][0], 0);  // nothing usable: the transfer will refuse
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(1010, "Garmin.ini", prog_dir()));
    EXPECT_EQ(q[0].style & 0x70, mb_critical);
}

TEST_F(SimLink, TimeOutAfterOneSecondGivesUpWithXferCmplt) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:10"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    dialogs_expect_msg(id_no);
    log_on = -1;
    int64_t t0 = mono_ms();
    const uint64_t passes0 = comm_wait_passes;
    EXPECT_EQ(garmin_comm(pid_command_data, 7, pid_records, -1), "");
    EXPECT_GE(mono_ms() - t0, 1000);
    // The wait sleeps on the port until bytes come or a pass of 10 ms is up: about a hundred
    // wake-ups in its second (fewer on a loaded machine), where a wait that spins makes tens of
    // thousands.
    EXPECT_LT(comm_wait_passes - passes0, 1000u);
    // One time-out of the second (a unit that has not answered: the port search's wait) and no
    // retry (the question was answered No); nothing came on the line, so nothing made the wait
    // longer than its second.
    EXPECT_EQ(timeouts_logged(), 1);
    EXPECT_EQ(timeouts_logged(" Garmin timeout (1 s)"), 1);
    EXPECT_EQ(questions(), std::vector<std::string>{res_text(1530, "Garmin")});
    EXPECT_EQ(garmin_retry_ok, 0);
    do_events_for(150);
    sim.stop();
    std::string d = dump();
    // The request, then the fixed transfer end, exactly as on the wire.
    EXPECT_NE(d.find("RAW 10 0A 02 07 00 ED 10 03"), std::string::npos) << d;
    size_t give_up = d.rfind("RAW ");
    ASSERT_NE(give_up, std::string::npos);
    EXPECT_EQ(d.substr(give_up, 27), "RAW 10 0C 02 07 00 EB 10 03");
    // Nothing came before the time-out (the unit's ACK of the Xfer_Cmplt comes after it).
    const std::string log = read_all(prog_file("pelmora.log"));
    EXPECT_LT(log.find(" Garmin timeout"), log.find(" receive")) << log;
}

TEST_F(SimLink, QuietRequestGivesUpWithoutQuestionOrXferCmplt) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:all"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    log_on = -1;
    EXPECT_EQ(garmin_ident(-1), "");
    // A unit that has not answered is given its second, not the wait of a busy one: the port
    // search tries eight ports.
    EXPECT_EQ(timeouts_logged(" Garmin timeout (1 s)"), 1);
    EXPECT_EQ(timeouts_logged(), 1);
    do_events_for(100);
    sim.stop();
    EXPECT_EQ(dump().find("RAW 10 0C"), std::string::npos);
}

// A unit that has answered and then takes its time (gathering its list) is waited for: its
// Records packet 1.5 s late is the answer to the count request, as it is to gpsbabel. The
// protocol array, which a unit without one never sends, is waited for as long as every reply a
// unit that answered owes: that wait runs out once, and the table in Garmin.ini serves.
TEST_F(SimLink, ALateAnswerOfAUnitThatAnsweredIsTaken) {
    for (const char* fixture : {"garmin_d108.sim", "garmin_noarray.sim"}) {
        SCOPED_TRACE(fixture);
        reset();
        SimProcess sim("garmin", fx(fixture), {"--slow", "1500"}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_ports(1, sim.pty());
        log_on = -1;
        const size_t log0 = read_all(prog_file("pelmora.log")).size();
        EXPECT_FALSE(garmin_ident(0).empty());
        const bool array = std::string(fixture) == "garmin_d108.sim";
        EXPECT_EQ(timeouts_logged(" Garmin timeout (5 s)", log0), array ? 0 : 1);
        EXPECT_EQ(garmin_list_count(7), array ? 4 : 2);
        EXPECT_EQ(timeouts_logged(" Garmin timeout", log0), array ? 0 : 1);  // none for the count
        EXPECT_TRUE(questions().empty());
        sim.stop();
        EXPECT_EQ(count_of(dump(), "COMMAND 7"), 1) << dump();  // asked once
    }
}

TEST_F(SimLink, YesToTheQuestionRetriesWithNakUntilTheLateAnswer) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "delay:10:1400"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    dialogs_expect_msg(id_yes);
    std::string r = garmin_comm(pid_command_data, 7, pid_records, -1);
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(r[1]), pid_records);
    EXPECT_EQ(garmin_retry_ok, -1);
    sim.stop();
    EXPECT_NE(dump().find("RAW 10 15 02 22 00 C7 10 03"), std::string::npos);
}

TEST_F(SimLink, DamagedPacketIsRefusedWithNakAndResent) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "badsum:255"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    garmin_retry_ok = -1;
    log_on = -1;
    EXPECT_EQ(garmin_ident(-1), "GPSMAP SIM Software Version 3.50");
    EXPECT_EQ(timeouts_logged(), 0);  // the resend came at once, no time-out
    EXPECT_EQ(garmin_protocols[2][1], 108);
    sim.stop();
    EXPECT_NE(dump().find("RAW 10 15 02 22 00 C7 10 03"), std::string::npos);
    std::string log = read_all(prog_file("pelmora.log"));
    EXPECT_NE(log.find(" Error"), std::string::npos);
    EXPECT_NE(log.find(" transmit nak"), std::string::npos);
}

// A frame of the unit damaged in two places (a byte turned into a DLE that splits it, and its
// checksum) is one damaged frame: one NAK, and the unit's one resend is the reply. Two NAKs
// would bring it twice, and the copy would wait to be taken for the answer to the next packet.
TEST_F(SimLink, AFrameDamagedInTwoPlacesDrawsOneNak) {
    for (const char* unit : {"--strict", "--lax", "--resend-on-nak"}) {
        SCOPED_TRACE(unit);
        reset();
        SimProcess sim("garmin", fx("garmin_d108.sim"), {unit, "--fault", "broken:Product_Data:1"},
                       dump_path);
        ASSERT_TRUE(sim.ok());
        map_ports(1, sim.pty());
        garmin_retry_ok = -1;
        log_on = -1;
        const size_t log0 = read_all(prog_file("pelmora.log")).size();
        EXPECT_EQ(garmin_ident(-1), "GPSMAP SIM Software Version 3.50");
        EXPECT_EQ(garmin_protocols[2][1], 108);
        EXPECT_EQ(timeouts_logged(" Garmin timeout", log0), 0);  // the resend came at once
        EXPECT_EQ(timeouts_logged(" transmit nak", log0), 1);
        sim.stop();
        const std::string d = dump();
        EXPECT_NE(d.find("BROKEN Product_Data 1"), std::string::npos) << d;
        EXPECT_EQ(count_of(d, "\nNAK 34"), 1) << d;  // our fixed NAK names 0x22
    }
}

// Without retries a damaged reply draws no NAK; the unit, which got no ACK of it, sends it again
// after its own wait, and that comes within ours: the reply is taken.
TEST_F(SimLink, DamagedPacketWithoutRetriesIsTakenWhenTheUnitSendsItAgain) {
    for (const char* unit : {"--strict", "--lax"}) {
        SCOPED_TRACE(unit);
        reset();
        SimProcess sim("garmin", fx("garmin_d108.sim"), {unit, "--fault", "badsum:255"}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_ports(1, sim.pty());
        const std::string r = garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0);
        ASSERT_GT(r.size(), 10u);
        EXPECT_EQ(static_cast<uint8_t>(r[1]), pid_product_data);
        sim.stop();
        EXPECT_EQ(dump().find("RAW 10 15"), std::string::npos);  // no NAK was sent
        EXPECT_NE(dump().find("RESEND 255"), std::string::npos) << dump();
    }
}

TEST_F(SimLink, PacketInPiecesAndTwoPacketsInOneRead) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {"--fault", "split:255:80", "--fault", "double:253"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    EXPECT_EQ(garmin_ident(-1), "GPSMAP SIM Software Version 3.50");
    EXPECT_EQ(garmin_protocols[0][1], -1);
    EXPECT_EQ(garmin_protocols[5][1], 403);
}

// Answers that arrive in one read are each looked at, in the order they came, and taken by what
// they name: a late ACK of an earlier packet of ours (whose ACK was not waited for), the ACK of
// our request and the reply, all in one write of the unit. The late ACK is passed over and
// logged, the reply taken.
TEST_F(SimLink, AnswersInOneReadAreEachTakenByWhatTheyName) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {"--fault", "join:Ack_Byte:1", "--fault", "join:Ack_Byte:2"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    log_on = -1;
    EXPECT_EQ(garmin_comm(pid_command_data, 0, wait_none, 0), "");  // Cmnd_Abort_Transfer
    const std::string r = garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0);
    ASSERT_GT(r.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(r[1]), pid_product_data);
    EXPECT_EQ(timeouts_logged(), 0);
    EXPECT_EQ(timeouts_logged(" late ACK of packet 10, passed over"), 1);
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("HELD Ack_Byte 2"), std::string::npos) << d;
    EXPECT_EQ(count_of(d, "10 FE 00 02 10 03"), 1) << d;  // asked once: no NAK, no repeat
}

// An ACK names the packet it answers. One that names another packet, or none (no data, which no
// published unit sends), cannot be told from a late answer to an earlier packet: it is passed
// over, and the wait for the ACK of our Records packet goes on to its end. (The unit never
// answers the Records packet here; the ACKs come as the receive event would bring them.)
TEST_F(SimLink, AnAckThatNamesAnotherPacketOrNoneIsNoAnswer) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:27"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    log_on = -1;
    QTimer::singleShot(50, [] {
        Garmin_OnComm(garmin_frame(pid_ack, std::string()));
        Garmin_OnComm(garmin_frame(pid_ack, std::string{35, 0}));
    });
    EXPECT_EQ(garmin_comm(pid_records, std::string{1, 0}, pid_ack, 0), "");
    EXPECT_EQ(timeouts_logged(" late ACK naming no packet, passed over"), 1);
    EXPECT_EQ(timeouts_logged(" late ACK of packet 35, passed over"), 1);
    EXPECT_EQ(timeouts_logged(" Garmin no ACK of packet 27"), 1);
}

// A Product_Data that comes again (the unit missed our ACK) is acknowledged again, and the
// protocol array that then follows is read: not the table of Garmin.ini (product 73: D103), which
// is for units that send none.
TEST_F(SimLink, RepeatedProductDataIsNotTakenForTheProtocolArray) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "resend:255"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    EXPECT_EQ(garmin_ident(-1), "GPSMAP SIM Software Version 3.50");
    EXPECT_EQ(garmin_protocols[0][1], -1);
    EXPECT_EQ(garmin_protocols[2][1], 108);
}

// A protocol array that arrives damaged comes again when the unit, which got no ACK of it, sends
// it again after its own wait; when it is still damaged at the end of ours, it is asked for again
// with a NAK. One that stays damaged leaves the protocols unknown with a true message: neither
// Garmin.ini's table (a unit that sends its array does not stand in the table) nor "protocols
// not known". The unit's array is acknowledged in the end, so that the unit takes the next
// request. (The strict unit sends an unacknowledged packet again every 2 s, and again on each
// NAK: three times within our wait of 5 s.)
TEST_F(SimLink, DamagedProtocolArrayIsAskedForAgain) {
    const struct {
        const char* fault;  // how many times in a row the array goes out damaged
        bool stays_damaged;
        int naks;  // our NAKs naming the array
    } cases[] = {{"badsum:253", false, 0}, {"badsum:253:3", false, 1}, {"badsum:253:20", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        reset();
        SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", c.fault}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_ports(1, sim.pty());
        const std::string text = garmin_ident(-1);
        EXPECT_EQ(text, "GPSMAP SIM Software Version 3.50");
        EXPECT_EQ(garmin_array_damaged, c.stays_damaged);
        EXPECT_EQ(garmin_protocols[2][1], c.stays_damaged ? 0 : 108);
        EXPECT_TRUE(questions().empty());
        bool warn = false;
        const std::string msg = garmin_ident_message(text, warn);
        EXPECT_EQ(warn, c.stays_damaged);
        EXPECT_EQ(msg.find(res_text(1111)) != std::string::npos, c.stays_damaged) << msg;
        // The unit answers the next identification at once and whole.
        EXPECT_EQ(garmin_ident(-1), text);
        EXPECT_FALSE(garmin_array_damaged);
        EXPECT_EQ(garmin_protocols[2][1], 108);
        sim.stop();
        EXPECT_EQ(count_of(dump(), "\nNAK 253"), c.naks) << dump();
    }
}

TEST_F(SimLink, NakFromTheReceiverBringsOurPacketAgainWithinTheRetries) {
    // Two refusals: the request goes out three times and gets its answer, without a time-out.
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "nak:254", "--fault", "nak:254"},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    log_on = -1;
    std::string r = garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0);
    EXPECT_EQ(timeouts_logged(), 0);
    ASSERT_GT(r.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(r[1]), pid_product_data);
    sim.stop();
    std::string d = dump(), req = "RAW 10 FE 00 02 10 03";
    size_t n = 0;
    for (size_t p = d.find(req); p != std::string::npos; p = d.find(req, p + 1)) ++n;
    EXPECT_EQ(n, 3u) << d;
}

TEST_F(SimLink, RefusedFourTimesGivesUpAfterThreeResends) {
    std::vector<std::string> args;
    for (int i = 0; i < 4; ++i) args.insert(args.end(), {"--fault", "nak:254"});
    SimProcess sim("garmin", fx("garmin_d108.sim"), args, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    log_on = -1;
    std::string r = garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0);
    EXPECT_EQ(timeouts_logged(), 0);  // no time-out: the refusal is the answer
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(r[1]), pid_nak);
}

TEST_F(SimLink, NakEndsAWaitForAnyPacket) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "nak:254"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    std::string r = garmin_comm(pid_product_rqst, std::string(), wait_any, 0);
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(r[1]), pid_nak);
}

TEST_F(SimLink, ClockReplyIsAcknowledgedSoTheReceiverDoesNotSendItAgain) {
    for (const char* f : {"garmin_d108.sim", "garmin_l002.sim"}) {
        SimProcess sim("garmin", fx(f), {}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_ports(1, sim.pty());
        garmin_ident(0);
        EXPECT_NE(garmin_zeit(), 0) << f;
        do_events_for(1300);  // a unit resends an unacknowledged packet after a second
        sim.stop();
        std::string d = dump();
        EXPECT_EQ(d.find("RESEND"), std::string::npos) << f << "\n" << d;
        EXPECT_EQ(d.find("UNACKED"), std::string::npos) << f << "\n" << d;
        reset();
    }
}

TEST_F(SimLink, L002ReceiverGetsTranslatedIdsAndCommands) {
    SimProcess sim("garmin", fx("garmin_l002.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    EXPECT_EQ(garmin_ident(0), "SIM L002 ");
    EXPECT_EQ(garmin_protocols[0][0], 2);
    EXPECT_EQ(garmin_protocols[1][0], 11);
    EXPECT_EQ(receiver_altitude, -1);   // D150
    EXPECT_EQ(receiver_proximity, -1);  // D450
    EXPECT_EQ(symbol_set, 0);
    int32_t t = garmin_zeit();
    double expect = (date_serial(2024, 5, 1) + time_serial(12, 34, 56) - receiver_epoch) * 86400;
    EXPECT_EQ(t, static_cast<int32_t>(expect));
    sim.stop();
    // Command_Data is id 11 on L002 and the time command 20 on A011.
    EXPECT_NE(dump().find("10 0B 02 14 00 DF 10 03"), std::string::npos) << dump();
}

TEST_F(SimLink, LongNamesAreReportedForSixCharacterReceivers) {
    SimProcess sim("garmin", fx("garmin_noarray.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    name_length_max = 10;
    waypoints.resize(3);
    waypoints[0].name = "SHORT";
    waypoints[1].name = "MUCHLONGER";
    waypoints[2].name = "LONGERSTILL";
    wayp_last = 2;
    garmin_ident(0);
    waypoints.clear();
    wayp_last = -1;
    EXPECT_EQ(questions(), std::vector<std::string>{res_text(2037)});  // once, not per name
}

TEST_F(SimLink, MagellanVersionAndAcknowledgement) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(2, sim.pty());
    transfer_protocol = 1;
    symbol_set = 2;
    EXPECT_EQ(garmin_ident(-1), "GPS 315 1.08");
    EXPECT_TRUE(profile_written());
    EXPECT_EQ(garmin_ident(0), "GPS 315");
    EXPECT_EQ(symbol_set, 0);
    EXPECT_FALSE(profile_written());
    // Hand-shaking starts off: HANDON itself is not acknowledged, the next sentence is.
    EXPECT_EQ(mag_transmit("CMD,HANDON", ""), "");
    std::string sent = mag_sentence("CMD,VERSION");
    std::string ack = mag_transmit("CMD,VERSION", "CSM");
    EXPECT_EQ(ack.substr(0, 11), "$PMGNCSM," + sent.substr(sent.size() - 4, 2));
    sim.stop();
    std::string d = dump();
    EXPECT_NE(d.find("COMMAND HANDON"), std::string::npos);
    // The version answer was acknowledged with its checksum digits.
    std::string ver = mag_sentence("VER,24,1.08,GPS 315");
    std::string csm = mag_sentence("CSM," + ver.substr(ver.size() - 4, 2));
    std::string h;
    for (char c : csm) {
        static const char* hx = "0123456789ABCDEF";
        h += std::string{hx[static_cast<uint8_t>(c) >> 4], hx[c & 15], ' '};
    }
    h.pop_back();
    EXPECT_NE(d.find("RAW " + h), std::string::npos) << h;
}

TEST_F(SimLink, MagellanAcknowledgementOfAnotherSentenceIsRefused) {
    // The device does not acknowledge (hand-shaking is off); what arrives during the wait is
    // handed to the receive handler as the port's receive event would.
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    transfer_protocol = 1;
    log_on = -1;
    std::string ours = mag_sentence("CMD,END");
    std::string digits = ours.substr(ours.size() - 4, 2);
    const std::string arrivals[] = {
        mag_sentence(std::string("CSM,") + (digits == "00" ? "01" : "00")),
        mag_sentence("CMD,END")};
    for (const std::string& in : arrivals) {
        QTimer::singleShot(50, [&] { Garmin_OnComm(in); });
        EXPECT_EQ(mag_transmit("CMD,END", "CSM"), "") << in;
        EXPECT_EQ(timeouts_logged(" Mag timeout"), 0) << in;  // refused at once, not timed out
    }
    std::string log = read_all(prog_file("pelmora.log"));
    size_t first = log.find(" Mag bad acknowledge response");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find(" Mag bad acknowledge response", first + 1), std::string::npos);
    EXPECT_EQ(log.find(" Mag timeout"), std::string::npos);
}

TEST_F(SimLink, MagellanBadChecksumIsNoAnswer) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {"--fault", "badsum:VER"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    transfer_protocol = 2;
    int64_t t0 = mono_ms();
    EXPECT_EQ(mag_transmit("CMD,VERSION", "VER"), "");
    EXPECT_GE(mono_ms() - t0, 3000);
}

TEST_F(SimLink, PortSearchFindsTheReceiver) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(3, sim.pty());
    com_port = 0;
    garmin_port_search();
    EXPECT_EQ(com_port, 3);
    EXPECT_EQ(op_status(), res_text(2370, "3"));  // tried from 8 down to the receiver's
    EXPECT_TRUE(questions().empty());
}

TEST_F(SimLink, PortSearchWithoutReceiver) {
    map_ports(1, "/nonexistent/tty1");
    garmin_port_search();
    EXPECT_EQ(com_port, 0);
    EXPECT_EQ(op_status(), res_text(2370, "1"));  // every port down to 1
    EXPECT_EQ(questions(), std::vector<std::string>{res_text(1110)});
}

TEST_F(SimLink, PortSearchStopsOnCancel) {
    map_ports(1, "/nonexistent/tty1");
    abort_requested = -1;
    garmin_port_search();
    EXPECT_EQ(com_port, 0);
    EXPECT_EQ(op_status(), res_text(2370, "8"));  // the first port, then the cancel
}

TEST_F(SimLink, PowerOff) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    form1()->show();
    dialogs_expect_msg(id_no);
    gar_off_Click();
    EXPECT_FALSE(garmin().PortOpen());
    EXPECT_TRUE(form1()->isVisible());  // "No": the program runs on
    form1()->hide();
    sim.stop();
    EXPECT_NE(dump().find("POWER OFF"), std::string::npos);
}

TEST_F(SimLink, NmeaSentencesArriveThroughLineMode) {
    SimProcess sim("nmea", fx("garmin_d108.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    nmea_receive_on = 1;
    garmin_comm_attach();
    garmin().set_CommPort(1);
    garmin().Settings = "4800,n,8,1";
    garmin().set_PortOpen(true);
    garmin().RThreshold = 1;
    // A sentence comes every 100 ms; the limit is only for a source that never sends.
    int64_t t0 = mono_ms();
    while (comm_received.find("$GPRMC") == std::string::npos && mono_ms() - t0 < 60000)
        comm_wait_pass();
    EXPECT_EQ(comm_received.substr(0, 7), "$GPRMC,");
    // Which track point it is depends on when the port opened; all lie at 48 07' N, 11 31' E.
    EXPECT_NE(comm_received.find(",A,4807."), std::string::npos) << comm_received;
    EXPECT_NE(comm_received.find(",N,01131."), std::string::npos) << comm_received;
    EXPECT_EQ(comm_received.substr(comm_received.size() - 2), "\r\n");
}

TEST_F(SimLink, SecondRequestWhileOneWaitsGetsNothing) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "delay:254:300"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    std::string nested = "not run";
    QTimer::singleShot(50, [&] { nested = garmin_comm(pid_product_rqst, std::string(), 255, 0); });
    std::string r = garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0);
    EXPECT_GT(r.size(), 10u);
    EXPECT_EQ(nested, "");
}

TEST_F(SimLink, PropertiesCommandShowsTheIdentification) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    QString shown;
    bool warned = true;
    // The dialog comes after the identification.
    modal_expect<Garmin_prop>(
        [&](Garmin_prop& p) {
            shown = p.msg->text();
            warned = ctl_back_color(p.msg) >= 0;
        },
        "Command1");
    gar_ident_Click();
    EXPECT_TRUE(shown.endsWith("\r\nID 73G")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Garmin " +
                                 to_q(res_text(1140, "GPSMAP SIM Software Version 3.50", "1"))));
    EXPECT_FALSE(warned);
    EXPECT_FALSE(garmin().PortOpen());
}

// ---- clock ----

// A PC clock that the test sets: reading it advances it by 'step' (the user taking time to
// answer); setting it is recorded, or refused without the privilege.
struct FakePcClock {
    double now = 0, step = 0;
    std::vector<double> set_to;
    bool allow = true;
};
FakePcClock fake_pc;
double fake_pc_now() {
    double r = fake_pc.now;
    fake_pc.now += fake_pc.step;
    return r;
}
bool fake_pc_set(double t, std::string& err) {
    if (!fake_pc.allow) {
        err = "Operation not permitted";
        return false;
    }
    fake_pc.set_to.push_back(t);
    return true;
}

class ClockTest : public SimLink {
  protected:
    double receiver_t = date_serial(2024, 5, 1) + time_serial(12, 34, 56);
    double& now = fake_pc.now;
    std::vector<double>& set_to = fake_pc.set_to;
    bool& allow = fake_pc.allow;
    double (*saved_now)() = pc_clock_now;
    bool (*saved_set)(double, std::string&) = pc_clock_set;
    void SetUp() override {
        SimLink::SetUp();
        fake_pc = FakePcClock{};
        pc_clock_now = fake_pc_now;
        pc_clock_set = fake_pc_set;
    }
    void TearDown() override {
        SimLink::TearDown();
        pc_clock_now = saved_now;
        pc_clock_set = saved_set;
    }
};

TEST_F(ClockTest, DifferencesRightSetAndAsked) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());

    now = receiver_t - 4.0 / 86400;
    EXPECT_EQ(garmin_uhr(), res_text(1560));
    EXPECT_TRUE(set_to.empty());
    EXPECT_EQ(pc_clock_done, -1);
    EXPECT_FALSE(garmin().PortOpen());

    pc_clock_done = 0;
    now = receiver_t + 5.0 / 86400;  // exactly 5 s is not right any more
    EXPECT_EQ(garmin_uhr(), res_text(1570, "-", "00:00:05"));
    ASSERT_EQ(set_to.size(), 1u);
    EXPECT_NEAR(set_to[0], receiver_t, 1e-9);

    // 5 minutes or more asks; the clock gets the difference measured before the question.
    now = receiver_t - 300.0 / 86400;
    fake_pc.step = 40.0 / 86400;  // the user takes 40 s to answer
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(garmin_uhr(), "");
    ASSERT_EQ(set_to.size(), 2u);
    EXPECT_NEAR(set_to[1], receiver_t + 40.0 / 86400, 1e-9);
    auto q = questions();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0], res_text(1580, "+5",
                             date_text_short(receiver_t) + " " + time_text_short(receiver_t)));
}

TEST_F(ClockTest, MinutesOfTheQuestionRoundHalvesToEven) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    const std::pair<double, const char*> cases[] = {{390, "+6"}, {450, "+8"}, {-390, "-6"}};
    for (const auto& [seconds, minutes] : cases) {
        now = receiver_t - seconds / 86400;
        dialogs_expect_msg(id_cancel);
        EXPECT_EQ(garmin_uhr(), "");
        auto q = questions();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0], res_text(1580, minutes,
                                 date_text_short(receiver_t) + " " + time_text_short(receiver_t)));
    }
    EXPECT_TRUE(set_to.empty());  // Cancel changes nothing
    EXPECT_EQ(pc_clock_done, 0);
}

TEST_F(ClockTest, WithoutPrivilegeSaysSoAndGoesOn) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    allow = false;
    now = receiver_t - 60.0 / 86400;
    EXPECT_EQ(garmin_uhr(), "");
    EXPECT_EQ(pc_clock_done, 0);
    EXPECT_EQ(questions(), std::vector<std::string>{res_text(1575, "Operation not permitted")});
}

TEST_F(ClockTest, LastSecondsOfTheDayAndMagellanChangeNothing) {
    std::string f = prog_dir() + "/late.sim";
    write_all(f, read_all(fx("garmin_d108.sim")) + "TIME 2024-05-01T22:59:59Z\n");
    SimProcess sim("garmin", f, {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_ports(1, sim.pty());
    home_zone = "+1";
    now = 0;
    EXPECT_EQ(garmin_uhr(), "");
    EXPECT_TRUE(set_to.empty());
    transfer_protocol = 1;
    EXPECT_EQ(garmin_uhr(), "");
    sim.stop();
    EXPECT_EQ(dump().find("COMMAND"), dump().rfind("COMMAND"));  // one time request only
}

}  // namespace
