// Waypoint and route transfers of our link against the simulated receiver on a pty: what the
// store holds after a download, what the device received from an upload, and the
// acknowledgements on the wire.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/modal.h"
#include "receiver/garmin_wpt.h"
#include "sim_xfer.h"
#include "tracks/SelTrack.h"

namespace {

// The answer to the routes question is queued before G_W_lesen, because the call runs the whole
// download, questions included, before it returns. The store is checked first and the wire
// afterwards, from the simulator's dump.
TEST_F(SimXfer, WaypointDownloadFillsTheStoreAndAcknowledgesEveryPacket) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    // wayp_last is the index of the last waypoint and -1 for an empty store, so 3 means four
    // waypoints.
    ASSERT_EQ(wayp_last, 3);
    int32_t a = find("ALPHA"), b = find("BRAVO"), d = find("DLE10");
    // The three indexes are asserted, not just expected: a name that was not found must end the
    // test before the index is used on waypoints.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(d, 0);
    EXPECT_EQ(waypoints[a].lat, semi(48.1173));
    EXPECT_EQ(waypoints[a].lon, semi(11.5167));
    EXPECT_EQ(waypoints[a].altitude, 519);
    EXPECT_EQ(waypoints[a].comment, "first point");
    EXPECT_EQ(waypoints[b].altitude, 2962);
    EXPECT_EQ(waypoints[d].lon, semi(0.000005));  // a position byte of 0x10 survives stuffing
    EXPECT_EQ(wayp_modified, -1);
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(2910));
    do_events_for(1300);  // an unacknowledged packet would come again now
    sim.stop();
    // The dump is read after the stop, so it covers the session to its end. It is also streamed
    // into the checks, so a failure shows the whole exchange.
    std::string dd = dump();
    EXPECT_EQ(dd.find("RESEND"), std::string::npos) << dd;
    EXPECT_EQ(dd.find("UNACKED"), std::string::npos) << dd;
}

// A download into a list of six: the name too long for the receiver (CHARLIE) is told while
// the batch is stored, and the rows that the list shows meanwhile are counted as they show; once
// the message is answered the count holds every row, the new ones marked.
TEST_F(SimXfer, TheCountFollowsTheRowsShownWhileTheNameMessageIsOpen) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    // With six as the limit only CHARLIE, seven letters, is too long; ALPHA, BRAVO and DLE10 have
    // five each. That places the message after the second new waypoint.
    name_length_max = 6;
    double lat = 47.5;
    for (const char* n : {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX"})
        add(n, lat += 0.1, 9.5, 0, 0);
    WaypointInput end;
    wayp_insert(end, 1);
    wayp_anz();
    // With no row marked the text is the plain total. Marked rows put their number in front, as in
    // " 2 / 8" further down.
    ASSERT_EQ(wayp_choice.anz_text, " 6");
    // Both strings stay empty if the message never opens, so the comparisons after the download
    // also fail when the callback did not run.
    std::string shown_rows, counted;
    dialogs_expect_msg(id_ok);  // the name length
    // The counts have to be copied inside the callback: once the message is answered the download
    // goes on and the list grows from 8 to 10 rows.
    dialogs_while_next_msg([&] {
        // The open message waits for the user: its event loop sleeps.
        QEventLoop wait;
        // The timer is the only thing that ends this nested loop. For 20 ms pending events are
        // handled as they would be under a real open message; without it exec would not return.
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
        shown_rows = std::to_string(wayp_rows().count());
        counted = wayp_choice.anz_text;
    });
    // The order of the queued answers follows the order of the questions: the name length comes up
    // while the batch is stored, the routes after it.
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    EXPECT_EQ(shown_rows, "8");  // the six and ALPHA, BRAVO
    EXPECT_EQ(counted, " 2 / 8");
    EXPECT_EQ(wayp_rows().count(), 10);
    EXPECT_EQ(wayp_choice.anz_text, " 4 / 10");
    sim.stop();
}

TEST_F(SimXfer, RoutesReadWithTheWaypointsGoBelowTheWaypointSummary) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_yes);  // the routes as well
    G_W_lesen();
    // Like wayp_last, route_last is the index of the last entry, so 0 means one route.
    ASSERT_EQ(route_last, 0);
    // The waypoint summary keeps the first line and the route result takes the second. When routes
    // are read alone, as in RouteDownloadMatchesPointsAndKeepsLinks, the same route text stands in
    // the first line.
    EXPECT_EQ(op2()->anz_text(), res_text(2000, " 4") + "  ");  // the batch summary
    EXPECT_EQ(op2()->anz2_text(), res_text(2740, "1"));
    // 432 / 15.0 is 28.8 and rounds to 29, so the display has to be at least 30 high to pass.
    EXPECT_GT(op2()->height(), static_cast<int>(std::lround(432 / 15.0))) << "second line shown";
    sim.stop();
}

TEST_F(SimXfer, CancelledDownloadEndsWithTheAbortCommandAndKeepsTheList) {
    // The unit answers the transfer command late, so the Cancel comes while the transfer runs.
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "delay:10:400"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("MINE", 1.0, 2.0, 0, 0);
    // The timer must be started before G_W_lesen, which does not return until the transfer ends.
    // It fires at 150 ms from the events handled meanwhile, well inside the 400 ms by which the
    // unit delays its answer.
    QTimer::singleShot(150, [] { abort_requested = -1; });
    G_W_lesen();
    // Index 0 is the last one, so the store still holds just the waypoint added above and nothing
    // from the broken-off batch.
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(waypoints[0].name, "MINE");
    sim.stop();
    // The frame sought in the dump reads: 10 start, 0A packet id, 02 data size, 00 00 data, F4
    // checksum, 10 03 end. The checksum brings the bytes from the id onward to zero modulo 256: 0A
    // + 02 + 00 + 00 + F4 = 100 hex.
    std::string d = dump();
    // Command_Data with Cmnd_Abort_Transfer ends the transfer in the unit.
    EXPECT_NE(d.find("RAW 10 0A 02 00 00 F4 10 03"), std::string::npos) << d;
    EXPECT_NE(d.find("ABORTED"), std::string::npos) << d;
    EXPECT_EQ(op2()->anz_text(), res_text(2730));
}

