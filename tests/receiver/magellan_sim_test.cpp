// Magellan transfers against the simulated unit (gpsim, strict), and the link's properties: the
// track's date asked only once the unit has sent its last line, sentences of an upload sent again
// when the unit confirms another checksum, results that name what went out, a route the list
// holds already not added again, three damaged lines in a row ending a download, the receiver
// looked for again when the protocol changes in the properties, and a bounded drain of the port.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <set>

#include "frame/zeit.h"
#include "platform/controls.h"
#include "platform/modal.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_ident.h"
#include "receiver/magellan_xfer.h"
#include "sim_xfer.h"

namespace {

// The track's date is asked when the unit has sent its last line: the user may take his time.
TEST_F(MagXfer, TrackDateIsAskedOnceTheUnitHasSentItsLastLine) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    int32_t points_when_asked = -1;
    dialogs_while_next_input([&] {
        points_when_asked = track_last + 1;
        do_events_for(2500);  // the user takes a while to type the date
    });
    dialogs_expect_input("2024-05-01");
    G_T_Lesen();
    EXPECT_EQ(points_when_asked, 4);
    ASSERT_EQ(track_last, 3);
    EXPECT_EQ(op2()->anz_text(), "4 track points read");
    const double day = date_serial(2024, 5, 1);
    EXPECT_EQ(track_points[0].time, static_cast<int32_t>((day - receiver_epoch) * 86400 + 36000));
    EXPECT_EQ(track_points[3].time - track_points[0].time, 80);
}

// A track the unit sent without a name is titled by its date, not by the rest of its line.
TEST_F(MagXfer, TrackWithoutANameIsTitledByItsDate) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_input("2024-05-01");
    G_T_Lesen();
    ASSERT_EQ(track_last, 3);
    EXPECT_EQ(track_titel, res_text(1330) + " " + zeit_text(track_points[0].time, true));
    EXPECT_EQ(mag_track_title("KLLERTAL-RUND,210307"), "KLLERTAL-RUND");
    EXPECT_EQ(mag_track_title(",190626"), "");
}

// A sentence the unit confirms with another checksum (it arrived damaged) goes out again, up to
// three times; then the upload stops with the number the unit took.
TEST_F(MagXfer, SentenceConfirmedWithAnotherChecksumIsSentAgain) {
    struct Case {
        int bad_acks;
        std::string result;
    };
    const Case cases[] = {
        {1, res_text(2965, "2")}, {3, res_text(2965, "2")}, {4, res_text(2970, "0")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad_acks);
        std::vector<std::string> faults;
        for (int i = 0; i < c.bad_acks; ++i) {
            faults.push_back("--fault");
            faults.push_back("badack:WPL");
        }
        wayp_store_reset();
        op2()->set_anz("");
        SimProcess sim("magellan", fx("garmin_d108.sim"), faults, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        add("HOME", 48.5, 11.25, 520, 0, "Haus");
        add("WORK", 48.25, 11.5, -32768, 0);
        G_W_schreiben();
        garmin().set_PortOpen(false);
        EXPECT_EQ(op2()->anz_text(), c.result);
        sim.stop();
        EXPECT_EQ(dump().find("WPT HOME|") != std::string::npos, c.bad_acks < 4) << dump();
    }
}

// After an upload of waypoints and routes the result names both.
TEST_F(MagXfer, UploadResultNamesWaypointsAndRoutes) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    two_waypoints_and_a_route();
    op_request("W_S");
    EXPECT_EQ(op2()->anz_text(), res_text(2965, "2"));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
}

// One "W_S" of the waypoints and a route through 'points': the results name all the waypoints
// and the route, and the user is told once which names went changed; returns that message.
std::string send_all_with_route(const std::string& points, int waypoints) {
    route_ensure(0);
    routes[0].name = route_name16("PLACES");
    routes[0].points = points;
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_r = true;
    dialogs_expect_msg(id_ok);
    op_request("W_S");
    EXPECT_EQ(op2()->anz_text(), res_text(2965, std::to_string(waypoints)));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    EXPECT_EQ(asked.size(), 1u);
    return asked.empty() ? "" : asked[0].prompt;
}

