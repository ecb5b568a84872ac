// Atlas GIS BNA: the example heads and coordinate lines both ways, quotes and commas in names,
// routes that find or make their waypoints, track sections as records, and round trips.
#include "files/bna_file.h"
#include "foreign_fixture.h"

namespace {
class Bna : public ForeignFile {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = "Atlas";
        path = home.file("data.bna");
    }
};
}  // namespace

TEST(BnaLines, HeadsAndCoordinateLinesAsTheLayoutShows) {
    EXPECT_EQ(bna_wayp_head("HOME", "  GARDEN GATE "), "\"HOME\",\"GARDEN GATE\",1");
    EXPECT_EQ(bna_route_head(1, "TOUR            ", 3), "\"Route 1 \",\"TOUR            \",-3 ");
    EXPECT_EQ(bna_track_head(250), "\"Track\",\"Track\",-250 ");
    EXPECT_EQ(bna_coord_line(0, {"", "E011.50000\xb0", "N 48.12345\xb0"}), "011.50000,48.12345");
    EXPECT_EQ(bna_coord_line(0, {"", "W011.50000\xb0", "S 05.50000\xb0"}), "-011.50000,-05.50000");
    EXPECT_EQ(bna_coord_line(3, {"32U", "0500000", "5200000"}), "32U,0500000,5200000");
    EXPECT_EQ(bna_coord_line(1, {"",
                                 "E011\xb0"
                                 "30.000'",
                                 "N 48\xb0"
                                 "07.407'"}),
              "E011\xb0"
              "30.000',N 48\xb0"
              "07.407'");
}

TEST(BnaLines, HeadLinesGiveKindNamesAndCount) {
    struct {
        const char* head;
        bool point;
        int32_t count;
        const char* name;
        const char* second;
    } rows[] = {
        {"\"HOME\",\"GARDEN GATE\",1", true, 1, "HOME", "GARDEN GATE"},
        {"\"Route 1 \",\"TOUR            \",-3 ", false, 3, "Route 1 ", "TOUR            "},
        {"\"Track\",\"Track\",-250 ", false, 250, "Track", "Track"},
        {"\"Track\",\"Track\",-2.6", false, 3, "Track", "Track"},
        {"\"A \"\"quoted\"\" name\",\"x, y\",1", true, 1, "A \"quoted\" name", "x, y"},
        {"\"Odd\",\"Odd\",0", false, 1, "Odd", "Odd"},
        {"\"Odd\",\"Odd\",5", false, 1, "Odd", "Odd"},
        {"\"Odd\"", false, 1, "Odd", ""},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.head);
        std::vector<std::string> f = bna_head_fields(r.head);
        bool point = false;
        EXPECT_EQ(bna_head_count(f, point), r.count);
        EXPECT_EQ(point, r.point);
        EXPECT_EQ(f[0], r.name);
        EXPECT_EQ(f.size() > 1 ? f[1] : "", r.second);
    }
    std::string zone;
    BnaCoords c = bna_coord_fields("32U,500000,5200000", zone);
    EXPECT_EQ(c.zone, "32U");
    EXPECT_EQ(c.x, "500000");
    c = bna_coord_fields("500001,5200001", zone);  // the zone of the line before stays
    EXPECT_EQ(c.zone, "32U");
    EXPECT_EQ(c.y, "5200001");
}