TEST_F(SimXfer, EmptyReceiverIsReportedWithoutMerge) {
    std::string f = prog_dir() + "/empty.sim";
    std::string text = read_all(fx("garmin_d108.sim"));
    std::string kept;
    // Copies the fixture line by line without its waypoints, leaving the rest of the unit's
    // contents as they are. Each kept line gets a line end, even if the last one in the file had
    // none.
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find('\n', p);
        // On a last line without a line end e is npos; e - p is then larger than what is left and
        // substr stops at the end of the text.
        std::string line = text.substr(p, e - p);
        // rfind with position 0 can match only at the start of the line, so this tests for a
        // prefix.
        if (line.rfind("WPT ", 0) != 0) kept += line + "\n";
        p = e == std::string::npos ? text.size() : e + 1;
    }
    write_all(f, kept);
    SimProcess sim("garmin", f, {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    G_W_lesen();
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(op2()->anz_text(), res_text(2670, "Garmin"));
}

TEST_F(SimXfer, WaypointUploadSendsTheListInOrderWithProximityFirst) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0, "Haus");
    // The altitude -32768 stands for none. WORK is the one waypoint with a proximity distance, 5,
    // so the proximity list has a single record and "RECORDS 2" can only announce the waypoint
    // list.
    add("WORK", 48.25, 11.5, -32768, 5);
    G_W_schreiben();
    sim.stop();
    std::string d = dump();
    size_t prx = d.find("PRX WORK|"), recs = d.find("RECORDS 2"), home = d.find("WPT HOME|"),
           work = d.find("WPT WORK|");
    // The positions are asserted before they are compared: npos is the largest size_t, so a
    // missing "RECORDS 2" would otherwise let prx < recs pass.
    ASSERT_NE(prx, std::string::npos) << d;
    ASSERT_NE(recs, std::string::npos) << d;
    ASSERT_NE(home, std::string::npos) << d;
    ASSERT_NE(work, std::string::npos) << d;
    EXPECT_LT(prx, recs);
    EXPECT_LT(home, work);
    // The comment "Haus" arrives as HAUS: the upload sends it in capitals.
    EXPECT_NE(d.find("WPT HOME|48.500000|11.250000|520.0|HAUS|"), std::string::npos) << d;
    // The unit starts with the fixture's four waypoints, and the two sent make six.
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "6", "2"));  // the unit keeps them
}

// A waypoint the unit does not answer ends the upload: it does not go again (the unit may have
// taken it), nobody is asked, and the result says that the unit, which acknowledged the end, may
// hold it besides those it acknowledged.
TEST_F(SimXfer, UnansweredWaypointEndsTheUploadWithTheNumberTaken) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:35"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0);
    add("WORK", 48.25, 11.5, 0, 0);
    G_W_schreiben();
    // The log of questions is empty: the upload ended without asking whether to go on.
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(op2()->anz_text(), garmin_result_cut_short(res_text(2970, "0"), 0, true, true));
    // The check before this one goes through garmin_result_cut_short; this one spells out the
    // texts it should join, so a change inside that function shows up here.
    EXPECT_EQ(op2()->anz_text(), res_text(2970, "0") + " " + res_text(2973, "0"));
}

TEST_F(SimXfer, RouteDownloadMatchesPointsAndKeepsLinks) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    // ALPHA is stored beforehand at the place the unit has for it, so the route has one point to
    // match and two to add.
    add("ALPHA", 48.1173, 11.5167, 519, 0, "first point");
    G_R_Lesen();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("TOUR"));
    // Each point name is closed by a $, the last one too. The link texts use the same scheme, one
    // entry per point.
    EXPECT_EQ(routes[0].points, "ALPHA$BRAVO$CHARLIE$");
    // Split at the $ signs this gives an empty entry, &A and &A: three points have two links
    // between them, and each is kept with the point it leads to, so the first point has none.
    EXPECT_EQ(routes[0].texts, "$&A$&A$");
    // Index 2 means three waypoints: the one stored before and the two the route brought along. A
    // second ALPHA would make it 3.
    EXPECT_EQ(wayp_last, 2);  // ALPHA was there already
    EXPECT_EQ(op2()->anz_text(), res_text(2740, "1"));
    sim.stop();
    EXPECT_EQ(dump().find("UNACKED"), std::string::npos);
}

TEST_F(SimXfer, RouteUploadSendsHeaderPointsAndLinksThenEnds) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0);
    add("WORK", 48.25, 11.5, 0, 0);
    add("SHOP", 48.0, 11.0, 0, 0);
    route_ensure(0);
    routes[0].name = route_name16("COMMUTE");
    routes[0].points = "HOME$WORK$SHOP$";
    // The entries are empty, BRIDGE&B and empty for HOME, WORK and SHOP, so the text belongs to
    // the link from HOME to WORK.
    routes[0].texts = "$BRIDGE&B$$";
    selwp_choice.ausw_w = false;
    selwp_choice.ausw_r = true;
    selwp_choice.gar_v = 3;
    G_R_Schreiben(true);  // no waypoints in the same operation
    EXPECT_EQ(op2()->anz_text(), res_text(2810, "1"));
    sim.stop();
    std::string d = dump();
    // A201: header, three points and two links: 6 records.
    EXPECT_NE(d.find("RECORDS 6"), std::string::npos) << d;
    EXPECT_NE(d.find("RTE 0|COMMUTE"), std::string::npos) << d;
    size_t h = d.find("RPT HOME|"), w = d.find("RPT WORK|"), s = d.find("RPT SHOP|");
    // Only s needs the assertion. If HOME or WORK were missing, its position would be npos, which
    // is less than nothing, and one of the two comparisons would fail by itself.
    ASSERT_NE(s, std::string::npos) << d;
    EXPECT_LT(h, w);
    EXPECT_LT(w, s);
    EXPECT_NE(d.find("LNK 1"), std::string::npos) << d;
    EXPECT_NE(d.find("END 4"), std::string::npos) << d;
}

