// Fugawi text: the layout's example lines both ways, the date forms, the version question, the
// gap rule and round trips of waypoints and track points.
#include "files/file_date.h"
#include "files/fugawi_file.h"
#include "foreign_fixture.h"

namespace {
// Fixes the format key for the tests that go through the file operations, so save_w, open_w,
// save_t and open_t all work on data.txt in the Fugawi layout. The tests named FugawiLines use the
// line builders and parsers directly and need no main window or stores.
class Fugawi : public ForeignFile {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = "Fugawi";
    }
};
}  // namespace

TEST(FugawiLines, ExampleLinesAreWrittenAsTheLayoutShows) {
    // The position comes in as ready display texts, longitude before latitude, with a hemisphere
    // letter and a Latin-1 degree sign. The line builder must drop both marks and put the latitude
    // first: "N 48.12345" and "E008.12345" become "48.12345,008.12345".
    PosTexts home{"", "E008.12345\xb0", "N 48.12345\xb0"};
    EXPECT_EQ(fugawi_wayp_line("HOME", "My house", home, rtime(2002, 6, 15), 3),
              "HOME,My house,48.12345,008.12345,20020615");
    // W becomes a minus sign in front of the padded number, so the leading zeros stay:
    // "-008.12345". A version 3 point line has the time of day as a field of its own, where the
    // waypoint line ends with the date.
    PosTexts west{"", "W008.12345\xb0", "N 48.12345\xb0"};
    EXPECT_EQ(fugawi_point_line(west, rtime(2002, 6, 15, 14, 30), 3),
              "48.12345,-008.12345,-10000000,20020615,143000");
    // Time 0 is the start of the receiver's count, 31 December 1989, so it is written as a real
    // date and not as an empty field. Blanks around the name and the comment are trimmed on
    // writing.
    PosTexts south{"", "W000.25000\xb0", "S 05.50000\xb0"};
    EXPECT_EQ(fugawi_wayp_line(" A ", " c ", south, 0, 3), "A,c,-05.50000,-000.25000,19891231");
    // A "," in a name or comment would shift every field after it.
    EXPECT_EQ(fugawi_wayp_line("A,B", "x,y", home, 0, 3).substr(0, 8), "A-B,x-y,");
}

// Both parsers take dates as six or eight digits or with dots. In a waypoint line a time of day
// counts only after a dotted date, while a track line takes one after digits too. An unreadable
// time leaves midnight of the date; an unreadable date gives 0, even with a good time beside it.
TEST(FugawiLines, DateFieldsGiveTheirTimes) {
    struct {
        const char* line;
        bool track;
        int32_t time;
    } rows[] = {
        {"HOME,My house,48.5,-8.25,020615", false, rtime(2002, 6, 15)},
        {"HOME,My house,48.5,-8.25,020615,143000", false, rtime(2002, 6, 15)},  // no time
        {"HOME,x,48.5,8.25,15.06.02,14:30", false, rtime(2002, 6, 15, 14, 30)},
        {"HOME,x,48.5,8.25,20020615", false, rtime(2002, 6, 15)},
        {"HOME,x,48.5,8.25,15.06.2002,14:30", false, rtime(2002, 6, 15, 14, 30)},
        {"HOME,x,48.5,8.25,15.06.2002,x", false, rtime(2002, 6, 15)},
        {"HOME,x,48.5,8.25,abc", false, 0},
        {"HOME,x,48.5,8.25", false, 0},
        {"48.5,8.25,0,20020615,143000", true, rtime(2002, 6, 15, 14, 30)},
        {"48.5,8.25,0,20020615,", true, rtime(2002, 6, 15)},
        {"48.5,8.25,0,020615,143000", true, rtime(2002, 6, 15, 14, 30)},
        {"48.5,8.25,0, 15.06.02 ,14:30:10", true, rtime(2002, 6, 15, 14, 30, 10)},
        {"48.5,8.25,0,15.06.2002,14:30", true, rtime(2002, 6, 15, 14, 30)},
        {"48.5,8.25,0,15.06.2040,23:59:59", true, rtime(2040, 6, 15, 23, 59, 59)},
        {"48.5,8.25,0,15.06.2002,", true, rtime(2002, 6, 15)},
        {"48.5,8.25,0,abc,143000", true, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.line);
        FugawiRecord f = r.track ? fugawi_point_fields(r.line) : fugawi_wayp_fields(r.line);
        EXPECT_EQ(f.time, r.time);
        // The latitude is the first field of a track line but the third of a waypoint line, so
        // this shows that each row went through the right split.
        EXPECT_EQ(f.lat, "48.5");
    }
    FugawiRecord w = fugawi_wayp_fields(" HOME , My house ,48.5,-8.25,020615");
    EXPECT_EQ(w.name, " HOME ");  // the insert trims the name
    EXPECT_EQ(w.comment, " My house ");
    EXPECT_EQ(w.lon, "-8.25");
}