// Names with characters that cannot stand in a sentence field ("," "*" "$", control characters)
// reach the unit changed, so that the unit (strict: it refuses a sentence that breaks the rules)
// keeps every field as sent; the routes name the waypoints as the unit got them, and the user is
// told once which names changed.
TEST_F(MagXfer, NamesThatWouldBreakASentenceAreSentChangedAndTold) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("CAMP,N", 48.5, 11.25, 520, 0, "note");
    add("P*1", 48.25, 11.5, -32768, 0, "a\tb");
    add("A$\x7F", 48.0, 11.0, -32768, 0);  // stored as "A-\x7F": no name holds a "$"
    add("HOME", 48.1, 11.1, -32768, 0);
    EXPECT_EQ(send_all_with_route("CAMP,N$P*1$HOME$", 4),
              res_text(2967, "\r\nA-\x7F  ->  A--\r\nCAMP,N  ->  CAMP-N\r\nP*1  ->  P-1"));
    sim.stop();
    const std::string d = dump();
    for (const char* kept :
         {"WPT CAMP-N|48.500000|11.250000|520.0|NOTE|", "WPT P-1|", "|A-B|", "WPT A--|",
          "WPT HOME|", "RTE 2,1,c,01,CAMP-N,P-1", "RTE 2,2,c,01,HOME"})
        EXPECT_NE(d.find(kept), std::string::npos) << kept << "\n" << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

// A unit that keeps names in upper case (as a real Magellan unit does) holds "M\xFCller" (sent
// as "MUller") and "Muller" as one name, and "Hut" and "HUT" too: such names go apart, the user
// is told the changed ones, each route point leads to its own waypoint's place, and the result
// counts what the unit holds.
TEST_F(MagXfer, NamesTheUnitHoldsAlikeInUpperCaseGoApart) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {"--upper-case"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("M\xFCller", 48.1, 11.1, -32768, 0);
    add("Muller", 48.2, 11.2, -32768, 0);
    add("Hut", 48.3, 11.3, -32768, 0);
    add("HUT", 48.4, 11.4, -32768, 0);
    ASSERT_EQ(wayp_last, 3);
    const std::string told = send_all_with_route("M\xFCller$Muller$Hut$HUT$", 4);
    EXPECT_EQ(told.rfind(res_text(2967, ""), 0), 0u) << told;
    EXPECT_NE(told.find("\r\nM\xFCller  ->  MUller2"), std::string::npos) << told;
    EXPECT_NE(told.find("\r\nHUT  ->  HUT2"), std::string::npos) << told;
    EXPECT_EQ(told.find("Muller  ->"), std::string::npos) << told;
    sim.stop();
    const std::string d = dump();
    // Four waypoints held apart (a name held replaces the waypoint of that name).
    std::set<std::string> held;
    for (size_t p = d.find("\nWPT "); p != std::string::npos; p = d.find("\nWPT ", p + 1))
        held.insert(d.substr(p + 5, d.find('|', p) - p - 5));
    EXPECT_EQ(held, (std::set<std::string>{"MULLER2", "MULLER", "HUT", "HUT2"})) << d;
    for (const char* leads :
         {"LEADS MULLER2 48.100000|11.100000", "LEADS MULLER 48.200000|11.200000",
          "LEADS HUT 48.300000|11.300000", "LEADS HUT2 48.400000|11.400000"})
        EXPECT_NE(d.find(leads), std::string::npos) << leads << "\n" << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

// A route sent alone tells the names of its points that went out changed.
TEST_F(MagXfer, RoutePointNamesSentChangedAreToldWithoutAWaypointUpload) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("CAMP,N", 48.5, 11.25, 520, 0);
    add("HOME", 48.1, 11.1, -32768, 0);
    route_ensure(0);
    routes[0].name = route_name16("CAMPS");
    routes[0].points = "HOME$CAMP,N$";
    selwp_choice.ausw_w = false;
    selwp_choice.ausw_r = true;
    dialogs_expect_msg(id_ok);
    op_request("W_S");
    EXPECT_EQ(op2()->anz_text(), res_text(2810, "1"));
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, res_text(2967, "\r\nCAMP,N  ->  CAMP-N"));
    sim.stop();
    EXPECT_NE(dump().find("RTE 1,1,c,01,HOME,CAMP-N"), std::string::npos) << dump();
}