TEST_F(SimXfer, TrackDownloadMarksTheLogsStartAndReadsAltitudes) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    G_T_Lesen();
    // Four points are expected, with the indexes 0 to 3 used below.
    ASSERT_EQ(track_last, 3);
    const TrackPoint& p0 = track_points[0];
    EXPECT_EQ(p0.lat, semi(48.1173));
    // -1 is the true value of these flags. A point that opens a section carries a pause as well,
    // while a pause with section 0 is just a gap inside the section.
    EXPECT_EQ(p0.pause, -1);
    EXPECT_EQ(p0.section, 1);
    EXPECT_EQ(p0.text, "");  // the receiver's ACTIVE LOG is a section without a name
    EXPECT_EQ(p0.alt, 520);
    EXPECT_EQ(track_points[1].pause, 0);
    EXPECT_EQ(track_points[3].pause, -1);  // a new segment: a break, no new section
    EXPECT_EQ(track_points[3].section, 0);
    EXPECT_EQ(track_points[3].alt, 524);  // 524.5 rounds to even
    EXPECT_EQ(track_points[1].time - p0.time, 10);
    EXPECT_EQ(track_modified, -1);
    EXPECT_EQ(op2()->anz_text(), "4 track points read");
    // Only the beginning of the title is compared, as long as the resource text; what follows it
    // is left open.
    EXPECT_EQ(track_titel.substr(0, res_text(1330).size()), res_text(1330));
}

TEST_F(SimXfer, TwoTracksOfTheReceiverAreOfferedAndTheUnchosenOneDropped) {
    std::string f = prog_dir() + "/two.sim";
    // The second track is appended to the fixture's own, so the unit offers its active log with
    // four points and HIKE with two. The last field of a TPT line is 1 where a segment starts.
    write_all(f, read_all(fx("garmin_d108.sim")) +
                     "TRK HIKE\n"
                     "TPT 47.0|11.0|700.0|2024-05-02T08:00:00Z|1\n"
                     "TPT 47.001|11.001|705.0|2024-05-02T08:01:00Z|0\n");
    SimProcess sim("garmin", f, {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    // These starting values cannot pass the checks: if the dialog never opens, or opens with
    // nothing selected, rows stays 0 or preselected stays -1.
    int preselected = -1, rows = 0;
    // The callback looks at the dialog before OK is pressed and changes nothing, so the download
    // goes on with the dialog's own preselection.
    modal_expect<SelTrack>(
        [&](SelTrack& d) {
            rows = d.Tracklist->ListCount();
            for (int i = 0; i < rows; ++i)
                if (d.Tracklist->Selected(i)) preselected = i;
        },
        "OK");
    G_T_Lesen();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(preselected, 1);  // the named track
    ASSERT_EQ(track_last, 1);   // the active log was not chosen
    EXPECT_EQ(track_points[0].text, "HIKE");
    EXPECT_EQ(track_points[0].section, 1);
    // All six points were read from the unit; the four dropped ones are those of the active log,
    // which leaves the two of HIKE.
    EXPECT_EQ(op2()->anz_text(), "6 track points read " + res_text(2030, "4"));
}

TEST_F(SimXfer, TrackUploadSendsHeadersBeforeSectionsAndEnds) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    // Builds a point the way the store keeps it: a nonzero section also sets pause to -1. The time
    // is the same for all points, as nothing here checks it.
    auto pt = [](double lat, double lon, int16_t alt, int16_t section, const char* text) {
        TrackPoint p;
        p.lat = semi(lat);
        p.lon = semi(lon);
        p.alt = alt;
        p.time = 1000;
        p.section = section;
        p.pause = section ? -1 : 0;
        p.text = text;
        track_append(p);
    };
    pt(48.0, 11.0, 500, 1, "Morning walk");
    // track_alt_none has to reach the unit as an empty field, which is why the dump line sought
    // below has nothing between its last two bars.
    pt(48.001, 11.001, track_alt_none, 0, "");
    pt(48.002, 11.002, 510, 1, "");
    dialogs_expect_msg(id_no);  // the unnamed second section is not the active log
    // The second section has no name of its own, so its header is made from this title. "ALPS 2024
    // 1" matches the first ten characters in capitals, the last of them a blank, followed by a
    // blank and 1: twelve characters, as many as MORNING WALK.
    track_titel = "Alps 2024 summer";
    G_T_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2830, "3"));
    sim.stop();
    std::string d = dump();
    // The Records count counts every packet after it: three points and their two headers.
    EXPECT_NE(d.find("RECORDS 5"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT track: 5 data packets"), std::string::npos) << d;
    size_t h1 = d.find("TRK MORNING WALK"), h2 = d.find("TRK ALPS 2024  1");
    ASSERT_NE(h1, std::string::npos) << d;
    ASSERT_NE(h2, std::string::npos) << d;
    EXPECT_LT(h1, h2);
    EXPECT_NE(d.find("TPT 48.001000|11.001000||"), std::string::npos) << d;  // no altitude
    EXPECT_NE(d.find("END 6"), std::string::npos) << d;
}

TEST_F(SimXfer, RefusedTrackHeaderEndsTheUploadAsAnError) {
    // The same fault is given four times so that the header, packet id 99, is refused again when
    // it is sent again; a single refusal would leave room for a retry to succeed.
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "nak:99", "--fault", "nak:99",
                                                    "--fault", "nak:99", "--fault", "nak:99"},
                   dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    TrackPoint p;
    p.section = 1;
    p.text = "X";
    track_append(p);
    // A second point stands behind the section's first one, so there is more than one point that
    // must not go out after the refused header.
    track_append(TrackPoint{});
    G_T_schreiben();
    EXPECT_EQ(op2()->anz_text(), garmin_result_cut_short(res_text(2730), 0, false, true));
    // Here the added text is 2974, not the 2973 of the unanswered waypoint: the third argument of
    // garmin_result_cut_short is false in this case and true in that one.
    EXPECT_EQ(op2()->anz_text(), res_text(2730) + " " + res_text(2974, "0"));
    sim.stop();
    // Track points may follow only a header the unit has taken, so none may appear in the dump.
    EXPECT_EQ(dump().find("TPT "), std::string::npos);
}

