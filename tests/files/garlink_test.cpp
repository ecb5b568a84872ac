// Garlink files: the example lines both ways, the head line check, dates with and without a
// day, the fixed columns of track lines and the gap rule.
#include "files/garlink_file.h"
#include "foreign_fixture.h"

namespace {
// Sets only the format in SetUp. A test that needs a certain file name sets path itself; the
// others work on the one the base fixture gives, which the message about a track line names as
// data.txt.
class Garlink : public ForeignFile {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = "Garlink";
    }
};
}  // namespace

// The hemisphere letter moves from the front of the text to its end, and latitude degrees are
// padded to three digits like longitude: "N 51" becomes "051" with a closing N. The date is year,
// month, day in two digits each. A waypoint line drops the seconds (12:34), a track line keeps
// them (12:34:56).
TEST(GarlinkLines, ExampleLinesAreWrittenAsTheLayoutShows) {
    PosTexts p{"", "E007\xb0" "12.345'", "N 51\xb0" "30.123'"};
    EXPECT_EQ(garlink_wayp_line("HOME", "GARDEN GATE", p, rtime(2003, 1, 5, 12, 34, 56)),
              "HOME 051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34 GARDEN GATE");
    EXPECT_EQ(garlink_point_line(p, rtime(2003, 1, 5, 12, 34, 56)),
              "051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34:56 ");
    PosTexts sw{"", "W000\xb0" "30.500'", "S 05\xb0" "04.000'"};
    // Each half ends in its own blank, so joining them gives the position columns without a
    // separator.
    EXPECT_EQ(garlink_lat(sw.y) + garlink_lon(sw.x), "005\xb0" "04.000'S 000\xb0" "30.500'W ");
    // The comment begins at 43: name and blank take 2 characters, each position 13 with its blank,
    // date and time 15. The "@" must not survive there, so it goes out as "-".
    EXPECT_EQ(garlink_wayp_line("A", "@TAG x", sw, 0).substr(43), "-TAG x");
}

TEST(GarlinkLines, ExampleLinesAreReadAsTheLayoutShows) {
    GarlinkRecord w = garlink_wayp_fields(
        "HOME 051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34 GARDEN GATE");
    EXPECT_EQ(w.name, "HOME");
    EXPECT_EQ(w.lat, "051\xb0" "30.123'N");
    EXPECT_EQ(w.lon, "007\xb0" "12.345'E");
    // The 12:34 in the line is read past and not kept; one second after midnight stands for a day
    // without a time of day.
    EXPECT_EQ(w.time, rtime(2003, 1, 5, 0, 0, 1));  // the day only, a date without time
    EXPECT_EQ(w.comment, "GARDEN GATE");
    // A track line has no name, so the latitude starts in its first column.
    GarlinkRecord t = garlink_point_fields("051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34:56 ");
    EXPECT_EQ(t.lat, "051\xb0" "30.123'N");
    EXPECT_EQ(t.lon, "007\xb0" "12.345'E");
    EXPECT_TRUE(t.time_ok);
    EXPECT_EQ(t.time, rtime(2003, 1, 5, 12, 34, 56));
}

TEST(GarlinkLines, DatesCarryAndAMissingDateIsNoTime) {
    // Day and month overflow carry into the next unit: month 13 of 2003 is January 2004, and 30
    // February 2029 is 2 March, since that February has 28 days. Two-digit years fall in both
    // centuries, 99 as 1999 and 29 as 2029. A date that is absent or has letters in it gives 0,
    // and the waypoint text after it does no harm.
    struct {
        const char* line;
        int32_t time;
    } rows[] = {
        {"A 051\xb0" "30.123'N 007\xb0" "12.345'E 03.13.05 12:34 X", rtime(2004, 1, 5, 0, 0, 1)},
        {"A 051\xb0" "30.123'N 007\xb0" "12.345'E 99.12.31 12:34 X", rtime(1999, 12, 31, 0, 0, 1)},
        {"A 051\xb0" "30.123'N 007\xb0" "12.345'E 29.02.30 12:34 X", rtime(2029, 3, 2, 0, 0, 1)},
        {"A 051\xb0" "30.123'N 007\xb0" "12.345'E", 0},
        {"A 051\xb0" "30.123'N 007\xb0" "12.345'E GARDEN GATE", 0},
        {"A 051\xb0" "30.123'N 007\xb0" "12.345'E 03.xx.05 12:34 X", 0},
    };
    for (auto& r : rows) EXPECT_EQ(garlink_wayp_fields(r.line).time, r.time) << r.line;
    // Track times are stricter than dates: the seconds are required, and minute 61 is refused
    // instead of being carried into the next hour.
    EXPECT_FALSE(garlink_point_fields("051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34").time_ok);
    EXPECT_FALSE(garlink_point_fields("051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:61:00 ").time_ok);
}