// Halves go to the even number: 2.5 gives 2 and 3.5 gives 4. An empty answer, text that is no
// number and a number too large for the result all give 0, which the writers treat like version 2,
// with the system's date forms.
TEST(FugawiLines, TheVersionIsTheAnswersRoundedNumber) {
    struct {
        const char* answer;
        int version;
    } rows[] = {{"3", 3}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {"x", 0}, {" 4 ", 4}, {"1e99", 0}};
    for (auto& r : rows) EXPECT_EQ(fugawi_version(r.answer), r.version) << r.answer;
}

TEST_F(Fugawi, AWaypointFileReadsItsRecordsAndSkipsComments) {
    write_all(path,
              "# exported\r\n"
              "HOME,My house,48.5,-8.25,020615\r\n"
              "\r\n"
              "TOWER,,-33.25,151.125,15.06.02,14:30\r\n");
    dialogs_expect_msg(id_ok);  // WGS 84 is chosen and the file names no datum
    open_w();
    EXPECT_EQ(asked(), std::vector<std::string>{res_text(2990)});
    // wayp_last is the index of the last waypoint, so 1 means two: the "#" line and the empty line
    // made no record.
    ASSERT_EQ(wayp_last, 1);
    EXPECT_EQ(waypoints[0].name, "HOME");
    EXPECT_EQ(waypoints[0].comment, "My house");
    // Positions are stored with 2^31 units to 180 degrees, so 20 units are about 0.0000017
    // degrees, or 0.2 m.
    EXPECT_NEAR(waypoints[0].lat, semi(48.5), 20);
    EXPECT_NEAR(waypoints[0].lon, semi(-8.25), 20);
    EXPECT_EQ(waypoints[0].time, rtime(2002, 6, 15));
    // The layout's waypoint line has no altitude field, so the record must hold -32768, the mark
    // for none.
    EXPECT_EQ(waypoints[0].altitude, -32768);
    EXPECT_NEAR(waypoints[1].lat, semi(-33.25), 20);
    EXPECT_EQ(waypoints[1].time, rtime(2002, 6, 15, 14, 30));
    EXPECT_EQ(op2()->anz_text(), res_text(2530, res_count(2, 2531, 2532), res_count(0, 2533, 2534)));
    EXPECT_EQ(form1()->posform->ListIndex(), 0);
}

TEST_F(Fugawi, ALineWithoutCoordinatesIsLeftOutAndNamed) {
    write_all(path, "A,,1,2,020615\r\nB,,no,where\r\nC,,3,4,020615\r\n");
    // The first answer is for the datum warning, the second for the report on the line left out,
    // which comes once the reading is done.
    dialogs_expect_msg(id_ok);
    dialogs_expect_msg(id_ok);
    open_w();
    // asked() empties the log, so the prompts are kept here for both checks.
    std::vector<std::string> a = asked();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], res_text(2541, "data.txt", res_text(2542, "2", res_text(2545))));
    EXPECT_EQ(store_names(), (std::vector<std::string>{"A", "C"}));  // the rest is read
}

TEST_F(Fugawi, AnotherDatumIsOfferedToSwitchToWgs84) {
    form1()->Datum->SetListIndex(1);
    add("HOME", 48.5, 8.25);
    end_batch(2);
    // The answers are queued in the order the questions come: first the datum, then the version.
    dialogs_expect_msg(id_no);  // stay on Potsdam
    dialogs_expect_input("3");
    EXPECT_EQ(save_w("W"), "OK");
    EXPECT_EQ(asked(), (std::vector<std::string>{res_text(3010, "Potsdam"), res_text(2510, "Fugawi")}));
    // Written on Potsdam: the position differs from the WGS 84 one by the datum shift.
    std::string l = lines().at(0);
    EXPECT_EQ(l.substr(0, 6), "HOME,,");
    EXPECT_NE(l.substr(6, 17), "48.50000,008.25000");
    // Answering no must leave the user's datum choice as it was.
    EXPECT_EQ(form1()->Datum->ListIndex(), 1);
}

