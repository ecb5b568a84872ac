// The ACKs of an upload's records, against a unit that holds to the published Garmin protocol
// (gpsim --strict). The link carries no sequence number: a unit takes every copy of a record as
// a record of its own, and refuses an upload that brings more records than its Records packet
// announced. So a record goes out once (again only on the unit's NAK); an ACK that comes late is
// still taken; and when no ACK comes, the upload ends and the result says how many records the
// unit acknowledged and that it may hold those, one more or none, never that all was sent.
//
// Every answer is taken by what it names: an ACK that names another packet is a late one, passed
// over. A slow unit, or one that acknowledges the Records packet or the Xfer_Cmplt late, completes
// the upload, and the user reads the success text; a damaged ACK draws one NAK.
//
// What is counted: the records the unit took (its dump), the packets the host sent, whether the
// unit kept the upload; never the time a step took. A late ACK comes 1.5 or 1.8 s after its
// packet, far beyond the one-second time-out and far within the wait for a late ACK
// (record_ack_wait_ms).
#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "../receiver/sim_xfer.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// One kind of upload to one unit.
struct Kind {
    const char* name;
    const char* fixture;
    const char* record;  // the packet name of the upload's records in the unit's faults
    const char* dumped;  // the unit's word for the upload ("KEPT waypoints: ...")
    const char* tags;    // the dump lines of the records the unit took, by tag
    int records;         // the Records count: data packets of the whole upload
    int before_second;   // data packets before the second record of that name
    void (*fill)(SimXfer& t);
    void (*run)();
    std::string (*whole)();         // the result of the whole upload
    std::string (*cut)(int acked);  // the result's first sentence when it stopped early
};

// One fault of the unit, on the second record of the kind's name.
struct Fault {
    const char* name;
    const char* kind;     // gpsim fault kind
    const char* arg2;     // ":1800" for the late ACK
    bool retries;         // the user allowed retries after a time-out earlier in the run
    bool cancel = false;  // the user presses Cancel while the ACK is missing
};

const Fault faults[] = {
    {"late", "lateack", ":1800", true},   // the ACK of the record comes 1.8 s late
    {"lost", "noack", "", true},          // the unit took the record; its ACK is lost on the line
    {"mute", "mute", "", false},          // no ACK reaches the host any more, of Xfer_Cmplt neither
    {"cancel", "noack", "", true, true},  // lost, and Cancel ends the wait: the result is the same
};

class Uploads : public SimXfer {
  public:
    using SimXfer::add;
    // Three waypoints and a route through them.
    void three_and_a_route() {
        add("NORTH", 48.5, 11.25, 520, 0);
        add("EAST", 48.25, 11.5, -32768, 0);
        add("SOUTH", 48.0, 11.25, 300, 0);
        route_ensure(0);
        routes[0].name = route_name16("LOOP");
        routes[0].points = "NORTH$EAST$SOUTH$";
    }
    // A track of three points in one section.
    static void three_points() {
        for (int i = 0; i < 3; ++i) {
            TrackPoint p;
            p.lat = semi(48.5 + i * 0.001);
            p.lon = semi(11.25);
            p.time = 1000000000 + i * 10;
            p.section = i == 0;
            p.text = i == 0 ? "WALK" : "";
            track_append(p);
        }
    }
};

void fill_waypoints(SimXfer& t) {
    static_cast<Uploads&>(t).three_and_a_route();
    selwp_choice.ausw_w = true;
}
void fill_routes(SimXfer& t) {
    static_cast<Uploads&>(t).three_and_a_route();
    selwp_choice.ausw_w = false;
    selwp_choice.ausw_r = true;
}
void fill_track(SimXfer&) {
    Uploads::three_points();
}
void run_waypoints() {
    G_W_schreiben();
}
void run_routes() {
    G_R_Schreiben(true);
}
// The unit held 4 waypoints before.
std::string waypoints_whole() {
    return res_text(2980, "Garmin", "7", "3");
}
std::string routes_whole() {
    return res_text(2810, "1");
}
std::string track_whole() {
    return res_text(2830, "3");
}
std::string waypoints_cut(int acked) {
    return res_text(2970, std::to_string(acked));
}
std::string cut_short(int) {
    return res_text(2730);
}

