// PCX5 files: the example lines read to waypoints, routes and track points, lines written field
// by field, the version question, names cut to six characters for the file only, and
// write-then-read round trips.
#include <algorithm>

#include "files/pcx5_codec.h"
#include "fmt_fixture.h"
#include "platform/dialogs.h"

namespace {
// Fixture for the tests that go through open and save. It adds two scratch paths and the PCX5
// helpers to FmtFile; the codec tests below need no state and use plain TEST.
class Pcx5File : public FmtFile {
  protected:
    std::string wpt = home.file("list.wpt");
    std::string trk = home.file("walk.trk");
    static std::string fixture(const char* name) {
        return fixture_path(std::string("files/pcx5/") + name);
    }
    // Takes a position without sign: dm(70, 15) is 70.25. Negate the result for south or west,
    // because dm(-70, 15) would add the minutes the wrong way and give -69.75.
    static double dm(int deg, double min) { return deg + min / 60; }
    // Holds only if the version question was the one dialog since the log was last taken. The
    // ASSERT protects log[0], but it leaves this helper only, and the calling test runs on.
    static void expect_version_asked() {
        auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].prompt, res_text(2510, "PCX5"));
    }
};
}  // namespace

TEST(Pcx5Codec, TokensDatesAndLinesAreWrittenAsTheColumnsSay) {
    // The literals are split after \xb0 because a hex escape takes every hex digit that follows
    // it, so the "30" would become part of the escape.
    EXPECT_EQ(pcx5_lat_token("N 48\xb0" "30.123'"), "N4830.12300 ");
    EXPECT_EQ(pcx5_lon_token("E011\xb0" "30.123'"), "E01130.12300 ");
    EXPECT_EQ(pcx5_lat_token("S 05\xb0" "00,500'"), "S0500.50000 ");  // a decimal comma
    // Time 0 stands for no time and still has to fill its column, so it is written as this fixed
    // date. The track round trip below reads it back as 0.
    EXPECT_EQ(pcx5_date_time(0), "31-DEC-89 00:00:00");
    EXPECT_EQ(pcx5_date_time(rx_time(2002, 2, 18, 11, 28, 4)), "18-FEB-02 11:28:04");
    Pcx5Out w;
    w.name = "HOCH ALM";
    // One character more than 45, to show the cut: the comment column takes 40, so "@" becomes "-"
    // and 39 of the x remain. In the name the blank becomes "-" before "HOCH-ALM" is cut to
    // "HOCH-A".
    w.comment = "@" + std::string(45, 'x');
    w.lat = "N4830.12300 ";
    w.lon = "E01130.12300 ";
    w.alt = 520;
    std::string line = pcx5_waypoint_line(w);
    EXPECT_EQ(line, "W  HOCH-A N4830.12300 E01130.12300 31-DEC-89 00:00:00 520 -" +
                        std::string(39, 'x') + " 0.00000e+00\r\n");
    // -32768 is the altitude value for none, and the file writes it as -9999. Reading turns it
    // back, as the next test checks.
    EXPECT_EQ(pcx5_track_line("N4830.12300 ", "E01130.12300 ", 0, -32768),
              "T  N4830.12300 E01130.12300 31-DEC-89 00:00:00 -9999\r\n");
    std::vector<std::string> head;
    for (const TxtLine& l : txt_lines(pcx5_head("2.08", "WGS 84", true))) head.emplace_back(l.text);
    ASSERT_EQ(head.size(), 10u);
    EXPECT_EQ(head[1], "I  PCX5 2.08  Created by Pelmora  205 ");
    EXPECT_EQ(head[4], "M  G WGS 84");
    EXPECT_EQ(head[7], "U  LAT LON DM");
    EXPECT_EQ(head[9], pcx5_track_header);
}

