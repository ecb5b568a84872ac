// Transfers against a unit that takes nothing the published protocols do not allow (gpsim
// --strict): its list is ended only by Cmnd_Abort_Transfer, an ACK must name the packet it
// acknowledges, a lost acknowledgement brings a packet again, and while it sends a list it drops
// every other packet. Each case here once went wrong against such a unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "frame/zeit.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/modal.h"
#include "receiver/garmin_ident.h"
#include "sim_xfer.h"
#include "tracks/SelTrack.h"

namespace {

// How often a line occurs in a text.
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class StrictXfer : public SimXfer {
  protected:
    // A copy of a fixture with more lines at its end.
    std::string fixture_plus(const char* name, const std::string& lines) {
        std::string f = prog_dir() + "/plus_" + name;
        write_all(f, read_all(fx(name)) + lines);
        return f;
    }
    // After an operation the unit must take the next command at once: the identification
    // answers (no packet of an unfinished list stands in the way).
    void expect_unit_ready(SimProcess& sim) {
        garmin().set_PortOpen(false);
        std::memset(garmin_protocols, 0, sizeof garmin_protocols);
        EXPECT_FALSE(garmin_ident(0).empty()) << dump();
        sim.stop();
    }
    // The host gave up a list the unit sends the published way, with Cmnd_Abort_Transfer, which
    // makes a unit that wakes up again ready for the next request.
    void expect_list_ended(SimProcess& sim) {
        sim.stop();
        EXPECT_NE(dump().find("10 0A 02 00 00 F4 10 03"), std::string::npos) << dump();
    }
};

// The same with a Magellan receiver on the port.
class StrictMagXfer : public StrictXfer {
  protected:
    void SetUp() override {
        StrictXfer::SetUp();
        transfer_protocol = 1;
        receiver_brand = "Magellan";
    }
};

// The counts before and after an upload are read from lists the unit starts to send; the upload
// itself and the route and track uploads after it must still arrive.
TEST_F(StrictXfer, UploadsAfterTheCountRequestsArrive) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    two_waypoints_and_a_route();
    G_R_Schreiben(G_W_schreiben());
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "6", "2"));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    TrackPoint p;
    p.lat = semi(48.5);
    p.lon = semi(11.25);
    p.section = 1;
    p.text = "WALK";
    track_append(p);
    G_T_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2830, "1"));
    expect_unit_ready(sim);
    const std::string d = dump();
    for (const char* line : {"PRX WORK|", "WPT HOME|", "WPT WORK|", "RPT HOME|", "RPT WORK|",
                             "TRK WALK", "TPT 48.500000|11.250000|"})
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
    // The unit kept each upload (it ended with Xfer_Cmplt) ...
    for (const char* line :
         {"KEPT proximity waypoints: 1 data packets", "KEPT waypoints: 2 data packets",
          "KEPT routes: 4 data packets", "KEPT track: 2 data packets"})
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
    // ... and the lists begun for their counts (the waypoints before and after, the proximity
    // waypoints after) were ended by the abort command.
    EXPECT_EQ(count_of(d, "ABORTED"), 3) << d;
}

// An L002 unit numbers its packets differently: every ACK names the id as it arrived.
TEST_F(StrictXfer, L002UnitTakesAcknowledgementsOfItsOwnPacketIds) {
    SimProcess sim("garmin",
                   fixture_plus("garmin_l002.sim",
                                "PRX ALPHA|48.117300|11.516700|519|first point|0||500\n"
                                "RTE 1|LTOUR\n"
                                "RPT ALPHA|48.117300|11.516700|519|first point|0\n"
                                "RPT BRAVO|47.421300|10.985100|2962|Zugspitze|0\n"),
                   {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_yes);  // take over the proximity distances
    dialogs_expect_msg(id_yes);  // read the routes as well
    G_W_lesen();
    int32_t a = find("ALPHA");
    ASSERT_GE(a, 0);
    EXPECT_EQ(waypoints[a].proximity, 5);
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("LTOUR"));
    EXPECT_EQ(routes[0].points, "ALPHA$BRAVO$");
    EXPECT_EQ(op2()->anz2_text(), res_text(2740, "1"));  // below the waypoint summary
    expect_unit_ready(sim);
    EXPECT_EQ(dump().find("REFUSED ACK"), std::string::npos) << dump();
}