// Before the second route point on A201: header, point, link. On A301 the section's header
// comes first.
const Kind kinds[] = {
    {"waypoints", "garmin_d108.sim", "Wpt_Data", "waypoints", "WPT", 3, 1, fill_waypoints,
     run_waypoints, waypoints_whole, waypoints_cut},
    {"routes_A200", "garmin_d100.sim", "Rte_Wpt_Data", "routes", "RTE RPT", 4, 2, fill_routes,
     run_routes, routes_whole, cut_short},
    {"routes_A201", "garmin_d108.sim", "Rte_Wpt_Data", "routes", "RTE RPT LNK", 6, 3, fill_routes,
     run_routes, routes_whole, cut_short},
    {"track_A300", "garmin_d100.sim", "Trk_Data", "track", "TPT", 3, 1, fill_track, G_T_schreiben,
     track_whole, cut_short},
    {"track_A301", "garmin_d108.sim", "Trk_Data", "track", "TRK TPT", 4, 2, fill_track,
     G_T_schreiben, track_whole, cut_short},
};

struct Case {
    Kind kind;
    Fault fault;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.kind.name << "_" << c.fault.name;
}

std::vector<Case> cases() {
    std::vector<Case> r;
    for (const Kind& k : kinds)
        for (const Fault& f : faults) r.push_back({k, f});
    return r;
}

class RecordAck : public Uploads, public ::testing::WithParamInterface<Case> {};

TEST_P(RecordAck, EachRecordGoesOnceAndTheResultSaysWhatTheUnitAcknowledged) {
    const Kind& k = GetParam().kind;
    const Fault& f = GetParam().fault;
    const std::string fault = std::string(f.kind) + ":" + k.record + ":2" + f.arg2;
    SimProcess sim("garmin", fx(k.fixture), {"--fault", fault}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    k.fill(*this);
    garmin_retry_ok = f.retries ? -1 : 0;
    // Without retries, the question comes once: for the unanswered Xfer_Cmplt, not for a record.
    if (!f.retries) dialogs_expect_msg(id_no);
    // The Cancel button, once the unit has taken the record whose ACK is lost.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dump().find("LOST OUR ACK") != std::string::npos) abort_requested = -1;
    });
    if (f.cancel) watch.start(20);
    k.run();
    watch.stop();
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    EXPECT_EQ(asked.size(), f.retries ? 0u : 1u);
    for (const DialogQuestion& q : asked) EXPECT_EQ(q.prompt, res_text(1530, "Garmin"));
    const std::string result = op2()->anz_text();
    sim.stop();
    const std::string d = dump();
    ASSERT_NE(d.find(std::string(f.name) == "late" ? "LATE ACK" : "LOST OUR ACK"),
              std::string::npos)
        << d;
    int took = 0;  // records the unit took
    for (std::string tags = k.tags; !tags.empty();) {
        const size_t sp = tags.find(' ');
        took += count_of(d, "\n" + tags.substr(0, sp) + " ");
        tags.erase(0, sp == std::string::npos ? sp : sp + 1);
    }
    const std::string announced = "Records announced " + std::to_string(k.records) + ", ";
    // One Records packet and one Xfer_Cmplt: neither went again.
    EXPECT_EQ(count_of(d, "\nRECORDS "), 1) << d;
    EXPECT_EQ(count_of(d, "\nEND "), 0) << d;
    if (std::string(f.name) == "late") {
        // The late ACK was taken: every record went once, and the unit kept the upload.
        EXPECT_EQ(result, k.whole());
        EXPECT_EQ(took, k.records) << d;
        EXPECT_NE(d.find("KEPT " + std::string(k.dumped) + ": " + std::to_string(k.records) +
                         " data packets"),
                  std::string::npos)
            << d;
        EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
        return;
    }
    // No ACK of the second record: nothing went after it, nor did it go again. The unit took the
    // records before it and it, one more than acknowledged, and refuses the upload (its count
    // falls short of the Records count).
    const int acked = k.before_second;
    EXPECT_EQ(took, acked + 1) << d;
    EXPECT_NE(d.find("REFUSED " + std::string(k.dumped) + ": " + announced +
                     std::to_string(acked + 1) + " data packets followed"),
              std::string::npos)
        << d;
    // The unit acknowledged the Xfer_Cmplt after a lost ACK, not after it fell mute.
    const int tail = std::string(f.name) == "mute" ? 2972 : 2973;
    EXPECT_EQ(result, k.cut(acked) + " " + res_text(tail, std::to_string(acked)));
    EXPECT_NE(result, k.whole());
}