TEST_F(Garlink, WaypointsWrittenReadBackWithTheirDay) {
    path = home.file("w.swp");
    form1()->posform->SetListIndex(3);  // reading and writing use degrees and minutes
    // The values suit the three decimals of the layout: 0.50205 degrees are 30.123 minutes and
    // 0.20575 are 12.345. Those of SW come out as 04.000 and 30.500 only by rounding.
    add("HOME", 51.50205, 7.20575, "GARDEN GATE");
    add("SW", -5.0666666, -0.5083333, "@TAG");
    waypoints[0].time = rtime(2003, 1, 5, 12, 34, 56);
    end_batch(2);
    mark("HOME");
    mark("SW");
    EXPECT_EQ(save_w("WM"), "OK");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "Description:Lat/Lon,,WGS-84");
    EXPECT_EQ(l[1], "HOME 051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34 GARDEN GATE");
    // A waypoint without time is written with the epoch day, 89.12.31 00:00, so the date columns
    // are filled in each line.
    EXPECT_EQ(l[2], "SW 005\xb0" "04.000'S 000\xb0" "30.500'W 89.12.31 00:00 -TAG");
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    clear_list();
    open_w();
    ASSERT_EQ(wayp_last, 1);
    EXPECT_EQ(waypoints[0].name, "HOME");
    EXPECT_EQ(waypoints[0].comment, "GARDEN GATE");
    // The round trip loses the time of day on purpose: 12:34:56 is written as 12:34 and read back
    // as the day alone.
    EXPECT_EQ(waypoints[0].time, rtime(2003, 1, 5, 0, 0, 1));
    EXPECT_NEAR(waypoints[0].lat, semi(51.50205), 200);
    EXPECT_NEAR(waypoints[0].lon, semi(7.20575), 200);
    EXPECT_NEAR(waypoints[1].lat, semi(-5.0666666), 200);
    EXPECT_NEAR(waypoints[1].lon, semi(-0.5083333), 200);
    // The "@" does not come back, as the file holds no line that names the waypoint with its tag.
    EXPECT_EQ(waypoints[1].comment, "-TAG");
    EXPECT_EQ(op2()->anz_text(), res_text(2560, res_count(2, 2531, 2532)));
    EXPECT_EQ(form1()->posform->ListIndex(), 3);  // set back after the read
}

TEST_F(Garlink, AHeadWithoutLatLonIsQuestioned) {
    write_all(path, "something else\r\nA 051\xb0" "30.123'N 007\xb0" "12.345'E\r\n");
    // Cancel on the head line question ends the read before the first waypoint is stored.
    dialogs_expect_msg(id_cancel);
    open_w();
    EXPECT_EQ(asked(), std::vector<std::string>{res_text(2471)});
    EXPECT_EQ(wayp_last, -1);
    // Answers are queued in the order the messages come up, so both must stand here before the
    // read starts.
    dialogs_expect_msg(id_ok);
    dialogs_expect_msg(id_ok);  // and then no datum in it: WGS 84 stays
    open_w();
    // The head line question appears once in this list, not twice: the earlier call of asked() has
    // already taken the first read's messages.
    EXPECT_EQ(asked(), (std::vector<std::string>{res_text(2471), res_text(2990)}));
    ASSERT_EQ(wayp_last, 0);
    EXPECT_EQ(waypoints[0].time, 0);
}

TEST_F(Garlink, TrackPointsReadWithTitleGapRuleAndCarriedDates) {
    point(0, 0, rtime(2003, 1, 5, 12, 30, 0));
    write_all(path,
              "Description:Lat/Lon,,WGS-84\r\n"
              "051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34:00 \r\n"   // 240 s: no break
              "051\xb0" "30.223'N 007\xb0" "12.345'E 03.01.05 12:39:00 \r\n"   // 300 s
              "051\xb0" "30.323'N 007\xb0" "12.345'E 03.01.05 12:44:01 \r\n");  // 301 s
    open_t();
    EXPECT_EQ(track_titel, "Garlink import");
    // The point held before stays at index 0, so the three points of the file are 1 to 3.
    ASSERT_EQ(track_last, 3);
    EXPECT_EQ(track_points[1].pause, 0);  // the break a file's first point gets is cleared
    EXPECT_EQ(track_points[1].section, 1);
    // Exactly 300 s is still no break; the next point, at 301 s, gets one.
    EXPECT_EQ(track_points[2].pause, 0);
    EXPECT_EQ(track_points[3].pause, -1);
    EXPECT_EQ(track_points[3].time, rtime(2003, 1, 5, 12, 44, 1));
    EXPECT_NEAR(track_points[2].lat, semi(51.5 + 0.223 / 60), 200);
}

