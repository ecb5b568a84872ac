// Gardown files: the example lines both ways, route blocks (an end line missing included), the
// epoch date of waypoints without time, track sections by the gap rule, and round trips.
#include "files/gardown_file.h"
#include "foreign_fixture.h"

namespace {
class Gardown : public ForeignFile {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = "Gardown";
        path = home.file("data.gd");
    }
};
const PosTexts home_pos{"", "E007\xb0" "12.345'", "N 51\xb0" "30.123'"};
}  // namespace

TEST(GardownLines, ExampleLinesAreWrittenAsTheLayoutShows) {
    int32_t t = rtime(2003, 1, 5, 12, 34, 56);
    EXPECT_EQ(gardown_wayp_line("HOME", "GARDEN GATE", home_pos, t),
              "W  HOME N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 GARDEN GATE");
    EXPECT_EQ(gardown_point_line(home_pos, t),
              "T  N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 ");
    EXPECT_EQ(gardown_route_head(3, "A"), "R  03 A               ");
    EXPECT_EQ(gardown_route_end(3), "E  03 ");
    EXPECT_EQ(gardown_route_head(100, "LONGER THAN SIXTEEN"), "R  100 LONGER THAN SIXT");
    EXPECT_EQ(gardown_pos({"", "W000\xb0" "30.500'", "S 05\xb0" "04.000'"}),
              "S05 04.0000 W000 30.5000 ");
    EXPECT_EQ(gardown_date(0), "    Dec 31 00:00:00 1989 ");
    // The first 16 characters of a comment, trimmed; a leading "@" is written as "-".
    EXPECT_EQ(gardown_wayp_line("A", "@ABC 56789012345678901", home_pos, 0).substr(55),
              "-ABC 56789012345");
    EXPECT_EQ(gardown_wayp_line("A", "  two blanks     x", home_pos, 0).substr(55), "two blanks");
    // The reader trims the comment: an "@" after line breaks would begin a name tag there.
    EXPECT_EQ(gardown_wayp_line("A", "\r\r@XY z", home_pos, 0).substr(55), "  -XY z");
    // A head without a name opens no route when read: a blank name goes as "_" (which the route
    // table names by its number, as it names every blank one), a line break as "-".
    EXPECT_EQ(gardown_route_head(1, "  "), "R  01 _               ");
    EXPECT_EQ(gardown_route_head(2, "TOUR\nA"), "R  02 TOUR-A          ");
    EXPECT_EQ(gardown_route_head(3, "\r"), "R  03 -               ");
}

TEST(GardownLines, BodiesAreReadAsTheLayoutShows) {
    GardownFields w =
        gardown_wayp_fields("HOME N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 GARDEN GATE");
    EXPECT_EQ(w.name, "HOME");
    EXPECT_EQ(w.lat, "N51\xb0" "30.1230");
    EXPECT_EQ(w.lon, "E007\xb0" "12.3450");
    EXPECT_EQ(w.time, rtime(2003, 1, 5, 12, 34, 56));
    EXPECT_EQ(w.rest, "GARDEN GATE");
    GardownFields t = gardown_point_fields("N51 30.1230 E007 12.3450     Dec 31 00:00:00 1989 ");
    EXPECT_EQ(t.time, 0);  // the epoch is no time
    EXPECT_EQ(t.bad, 0);
    EXPECT_EQ(t.lon, "E007\xb0" "12.3450");
    // A date that does not read gives no time and is named; no date at all is no fault.
    struct {
        const char* date;
        int32_t time;
        bool named;
    } rows[] = {{"Jan 05 12:34:56 2003", rtime(2003, 1, 5, 12, 34, 56), false},
                {"jun 15 14:30:00 1999", rtime(1999, 6, 15, 14, 30), false},
                {"Jan 05 12:34:56 1975", 0, true},
                {"Jan 05 12:34:56 03", 0, true},
                {"Jan 05 12:34:56 19990000000000000000", 0, true},  // was 1999
                {"Jan 05 12:34:56 2080", 0, true},                  // was 1980
                {"Foo 05 12:34:56 2003", 0, true},
                {"DEC 31 00:00:00 1989", 0, false},
                {"", 0, false}};
    for (auto& r : rows) {
        GardownFields f = gardown_point_fields(std::string("N51 30.1230 E007 12.3450     ") + r.date);
        EXPECT_EQ(f.time, r.time) << r.date;
        EXPECT_EQ(f.bad, r.named ? file_field_bit(FileField::time) : 0) << r.date;
    }
    EXPECT_EQ(gardown_route_name("01 TOUR            "), "TOUR            ");
    EXPECT_EQ(gardown_route_name("7 A B"), "A B             ");
    EXPECT_EQ(gardown_route_name("07"), "                ");
}