INSTANTIATE_TEST_SUITE_P(KindsAndFaults, RecordAck, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.kind.name) + "_" + i.param.fault.name;
                         });

// A lax unit keeps what it got as far as it can: a track point whose ACK came late, or was lost,
// is in it once, and the points it holds are those that went (no point twice, no track of one
// point made of a copy). Both faults in one upload too: the first ACK 1.5 s late, the second
// lost.
struct LaxCase {
    const char* name;
    std::vector<std::string> faults;
    int points;  // the points the unit holds
};
class LaxUnit : public Uploads, public ::testing::WithParamInterface<LaxCase> {};

TEST_P(LaxUnit, HoldsEveryTrackPointOnce) {
    std::vector<std::string> args{"--lax"};
    for (const std::string& f : GetParam().faults) args.insert(args.end(), {"--fault", f});
    SimProcess sim("garmin", fx("garmin_d108.sim"), args, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    three_points();
    garmin_retry_ok = -1;
    G_T_schreiben();
    dialogs_take_log();
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(count_of(d, "\nTPT "), GetParam().points) << d;
    EXPECT_EQ(count_of(d, "\nTRK "), 1) << d;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LaxUnit,
    ::testing::Values(LaxCase{"late", {"lateack:Trk_Data:2:1800"}, 3},
                      LaxCase{"lost", {"noack:Trk_Data:2"}, 2},
                      LaxCase{
                          "late_then_lost", {"lateack:Trk_Data:1:1500", "noack:Trk_Data:2"}, 2}),
    [](const ::testing::TestParamInfo<LaxCase>& i) { return std::string(i.param.name); });

// A slow unit (storing what it takes) acknowledges each record, and the Xfer_Cmplt that ends the
// upload, 1.5 s after it came, and sends the Records packet of a list 1.5 s after the command
// asked for it (so the counts before and after a waypoint upload come late). Each upload
// completes: its packets go once (one Records packet, one Xfer_Cmplt, no record twice) although
// the user allowed retries, the unit keeps it, nobody is asked, and the user reads the success
// text. Before, the late Xfer_Cmplt was sent again and the count after it went unanswered: "No
// receiver answers."
struct SlowCase {
    Kind kind;
    const char* unit;  // "--strict" or "--lax"
};
void PrintTo(const SlowCase& c, std::ostream* os) {
    *os << c.kind.name << c.unit;
}
std::vector<SlowCase> slow_cases() {
    std::vector<SlowCase> r;
    for (const Kind& k : kinds) r.push_back({k, "--strict"});
    r.push_back({kinds[0], "--lax"});  // the waypoints, with their counts before and after
    return r;
}
class SlowUnit : public Uploads, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowUnit, CompletesEveryUploadAndTheUserReadsSuccess) {
    const Kind& k = GetParam().kind;
    const bool strict = std::string(GetParam().unit) == "--strict";
    SimProcess sim("garmin", fx(k.fixture), {GetParam().unit, "--slow", "1500"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    k.fill(*this);
    garmin_retry_ok = -1;
    log_on = -1;
    k.run();
    EXPECT_EQ(op2()->anz_text(), k.whole());
    EXPECT_TRUE(dialogs_take_log().empty());
    sim.stop();
    const std::string d = dump();
    if (strict) {
        EXPECT_NE(d.find("KEPT " + std::string(k.dumped) + ": " + std::to_string(k.records) +
                         " data packets"),
                  std::string::npos)
            << d;
    }
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    EXPECT_EQ(count_of(d, "\nRECORDS "), 1) << d;
    // No Xfer_Cmplt after the one that ended the upload (the lax unit logs each Xfer_Cmplt).
    EXPECT_EQ(count_of(d, "\nEND "), strict ? 0 : 1) << d;
    // The waypoint upload reads the counts before and after, each once.
    EXPECT_EQ(count_of(d, "\nCOMMAND 7"), std::string(k.name) == "waypoints" ? 2 : 0) << d;
    // Every late answer was taken within its wait.
    EXPECT_EQ(count_of(read_all(prog_file("pelmora.log")), " Garmin timeout"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SlowUnit, ::testing::ValuesIn(slow_cases()),
                         [](const ::testing::TestParamInfo<SlowCase>& i) {
                             return std::string(i.param.kind.name) + "_" + (i.param.unit + 2);
                         });

// The ACK of the Records packet, or of the Xfer_Cmplt, 1.5 s late (no retries allowed): it is
// taken, nothing goes again, nobody is asked, and the unit keeps the upload.
struct LateEnd {
    const char* name;
    const char* packet;
};
const LateEnd late_ends[] = {{"Records", "Records"}, {"XferCmplt", "Xfer_Cmplt"}};
struct LateCase {
    Kind kind;
    LateEnd late;
};
void PrintTo(const LateCase& c, std::ostream* os) {
    *os << c.kind.name << "_" << c.late.name;
}
std::vector<LateCase> late_cases() {
    std::vector<LateCase> r;
    for (const Kind& k : kinds)
        for (const LateEnd& l : late_ends) r.push_back({k, l});
    return r;
}
class LateAck : public Uploads, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateAck, IsTakenAndNothingGoesTwice) {
    const Kind& k = GetParam().kind;
    const std::string packet = GetParam().late.packet;
    SimProcess sim("garmin", fx(k.fixture), {"--fault", "lateack:" + packet + ":1:1500"},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    k.fill(*this);
    k.run();
    EXPECT_EQ(op2()->anz_text(), k.whole());
    EXPECT_TRUE(dialogs_take_log().empty());
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("LATE ACK " + packet + " 1 1500 ms"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT " + std::string(k.dumped) + ": " + std::to_string(k.records) +
                     " data packets"),
              std::string::npos)
        << d;
    EXPECT_EQ(count_of(d, "\nRECORDS "), 1) << d;
    EXPECT_EQ(count_of(d, "\nEND "), 0) << d;
}

INSTANTIATE_TEST_SUITE_P(KindsAndPackets, LateAck, ::testing::ValuesIn(late_cases()),
                         [](const ::testing::TestParamInfo<LateCase>& i) {
                             return std::string(i.param.kind.name) + "_" + i.param.late.name;
                         });

// A damaged ACK of the first record (a burst on the line: a byte turned into a DLE that splits
// the frame, and its checksum) draws one NAK, and the unit, which answers every NAK with its last
// frame 30 ms later, sends that ACK once more. The unit then refuses the second record with a NAK
// (200 ms late: it checks what it got), and the record goes again. Each record goes once more
// only after the unit's NAK, the unit keeps each once, and the result is true (strict and lax).
// Two NAKs for the one frame bring two ACKs, and the surplus is taken for the next record's:
// from then on every answer is one record late, the refused record counts as acknowledged and
// the next one goes twice.
class DamagedAck : public Uploads, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedAck, DrawsOneNakAndEveryRecordArrivesOnce) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {GetParam(), "--resend-on-nak",
                    // The unit's ACKs: of the product request, of the count's command and of the
                    // abort that ends its list, of the Records packet, of the first record.
                    "--fault", "broken:Ack_Byte:5", "--fault", "nak:Wpt_Data:2:200"},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    three_and_a_route();
    selwp_choice.ausw_w = true;
    garmin_retry_ok = -1;  // a damaged frame is answered with a NAK
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "7", "3"));
    EXPECT_TRUE(dialogs_take_log().empty());
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("BROKEN Ack_Byte 5"), std::string::npos) << d;
    EXPECT_EQ(count_of(d, "\nNAK 34"), 1) << d;  // our NAK (its data names 0x22)
    for (const char* name : {"NORTH", "EAST", "SOUTH"})
        EXPECT_EQ(count_of(d, std::string("\nWPT ") + name + "|"), 1) << name << "\n" << d;
    if (std::string(GetParam()) == "--strict") {
        EXPECT_NE(d.find("KEPT waypoints: 3 data packets"), std::string::npos) << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, DamagedAck, ::testing::Values("--strict", "--lax"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param + 2);
                         });