// ---- Magellan ----

TEST_F(MagXfer, WaypointDownloadAcknowledgesEachLineAndTheEnd) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    transfer_protocol = 1;
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    ASSERT_EQ(wayp_last, 3);
    int32_t a = find("ALPHA");
    ASSERT_GE(a, 0);
    // Rounding to 0.001 minute moves a position by at most 0.0005 minute, or 1/120000 degree,
    // which is about 99 of the stored units (2147483648 to 180 degrees). The tolerance of 4000 is
    // far wider than that.
    EXPECT_NEAR(waypoints[a].lat, semi(48.1173), 4000);  // minutes to 3 decimals
    EXPECT_NEAR(waypoints[a].lon, semi(11.5167), 4000);
    EXPECT_EQ(waypoints[a].altitude, 519);
    EXPECT_EQ(waypoints[a].comment, "first point");
    // HANDOFF goes out without a wait: give the device its moment to read it.
    for (int64_t end = mono_ms() + 30000;
         dump().find("COMMAND HANDOFF") == std::string::npos && mono_ms() < end;)
        do_events_for(20);
    // If the 30 seconds ran out, the loop above ends without a message and the check for COMMAND
    // HANDOFF below fails with the dump.
    sim.stop();
    std::string d = dump();
    EXPECT_EQ(d.find("GAVE UP"), std::string::npos) << d;
    EXPECT_NE(d.find("COMMAND HANDOFF"), std::string::npos) << d;
}

TEST_F(MagXfer, RouteDownloadJoinsItsSentences) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    route_waypoints();
    G_R_Lesen();
    ASSERT_EQ(route_last, 0);
    // The same fixture route is called TOUR when read over the Garmin link; here it comes under
    // its number, 1.
    EXPECT_EQ(routes[0].name, route_name16("1"));
    EXPECT_EQ(routes[0].points, "ALPHA$BRAVO$CHARLIE$");
    EXPECT_EQ(op2()->anz_text(), res_text(2740, "1"));
}

TEST_F(MagXfer, TrackDownloadAsksTheDateOnceAndRollsOverMidnight) {
    std::string f = prog_dir() + "/night.sim";
    // The fixture's track comes first with four points, so the two of NIGHT get the indexes 4 and
    // 5. They lie three seconds apart on either side of midnight.
    write_all(f, read_all(fx("garmin_d108.sim")) +
                     "TRK NIGHT\n"
                     "TPT 47.0|11.0|700.0|2024-05-01T23:59:58Z|1\n"
                     "TPT 47.001|11.001|705.0|2024-05-02T00:00:01Z|0\n");
    SimProcess sim("magellan", f, {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    // A single date is queued for both tracks; it has to serve for the first day and be carried
    // forward at midnight.
    dialogs_expect_input("2024-05-01");
    G_T_Lesen();
    ASSERT_EQ(track_last, 5);
    EXPECT_EQ(track_points[0].section, 1);
    EXPECT_EQ(track_points[1].section, 0);
    double day = date_serial(2024, 5, 1);
    // 36000 seconds are ten hours, so the first point lies at 10:00:00 on the day entered. Times
    // count in seconds from receiver_epoch, while date_serial counts days.
    EXPECT_EQ(track_points[0].time, static_cast<int32_t>((day - receiver_epoch) * 86400 + 36000));
    // Without the step to the next day, 00:00:01 would lie 86397 seconds before 23:59:58 instead
    // of 3 after it.
    EXPECT_EQ(track_points[5].time - track_points[4].time, 3);  // across midnight
    EXPECT_EQ(op2()->anz_text(), "6 track points read");
    EXPECT_EQ(dialogs_take_log().size(), 1u);  // one date question
}

// Receiver times end in January 2058: a later track date is an overflow that the download
// reports, never a time cut to 32 bits.
TEST_F(MagXfer, ATrackDateBeyondReceiverTimesIsAnOverflow) {
    std::string f = prog_dir() + "/late.sim";
    write_all(f, read_all(fx("garmin_d108.sim")) +
                     "TRK LATE\n"
                     "TPT 47.0|11.0|700.0|2024-05-01T23:59:58Z|1\n");
    SimProcess sim("magellan", f, {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_input("2080-06-01");
    // The second answer is for the overflow message, which comes after the date has been entered.
    dialogs_expect_msg(id_ok);
    G_T_Lesen();
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    // asked[1] is read next, so the size is asserted first; asked[0] is the date question.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].prompt, "Overflow in G_T_Lesen");
    // From the receiver's epoch to the middle of 2080 it is some 90 years, about 2.9 thousand
    // million seconds. That lies between 2^31 and 2^32, so a time cut to 32 signed bits would show
    // as negative here.
    for (int32_t i = 0; i <= track_last; ++i) EXPECT_GT(track_points[i].time, 0) << i;
}

TEST_F(MagXfer, UploadsSendWplRteAndTrkSentences) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0, "Haus");
    add("WORK", 48.25, 11.5, -32768, 0);
    route_ensure(0);
    routes[0].name = route_name16("R");
    // Three points, with two names to a sentence, need two sentences: the first carries HOME and
    // WORK, the second the closing HOME. The fields "2,1" and "2,2" are the number of sentences
    // and the place of this one.
    routes[0].points = "HOME$WORK$HOME$";
    selwp_choice.ausw_r = true;
    // The argument is evaluated first, so the waypoints go out before the route that names them,
    // and the route upload receives the result of the waypoint upload.
    G_R_Schreiben(G_W_schreiben());
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    TrackPoint p;
    p.lat = semi(48.5);
    p.lon = semi(11.25);
    p.alt = 12;
    track_append(p);
    G_T_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2830, "1"));
    sim.stop();
    std::string d = dump();
    EXPECT_NE(d.find("WPT HOME|48.500000|11.250000|520.0|HAUS|"), std::string::npos) << d;
    EXPECT_NE(d.find("RTE 2,1,c,01,HOME,WORK"), std::string::npos) << d;
    EXPECT_NE(d.find("RTE 2,2,c,01,HOME"), std::string::npos) << d;
    EXPECT_NE(d.find("TPT 48.500000|11.250000|12.0|"), std::string::npos) << d;
}