TEST_F(Garlink, ATrackLineWithoutItsTimeIsKeptWithoutItAndNamed) {
    write_all(path,
              "Description:Lat/Lon,,WGS-84\r\n"
              "051\xb0"
              "30.123'N 007\xb0"
              "12.345'E 03.01.05 12:34:00 \r\n"
              "051\xb0"
              "30.123'N 007\xb0"
              "12.345'E 03.01.05\r\n"
              "051\xb0"
              "30.223'N 007\xb0"
              "12.345'E 03.01.05 12:35:00 \r\n");
    dialogs_expect_msg(id_ok);
    open_t();
    std::vector<std::string> a = asked();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], res_text(2541, "data.txt", res_text(2543, "3", res_text(2547))));
    ASSERT_EQ(track_last, 2);
    // The point keeps its place between its neighbours with time 0; dropping it would change the
    // shape of the track.
    EXPECT_EQ(track_points[1].time, 0);
    EXPECT_EQ(track_points[2].time, rtime(2003, 1, 5, 12, 35, 0));
}

TEST_F(Garlink, ATrackWrittenReadsBackInFixedColumns) {
    point(51.50205, 7.20575, rtime(2003, 1, 5, 12, 34, 56), -1);
    point(-5.0666666, -0.5083333, rtime(2003, 1, 5, 12, 40, 0));
    EXPECT_EQ(save_t(), "OK");
    std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], "051\xb0" "30.123'N 007\xb0" "12.345'E 03.01.05 12:34:56 ");
    EXPECT_EQ(l[2], "005\xb0" "04.000'S 000\xb0" "30.500'W 03.01.05 12:40:00 ");
    std::vector<TrackPoint> before = track_points;
    // Without the reset the points read would follow those already held, and the comparison by
    // index would fail.
    track_store_reset();
    open_t();
    ASSERT_EQ(track_last, 1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(track_points[i].lat, before[i].lat, 200);
        EXPECT_NEAR(track_points[i].lon, before[i].lon, 200);
        EXPECT_EQ(track_points[i].time, before[i].time);
    }
    // A track line has no column for breaks, so this one is made by the reader from the times.
    EXPECT_EQ(track_points[1].pause, -1);  // 304 s after the first
}

// A position text of the layout holds its degree sign and its hemisphere letter: a column of
// digits alone reads as a number of degrees (0 for «000000000000»), a text without its letter
// has no hemisphere; both are no position.
TEST(GarlinkLines, APositionHoldsItsDegreeSignAndHemisphereLetter) {
    // The letters are those allowed for the axis, in either case ("w" passes). A well-formed
    // latitude is still refused where a longitude is due, and a hemisphere letter does not make up
    // for a missing degree sign.
    struct {
        const char* text;
        const char* letters;
        bool form;
    } rows[] = {{"051\xb0"
                 "30.123'N",
                 "NS", true},
                {"005\xb0"
                 "04.000'S",
                 "NS", true},
                {"007\xb0"
                 "12.345'E",
                 "EW", true},
                {"007\xb0"
                 "12.345'w",
                 "EW", true},
                {"000000000000", "EW", false},
                {"000000000000", "NS", false},
                {"007\xb0"
                 "12.345'",
                 "EW", false},
                {"00712.345E", "EW", false},
                {"051\xb0"
                 "30.123'N",
                 "EW", false},
                {"", "NS", false}};
    for (auto& r : rows)
        EXPECT_EQ(garlink_coord_form(r.text, r.letters), r.form) << r.text << " " << r.letters;
}

// The lines whose position columns are not of the layout are refused and named; the others
// are read (before: "000000000000" was stored as 0 degrees without a word).
TEST_F(Garlink, PositionColumnsOfDigitsAloneAreRefusedAndNamed) {
    const std::string dir = fixture_path("files/foreign/");
    path = dir + "garlink_digits.swp";
    dialogs_expect_msg(id_ok);
    open_w();
    EXPECT_EQ(asked(), std::vector<std::string>{res_text(
                           2541, "garlink_digits.swp", res_text(2539, "3", "5", res_text(2545)))});
    // Refused lines leave no gap: the waypoints that were read follow each other in the store.
    EXPECT_EQ(store_names(), (std::vector<std::string>{"HOME", "AWAY"}));
    EXPECT_NEAR(waypoints[1].lon, semi(-(30.5 / 60)), 200);
    path = dir + "garlink_digits.twp";
    dialogs_expect_msg(id_ok);
    open_t();
    EXPECT_EQ(asked(), std::vector<std::string>{res_text(
                           2541, "garlink_digits.twp", res_text(2539, "3", "4", res_text(2545)))});
    ASSERT_EQ(track_last, 1);
    for (int i = 0; i <= 1; ++i) {  // the first line and the last
        const TrackPoint& t = track_points[static_cast<size_t>(i)];
        // The first point lies at 30.123 and 12.345 minutes, the last at 30.126 and 12.348, so the
        // check also tells which lines were kept.
        EXPECT_NEAR(t.lat, semi(51 + (30.123 + 0.003 * i) / 60), 400);
        EXPECT_NEAR(t.lon, semi(7 + (12.345 + 0.003 * i) / 60), 400);
    }
}