TEST_F(Gardown, WaypointsAndRoutesWrittenReadBackWithEveryField) {
    form1()->posform->SetListIndex(0);
    add("HOME", 51.50205, 7.20575, "GARDEN GATE");
    add("SW", -5.0666666, -0.5083333, "@TAG rest");
    add("THIRD", 10, 10);
    waypoints[0].time = rtime(2003, 1, 5, 12, 34, 56);
    end_batch(2);
    add_route("TOUR", "HOME$SW@TAG$");
    add_route("BACK", "THIRD$HOME$");
    EXPECT_EQ(save_w("WR"), "OK");
    std::vector<std::string> l = lines();
    std::vector<std::string> want = {
        "D  100   WGS 84",
        "W  HOME N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 GARDEN GATE",
        "W  SW S05 04.0000 W000 30.5000     Dec 31 00:00:00 1989 -TAG rest",
        "W  THIRD N10 00.0000 E010 00.0000     Dec 31 00:00:00 1989 ",
        "R  01 TOUR            ",
        "WR HOME",
        "WR SW@TAG",
        "E  01 ",
        "R  02 BACK            ",
        "WR THIRD",
        "WR HOME",
        "E  02 "};
    EXPECT_EQ(l, want);
    EXPECT_EQ(op2()->anz_text(), res_text(2580, res_count(3, 2531, 2532), res_count(2, 2533, 2534)));
    EXPECT_EQ(form1()->posform->ListIndex(), 0);
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    form1()->posform->SetListIndex(2);
    open_w();
    EXPECT_EQ(form1()->posform->ListIndex(), 2);
    ASSERT_EQ(wayp_last, 2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(waypoints[i].name, before[i].name);
        EXPECT_NEAR(waypoints[i].lat, before[i].lat, 200);
        EXPECT_NEAR(waypoints[i].lon, before[i].lon, 200);
        EXPECT_EQ(waypoints[i].time, before[i].time);
    }
    EXPECT_EQ(waypoints[0].comment, "GARDEN GATE");
    // The route line names the waypoint with its tag: the comment gets its "@" back, and the
    // point its waypoint.
    EXPECT_EQ(waypoints[1].comment, "@TAG rest");
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(trim_blanks(routes[0].name), "TOUR");
    EXPECT_EQ(routes[0].points, "HOME$SW@TAG$");
    EXPECT_EQ(routes[1].points, "THIRD$HOME$");
    EXPECT_EQ(asked(), std::vector<std::string>{});
}

TEST_F(Gardown, RouteLettersAloneWriteTheWaypointsTheRoutesUse) {
    add("HOME", 51.5, 7.2);
    add("OTHER", 52, 8);
    add("THIRD", 10, 10);
    end_batch(2);
    add_route("TOUR", "THIRD$HOME$");
    EXPECT_EQ(save_w("R"), "OK");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[1].substr(0, 8), "W  HOME ");
    EXPECT_EQ(l[2].substr(0, 9), "W  THIRD ");
    EXPECT_EQ(l[3], "R  01 TOUR            ");
}

TEST_F(Gardown, RoutesWithoutTheirEndLineKeepTheirOwnPoints) {
    write_all(path,
              "D  100   WGS 84\r\n"
              "W  A N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "W  B N52 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "R  01 FIRST\r\n"
              "WR A\r\n"
              "W  C N53 30.0000 E007 12.0000     Jan 05 12:34:56 2003 inside\r\n"
              "R  02 SECOND\r\n"
              "WR B\r\n"
              "E  02 \r\n"
              "E  03 \r\n"
              "WR A\r\n"
              "R  03 LAST\r\n"
              "WR C\r\n"
              "X  unknown mark\r\n"
              "T  N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n");
    open_w();
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(waypoints[2].comment, "inside");
    ASSERT_EQ(route_last, 2);
    EXPECT_EQ(trim_blanks(routes[0].name), "FIRST");
    EXPECT_EQ(routes[0].points, "A$C$");  // a waypoint line inside a route is one of its points
    EXPECT_EQ(routes[1].points, "B$");
    EXPECT_EQ(trim_blanks(routes[2].name), "LAST");
    EXPECT_EQ(routes[2].points, "C$");
    EXPECT_EQ(op2()->anz_text(), res_text(2530, res_count(3, 2531, 2532), res_count(3, 2533, 2534)));
}