// ---- Round trips through gpsbabel, a second and independent host ----

struct GpxWpt {
    std::string name;
    // NAN marks a waypoint without an elevation. It compares as unequal to everything, so an
    // EXPECT_NEAR on a missing elevation fails where a default of 0 might pass.
    double lat = 0, lon = 0, ele = NAN;
};

// Walks through the XML once and collects the wpt elements in file order. A file that cannot be
// opened gives an empty list, and broken XML ends the loop with the waypoints completed so far.
std::vector<GpxWpt> gpx_waypoints(const std::string& path) {
    std::vector<GpxWpt> r;
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return r;
    QXmlStreamReader x(&f);
    GpxWpt cur;
    // name and ele also occur outside waypoints, for example in routes and tracks; the flag keeps
    // those from being taken.
    bool in_wpt = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("wpt")) {
            in_wpt = true;
            // Starting from a fresh record keeps the name or elevation of the previous waypoint
            // out of one that has none.
            cur = GpxWpt{};
            cur.lat = x.attributes().value("lat").toDouble();
            cur.lon = x.attributes().value("lon").toDouble();
        } else if (in_wpt && x.isStartElement() && x.name() == QLatin1String("name")) {
            // readElementText reads on past the closing tag of name, so the loop never meets that
            // tag.
            cur.name = x.readElementText().toStdString();
        } else if (in_wpt && x.isStartElement() && x.name() == QLatin1String("ele")) {
            cur.ele = x.readElementText().toDouble();
        } else if (x.isEndElement() && x.name() == QLatin1String("wpt")) {
            in_wpt = false;
            r.push_back(cur);
        }
    }
    return r;
}

// Returns the exit code, or -1 if gpsbabel did not start or took longer than 60 seconds. Callers
// compare with 0, so both count as failures.
int run_gpsbabel(const QStringList& args) {
    QProcess p;
    p.start("/usr/bin/gpsbabel", args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // The second wait lets the killed process end before the QProcess is destroyed.
        p.waitForFinished();
        return -1;
    }
    return p.exitCode();
}

struct Unit {
    const char* fixture;
    // False for a unit whose waypoints carry no altitude; the round trips then leave out that
    // comparison.
    bool altitude;
};

class RoundTrip : public SimXfer, public ::testing::WithParamInterface<Unit> {};

