// Waypoint+ text: the example records read to their waypoints, routes and track points, records
// written field by field, and write-then-read round trips of everything the format holds.
#include "files/wpplus_codec.h"
#include "fmt_fixture.h"

namespace {
class WpplusFile : public FmtFile {
  protected:
    std::string path = home.file("wpplus.txt");
    static std::string fixture(const char* name) {
        return fixture_path(std::string("files/wpplus/") + name);
    }
};
}  // namespace

TEST(WpplusCodec, RecordsAreWrittenFieldByField) {
    DegFields pos = deg_fields_of("E008.12345\xb0", "N 48.12345\xb0", ',');
    int32_t t = rx_time(2002, 6, 15, 14, 30, 0);
    EXPECT_EQ(wpplus_waypoint_line("WP", "HOME", pos, t, "My house"),
              "WP,D,HOME, 48.12345, 008.12345,06/15/2002,14:30:00,My house \r\n");
    // a comma or a line break in a name or comment would split the record
    EXPECT_EQ(wpplus_waypoint_line("RP", "A,B", pos, 0, "x,y\r\n"),
              "RP,D,A-B, 48.12345, 008.12345,12/31/1989,00:00:00,x-y-- \r\n");
    EXPECT_EQ(wpplus_route_line(0, "TOUR 1          "), "RN,0 ,TOUR 1          \r\n");
    EXPECT_EQ(wpplus_track_line(deg_fields_of("W008.12345\xb0", "S 48.12345\xb0", ','), t, true),
              "TP,D, -48.12345, -008.12345,06/15/2002,14:30:00, 1 \r\n");
    EXPECT_EQ(wpplus_datum_line("WGS84"), "Datum,WGS84,WGS84,0,0,0,0,0\r\n");
}

TEST(WpplusCodec, DatesReadInTheirTwoDigitYearWindow) {
    struct {
        const char* line;
        int32_t time;
        bool pause;
    } rows[] = {
        {"TP,D,1,1,07/04/2003,12:34:56, 0 ", rx_time(2003, 7, 4, 12, 34, 56), false},
        {"TP,D,1,1,12/31/2057,00:00:00, 1 ", rx_time(2057, 12, 31), true},
        {"TP,D,1,1,01/01/2060,00:00:00,", 0, false},
        {"TP,D,1,1,01/01/1975,00:00:00, 0 ,1", 0, true},
        {"TP,D,1,1,13/01/2003,00:00:00,", 0, false},
        {"TP,D,1,1,7/4/2003,00:00:00,", 0, false},  // one-digit month: no date
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.line);
        WpplusRecord rec = wpplus_fields(r.line);
        EXPECT_EQ(rec.time, r.time);
        EXPECT_EQ(rec.pause, r.pause);
    }
    WpplusRecord w = wpplus_fields("WP,D,A,48.5,-8.25,07/04/2003,12:34:56,x,y");
    EXPECT_EQ(w.time, rx_time(2003, 7, 4));  // the time of day is dropped
    EXPECT_EQ(w.comment, "x");
    EXPECT_TRUE(wpplus_fields("WP,DD,A").bad);
    EXPECT_FALSE(wpplus_fields("XX,DD,A").bad);
}

TEST_F(WpplusFile, TheExampleRecordsReadToWaypointsAndRoutes) {
    dialogs_expect_msg(id_ok);
    open(fixture("routes.txt"), "Waypoint+");
    // The last head has no points, which the route table does not take from this format.
    const std::vector<DialogQuestion> told = dialogs_take_log();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].prompt, res_text(2541, "routes.txt", res_text(2542, "9", res_text(1641))));
    EXPECT_EQ(store_names(), (std::vector<std::string>{"HOME", "A", "B"}));
    EXPECT_NEAR(waypoints[0].lat, semi(48.12345), 120);
    EXPECT_NEAR(waypoints[0].lon, semi(8.12345), 120);
    EXPECT_EQ(waypoints[0].comment, "My house");
    EXPECT_EQ(waypoints[0].time, rx_time(2002, 6, 15));
    EXPECT_NEAR(waypoints[1].lat, semi(48.5), 120);
    EXPECT_NEAR(waypoints[1].lon, semi(-8.25), 120);
    EXPECT_EQ(waypoints[1].comment, "x");
    EXPECT_NEAR(waypoints[2].lon, semi(-170), 120);
    EXPECT_EQ(waypoints[2].time, 0);
    EXPECT_EQ(waypoints[2].altitude, -32768);
    ASSERT_EQ(route_last, 1);  // the last head has no points
    EXPECT_EQ(routes[0].name, "TOUR 1          ");
    EXPECT_EQ(routes[0].points, "HOME$A$");
    EXPECT_EQ(routes[1].name, "My route,extra  ");
    EXPECT_EQ(routes[1].points, "B$");
    // The count is what the read kept: the route points are the waypoints of the records
    // before them, and the last head, without points, is not kept.
    EXPECT_EQ(op2()->anz_text(), counts_read(3, 2));
    EXPECT_EQ(form1()->posform->ListIndex(), 0);
}