// A Cancel while the ACK of a proximity waypoint is missing (the unit took it, its ACK was lost
// on the line) ends the operation before the waypoints, and the result says what the unit
// acknowledged: none of the one proximity waypoint, which it may hold all the same (here it
// does). Without the Cancel the upload goes on to the waypoints after the wait, and the same is
// said behind their result.
class MissingAck : public Uploads, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingAck, ACancelSaysWhatTheUnitAcknowledgedAsAStopDoes) {
    const bool cancel = GetParam();
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "noack:Prx_Wpt_Data:1"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0);
    add("WORK", 48.25, 11.5, 0, 5);
    selwp_choice.ausw_w = true;
    // The Cancel button, as soon as the unit has taken the proximity waypoint.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (cancel && dump().find("PRX WORK|") != std::string::npos) abort_requested = -1;
    });
    watch.start(20);
    G_W_schreiben();
    watch.stop();
    EXPECT_TRUE(dialogs_take_log().empty());
    const std::string note = res_text(2973, "0");
    EXPECT_EQ(op2()->anz_text(), cancel ? res_text(2976, "0", "1") + " " + note
                                        : res_text(2980, "Garmin", "6", "2") + " " + note);
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("KEPT proximity waypoints: 1 data packets"), std::string::npos) << d;
    EXPECT_EQ(count_of(d, "\nWPT "), cancel ? 0 : 2) << d;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCancel, MissingAck, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Cancel" : "NoCancel");
                         });

