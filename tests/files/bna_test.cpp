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

// Heads as this program writes them and as other writers do: one to four quoted names, blanks
// after the commas, white space around. A line that is no head (another program's comma-separated
// lines, a coordinate line, a count that is no number or is missing, text after the count) gives
// none.
TEST(BnaLines, HeadLinesGiveKindNamesAndCount) {
    struct {
        const char* head;
        bool point;
        int32_t count;
        std::vector<std::string> names;
    } rows[] = {
        {"\"HOME\",\"GARDEN GATE\",1", true, 1, {"HOME", "GARDEN GATE"}},
        {"\"Route 1 \",\"TOUR            \",-3 ", false, 3, {"Route 1 ", "TOUR            "}},
        {"\"Track\",\"Track\",-250 ", false, 250, {"Track", "Track"}},
        {"\"Track\",\"Track\",-2.6", false, 3, {"Track", "Track"}},
        {"\"A \"\"quoted\"\" name\",\"x, y\",1", true, 1, {"A \"quoted\" name", "x, y"}},
        {"\"Odd\",\"Odd\",0", false, 1, {"Odd", "Odd"}},
        {"\"Odd\",\"Odd\",5", false, 1, {"Odd", "Odd"}},
        {"\"Well HA-11\",\" Hansford Field\",1", true, 1, {"Well HA-11", " Hansford Field"}},
        {"\"Pname 1\", \"Sname 1\", -4", false, 4, {"Pname 1", "Sname 1"}},
        {"\"a\",\"b\",\"c\",-3", false, 3, {"a", "b", "c"}},
        {"\"a\",\"b\",\"c\",\"d\",1", true, 1, {"a", "b", "c", "d"}},
        {"\"a\",1", true, 1, {"a"}},
        {" \t\"a\" , \"b\" ,\t-2\xa0\t", false, 2, {"a", "b"}},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.head);
        const std::optional<BnaHead> h = bna_head(r.head);
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->count, r.count);
        EXPECT_EQ(h->point, r.point);
        EXPECT_EQ(h->names, r.names);
    }
    for (const char* no :
         {"name,lat,lon", "lat,lon", "47.1,8.1", "011.50000,48.12345", "\"Odd\"", "\"Odd\",\"Odd\"",
          "\"a\",\"b\",", "\"a\",\"b\",x", "\"a\",\"b\",1,8.1,47.1", "\"a\",\"b\",1e3",
          "\"name\",\"lat\",\"lon\"", "\"a\" \"b\" 6", "\"a\",\"b\",\"c\",\"d\",\"e\",1",
          "\"open,1", "a\"b\",\"c\",1", ""}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(bna_head(no).has_value());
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
// So do the VT and the no-break space of the code page (before: a line of a no-break space was
// taken as a coordinate line, named, and broke the record as the Tab did).
TEST_F(Bna, BlankLinesInsideARecordArePassedOver) {
    for (const std::string w : {"", "  ", "\t", " \t \t", "\f", "\v", "\xa0", " \xa0\t\xa0"}) {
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

namespace {
// What a read of a BNA file gave: the waypoint names, the route points, the track points and
// what the user was told.
struct BnaRead {
    std::vector<std::string> names;
    std::string route;
    int32_t points;
    std::vector<std::string> told;
};
}  // namespace

// Lines where a head belongs that are no head (another program's comma-separated lines, a
// coordinate line beyond its record's count) are skipped and named, and the records around them
// read (a head the end of the file cut off is named as cut); a file with no head at all is told
// as not of the format and nothing of it is stored
// (before: "name,lat,lon" was taken as a route head, and the next line made a waypoint "lat" at
// 8.1 N 47.1 E, or a track point there). Heads as other writers give them (three quoted names,
// blanks after the commas), blank lines between records and LF line ends read whole.
TEST_F(Bna, LinesThatAreNoHeadAreNamedAndAFileWithoutOneIsNotOfTheFormat) {
    const std::string no_format = res_text(2430);
    auto lines_skipped = [this](const char* from, const char* to) {
        return res_text(2541, datei_name(path), res_text(2539, from, to, res_text(2553)));
    };
    auto line_skipped = [this](const char* line, int field = 2553) {
        return res_text(2541, datei_name(path), res_text(2542, line, res_text(field)));
    };
    const struct {
        const char* what;
        std::string text;
        BnaRead want;  // the same from the waypoint read and the track read
    } cases[] = {
        {"a comma-separated file", "name,lat,lon\r\nHOME,47.1,8.1\r\n", {{}, "", 0, {no_format}}},
        {"coordinates only", "lat,lon\r\n47.1,8.1\r\n8.2,47.2\r\n", {{}, "", 0, {no_format}}},
        {"a bad line between records",
         "\"A\",\"a\",1\r\n001.00000,01.00000\r\nname,lat,lon\r\n002.00000,02.00000\r\n\r\n"
         "\"B\",\"\",1\r\n003.00000,03.00000\r\n",
         {{"A", "B"}, "", 2, {lines_skipped("3", "4")}}},
        {"a coordinate line beyond the count",
         "\"Route 1 \",\"T\",-1 \r\n001.00000,01.00000\r\n002.00000,02.00000\r\n"
         "\"B\",\"\",1\r\n003.00000,03.00000\r\n",
         {{"T", "B"}, "T$", 2, {line_skipped("3")}}},
        {"a head the end of the file cut off",
         "\"A\",\"a\",1\r\n001.00000,01.00000\r\n\"Route 1 \",\"TOU",
         {{"A"}, "", 1, {line_skipped("3", 2552)}}},
        {"other writers' heads",
         "\"a\",\"b\",\"c\",-2\n001.00000,01.00000\n\n002.00000,02.00000\n\n"
         "\"Well HA-11\", \" Hansford Field\", 1\n003.00000,03.00000\n",
         {{"b", "b2", "Well HA-11"}, "b$b2$", 3, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_all(path, c.text);
        clear_list();
        track_clear();
        for (size_t i = 0; i < c.want.told.size(); ++i) dialogs_expect_msg(id_ok);
        open_w();
        EXPECT_EQ(asked(), c.want.told);
        EXPECT_EQ(store_names(), c.want.names);
        EXPECT_EQ(route_last >= 0 ? routes[0].points : "", c.want.route);
        for (size_t i = 0; i < c.want.told.size(); ++i) dialogs_expect_msg(id_ok);
        open_t();
        EXPECT_EQ(asked(), c.want.told);
        EXPECT_EQ(track_last + 1, c.want.points);
    }
}