TEST_F(Bna, WaypointsAndRoutesWrittenReadBackWithQuotesAndCommas) {
    add("HOME", 48.12345, 11.5, "say \"hi\", then go");
    add("SOUTH", -5.5, -11.5);
    add("RONLY", 10, 10);
    end_batch(2);
    add_route("TOUR", "HOME$RONLY$SOUTH$");
    add_route("GONE", "NOWHERE$HOME$");  // a point without its waypoint writes no line
    EXPECT_EQ(save_w("WR"), "OK");
    std::vector<std::string> want = {"\"HOME\",\"say \"\"hi\"\", then go\",1",
                                     "011.50000,48.12345",
                                     "\"RONLY\",\"\",1",
                                     "010.00000,10.00000",
                                     "\"SOUTH\",\"\",1",
                                     "-011.50000,-05.50000",
                                     "\"Route 1 \",\"TOUR            \",-3 ",
                                     "011.50000,48.12345",
                                     "010.00000,10.00000",
                                     "-011.50000,-05.50000",
                                     "\"Route 2 \",\"GONE            \",-1 ",
                                     "011.50000,48.12345"};
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(op2()->anz_text(),
              res_text(2580, res_count(7, 2531, 2532), res_count(2, 2533, 2534)));
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    open_w();
    ASSERT_EQ(wayp_last, 2);          // the route points found the waypoints read before
    std::swap(before[1], before[2]);  // read in the list's order
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(waypoints[i].name, before[i].name);
        EXPECT_EQ(waypoints[i].comment, before[i].comment);
        EXPECT_NEAR(waypoints[i].lat, before[i].lat, 120);
        EXPECT_NEAR(waypoints[i].lon, before[i].lon, 120);
    }
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(routes[0].points, "HOME$RONLY$SOUTH$");
    EXPECT_EQ(routes[1].points, "HOME$");
    EXPECT_EQ(op2()->anz_text(),
              res_text(2530, res_count(3, 2531, 2532), res_count(2, 2533, 2534)));
}

TEST_F(Bna, RoutePointsOffEveryWaypointBecomeWaypointsNamedAfterTheRoute) {
    write_all(path,
              "\"TAGGED\",\"@ABC\",1\r\n"
              "008.00000,47.00000\r\n"
              "\"Route 1 \",\"WALK\",-4 \r\n"
              "008.00000,47.00000\r\n"
              "009.00000,47.00000\r\n"
              "010.00000,47.00000\r\n"
              "009.00000,47.00000\r\n");
    open_w();
    // Found by exact position: the tagged waypoint read before, by its full name. Two new positions
    // give two new waypoints with unique names; the repeated one finds the one made for it.
    ASSERT_EQ(wayp_last, 2);
    ASSERT_EQ(route_last, 0);
    std::string p = routes[0].points;
    EXPECT_EQ(p.substr(0, 11), "TAGGED@ABC$");
    std::string rest = p.substr(11);
    std::string a = feld_next(rest, '$'), b = feld_next(rest, '$'), c = feld_next(rest, '$');
    EXPECT_EQ(a.substr(0, 4), "WALK");
    EXPECT_EQ(b.substr(0, 4), "WALK");
    EXPECT_NE(a, b);
    EXPECT_EQ(c, a);
}

TEST_F(Bna, AWaypointRecordCutShortIsNamedAndTheNextRecordRead) {
    write_all(path,
              "\"A\",\"\",1\r\n001.00000,01.00000\r\n\"B\",\"\",1\r\n"
              "\"C\",\"\",1\r\n003.00000,03.00000\r\n\"D\",\"\",1\r\n");
    dialogs_expect_msg(id_ok);
    open_w();
    std::vector<std::string> a = asked();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], res_text(2541, datei_name(path),
                             res_text(2542, "3", res_text(2545)) + ", " +
                                 res_text(2542, "6", res_text(2545))));
    EXPECT_EQ(store_names(), (std::vector<std::string>{"A", "C"}));
}