TEST_P(RoundTrip, GpsbabelUploadsWeDownload) {
    if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
    SimProcess sim("garmin", fx(GetParam().fixture), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    // gpsbabel has to finish before map_port gives the same pty to our link, as two hosts on one
    // line would take each other's bytes.
    ASSERT_EQ(run_gpsbabel({"-w", "-i", "gpx", "-f", QString::fromStdString(fx("upload.gpx")),
                            "-o", "garmin", "-F", QString::fromStdString(sim.pty())}),
              0);
    map_port(sim.pty());
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    for (const GpxWpt& g : gpx_waypoints(fx("upload.gpx"))) {
        int32_t k = find(g.name);
        ASSERT_GE(k, 0) << g.name;
        // Stored positions are 32-bit fractions of a half circle, so this turns them into degrees.
        // One step is 180 / 2^31, about 8.4e-8 degrees, and the tolerance of 1e-7 allows a
        // difference of one step but not of two.
        EXPECT_NEAR(waypoints[k].lat * 180.0 / 2147483648.0, g.lat, 1e-7) << g.name;
        EXPECT_NEAR(waypoints[k].lon * 180.0 / 2147483648.0, g.lon, 1e-7) << g.name;
        if (GetParam().altitude) {
            EXPECT_EQ(waypoints[k].altitude, std::lround(g.ele)) << g.name;
        }
    }
}

TEST_P(RoundTrip, WeUploadGpsbabelDownloads) {
    if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
    SimProcess sim("garmin", fx(GetParam().fixture), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5123456, 11.2512345, 520, 0);
    // South and west give negative positions, so the sign has to survive both directions too.
    add("SOUTH", -33.8567844, -151.2152967, 12, 0);
    G_W_schreiben();
    garmin().set_PortOpen(false);  // the port is ours while open
    std::string out = prog_dir() + "/back.gpx";
    ASSERT_EQ(run_gpsbabel({"-w", "-i", "garmin", "-f", QString::fromStdString(sim.pty()), "-o",
                            "gpx", "-F", QString::fromStdString(out)}),
              0);
    std::vector<GpxWpt> back = gpx_waypoints(out);
    for (int32_t k = 0; k <= wayp_last; ++k) {
        const WaypointRecord& w = waypoints[k];
        // Looked up by name, so the order in which the unit returns its waypoints does not matter.
        auto it = std::find_if(back.begin(), back.end(),
                               [&](const GpxWpt& g) { return g.name == w.name; });
        ASSERT_NE(it, back.end()) << w.name;
        // The comparison is with the stored value, not the decimals typed above, so the tolerance
        // has to cover only the transfer and gpsbabel's conversion.
        EXPECT_NEAR(it->lat, w.lat * 180.0 / 2147483648.0, 1e-7) << w.name;
        EXPECT_NEAR(it->lon, w.lon * 180.0 / 2147483648.0, 1e-7) << w.name;
        if (GetParam().altitude) {
            EXPECT_NEAR(it->ele, w.altitude, 1e-3) << w.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, RoundTrip,
                         ::testing::Values(Unit{"garmin_d108.sim", true},
                                           Unit{"garmin_d109.sim", true},
                                           Unit{"garmin_d103.sim", false},
                                           Unit{"garmin_l002.sim", true}),
                         [](const auto& info) {
                             // Cuts "garmin_" (7 characters) and ".sim" (4) from the file name:
                             // garmin_d108.sim has 15 characters, 15 - 11 = 4 remain, and the case
                             // is called d108. A test name may not contain the dot, so new
                             // fixtures need the same pattern.
                             std::string n = info.param.fixture;
                             return n.substr(7, n.size() - 11);
                         });

TEST_F(MagXfer, RoundTripsWithGpsbabel) {
    if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    // gpsbabel uploads, we download.
    ASSERT_EQ(run_gpsbabel({"-w", "-i", "gpx", "-f", QString::fromStdString(fx("upload.gpx")),
                            "-o", "magellan", "-F", QString::fromStdString(sim.pty())}),
              0);
    map_port(sim.pty());
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    for (const GpxWpt& g : gpx_waypoints(fx("upload.gpx"))) {
        int32_t k = find(g.name);
        ASSERT_GE(k, 0) << g.name;
        // Magellan positions carry minutes with three decimals: 1/60000 degree.
        EXPECT_NEAR(waypoints[k].lat * 180.0 / 2147483648.0, g.lat, 1.0 / 120000) << g.name;
        EXPECT_NEAR(waypoints[k].lon * 180.0 / 2147483648.0, g.lon, 1.0 / 120000) << g.name;
        EXPECT_EQ(waypoints[k].altitude, std::lround(g.ele)) << g.name;
    }
    // We upload, gpsbabel downloads.
    wayp_store_reset();
    add("HOME", 48.5123456, 11.2512345, 520, 0);
    G_W_schreiben();
    garmin().set_PortOpen(false);
    std::string out = prog_dir() + "/back.gpx";
    ASSERT_EQ(run_gpsbabel({"-w", "-i", "magellan", "-f", QString::fromStdString(sim.pty()),
                            "-o", "gpx", "-F", QString::fromStdString(out)}),
              0);
    std::vector<GpxWpt> back = gpx_waypoints(out);
    // Searched by name, since the list may also hold the waypoints gpsbabel put on the unit
    // before.
    auto it = std::find_if(back.begin(), back.end(), [](const GpxWpt& g) { return g.name == "HOME"; });
    ASSERT_NE(it, back.end());
    // 48.5123456 degrees are 48 degrees 30.740736 minutes, sent as 30.741. The difference of
    // 0.000264 minute is 4.4e-6 degree, inside the tolerance of 8.3e-6.
    EXPECT_NEAR(it->lat, 48.5123456, 1.0 / 120000);
    EXPECT_NEAR(it->lon, 11.2512345, 1.0 / 120000);
    EXPECT_NEAR(it->ele, 520, 1e-3);
}

// A unit keeps one waypoint per name. Names that would reach it twice once changed for the
// sentence ("A,B" and "A-B"; "CAMPÑN", whose Ñ no sentence carries, and "CAMP-N"; two tagged
// waypoints HUT) are counted on as the list counts names, the route goes by the names the unit
// got, the user is told once, and gpsbabel finds every waypoint sent on the unit at its place.
TEST_F(MagXfer, NamesThatWouldReachTheUnitTwiceAreCountedOn) {
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    // sent is the name expected on the unit. A name that needs no change keeps it even when it
    // stands later in the list: A-B stays as it is, and A,B before it becomes A-B2. Of the two HUT
    // the first keeps the name.
    const struct {
        const char* name;
        const char* comment;
        double lat, lon;
        const char* sent;
    } list[] = {
        {"A,B", "", 48.5, 11.25, "A-B2"},         {"A-B", "", 48.25, 11.5, "A-B"},
        {"CAMP\xD1N", "", 47.5, 10.5, "CAMP-N2"}, {"CAMP-N", "", 47.25, 10.75, "CAMP-N"},
        {"HUT", "@AB tag", 47.0, 11.0, "HUT"},    {"HUT", "@XY other", 46.9, 11.1, "HUT2"},
    };
    for (const auto& w : list) add(w.name, w.lat, w.lon, -32768, 0, w.comment);
    ASSERT_EQ(wayp_last, 5);
    route_ensure(0);
    routes[0].name = route_name16("HUTS");
    // The points are names as the list shows them, so the tagged HUT goes by HUT@XY with its
    // trailing blank. In the C++ text \xD1 ends before N only because N is no hex digit; a letter
    // from A to F there would be read as part of the escape.
    routes[0].points = "A,B$CAMP\xD1N$HUT@XY $A-B$";
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_r = true;
    dialogs_expect_msg(id_ok);
    op_request("W_S");
    EXPECT_EQ(op2()->anz_text(), res_text(2965, "6"));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    // One message covers all three renamed waypoints, and asked[0] is read below.
    ASSERT_EQ(asked.size(), 1u);
    for (const char* told :
         {"\r\nA,B  ->  A-B2", "\r\nCAMP\xD1N  ->  CAMP-N2", "\r\nHUT@XY   ->  HUT2"})
        EXPECT_NE(asked[0].prompt.find(told), std::string::npos) << told << "\n" << asked[0].prompt;
    // The first HUT went out under its own name, so the message must not list it.
    EXPECT_EQ(asked[0].prompt.find("HUT@AB"), std::string::npos) << asked[0].prompt;
    garmin().set_PortOpen(false);
    // What the unit holds, as another host reads it back.
    if (QFile::exists("/usr/bin/gpsbabel")) {
        // Only this part depends on gpsbabel. Without it the test still goes on to check the
        // simulator's own dump.
        const std::string out = prog_dir() + "/back.gpx";
        ASSERT_EQ(run_gpsbabel({"-w", "-i", "magellan", "-f", QString::fromStdString(sim.pty()),
                                "-o", "gpx", "-F", QString::fromStdString(out)}),
                  0);
        const std::vector<GpxWpt> back = gpx_waypoints(out);
        for (const auto& w : list) {
            const auto it = std::find_if(back.begin(), back.end(),
                                         [&](const GpxWpt& g) { return g.name == w.sent; });
            ASSERT_NE(it, back.end()) << w.sent;
            EXPECT_NEAR(it->lat, w.lat, 1.0 / 120000) << w.sent;
            EXPECT_NEAR(it->lon, w.lon, 1.0 / 120000) << w.sent;
        }
    }
    sim.stop();
    const std::string d = dump();
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    for (const auto& w : list) {
        char line[64];
        // The bar after the name matters: "WPT A-B|" cannot match the line of A-B2. The longest
        // text here has 32 characters, well within the buffer.
        std::snprintf(line, sizeof line, "WPT %s|%.6f|%.6f|", w.sent, w.lat, w.lon);
        EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
    }
    // In route order the four points become A-B2, CAMP-N2, HUT2 and A-B, two to a sentence. A
    // sentence with the old names would point to waypoints the unit does not have.
    for (const char* rte : {"RTE 2,1,c,01,A-B2,CAMP-N2", "RTE 2,2,c,01,HUT2,A-B"})
        EXPECT_NE(d.find(rte), std::string::npos) << rte << "\n" << d;
}

}  // namespace

// ---- Golden wire logs ----
// What our host puts on the line in the exchanges a second host cannot show us, kept as files in
// tests/fixtures/receiver/*.log: the host's packets (Garmin: one frame a line in hex, as sent,
// with its packet id; Magellan: one sentence a line) and then, as a block of their own, the
// events of the unit in their order (not what it holds as it is switched off). Each file's comment
// lines tell how it was made; a changed exchange shows as a difference to review, and
//   PELMORA_WRITE_WIRE_LOGS=1 ./test_receiver --gtest_filter='Exchanges/WireLog.*'
// writes the files anew.

namespace {

// Two capital digits, high half first: 0x1F gives "1F". This is the form the dump's RAW lines use.
std::string hex2(uint8_t b) {
    static const char* d = "0123456789ABCDEF";
    return std::string{d[b >> 4], d[b & 15]};
}

// The host's bytes of a gpsim dump ("RAW" lines) as one string.
std::string host_bytes(const std::string& dump) {
    // The bytes of all RAW lines are joined before they are split into packets, so a log does not
    // depend on how the bytes were divided among the lines.
    std::string out;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("RAW ", 0) != 0) continue;
        std::istringstream h(line.substr(4));
        std::string x;
        while (h >> x) out += static_cast<char>(std::stoi(x, nullptr, 16));
    }
    return out;
}

// Writes the HOST lines first and the UNIT lines after them. How the two interleave in time is
// left out, so a kept log compares the order within each side but not between them.
std::string wire_log(const std::string& dump, bool magellan) {
    std::string log;
    const std::string b = host_bytes(dump);
    if (magellan) {
        for (size_t p = 0; p < b.size();) {
            size_t e = b.find("\r\n", p);
            // A sentence cut off at the end of the dump is still logged, with a note, so the loss
            // shows as a difference.
            if (e == std::string::npos) {
                log += "HOST " + b.substr(p) + " (no line end)\n";
                break;
            }
            log += "HOST " + b.substr(p, e - p) + "\n";
            p = e + 2;
        }
    } else {
        // Frames: DLE id size data checksum DLE ETX, a DLE inside doubled.
        for (size_t i = 0; i < b.size();) {
            // A frame starts with DLE and needs at least one byte after it. Anything else is
            // logged byte by byte as stray, and the loop tries again at the next one, so it finds
            // the next frame by itself.
            if (static_cast<uint8_t>(b[i]) != 0x10 || i + 1 >= b.size()) {
                log += "HOST stray " + hex2(static_cast<uint8_t>(b[i])) + "\n";
                ++i;
                continue;
            }
            std::string f = hex2(0x10);
            const int id = static_cast<uint8_t>(b[i + 1]);
            size_t j = i + 1;
            bool closed = false;
            while (j < b.size()) {
                const auto c = static_cast<uint8_t>(b[j]);
                f += " " + hex2(c);
                // A DLE is taken together with the byte after it. In 10 10 03 the first two are a
                // doubled data byte and the 03 is plain data; looking for 10 03 alone would end
                // the frame there.
                if (c == 0x10 && j + 1 < b.size()) {
                    const auto n = static_cast<uint8_t>(b[j + 1]);
                    f += " " + hex2(n);
                    j += 2;
                    if (n == 0x03) {
                        closed = true;
                        break;
                    }
                    continue;
                }
                ++j;
            }
            log += "HOST id " + std::to_string(id) + ": " + f + (closed ? "" : " (open)") + "\n";
            // j lies at least two bytes past i, behind the end mark or at the end of the bytes for
            // an open frame, so the loop always moves on.
            i = j;
        }
    }
    std::istringstream in(dump);
    std::string line;
    // RAW lines are already in the log as HOST lines. Other lines go in unchanged behind UNIT, so
    // a new kind of event in the simulator's dump changes the kept logs.
    while (std::getline(in, line))
        if (line.rfind("RAW ", 0) != 0 && line.rfind("WIRE ", 0) != 0 &&
            line.rfind("HOLDS ", 0) != 0)
            log += "UNIT " + line + "\n";
    return log;
}

// Applied to the kept file only. Lines made by wire_log begin with HOST or UNIT, so none of them
// can be lost here as empty or as a comment.
std::string without_comments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out += line + "\n";
    return out;
}

