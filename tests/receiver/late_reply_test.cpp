// A unit that acknowledges each request at once and sends its reply later (gpsim --late-reply:
// its product data, the Records packet of a list, its date and time 1.1, 1.5 or 3 s after its
// ACK) is waited for as long as for the ACK of a record, whatever the request: the
// identification, each download, each upload with the counts around it, the clock. Every request
// completes without a time-out and without a question, and so does the next command after it on
// a port opened afresh (its identification is the first request of a unit that has not answered
// yet on that port). Before, a reply that came more than a second after the unit's ACK of the
// product request ended the command with "No receiver answers."
//
// What is counted: the time-outs in the log, the questions asked, the late replies in the unit's
// dump; never the time a step took.
#include <gtest/gtest.h>

#include "receiver/garmin_ident.h"
#include "receiver/receiver_clock.h"
#include "sim_xfer.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A track of three points in one section.
void track_of_three() {
    for (int i = 0; i < 3; ++i) {
        TrackPoint p;
        p.lat = semi(48.5 + i * 0.002);
        p.lon = semi(11.25);
        p.time = 1000000000 + i * 15;
        p.section = i == 0;
        p.text = i == 0 ? "HIKE" : "";
        track_append(p);
    }
}

// One request kind: what it sends (two waypoints and a route through them, a track), and the
// command that runs it with the checks of its result.
enum class Sends { nothing, waypoints, track };
struct Request {
    const char* name;
    Sends sends;
    void (*run)();
};

const Request requests[] = {
    {"identification", Sends::nothing,
     [] {
         EXPECT_EQ(garmin_ident(-1), "GPSMAP SIM Software Version 3.50");
         EXPECT_EQ(garmin_protocols[0][1], -1);  // the unit's own protocol array
         EXPECT_EQ(garmin_protocols[2][1], 108);
     }},
    {"waypoint_download", Sends::nothing,
     [] {
         dialogs_expect_msg(id_no);  // no routes
         G_W_lesen();
         EXPECT_EQ(wayp_last, 3);
     }},
    {"route_download", Sends::nothing,
     [] {
         G_R_Lesen();
         EXPECT_EQ(route_last, 0);
         EXPECT_EQ(op2()->anz_text(), res_text(2740, "1"));
     }},
    {"track_download", Sends::nothing,
     [] {
         G_T_Lesen();
         EXPECT_EQ(track_last, 3);
         EXPECT_EQ(op2()->anz_text(), "4 track points read");
     }},
    {"waypoint_upload", Sends::waypoints,
     [] {
         G_W_schreiben();
         // The counts before and after the upload came late too.
         EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "6", "2"));
     }},
    {"route_upload", Sends::waypoints,
     [] {
         selwp_choice.ausw_w = false;
         G_R_Schreiben(true);
         EXPECT_EQ(op2()->anz_text(), res_text(2810, "1"));
     }},
    {"track_upload", Sends::track,
     [] {
         G_T_schreiben();
         EXPECT_EQ(op2()->anz_text(), res_text(2830, "3"));
     }},
    {"clock", Sends::nothing,
     [] {
         // 2024-05-01 12:34:56 UTC as seconds since 1989-12-31.
         EXPECT_EQ(garmin_zeit(), 1083501296);
     }},
};

struct Case {
    Request request;
    int late_ms;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.request.name << "_" << c.late_ms;
}

std::vector<Case> cases() {
    std::vector<Case> r;
    for (const Request& q : requests)
        for (int ms : {1100, 1500, 3000}) r.push_back({q, ms});
    return r;
}

class LateReply : public SimXfer, public ::testing::WithParamInterface<Case> {};

TEST_P(LateReply, IsWaitedForAndTheNextCommandWorks) {
    const Case& c = GetParam();
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--late-reply", std::to_string(c.late_ms)},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    if (c.request.sends == Sends::waypoints) two_waypoints_and_a_route();
    if (c.request.sends == Sends::track) track_of_three();
    log_on = -1;
    c.request.run();
    // The operation window closes the port after each operation; the next one opens it afresh.
    garmin().set_PortOpen(false);
    EXPECT_EQ(garmin_ident(0), "GPSMAP SIM ");
    garmin().set_PortOpen(false);
    for (const DialogQuestion& q : dialogs_take_log())
        EXPECT_NE(q.prompt, res_text(1530, "Garmin"));
    EXPECT_EQ(count_of(read_all(prog_file("pelmora.log")), " Garmin timeout"), 0);
    sim.stop();
    const std::string d = dump();
    // The replies came late, after the unit's ACK of their request: the request's own and the
    // product data of the next command.
    const std::string late = " " + std::to_string(c.late_ms) + " ms\n";
    EXPECT_GE(count_of(d, late), 2) << d;
    EXPECT_GE(count_of(d, "LATE REPLY Product_Data" + late), 1) << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

INSTANTIATE_TEST_SUITE_P(RequestsAndDelays, LateReply, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.request.name) + "_" +
                                    std::to_string(i.param.late_ms);
                         });

}  // namespace