// The ACK of the Records packet 2.5 s late is the Records packet's: it is taken, the Records
// packet goes once, and no record is answered by it. Here the unit took the first waypoint and
// never answered the second: the result must not call the upload sent.
TEST_F(Uploads, ALateAckOfTheRecordsPacketStandsForItAndForNoRecord) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {"--fault", "lateack:Records:1:2500", "--fault", "silence:35:1"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("NORTH", 48.5, 11.25, 520, 0);
    add("EAST", 48.25, 11.5, -32768, 0);
    selwp_choice.ausw_w = true;
    garmin_retry_ok = -1;
    log_on = -1;
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2970, "1") + " " + res_text(2973, "1"));
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(count_of(d, "\nRECORDS 2"), 1) << d;  // the Records packet went once
    EXPECT_EQ(count_of(d, "\nWPT "), 1) << d;
    EXPECT_NE(d.find("REFUSED waypoints: Records announced 2, 1 data packets followed"),
              std::string::npos)
        << d;
    const std::string log = read_all(prog_file("pelmora.log"));
    EXPECT_EQ(count_of(log, " Garmin no ACK of packet 35"), 1);
    EXPECT_EQ(count_of(log, " Garmin timeout"), 1);
}

// The ACK of a record that comes after the record's wait (5.5 s late) is a late answer to that
// record: it names it, and the wait for the ACK of the Xfer_Cmplt that follows passes it over.
// The unit never acknowledges the Xfer_Cmplt (nor takes it), so the result says the unit has not
// confirmed the transfer. Taken for the Xfer_Cmplt's, the late ACK made the upload look ended.
TEST_F(Uploads, ALateAckOfARecordStandsForNoOtherPacket) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {"--fault", "lateack:Wpt_Data:2:5500", "--fault", "silence:12"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    three_and_a_route();
    selwp_choice.ausw_w = true;
    log_on = -1;
    dialogs_expect_msg(id_no);  // no retry of the unanswered Xfer_Cmplt
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2970, "1") + " " + res_text(2972, "1"));
    const std::string log = read_all(prog_file("pelmora.log"));
    EXPECT_EQ(count_of(log, " late ACK of packet 35, passed over"), 1) << log;
    EXPECT_EQ(count_of(log, " Garmin no ACK of packet 35"), 1) << log;
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(count_of(d, "\nWPT "), 2) << d;  // the second record is the last that went
    EXPECT_NE(d.find("NOT KEPT waypoints"), std::string::npos) << d;
}

// The Records packet whose ACK does not come within its wait goes again (the user allowed
// retries). The unit took both copies as one announcement and acknowledges each: the first ACK
// is taken, the second names the Records packet too and is passed over by its name in the wait
// for the first record's ACK. The upload is whole and kept.
TEST_F(Uploads, TheSecondAckOfARecordsPacketSentAgainIsPassedOverByItsName) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "lateack:Records:1:5500"},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    three_and_a_route();
    selwp_choice.ausw_w = true;
    garmin_retry_ok = -1;
    log_on = -1;
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "7", "3"));
    EXPECT_TRUE(dialogs_take_log().empty());
    const std::string log = read_all(prog_file("pelmora.log"));
    EXPECT_EQ(count_of(log, " late ACK of packet 27, passed over"), 1) << log;
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(count_of(d, "\nRECORDS 3"), 2) << d;
    EXPECT_EQ(count_of(d, "\nWPT "), 3) << d;
    EXPECT_NE(d.find("KEPT waypoints: 3 data packets"), std::string::npos) << d;
}