// A Magellan unit gives a route back under its number: the route the list holds already (here
// the route sent to it as ALMTOUR) is not added a second time, so the route check finds no pair
// and no message comes, after the download nor when the route window closes.
TEST_F(MagXfer, RouteTheListHoldsAlreadyIsNotAddedAgain) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    route_waypoints();
    route_ensure(0);
    routes[0].name = route_name16("ALMTOUR");
    routes[0].points = "ALPHA$BRAVO$CHARLIE$";
    G_R_Lesen();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("ALMTOUR"));
    EXPECT_EQ(op2()->anz_text(), res_text(2740, "1") + " " + res_text(2742, "1"));
    route_pruef();  // as the route window's closing runs it
    EXPECT_TRUE(dialogs_take_log().empty());
}

// Three damaged lines in a row end a download (the unit stopped answering); two do not.
TEST_F(MagXfer, ThreeDamagedLinesInARowEndTheDownload) {
    for (int damaged : {2, 3}) {
        SCOPED_TRACE(damaged);
        wayp_store_reset();
        op2()->set_anz("");
        SimProcess sim("magellan", fx("garmin_d108.sim"),
                       {"--fault", "badsum:WPL:" + std::to_string(damaged)}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        if (damaged == 2) dialogs_expect_msg(id_no);  // no routes
        G_W_lesen();
        garmin().set_PortOpen(false);
        if (damaged == 2) {
            EXPECT_EQ(wayp_last, 3);
        } else {
            EXPECT_EQ(wayp_last, -1);
            EXPECT_EQ(op2()->anz_text(), res_text(2680));
        }
    }
}

// Choosing another transfer protocol in the properties looks for the receiver again, as choosing
// the port does: the Magellan unit that did not answer as a Garmin one now shows, and back on the
// Garmin protocol the message warns again that nothing answers.
TEST_F(SimXfer, ChangingTheTransferProtocolLooksForTheReceiverAgain) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    QString before, after, back;
    bool warned_after = true, warned_back = false;
    modal_expect<Garmin_prop>(
        [&](Garmin_prop& p) {
            before = p.msg->text();
            p.f_wp->setFocus();
            QTest::keyClick(p.f_wp, Qt::Key_Down);  // "Magellan   4800 baud"
            after = p.msg->text();
            warned_after = ctl_back_color(p.msg) >= 0;
            // Back to Garmin: the Magellan unit does not answer, and the message warns again.
            QTest::keyClick(p.f_wp, Qt::Key_Up);
            back = p.msg->text();
            warned_back = ctl_back_color(p.msg) >= 0;
            QTest::keyClick(p.f_wp, Qt::Key_Down);
        },
        "Command1");
    gar_ident_Click();
    EXPECT_EQ(before.toStdString(), res_text(1120, res_text(1110), "1"));
    EXPECT_EQ(after.toStdString(), "Magellan " + res_text(1140, "GPS 315 1.08", "1"));
    EXPECT_FALSE(warned_after);
    EXPECT_EQ(back.toStdString(), res_text(1120, res_text(1110), "1"));
    EXPECT_TRUE(warned_back);
    EXPECT_EQ(transfer_protocol, 1);
    EXPECT_FALSE(garmin().PortOpen());
}

// Closing the port waits for what was written to reach the line, but not forever: a line that
// never takes it (a stalled adapter, flow control) is given up after a bounded wait.
TEST(SerialDrain, ALineThatNeverTakesTheBytesIsGivenUp) {
    // The line holds its bytes for as long as the wait looks, up to 'endless' looks: a wait
    // without an end would get them through only then. The wait sleeps between its looks, so
    // 200 ms give it some hundred at the most, however busy the machine.
    constexpr int endless = 5000;
    int looks = 0;
    const int64_t t0 = mono_ms();
    EXPECT_FALSE(serial_drain_wait([&] { return ++looks < endless ? 10 : 0; }, 200))
        << "the wait went on until the line took the bytes";
    EXPECT_GE(mono_ms() - t0, 200);
    EXPECT_LT(looks, endless / 5);
    int left = 3;
    EXPECT_TRUE(serial_drain_wait([&] { return left--; }, 1000));
}

}  // namespace