struct WireCase {
    const char* name;     // file tests/fixtures/receiver/<name>.log
    const char* device;   // gpsim --device
    std::vector<std::string> faults;
    const char* what;     // the first comment line of the file
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // through the argument or from globals.
    void (*run)(SimXfer& t);
};

class WireLog : public SimXfer, public ::testing::WithParamInterface<WireCase> {
  public:
    using SimXfer::add;
};

void two_waypoints(SimXfer& t) {
    // The cast holds because run is called only from the WireLog test, with the test object
    // itself. A call with another SimXfer would not be valid.
    static_cast<WireLog&>(t).add("HOME", 48.5, 11.25, 520, 0, "Haus");
    static_cast<WireLog&>(t).add("WORK", 48.25, 11.5, -32768, 5);
}

const WireCase wire_cases[] = {
    {"wire_wpt_download",
     "garmin",
     {},
     "A waypoint download: the count in Records, every packet acknowledged with its own id",
     [](SimXfer&) {
         dialogs_expect_msg(id_no);
         G_W_lesen();
     }},
    {"wire_wpt_cancel",
     "garmin",
     {"--fault", "delay:10:400"},
     "A cancelled waypoint download: Command_Data with Cmnd_Abort_Transfer ends it in the unit",
     [](SimXfer&) {
         // The same timing as in CancelledDownloadEndsWithTheAbortCommandAndKeepsTheList: 150 ms
         // falls within the unit's delay of 400 ms, so the abort always meets a running transfer.
         QTimer::singleShot(150, [] { abort_requested = -1; });
         G_W_lesen();
     }},
    {"wire_wpt_nak",
     "garmin",
     {"--fault", "badsum:35"},
     "A damaged waypoint packet, retries allowed: our host answers with its one fixed NAK, the "
     "unit sends again",
     [](SimXfer&) {
         // Retries have to be allowed before the download starts, as the damaged packet comes in
         // the middle of it.
         garmin_retry_ok = -1;
         dialogs_expect_msg(id_no);
         G_W_lesen();
     }},
    {"wire_wpt_upload",
     "garmin",
     {},
     "A waypoint upload: the counts before and after read from the unit's lists, each ended by "
     "Cmnd_Abort_Transfer (or acknowledged to its Xfer_Cmplt when empty); the proximity list, then "
     "Records with the count and the waypoints, each upload ended by Xfer_Cmplt, which the unit "
     "needs to keep it",
     [](SimXfer& t) {
         two_waypoints(t);
         G_W_schreiben();
     }},
    {"wire_mag_wpt_download",
     "magellan",
     {},
     "A Magellan waypoint download: HANDON unanswered, each line taken with CSM and its checksum "
     "as the request for the next, the end acknowledged, HANDOFF",
     [](SimXfer&) {
         transfer_protocol = 1;
         // WireLog builds on SimXfer and not on MagXfer, so this case sets the brand itself.
         receiver_brand = "Magellan";
         dialogs_expect_msg(id_no);
         G_W_lesen();
     }},
};