TEST(Pcx5Codec, TokensOfEachFormReadAsPositionTexts) {
    // A token has no separators, so the digits are split by count: two for the degrees of a
    // latitude, three for a longitude. "W0701500.000" in form 2 gives 070, 15 and 00.000. Form 0
    // is decimal degrees and passes unchanged.
    struct {
        const char* token;
        int form;
        bool lon;
        const char* text;
    } rows[] = {{"N4830.12300", 1, false, "N48\xb0" "30.12300"},
                {"E01130.12300", 1, true, "E011\xb0" "30.12300"},
                {"N483007.380", 2, false, "N48\xb0" "30'07.380"},
                {"W0701500.000", 2, true, "W070\xb0" "15'00.000"},
                {"48.50205", 0, false, "48.50205"}};
    for (auto& r : rows) EXPECT_EQ(pcx5_coord_text(r.token, r.form, r.lon), r.text) << r.token;
    EXPECT_EQ(pcx5_form("LAT LON DM"), 1);
    EXPECT_EQ(pcx5_form("LAT LON DMS"), 2);
    EXPECT_EQ(pcx5_form("LAT LON DEG"), 0);
    EXPECT_EQ(pcx5_form("UTM"), -1);
    // The record letter is already gone from this text. "first point" has 11 characters, and 29
    // blanks fill its column to 40, so that the proximity stands where it is looked for. 249 m
    // become 2 in units of 100 m.
    Pcx5Point p = pcx5_point_fields(
        " WP1    N4830.12300 E01130.12300 18-FEB-02 11:28:04 -9999 first point" +
            std::string(29, ' ') + " 2.49000e+02",
        true);
    EXPECT_EQ(p.name, "WP1");
    EXPECT_EQ(p.time, rx_time(2002, 2, 18, 11, 28, 4));
    EXPECT_EQ(p.alt, -32768);
    EXPECT_EQ(p.comment, "first point");
    EXPECT_EQ(p.proximity, 2);
}

TEST_F(Pcx5File, TheExampleFileReadsWaypointsAndRoutes) {
    // Must be set before the read. With two points to a route, "TOUR A" is full after WP1 and WP2,
    // and the WP1 that comes next starts a second route.
    limit_route_points = 2;
    open(fixture("example.wpt"), "PCX5");
    expect_no_questions();
    EXPECT_EQ(store_names(), (std::vector<std::string>{"WP1", "WP2", "WP3", "LOOSE"}));
    EXPECT_NEAR(waypoints[0].lat, semi(dm(48, 30.123)), 120);
    EXPECT_NEAR(waypoints[0].lon, semi(dm(11, 30.123)), 120);
    EXPECT_EQ(waypoints[0].time, rx_time(2002, 2, 18, 11, 28, 4));
    EXPECT_EQ(waypoints[0].altitude, -32768);
    EXPECT_EQ(waypoints[0].comment, "first point");
    EXPECT_EQ(waypoints[1].altitude, 520);
    EXPECT_EQ(waypoints[1].proximity, 2);  // 150 m in 100 m units, half to even
    EXPECT_EQ(waypoints[1].symbol, 0);
    EXPECT_NEAR(waypoints[3].lat, semi(-10), 120);
    EXPECT_NEAR(waypoints[3].lon, semi(-dm(70, 15)), 120);
    EXPECT_EQ(waypoints[3].time, 0);
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(trim_blanks(routes[0].name), "TOUR A");
    EXPECT_EQ(routes[0].points, "WP1$WP2$");  // the heading line does not end it; the limit does
    EXPECT_EQ(routes[1].points, "WP1$");
    EXPECT_EQ(op2()->anz_text(), counts_read(4, 2));  // the second route's W line repeats WP1
    EXPECT_EQ(form1()->posform->ListIndex(), 0);
}

TEST_F(Pcx5File, TheExampleTrackReadsWithItsBreak) {
    open_track(fixture("example.trk"), "PCX5");
    expect_no_questions();
    ASSERT_EQ(track_last, 2);
    // 7.38 seconds are 0.123 minutes, so this is the same place as the first waypoint of the other
    // example, reached through a different notation.
    EXPECT_NEAR(track_points[0].lat, semi(48 + 30 / 60.0 + 7.38 / 3600), 120);
    EXPECT_NEAR(track_points[0].lon, semi(11 + 30 / 60.0 + 7.38 / 3600), 120);
    EXPECT_EQ(track_points[0].alt, 520);
    // A pause of -1 marks a point that begins a new piece of track, 0 one that continues it. Point
    // 2 therefore has -1 again after the break, while its section stays 0.
    EXPECT_EQ(track_points[0].pause, -1);
    EXPECT_EQ(track_points[1].pause, 0);
    EXPECT_EQ(track_points[1].alt, -32768);
    EXPECT_EQ(track_points[1].time, rx_time(2002, 2, 18, 11, 28, 14));
    EXPECT_EQ(track_points[2].pause, -1);
    EXPECT_EQ(track_points[2].section, 0);
    EXPECT_NEAR(track_points[2].lat, semi(-10), 120);
    EXPECT_EQ(track_points[2].alt, -12);
}