// Our NAK draws the unit's last packet again, and that echo is acted on once. The unit answers
// the Records packet late (5.5 s: it goes again after our wait), answers its second copy 0.6 s
// after it came, and that late answer comes damaged, after the first record went: our NAK of it
// draws whatever the unit sent last. The unit refuses the first record (the echo is that refusal
// again: taken twice, the record went twice more and the unit kept it twice), or acknowledges the
// first record and refuses the second (the echo is the first record's ACK again: taken for the
// second's, the refused record counted as acknowledged). Either way each record arrives once,
// the refused one goes again once, the unit keeps the upload and the user reads success.
struct EchoKind {
    const char* name;
    const char* fixture;
    const char* record;  // the packet name of the upload's records
    const char* dumped;  // the unit's word for the upload
    const char* tag;     // the dump line of each record the unit took
    int records;
    int uploads;  // the uploads of the operation (the waypoints follow the proximity waypoints)
    void (*fill)(SimXfer& t);
    void (*run)();
    std::string (*whole)();
};

void fill_proximity(SimXfer& t) {
    auto& u = static_cast<Uploads&>(t);
    u.add("NORTH", 48.5, 11.25, 520, 3);
    u.add("EAST", 48.25, 11.5, -32768, 4);
    u.add("SOUTH", 48.0, 11.25, 300, 5);
    selwp_choice.ausw_w = true;
}

const EchoKind echo_kinds[] = {
    {"waypoints", "garmin_d108.sim", "Wpt_Data", "waypoints", "WPT", 3, 1, fill_waypoints,
     run_waypoints, waypoints_whole},
    {"proximity", "garmin_d108.sim", "Prx_Wpt_Data", "proximity waypoints", "PRX", 3, 2,
     fill_proximity, run_waypoints, waypoints_whole},
    {"track_A300", "garmin_d100.sim", "Trk_Data", "track", "TPT", 3, 1, fill_track, G_T_schreiben,
     track_whole},
};

struct EchoCase {
    EchoKind kind;
    int refused;  // the record the unit refuses (once)
    const char* unit;
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.kind.name << "_" << c.refused << c.unit;
}

std::vector<EchoCase> echo_cases() {
    std::vector<EchoCase> r;
    for (const EchoKind& k : echo_kinds)
        for (int refused : {1, 2}) r.push_back({k, refused, "--strict"});
    r.push_back({echo_kinds[0], 1, "--lax"});
    r.push_back({echo_kinds[2], 2, "--lax"});
    return r;
}

class NakEcho : public Uploads, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(NakEcho, IsActedOnOnceAndEveryRecordArrivesOnce) {
    const EchoKind& k = GetParam().kind;
    const std::string refused =
        std::string("nak:") + k.record + ":" + std::to_string(GetParam().refused) + ":200";
    SimProcess sim("garmin", fx(k.fixture),
                   {GetParam().unit, "--fault", "lateack:Records:1:5500", "--fault",
                    "lateack:Records:2:600", "--fault", "brokenack:Records:2", "--fault", refused},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    k.fill(*this);
    garmin_retry_ok = -1;  // the Records packet goes again after its wait; damage draws a NAK
    log_on = -1;
    k.run();
    EXPECT_EQ(op2()->anz_text(), k.whole());
    EXPECT_TRUE(dialogs_take_log().empty());
    sim.stop();
    const std::string d = dump();
    const std::string log = read_all(prog_file("pelmora.log"));
    ASSERT_NE(d.find("BROKEN ACK Records 2"), std::string::npos) << d;
    EXPECT_EQ(count_of(d, "\nNAK 34"), 1) << d;                // our one NAK (its data names 0x22)
    EXPECT_EQ(count_of(d, "\nRECORDS "), k.uploads + 1) << d;  // the first one went twice
    // The echo was passed over, not taken for an answer.
    EXPECT_EQ(count_of(log, " echo of "), 1) << log;
    // Each record the unit took once: the refused one went twice, once refused.
    EXPECT_EQ(count_of(d, std::string("\n") + k.tag + " "), k.records) << d;
    EXPECT_EQ(d.find("SAME RECORD AGAIN"), std::string::npos) << d;
    if (std::string(GetParam().unit) == "--strict") {
        EXPECT_NE(d.find("KEPT " + std::string(k.dumped) + ": " + std::to_string(k.records) +
                         " data packets"),
                  std::string::npos)
            << d;
        EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndRefusals, NakEcho, ::testing::ValuesIn(echo_cases()),
                         [](const ::testing::TestParamInfo<EchoCase>& i) {
                             return std::string(i.param.kind.name) + "_refused" +
                                    std::to_string(i.param.refused) + "_" + (i.param.unit + 2);
                         });

}  // namespace