// Lines of white space between a head and its coordinate lines carry nothing, Tabs as blanks:
// the records read whole and no line is named (before: the blank line was taken as the
// coordinate line and named as a line without position, and the coordinate line after it was
// read as a head; a line of a Tab still was, which lost two points, made a waypoint named ""
// and a route of it alone).
TEST_F(Bna, BlankLinesInsideARecordArePassedOver) {
    for (const std::string w : {"", "  ", "\t", " \t \t", "\f"}) {
        SCOPED_TRACE(testing::PrintToString(w));
        clear_list();
        track_clear();
        const std::string text = "\"A\",\"a\",1\r\n" + w +
                                 "\r\n001.00000,01.00000\r\n"
                                 "\"Route 1 \",\"TOUR\",-2 \r\n  \r\n001.00000,01.00000\r\n" +
                                 w + "\r\n" + w + "\r\n002.00000,02.00000\r\n\r\n\"B\",\"\",1\r\n" +
                                 w + "\r\n003.00000,03.00000\r\n" + w + "\r\n";
        write_all(path, text);
        open_w();
        EXPECT_TRUE(asked().empty());
        EXPECT_EQ(store_names(), (std::vector<std::string>{"A", "TOUR", "B"}));
        ASSERT_EQ(route_last, 0);
        EXPECT_EQ(routes[0].points, "A$TOUR$");
        open_t();
        EXPECT_TRUE(asked().empty());
        ASSERT_EQ(track_last, 3);
        const std::vector<int16_t> pauses{track_points[0].pause, track_points[1].pause,
                                          track_points[2].pause, track_points[3].pause};
        EXPECT_EQ(pauses, (std::vector<int16_t>{-1, -1, 0, -1}));
        EXPECT_NEAR(track_points[3].lat, semi(3), 120);
    }
}

// A NUL in a route's name (it ends the name where the name is shown, and the writers save it as
// a blank) is a blank from the start, so that the own file gives the route back as it was read.
TEST_F(Bna, ANulInARouteNameIsABlank) {
    write_all(path, std::string("\"Route 1 \",\"b\0OUR\",-1 \r\n002.35000,48.85000\r\n", 44));
    open_w();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("b OUR"));
    const std::string wp = home.file("r.wp");
    ASSERT_EQ(save(wp, "WR"), "OK");
    const RouteRecord before = routes[0];
    clear_list();
    open(wp);
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, before.name);
    EXPECT_EQ(routes[0].points, before.points);
}

TEST_F(Bna, TrackSectionsBecomeRecordsAndReadBackAsBreaks) {
    point(48.0, 11.0, 10, -1);
    point(48.1, 11.0, 20);
    point(48.2, 11.0, 30, -1);
    point(48.3, 11.0, 40);
    point(48.4, 11.0, 50);
    point(48.5, 11.0, 60, -1);
    EXPECT_EQ(save_t(), "OK");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0], "\"Track\",\"Track\",-2 ");
    EXPECT_EQ(l[3], "\"Track\",\"Track\",-3 ");
    EXPECT_EQ(l[7], "\"Track\",\"Track\",-1 ");
    EXPECT_EQ(l[8], "011.00000,48.50000");
    // A marked range from the middle of one section into the next: two records.
    track_range_from = 1;
    track_range_to = 3;
    EXPECT_EQ(save_t("B"), "OK");
    l = lines();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "\"Track\",\"Track\",-1 ");
    EXPECT_EQ(l[2], "\"Track\",\"Track\",-2 ");
    EXPECT_EQ(save_t(), "OK");
    std::vector<TrackPoint> before = track_points;
    track_store_reset();
    open_t();
    ASSERT_EQ(track_last, 5);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track_points[i].lat, before[i].lat, 120);
        EXPECT_EQ(track_points[i].pause, before[i].pause);
        EXPECT_EQ(track_points[i].time, 0);
        EXPECT_EQ(track_points[i].section, i == 0 ? 1 : 0);
    }
}

TEST_F(Bna, GridCoordinatesCarryTheirZone) {
    form1()->posform->SetListIndex(3);
    add("HOME", 48.12345, 11.5);
    add("WEST", 48.12345, 5.5);
    end_batch(2);
    EXPECT_EQ(save_w("W"), "OK");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1].substr(0, 4), "32U,");
    EXPECT_EQ(l[3].substr(0, 4), "31U,");
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    open_w();
    ASSERT_EQ(wayp_last, 1);
    EXPECT_NEAR(waypoints[1].lat, before[1].lat, 200);
    EXPECT_NEAR(waypoints[1].lon, before[1].lon, 200);
}