TEST_F(Fugawi, TheVersionAnswerChoosesTheFormsAndIsKept) {
    point(48.5, 8.25, rtime(2002, 6, 15, 14, 30, 5));
    dialogs_expect_input("3");
    EXPECT_EQ(save_t(), "OK");
    EXPECT_EQ(asked(), std::vector<std::string>{res_text(2510, "Fugawi")});
    EXPECT_EQ(lines(), std::vector<std::string>{"48.50000,008.25000,-10000000,20020615,143005"});
    // The answer is kept in the profile under the format's name.
    EXPECT_EQ(ini_lesen(profile_name, "Fugawi"), "3");
    // An emptied answer writes the system forms and keeps the version stored.
    dialogs_expect_input("");
    EXPECT_EQ(save_t(), "OK");
    EXPECT_EQ(lines().at(0), "48.50000,008.25000,-10000000," +
                                 file_date_short(rtime(2002, 6, 15)) + ",14:30:05");
    EXPECT_EQ(ini_lesen(profile_name, "Fugawi"), "3");
    dialogs_expect_input("2.5");
    EXPECT_EQ(save_t(), "OK");
    // The text is stored as typed, not as the rounded version 2 that the writer works with.
    EXPECT_EQ(ini_lesen(profile_name, "Fugawi"), "2.5");
    // The date starts at offset 29, after "48.50000," (9 characters), "008.25000," (10) and
    // "-10000000," (10).
    EXPECT_EQ(lines().at(0).substr(29), file_date_short(rtime(2002, 6, 15)) + ",14:30:05");
}

// At version 2 or below the writers use the locale's short date: a file written in a locale
// reads back with its dates and its times of day in that locale, the receiver's years after
// 2029 too (before: the C locale's month names and en_US's "6/15/02" lost every time of day,
// en_GB and fr_FR put every point at 00:00 of its day without a word).
TEST_F(Fugawi, AFileOfVersionTwoReadsBackWithItsTimesInEveryLocale) {
    // An ordinary time, one in a year that two digits could place in the wrong century, and time
    // 1, a single second after the start of the receiver's count.
    const int32_t times[] = {rtime(2002, 6, 15, 14, 30, 5), rtime(2041, 1, 2, 3, 4, 5),
                             rtime(1989, 12, 31, 0, 0, 1)};
    // The locales differ in the order of day, month and year and in their separators, and some
    // have digits of their own.
    for (const char* locale :
         {"C", "en_US", "en_GB", "fr_FR", "de_DE", "ja_JP", "cs_CZ", "ar_EG", "fa_IR"}) {
        SCOPED_TRACE(locale);
        // The scope must span both the writing and the reading, since the short date can only be
        // read back under the locale that wrote it. It ends with each pass, which puts the earlier
        // locale back.
        LocaleScope loc(locale);
        // Without this the points of the locale before would be written again and the count below
        // would be wrong.
        track_clear();
        for (int32_t t : times) point(48.5, 8.25, t);
        dialogs_expect_input("2");
        ASSERT_EQ(save_t(), "OK");
        const std::string written = lines().at(0);
        track_clear();
        dialogs_expect_msg(id_ok);  // no datum in the file
        open_t();
        asked();
        ASSERT_EQ(track_last, 2) << written;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(track_points[static_cast<size_t>(i)].time, times[i]) << written;
        // Waypoints carry their date.
        clear_list();
        add("HOME", 48.5, 8.25);
        // Set to midnight, because a waypoint line carries no time of day and the comparison below
        // is exact.
        waypoints[0].time = rtime(2041, 1, 2);
        end_batch(2);
        dialogs_expect_input("2");
        ASSERT_EQ(save_w("W"), "OK");
        clear_list();
        dialogs_expect_msg(id_ok);
        open_w();
        asked();
        ASSERT_EQ(wayp_last, 0);
        EXPECT_EQ(waypoints[0].time, rtime(2041, 1, 2)) << lines().at(0);
    }
}

TEST_F(Fugawi, WaypointsWrittenReadBackWithNameCommentPositionAndDate) {
    add("HOME", 48.12345, 8.12345, "My house");
    add("SOUTH", -5.5, -0.25, "far away");
    add("ROUTEONLY", 1, 1);
    waypoints[0].time = rtime(2002, 6, 15);
    waypoints[1].time = rtime(1999, 12, 31);
    end_batch(2);
    // The route runs through ROUTEONLY, which is never marked, so a writer that added the
    // waypoints of routes would show it in the file.
    add_route("R", "HOME$ROUTEONLY$");
    dialogs_expect_input("3");
    EXPECT_EQ(save_w("WMR"), "OK");  // no row marked; a route adds no waypoint
    EXPECT_EQ(lines(), std::vector<std::string>{});
    mark("HOME");
    mark("SOUTH");
    dialogs_expect_input("3");
    EXPECT_EQ(save_w("WMR"), "OK");
    EXPECT_EQ(lines(), (std::vector<std::string>{"HOME,My house,48.12345,008.12345,20020615",
                                                  "SOUTH,far away,-05.50000,-000.25000,19991231"}));
    EXPECT_EQ(op2()->anz_text(), res_text(2580, res_count(2, 2531, 2532), res_count(0, 2533, 2534)));
    // Copied before the list is cleared. It holds all three waypoints; the two marked ones come
    // first, so the indexes match those of the list read back.
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    asked();
    dialogs_expect_msg(id_ok);
    open_w();
    ASSERT_EQ(wayp_last, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(waypoints[i].name, before[i].name);
        EXPECT_EQ(waypoints[i].comment, before[i].comment);
        // Five decimals are off by at most 0.000005 degrees, about 60 units, so 120 leaves room
        // for rounding in both directions.
        EXPECT_NEAR(waypoints[i].lat, before[i].lat, 120);
        EXPECT_NEAR(waypoints[i].lon, before[i].lon, 120);
        EXPECT_EQ(waypoints[i].time, before[i].time);
    }
}