TEST_F(Pcx5File, APositionBeforeAnyCoordinateSystemAsks) {
    write_all(wpt, "W  A      N4830.12300 E01130.12300 18-FEB-02 11:28:04 -9999 \r\n");
    // A choice other than the first, so that a read which changed the list would be noticed. It
    // has to survive the cancelled read and the accepted one.
    form1()->posform->SetListIndex(3);
    // Answers are queued before the call that asks for them, since open returns only after its
    // questions are answered.
    dialogs_expect_msg(id_cancel);
    open(wpt, "PCX5");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2460));
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    dialogs_expect_msg(id_ok);  // a grid format counts as degrees and minutes
    open(wpt, "PCX5");
    dialogs_take_log();
    ASSERT_EQ(wayp_last, 0);
    EXPECT_NEAR(waypoints[0].lat, semi(dm(48, 30.123)), 120);
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    write_all(trk, "T  N4830.12300 E01130.12300 18-FEB-02 11:28:04 -9999\r\n");
    dialogs_expect_msg(id_cancel);
    open_track(trk, "PCX5");
    dialogs_take_log();
    EXPECT_EQ(track_last, -1);
}

TEST_F(Pcx5File, WaypointsWrittenWithShortNamesReadBackAndTheListKeepsItsNames) {
    // Longer than the six characters of the file, so the save has to shorten names. The checks
    // after it show that list, route and this limit come out as they went in.
    name_length_max = 8;
    add("HOCHALM1", 48.50205, 11.50205, std::string(45, 'c'));
    add("HOCHALM2", -10, -70.25);
    add("OTHER", 1, 1, "@tag");
    end_batch(1);
    waypoints[1].altitude = 321;
    waypoints[1].time = rx_time(2002, 2, 18, 11, 28, 4);
    route_ensure(0);
    routes[0].points = "HOCHALM2$OTHER@tag$HOCHALM1$";
    // Queued in the order they are used: the version first, then the message about changed names.
    dialogs_expect_input("2.10");
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save(wpt, "W", "PCX5"), "OK");
    // The second name cut to six characters reads back as the first: it is counted on, and told.
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].prompt, res_text(2510, "PCX5"));
    // Both names cut to "HOCHAL". The first keeps that, and the second gives up its last letter
    // for a number, which makes "HOCHA2".
    EXPECT_NE(log[1].prompt.find("HOCHALM2  ->  HOCHA2"), std::string::npos) << log[1].prompt;
    EXPECT_EQ(ini_lesen(profile_name, "pcx5"), "2.10");
    EXPECT_EQ(store_names(), (std::vector<std::string>{"HOCHALM1", "HOCHALM2", "OTHER"}));
    EXPECT_EQ(routes[0].points, "HOCHALM2$OTHER@tag$HOCHALM1$");
    EXPECT_EQ(name_length_max, 8);
    std::vector<std::string> l = lines_of(read_all(wpt));
    ASSERT_EQ(l.size(), 13u);
    EXPECT_EQ(l[1], "I  PCX5 2.10  Created by Pelmora  205 ");
    // A copy, because clear_list empties the list before the file is read back into it.
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    open(wpt, "PCX5");
    expect_no_questions();
    ASSERT_EQ(wayp_last, 2);
    EXPECT_NE(waypoints[0].name, waypoints[1].name);  // two different six-character names
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(waypoints[i].name.substr(0, 5), "HOCHA");
        EXPECT_NEAR(waypoints[i].lat, before[i].lat, 120);
        EXPECT_NEAR(waypoints[i].lon, before[i].lon, 120);
        EXPECT_EQ(waypoints[i].time, before[i].time);
        EXPECT_EQ(waypoints[i].altitude, before[i].altitude);
    }
    EXPECT_EQ(waypoints[0].comment, std::string(40, 'c'));
    EXPECT_EQ(waypoints[2].comment, "-tag");
}

