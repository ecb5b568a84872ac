// Downloads that keep what arrived, once: against a unit that holds to the published Garmin
// protocol (gpsim --strict). A lost acknowledgement makes the unit send its packet again after
// its wait, which must not become a second record; the list ends at the unit's Xfer_Cmplt, not
// at its announced count; a reply that arrives as the second runs out is a reply, not a time-out;
// and after Yes to the retry question only the transfer's own waits retry.
#include <gtest/gtest.h>

#include "receiver/garmin_ident.h"
#include "sim_xfer.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The NAK our host sends on a time-out, as the unit's dump shows the host's bytes.
const char* const host_nak = "10 15 02 22 00 C7 10 03";

std::string fixture_plus(const std::string& fixture, const std::string& lines) {
    std::string f = prog_dir() + "/plus.sim";
    write_all(f, read_all(fixture) + lines);
    return f;
}

struct Lost {
    const char* name;
    const char* packet;  // the packet whose ACK the unit misses
    void (*run)();
    void (*expect)();
};

void PrintTo(const Lost& l, std::ostream* os) {
    *os << l.name;
}

const Lost lost[] = {
    {"waypoints", "lostack:Wpt_Data:2",
     [] {
         dialogs_expect_msg(id_no);  // the proximity distances are not wanted
         dialogs_expect_msg(id_no);  // no routes
         G_W_lesen();
     },
     [] {
         ASSERT_EQ(wayp_last, 3);
         for (const char* n : {"ALPHA", "BRAVO", "CHARLIE", "DLE10"}) {
             int hits = 0;
             for (int32_t i = 0; i <= wayp_last; ++i) hits += waypoints[i].name == n;
             EXPECT_EQ(hits, 1) << n;
         }
     }},
    {"proximity", "lostack:Prx_Wpt_Data:1",
     [] {
         dialogs_expect_msg(id_yes);  // take over the proximity distances
         dialogs_expect_msg(id_no);   // no routes
         G_W_lesen();
     },
     [] {
         ASSERT_EQ(wayp_last, 3);
         int32_t a = -1;
         for (int32_t i = 0; i <= wayp_last; ++i)
             if (waypoints[i].name == "ALPHA") a = i;
         ASSERT_GE(a, 0);
         EXPECT_EQ(waypoints[a].proximity, 5);
         EXPECT_EQ(op2()->anz_text(), res_text(2000, " 4") + "  ");  // the batch summary only
     }},
    {"routes", "lostack:Rte_Wpt_Data:2", [] { G_R_Lesen(); },
     [] {
         ASSERT_EQ(route_last, 0);
         EXPECT_EQ(routes[0].points, "ALPHA$BRAVO$CHARLIE$");
         EXPECT_EQ(routes[0].texts, "$&A$&A$");
         EXPECT_EQ(op2()->anz_text(), res_text(2740, "1"));
     }},
    {"track", "lostack:Trk_Data:2", [] { G_T_Lesen(); },
     [] {
         ASSERT_EQ(track_last, 3);
         for (int i = 1; i <= 3; ++i)
             EXPECT_GT(track_points[i].time, track_points[i - 1].time) << i;
         EXPECT_EQ(op2()->anz_text(), "4 track points read");
     }},
};

class LostAck : public SimXfer, public ::testing::WithParamInterface<Lost> {};

// The unit does not hear our ACK of one packet and sends that packet again after its wait, within
// ours for its next packet (nobody is asked): it is acknowledged again and not stored, and the
// stores hold each record once, with no message about more records than announced.
TEST_P(LostAck, LeavesTheStoresExact) {
    SimProcess sim("garmin",
                   fixture_plus(fx("garmin_d108.sim"),
                                "PRX ALPHA|48.117300|11.516700|519|first point|0||500\n"),
                   {"--fault", GetParam().packet}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    GetParam().run();
    GetParam().expect();
    EXPECT_EQ(dialogs_pending(), 0u);
    sim.stop();
    EXPECT_NE(dump().find("LOST ACK"), std::string::npos) << dump();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostAck, ::testing::ValuesIn(lost),
                         [](const ::testing::TestParamInfo<Lost>& i) {
                             return std::string(i.param.name);
                         });

// Equal records that come one after the other in the stream (a route through the same waypoint
// twice) are two records, not a repeat.
TEST_F(SimXfer, EqualRecordsInTheStreamStayTwo) {
    SimProcess sim("garmin",
                   fixture_plus(fx("garmin_d108.sim"),
                                "RTE 2|TWICE\n"
                                "RPT ALPHA|48.117300|11.516700|519.0|first point|18\n"
                                "RPT ALPHA|48.117300|11.516700|519.0|first point|18\n"),
                   {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    G_R_Lesen();
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(routes[1].points, "ALPHA$ALPHA$");
}

// A unit that sends more than its Records packet announced loses nothing: the list ends at its
// Xfer_Cmplt, and the message says the count disagreed.
TEST_F(SimXfer, ARecordsCountThatDisagreesDropsNothing) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "miscount:Records:-1"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_ok);  // the count disagreed
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    EXPECT_EQ(wayp_last, 3);
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].prompt, res_text(2691, "3", "4"));
}

// A reply that has begun to arrive when the second runs out (its first half at 0.875 s, the rest
// 0.15 s later) is the reply: a time-out is decided only when nothing arrived. A loaded machine
// may send either half late: the first half has 125 ms before the second is up, the rest 100 ms
// before the line counts as quiet.
TEST_F(SimXfer, AReplyArrivingAsTheSecondRunsOutIsNoTimeOut) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {"--fault", "delay:254:875", "--fault", "split:255:150"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    EXPECT_EQ(garmin_ident(0), "GPSMAP SIM ");
    EXPECT_EQ(garmin_protocols[2][1], 108);
}

// After Yes to the retry question, the identification of a unit without a protocol array asks
// for the array once: NAKs ask a unit to send its last packet again, and there is none.
TEST_F(SimXfer, RetriesServeOnlyTheTransfersOwnWaits) {
    SimProcess sim("garmin", fx("garmin_noarray.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    garmin_retry_ok = -1;
    EXPECT_FALSE(garmin_ident(0).empty());
    sim.stop();
    EXPECT_EQ(count_of(dump(), host_nak), 0) << dump();
}

// A unit that goes dead in the middle of its list, Yes to the retry question: three NAKs for the
// list, then the list is given up and ended with the abort command, which waits its second and
// sends no NAKs of its own.
TEST_F(SimXfer, AfterGivingUpTheEndOfTheListRetriesNothing) {
    // Answered: product request, the two ACKs of the identification, the transfer command, the
    // ACK of Records and of the first waypoint; then nothing more.
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:all:6"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_yes);  // retry after the time-out
    G_W_lesen();
    EXPECT_EQ(op2()->anz_text(), res_text(2680));
    sim.stop();
    EXPECT_EQ(count_of(dump(), host_nak), 3) << dump();
    EXPECT_NE(dump().find("10 0A 02 00 00 F4 10 03"), std::string::npos) << dump();  // the abort
}

}  // namespace