TEST_F(Fugawi, TrackPointsReadWithTheGapRuleAndKeepTheirBreaks) {
    point(48.0, 8.0, 1000);  // the track held before
    int32_t t0 = rtime(2002, 6, 15, 14, 30);
    write_all(path,
              "48.5,8.25,0,20020615,143100\r\n"   // 60 s after the track held: keeps its break
              "48.6,8.25,0,20020615,143600\r\n"   // 300 s: no break
              "48.7,8.25,0,20020615,144101\r\n"   // 301 s: a break
              "48.8,8.25,0,abc,\r\n"              // no time: going back gives no break
              "48.9,8.25,0,20020615,144200\r\n");  // far after time 0: a break
    // Moves the held point to 60 s before the first record. That gap is under the 300 s limit, so
    // the break expected there can come only from the start of a newly read track, not from the
    // gap rule.
    track_points[0].time = t0;
    dialogs_expect_msg(id_ok);
    open_t();
    ASSERT_EQ(track_last, 5);
    // A pause of -1 marks a break before the point. Only the first point read opens a section;
    // breaks from long gaps leave the section at 0. The third time, t0 + 661, is 14:41:01.
    struct {
        int32_t time;
        int16_t pause, section;
    } want[] = {{t0 + 60, -1, 1}, {t0 + 360, 0, 0}, {t0 + 661, -1, 0}, {0, 0, 0},
                {t0 + 720, -1, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the point held before, so the points read start at 1.
        const TrackPoint& p = track_points[static_cast<size_t>(i + 1)];
        EXPECT_EQ(p.time, want[i].time);
        EXPECT_EQ(p.pause, want[i].pause);
        EXPECT_EQ(p.section, want[i].section);
        // The files' third field is 0 here, yet it must not be taken as an altitude.
        EXPECT_EQ(p.alt, -32768);
    }
    // The summary counts the five points read, not the six now in the store.
    EXPECT_EQ(op2()->anz_text(), res_text(2410, res_count(5, 2535, 2536)));
}

TEST_F(Fugawi, ATrackWrittenReadsBackWithPositionsAndTimes) {
    point(48.12345, -8.12345, rtime(2002, 6, 15, 14, 30), -1);
    point(-5.5, 0.25, rtime(2002, 6, 15, 14, 31));
    // 180 degrees would be 2^31 units, one more than the stored number can hold; this longitude
    // stays about 119 units below it.
    point(60, 179.99999, rtime(2002, 6, 15, 20, 0));
    track_range_from = 1;
    track_range_to = 2;
    dialogs_expect_input("3");
    // The letter B limits the writing to the range set above, both ends included: points 1 and 2,
    // so the first line is the second point. The later save without it writes all three.
    EXPECT_EQ(save_t("B"), "OK");
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0], "-05.50000,000.25000,-10000000,20020615,143100");
    dialogs_expect_input("3");
    EXPECT_EQ(save_t(), "OK");
    EXPECT_EQ(lines()[0], "48.12345,-008.12345,-10000000,20020615,143000");
    std::vector<TrackPoint> before = track_points;
    track_store_reset();
    asked();
    dialogs_expect_msg(id_ok);
    open_t();
    ASSERT_EQ(track_last, 2);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track_points[i].lat, before[i].lat, 120);
        EXPECT_NEAR(track_points[i].lon, before[i].lon, 120);
        EXPECT_EQ(track_points[i].time, before[i].time);
    }
    // This point was added with pause 0 and its line has no field for a break. The -1 comes from
    // the gap rule on reading: 14:31 to 20:00 is 19740 s, over the 300 s limit.
    EXPECT_EQ(track_points[2].pause, -1);  // 5 h after the point before
}