TEST_F(Pcx5File, NamesThatOnlyACommentTagTellApartAreWrittenUnique) {
    // The list tells these apart by the "@" tag of the comment, which the file writes as "-".
    add("HOME", 1, 1, "@ABC");
    // The second HOME cannot become HOME2, which the next waypoint already has, so it is counted
    // on to HOME3. For the second ALPHA9 the 9 goes on to 10, and a letter is dropped to stay
    // within six characters: ALPH10.
    add("HOME", 2, 2, "@XYZ");
    add("HOME2", 3, 3);
    add("ALPHA9", 4, 4, "@A");
    add("ALPHA9", 5, 5, "@B");
    end_batch(1);
    ASSERT_EQ(wayp_last, 4);
    dialogs_expect_input("2.08");
    EXPECT_EQ(save(wpt, "W", "PCX5"), "OK");
    dialogs_take_log();
    std::vector<std::string> names;
    // The name column starts at offset 3, after the "W" and two blanks; seven characters take in
    // the six of the name and the blank behind it.
    for (const std::string& l : lines_of(read_all(wpt)))
        if (l.rfind("W  ", 0) == 0) names.push_back(trim_blanks(l.substr(3, 7)));
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"ALPH10", "ALPHA9", "HOME", "HOME2", "HOME3"}));
    EXPECT_EQ(store_names(), (std::vector<std::string>{"HOME", "HOME", "HOME2", "ALPHA9", "ALPHA9"}));
}

TEST_F(Pcx5File, ACancelledVersionQuestionWritesNothing) {
    add("A", 1, 1);
    end_batch(1);
    // The old content shows that the question comes before the file is touched: a save that opened
    // it first would leave it empty.
    write_all(wpt, "old");
    dialogs_expect_input("");
    EXPECT_EQ(save(wpt, "W", "PCX5"), "");
    dialogs_take_log();
    EXPECT_EQ(read_all(wpt), "old");
    add_point(1, 1, 0);
    dialogs_expect_input("");
    EXPECT_EQ(save_track(trk, "PCX5"), "");
    dialogs_take_log();
    EXPECT_FALSE(file_exists(trk));
}

TEST_F(Pcx5File, ATrackWrittenKeepsItsBreaksAndARangeStartsWithAHeader) {
    add_point(47, 8, rx_time(2005, 6, 1, 10, 0, 0), 400, -1, 1);
    add_point(47.001, 8.001, rx_time(2005, 6, 1, 10, 0, 10));
    // Starts the second piece of track and has no time, so both the break and the time 0 have to
    // survive the file.
    add_point(-47.1, -8.2, 0, -5, -1, 3);
    add_point(-47.2, -8.3, rx_time(2005, 6, 1, 12, 0, 0), 1000);
    dialogs_expect_input("2.08");
    EXPECT_EQ(save_track(trk, "PCX5"), "OK");
    expect_version_asked();
    std::vector<TrackPoint> before(track_points.begin(), track_points.begin() + 4);
    track_clear();
    open_track(trk, "PCX5");
    expect_no_questions();
    ASSERT_EQ(track_last, 3);
    // Section is not compared; the break is carried by pause alone.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track_points[i].lat, before[i].lat, 120);
        EXPECT_NEAR(track_points[i].lon, before[i].lon, 120);
        EXPECT_EQ(track_points[i].time, before[i].time);
        EXPECT_EQ(track_points[i].alt, before[i].alt);
        EXPECT_EQ(track_points[i].pause, before[i].pause);
    }
    // The range counts from 0 and takes the second piece only, points 2 and 3; "B" makes the save
    // use it.
    track_range_from = 2;
    track_range_to = 3;
    dialogs_expect_input("2.08");
    EXPECT_EQ(save_track(trk, "PCX5", "B"), "OK");
    std::vector<std::string> l = lines_of(read_all(trk));
    // Ten head lines, an empty line and a second column header for the break at point 2, then two
    // points: 10 + 2 + 2 = 14.
    ASSERT_EQ(l.size(), 14u);
    EXPECT_EQ(l[10], "");
    EXPECT_EQ(l[11], pcx5_track_header);
    EXPECT_EQ(l[12].substr(0, 3), "T  ");
}