// A head without a name, as another program may write it, takes no points: the read counts
// the one route it kept.
TEST_F(Gardown, AHeadWithoutANameIsNoRouteTheReadCounts) {
    write_all(path,
              "D  100   WGS 84\r\n"
              "W  A N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "W  B N52 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "R  01                 \r\n"
              "WR A\r\n"
              "E  01 \r\n"
              "R  02 TOUR\r\n"
              "WR B\r\n"
              "E  02 \r\n");
    open_w();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(trim_blanks(routes[0].name), "TOUR");
    EXPECT_EQ(routes[0].points, "B$");
    EXPECT_EQ(op2()->anz_text(),
              res_text(2530, res_count(2, 2531, 2532), res_count(1, 2533, 2534)));
}

// The route lines name a waypoint whose name the read cuts by the name it was stored under; a
// route named as that waypoint was keeps its own name.
TEST_F(Gardown, ARouteNamedAsACutWaypointKeepsItsName) {
    name_length_max = 10;
    write_all(path,
              "D  100   WGS 84\r\n"
              "W  ABCDEFGHIJKLMNOP N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "R  01 ABCDEFGHIJKLMNOP\r\n"
              "WR ABCDEFGHIJKLMNOP\r\n"
              "E  01 \r\n");
    dialogs_expect_msg(id_ok);  // the name is cut
    open_w();
    ASSERT_EQ(wayp_last, 0);
    EXPECT_EQ(waypoints[0].name, "ABCDEFGHIJ");
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(routes[0].points, wayp_full_name(0) + "$");
}

TEST_F(Gardown, ARouteOfMorePointsThanTheReceiverHoldsIsCut) {
    limit_route_points = 2;
    write_all(path,
              "D  100   WGS 84\r\n"
              "W  A N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "R  01 LONG\r\nWR A\r\nWR A\r\nWR A\r\nE  01 \r\n");
    open_w();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "A$A$");
}

TEST_F(Gardown, TrackSectionsFollowTheGapRuleAndReadBack) {
    int32_t t0 = rtime(2003, 1, 5, 12, 0, 0);
    point(51.5, 7.2, t0, -1);
    point(51.6, 7.2, t0 + 300);
    point(51.7, 7.2, t0 + 601);
    point(51.8, 7.2, 0);
    EXPECT_EQ(save_t(), "OK");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "D  100   WGS 84");
    EXPECT_EQ(l[4], "T  N51 48.0000 E007 12.0000     Dec 31 00:00:00 1989 ");
    std::vector<TrackPoint> before = track_points;
    track_store_reset();
    point(0, 0, t0 - 200);  // a track held before, 200 s earlier: the file continues it
    open_t();
    ASSERT_EQ(track_last, 4);
    int16_t pauses[] = {0, 0, -1, 0};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TrackPoint& p = track_points[i + 1];
        EXPECT_NEAR(p.lat, before[i].lat, 200);
        EXPECT_NEAR(p.lon, before[i].lon, 200);
        EXPECT_EQ(p.time, before[i].time);
        EXPECT_EQ(p.pause, pauses[i]);
    }
    EXPECT_EQ(track_points[1].section, 1);
    // 400 s after the track held, the file's first point starts after a break.
    track_store_reset();
    point(0, 0, t0 - 400);
    open_t();
    EXPECT_EQ(track_points[1].pause, -1);
}

TEST_F(Gardown, EachReaderPassesOverTheOthersLines) {
    write_all(path,
              "D  100   WGS 84\r\n"
              "W  A N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "T  N51 30.0000 E007 12.0000     Jan 05 12:34:56 2003 \r\n"
              "T  N51 31.0000 E007 12.0000     Jan 05 12:35:56 2003 \r\n");
    open_t();
    EXPECT_EQ(track_last, 1);
    open_w();
    EXPECT_EQ(wayp_last, 0);
}

// A waypoint line writes a comment tag's "@" as "-"; the route lines name the waypoint by its
// full name with the tag. Reading gives the "@" back only where a route line names the waypoint
// so, and a tag whose blank the trimmed comment lost gets it back.
TEST(GardownLines, ACommentTagComesBackWhereARouteNamesItsWaypoint) {
    const std::unordered_set<std::string> points = {"HUT@AB ", "CABIN@ABC", "SHED@X  "};
    struct {
        const char* name;
        const char* comment;
        const char* want;
    } rows[] = {
        {"HUT", "-AB tag", "@AB tag"},  {"CABIN", "-ABCtag", "@ABCtag"}, {"SHED", "-X", "@X  "},
        {"HUT", "-ABCtag", "-ABCtag"},  // no route names HUT@ABC
        {"MILL", "-AB tag", "-AB tag"}, {"HUT", "AB tag", "AB tag"},     {"HUT", "", ""},
    };
    for (auto& r : rows)
        EXPECT_EQ(gardown_comment_in(r.name, r.comment, points), r.want) << r.name << r.comment;
}