TEST_F(WpplusFile, TheExampleTrackReadsWithBreaksAndDates) {
    add_point(1, 1, 5);
    // The year 2060 lies beyond what a receiver time holds: that point is read without a time,
    // and the time it lost is named.
    dialogs_expect_msg(id_ok);
    open_track(fixture("track.txt"), "Waypoint+");
    const std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(2541, "track.txt", res_text(2543, "6", res_text(2547))));
    ASSERT_EQ(track_last, 4);
    EXPECT_EQ(track_points[1].pause, -1);  // the first point of the file, flag " 0 "
    EXPECT_EQ(track_points[1].section, 1);
    EXPECT_EQ(track_points[1].time, rx_time(2002, 6, 15, 14, 30, 0));
    EXPECT_EQ(track_points[2].pause, 0);
    EXPECT_EQ(track_points[2].section, 0);
    EXPECT_EQ(track_points[3].pause, -1);
    EXPECT_NEAR(track_points[3].lat, semi(-48), 120);
    EXPECT_EQ(track_points[3].time, rx_time(2057, 12, 31, 23, 59, 59));
    EXPECT_EQ(track_points[4].time, 0);
    EXPECT_EQ(track_points[4].alt, -32768);
}

TEST_F(WpplusFile, FilesWithoutADatumLineStopAndRecordsNotInDegreesAreLeftOut) {
    write_all(path, "datum,WGS84,WGS84,0,0,0,0,0\r\nWP,D,A,1,1,01/01/2000,00:00:00,x \r\n");
    dialogs_expect_msg(id_ok);
    open(path, "Waypoint+");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    EXPECT_EQ(wayp_last, -1);
    write_all(path,
              "Datum,WGS84\r\nWP,D,A,1,1,01/01/2000,00:00:00,x \r\nWP,G,B,1,1,,,\r\n"
              "WP,D,C,2,2,01/01/2000,00:00:00,x \r\n");
    dialogs_expect_msg(id_ok);
    open(path, "Waypoint+");
    const std::string third = res_text(2541, datei_name(path), res_text(2542, "3", res_text(2545)));
    EXPECT_EQ(dialogs_take_log().at(0).prompt, third);
    EXPECT_EQ(store_names(), (std::vector<std::string>{"A", "C"}));
    write_all(path,
              "Datum,WGS84\r\nTP,D,1,1,01/01/2000,00:00:00, 0 \r\nTP,X,2,2,,,\r\n"
              "TP,D,3,3,01/01/2000,00:00:00, 0 \r\n");
    dialogs_expect_msg(id_ok);
    open_track(path, "Waypoint+");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, third);
    EXPECT_EQ(track_last, 1);
}

TEST_F(WpplusFile, WaypointsRoutesAndTracksWrittenReadBack) {
    add("HOME", 48.12345, 8.12345, "My, house");
    add("SOUTH", -33.5, -70.25);
    end_batch(1);
    waypoints[0].time = rx_time(2002, 6, 15, 14, 30, 0);
    add_route("TOUR", "SOUTH$GONE$HOME$");
    EXPECT_EQ(save(path, "R", "Waypoint+"), "OK");  // routes alone: no WP records
    expect_no_questions();
    std::vector<std::string> l = lines_of(read_all(path));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], "RN,0 ,TOUR            ");
    EXPECT_EQ(l[2].substr(0, 10), "RP,D,SOUTH");
    EXPECT_EQ(save(path, "WR", "Waypoint+"), "OK");
    EXPECT_EQ(op2()->anz_text(), counts_written(4, 1));
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    open(path, "Waypoint+");
    expect_no_questions();
    ASSERT_EQ(wayp_last, 1);
    for (int32_t i = 0; i <= wayp_last; ++i) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        const WaypointRecord* b = nullptr;
        for (const WaypointRecord& x : before)
            if (x.name == w.name) b = &x;
        ASSERT_NE(b, nullptr) << w.name;
        EXPECT_NEAR(w.lat, b->lat, 120);
        EXPECT_NEAR(w.lon, b->lon, 120);
        EXPECT_EQ(w.time, b->time - b->time % 86400);  // the date only
    }
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "SOUTH$HOME$");

    add_point(47, 8, rx_time(2005, 6, 1, 10, 0, 0), 400, -1, 1);
    add_point(47.1, 8.1, rx_time(2005, 6, 1, 10, 0, 10));
    add_point(-47.1, -8.2, 0, -5, -1, 3);
    EXPECT_EQ(save_track(path, "Waypoint+"), "OK");
    std::vector<TrackPoint> tb(track_points.begin(), track_points.begin() + 3);
    track_clear();
    open_track(path, "Waypoint+");
    ASSERT_EQ(track_last, 2);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track_points[i].lat, tb[i].lat, 120);
        EXPECT_NEAR(track_points[i].lon, tb[i].lon, 120);
        EXPECT_EQ(track_points[i].time, tb[i].time);
        EXPECT_EQ(track_points[i].pause, tb[i].pause);
        EXPECT_EQ(track_points[i].alt, -32768);  // altitudes are not written
    }
}