// The three downloads, for the cases that run each of them.
struct Download {
    const char* name;
    void (*run)();
    bool asks_for_routes;  // a complete waypoint download offers the routes
    // What a complete download of garmin_d108.sim leaves.
    void (*expect_complete)();
};

const Download downloads[] = {
    {"waypoints", G_W_lesen, true, [] { EXPECT_EQ(wayp_last, 3); }},
    {"routes", G_R_Lesen, false,
     [] {
         ASSERT_EQ(route_last, 0);
         EXPECT_EQ(routes[0].points, "ALPHA$BRAVO$CHARLIE$");
         EXPECT_EQ(op2()->anz_text(), res_text(2740, "1"));
     }},
    {"track", G_T_Lesen, false,
     [] {
         EXPECT_EQ(track_last, 3);
         EXPECT_EQ(op2()->anz_text(), "4 track points read");
     }},
};

void PrintTo(const Download& d, std::ostream* os) {
    *os << d.name;
}

class StrictDownload : public StrictXfer, public ::testing::WithParamInterface<Download> {};

// The unit's Records packet comes again as if our ACK of it had been lost: it is acknowledged
// again and counts as no data.
TEST_P(StrictDownload, RepeatedRecordsPacketIsNoData) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "resend:27"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    if (GetParam().asks_for_routes) dialogs_expect_msg(id_no);
    GetParam().run();
    GetParam().expect_complete();
    expect_unit_ready(sim);
}