// The case name is also the name of the log file, so it has to be unique and may hold only
// letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<WireCase>& i) {
    return i.param.name;
}

}  // namespace

TEST_P(WireLog, MatchesTheKeptLog) {
    const WireCase& c = GetParam();
    {
        // The block ends the simulator's life before the dump is turned into a log.
        SimProcess sim(c.device, fx("garmin_d108.sim"), c.faults, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        c.run(*this);
        garmin().set_PortOpen(false);
        // What went out last without a wait (HANDOFF) the unit reads as it stops.
        sim.stop();
    }
    // device is a const char*, so it is made a string first; == on the pointers would compare
    // addresses.
    const std::string got = wire_log(dump(), std::string(c.device) == "magellan");
    const std::string file = fixture_path(std::string("receiver/") + c.name + ".log");
    // Only the presence of the variable counts; even an empty value makes the test write instead
    // of compare.
    if (std::getenv("PELMORA_WRITE_WIRE_LOGS")) {
        std::string args;
        for (const auto& f : c.faults) args += " " + f;
        // The lines before got begin with #, so without_comments takes them out again when the
        // file is compared.
        write_all(file, std::string("# ") + c.what + "\n# gpsim --device " + c.device +
                            " --fixture tests/fixtures/receiver/garmin_d108.sim" + args +
                            "\n# made by: PELMORA_WRITE_WIRE_LOGS=1 ./test_receiver "
                            "--gtest_filter='Exchanges/WireLog.*'\n" +
                            got);
        // The skip also ends the test here, so a file just written is reported as written and not
        // as a match with itself.
        GTEST_SKIP() << "written: " << file;
    }
    EXPECT_EQ(without_comments(read_all(file)), got) << file;
}

// A new entry in wire_cases becomes a test by itself, but it needs its log file written once
// before it can pass.
INSTANTIATE_TEST_SUITE_P(Exchanges, WireLog, ::testing::ValuesIn(wire_cases), case_name);