// A damaged Records packet is a line fault, not an empty unit. The unit sends it again when our
// ACK does not come (a strict unit after 2 s), and a unit that has answered is waited for: the
// download completes. A Records packet damaged every time it comes is the time-out message, and
// the unit's list is ended so that the next command is answered.
TEST_P(StrictDownload, DamagedRecordsPacketIsWaitedForAndStaysATimeOutWhenAlwaysDamaged) {
    for (const char* fault : {"badsum:27", "badsum:27:9"}) {
        SCOPED_TRACE(fault);
        const bool always = std::string(fault) == "badsum:27:9";
        SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", fault}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        if (!always && GetParam().asks_for_routes) dialogs_expect_msg(id_no);
        GetParam().run();
        if (always) {
            EXPECT_EQ(op2()->anz_text(), res_text(2680));
            EXPECT_EQ(wayp_last, -1);
            EXPECT_EQ(route_last, -1);
            EXPECT_EQ(track_last, -1);
        } else {
            GetParam().expect_complete();
        }
        expect_unit_ready(sim);
        const std::string d = dump();
        EXPECT_NE(d.find("RESEND 27"), std::string::npos) << d;
        EXPECT_EQ(d.find("ABORTED") != std::string::npos, always) << d;
        wayp_store_reset();
        route_store_reset();
        track_store_reset();
        op2()->set_anz("");
        reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, StrictDownload, ::testing::ValuesIn(downloads),
                         [](const ::testing::TestParamInfo<Download>& i) {
                             return std::string(i.param.name);
                         });

// A unit without a track protocol (an L002 unit) acknowledges track packets and keeps none:
// the upload is refused before anything is sent, as the download is.
TEST_F(StrictXfer, TrackUploadNeedsATrackProtocol) {
    SimProcess sim("garmin", fx("garmin_l002.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    for (int i = 0; i < 5; ++i) {
        TrackPoint p;
        p.lat = semi(48.5 + i * 0.001);
        p.lon = semi(11.25);
        p.section = i == 0;
        track_append(p);
    }
    dialogs_expect_msg(id_ok);
    G_T_schreiben();
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, res_text(2720, " 0"));
    EXPECT_EQ(op2()->anz_text(), "");
    expect_unit_ready(sim);
    const std::string d = dump();
    EXPECT_EQ(d.find("RECORDS"), std::string::npos) << d;
    EXPECT_EQ(d.find("PACKET 34"), std::string::npos) << d;
}

// The unit stops answering in the middle of its track: the points received stay in the track,
// and the message says so (Garmin and Magellan).
TEST_F(StrictXfer, InterruptedTrackDownloadSaysWhatWasKept) {
    // Taken: the product request, the ACKs of product data and protocol array, the transfer
    // command, the ACKs of Records, the header and two points; then the unit is dead (it does not
    // send the third point again either).
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:all:8"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_no);  // no retry after the time-out
    G_T_Lesen();
    EXPECT_EQ(track_last, 2);
    EXPECT_EQ(op2()->anz_text(), res_text(2681, "3 track points"));
    expect_list_ended(sim);
}

TEST_F(StrictMagXfer, InterruptedMagellanTrackDownloadSaysWhatWasKept) {
    // Confirmed: the version answer and three track lines.
    SimProcess sim("magellan", fx("garmin_d108.sim"), {"--fault", "silence:CSM:3"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_input("2024-05-01");
    G_T_Lesen();
    EXPECT_EQ(track_last, 2);
    EXPECT_EQ(op2()->anz_text(), res_text(2681, "3 track points"));
}

// A Magellan line that arrives damaged is answered with a confirmation that does not match, and
// the unit sends it again: the download goes on and loses nothing.
TEST_F(StrictMagXfer, DamagedMagellanLineIsSentAgain) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {"--fault", "badsum:WPL"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    EXPECT_EQ(wayp_last, 3);
    EXPECT_GE(find("ALPHA"), 0);
    sim.stop();
    EXPECT_NE(dump().find("RESEND"), std::string::npos) << dump();
}

// A Magellan waypoint upload that stops midway keeps the routes of the same operation from
// going out: they would name waypoints the unit does not hold.
TEST_F(StrictMagXfer, MagellanRoutesWaitForTheirWaypoints) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {"--fault", "silence:WPL:1"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    two_waypoints_and_a_route();
    G_R_Schreiben(G_W_schreiben());
    EXPECT_EQ(op2()->anz_text(), res_text(2970, "1"));
    EXPECT_EQ(op2()->anz2_text(), res_text(2812));
    sim.stop();
    EXPECT_EQ(dump().find("RTE "), std::string::npos) << dump();
}

// That hold lasts for its own operation only: the route part of a later operation goes by that
// operation's own waypoint part (here one that lets the routes follow) and sends its routes.
TEST_F(StrictMagXfer, AStoppedWaypointUploadHoldsBackNoLaterRoutes) {
    two_waypoints_and_a_route();
    {
        SimProcess sim("magellan", fx("garmin_d108.sim"), {"--fault", "silence:WPL:1"}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        G_R_Schreiben(G_W_schreiben());
        EXPECT_EQ(op2()->anz2_text(), res_text(2812));
        garmin().set_PortOpen(false);
        sim.stop();
    }
    // The next operation starts with an empty result window, as op's dispatcher leaves it.
    op2()->set_height_twips(op2_height);
    op2()->set_anz("");
    op2()->set_anz2("");
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    G_R_Schreiben(true);
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    sim.stop();
    EXPECT_NE(dump().find("RTE "), std::string::npos) << dump();
}

// The unit stops answering in the middle of a route: the routes received whole are kept, the
// one whose points were arriving is left out, and the message says so.
TEST_F(StrictXfer, InterruptedRouteDownloadLeavesOutTheRouteNotReceivedWhole) {
    // Taken: the product request, the ACKs of product data and protocol array, the transfer
    // command, the ACKs of Records, of route TOUR (header, three points, two links), of the header
    // of SHORT and its first point; then the unit is dead.
    SimProcess sim("garmin",
                   fixture_plus("garmin_d108.sim",
                                "RTE 2|SHORT\n"
                                "RPT DELTA|47.000000|11.000000|500.0|d|18\n"
                                "RPT ECHO|47.100000|11.100000|510.0|e|18\n"),
                   {"--fault", "silence:all:12"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_no);  // no retry after the time-out
    G_R_Lesen();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("TOUR"));
    EXPECT_EQ(routes[0].points, "ALPHA$BRAVO$CHARLIE$");
    EXPECT_EQ(op2()->anz_text(), res_text(2741));
    expect_list_ended(sim);
}

// The track read through the drawing panel's menu shows on the panel: its layer ticked, its
// title in the title box, the orientation chosen afresh, the print buttons gone until the next
// drawing (Garmin and Magellan).
TEST_F(StrictXfer, TrackFromTheReceiverShowsOnThePanel) {
    for (int protocol : {0, 1}) {
        SCOPED_TRACE(protocol);
        track_store_reset();
        track_titel.clear();
        op2()->set_anz("");
        transfer_protocol = static_cast<int16_t>(protocol);
        receiver_brand = protocol ? "Magellan" : "Garmin";
        SimProcess sim(protocol ? "magellan" : "garmin", fx("garmin_d108.sim"), {}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        zeich_akt_Click();
        class zeich_st* panel = zeich_st();
        QApplication::processEvents();
        panel->zeigen_t->SetValue(0);
        panel->track_titel->SetText("");
        panel->track_titel->hide();
        panel->quer_auto->SetValue(1);
        panel->quer->SetValue(1);
        panel->OK[1]->show();
        if (protocol) dialogs_expect_input("2024-05-01");
        panel->Track_Garmin_lesen->trigger();
        ASSERT_EQ(track_last, 3);
        EXPECT_EQ(panel->zeigen_t->Value(), 1);
        // A track the unit sent without a name is titled by its date (Garmin and Magellan).
        EXPECT_EQ(track_titel, res_text(1330) + " " + zeit_text(track_points[0].time, true));
        EXPECT_EQ(panel->track_titel->Text(), track_titel);
        EXPECT_FALSE(panel->track_titel->isHidden());
        EXPECT_EQ(panel->quer->Value(), 2);
        EXPECT_TRUE(panel->OK[1]->isHidden());
        EXPECT_FALSE(garmin().PortOpen());
        panel->hide();
    }
}

// The acknowledgement that ends one operation reaches the unit although the next operation
// opens the port at once; lost, it would leave the unit sending its answer again and deaf to the
// next request.
TEST_F(StrictXfer, TheLastAcknowledgementOfAnOperationReachesTheUnit) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(garmin_ident(0).empty()) << i;
        garmin().set_PortOpen(false);
    }
    sim.stop();
    EXPECT_EQ(dump().find("IGNORED"), std::string::npos) << dump();
}

// A fixture of a D108 unit holding n waypoints.
std::string many_waypoints(const std::string& path, int n) {
    std::string f =
        "DEVICE 73|350\nDESCRIPTION GPSMAP SIM Software Version 3.50\n"
        "PROTOCOLS L001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301\n";
    char b[160];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "WPT W%05d|%.6f|%.6f|%d.0|point %d|18||\n", i, 47.0 + i * 0.001,
                      11.0 + i * 0.0013, 400 + i % 900, i);
        f += b;
    }
    write_all(path, f);
    return path;
}

// Cancel in the operation window during a long download at 9600 baud: the unit's list is ended
// with Cmnd_Abort_Transfer at once and the operation ends with its cancel message, nothing merged.
// At once is counted, not timed: after the click the program sends the abort command and nothing
// else, where a download that ran on would acknowledge hundreds more waypoints.
TEST_F(StrictXfer, CancelEndsALongDownloadAtOnce) {
    SimProcess sim("garmin", many_waypoints(prog_dir() + "/many.sim", 1000),
                   {"--baud-pace", "9600"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    log_on = -1;
    bool clicked = false;
    // Without the abort the download would run on for minutes: a unit that stops answering ends
    // it (a guard for the test's own time, far beyond what the abort takes).
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { sim.stop(); });
    // The click, once ten waypoints have come.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (clicked || garmin_last_packets().size() < 10) return;
        clicked = true;
        log_event(" (the test clicks Cancel)");
        QTest::mouseClick(op()->Abbr, Qt::LeftButton);
        watchdog.start(120000);
    });
    watch.start(20);
    op_request("W_L");
    watch.stop();
    watchdog.stop();
    ASSERT_TRUE(clicked);
    const std::string log = read_all(prog_file("pelmora.log"));
    const size_t click = log.find(" (the test clicks Cancel)");
    ASSERT_NE(click, std::string::npos);
    // The abort command, and at most the ACK of a waypoint that was under way.
    int sent = 0;
    for (size_t p = log.find(" transmit", click); p != std::string::npos;
         p = log.find(" transmit", p + 1))
        ++sent;
    EXPECT_GE(sent, 1);
    EXPECT_LE(sent, 2) << log.substr(click);
    EXPECT_NE(log.find("10 0A 02 00 00 F4 10 03", click), std::string::npos);  // the abort
    EXPECT_EQ(op2()->anz_text(), res_text(2730));
    EXPECT_EQ(wayp_last, -1);
    EXPECT_FALSE(garmin().PortOpen());  // the operation closed it
    expect_unit_ready(sim);
    EXPECT_NE(dump().find("ABORTED"), std::string::npos) << dump();
}

}  // namespace
