// Mapsource text: grids, positions, altitudes and locale dates as tables, files written by
// gpsbabel (-o garmin_txt with its grid, date and time options) read to the same waypoints,
// routes and track points under the locale whose notation they use, and the refusals.
#include "files/fmt_text.h"
#include "files/mapsource_codec.h"
#include "fmt_fixture.h"
#include "frame/zeit.h"

namespace {
class MapsourceFile : public FmtFile {
  protected:
    void TearDown() override {
        time_zone_cache_reset();
        FmtFile::TearDown();
    }
    std::string path = home.file("ms.txt");
    static std::string fixture(const char* name) {
        return fixture_path(std::string("files/mapsource/") + name);
    }
    static double dm(int deg, double min) { return deg + min / 60; }
    // Adds European 1950 (the delivered table's values) to the datum list; its index.
    static int add_ed50() {
        datums.push_back(
            datum_record_make("European 1950", -251, -0.000014192702f, -87, -98, -121));
        form1()->Datum->AddItem("European 1950");
        return form1()->Datum->ListCount() - 1;
    }
};

double no_offset(double) {
    return 0;
}
double two_hours(double) {
    return 2.0 / 24;
}
}  // namespace

TEST(MapsourceCodec, GridsPositionsAndAltitudes) {
    EXPECT_EQ(mapsource_grid("Grid\tLat/Lon hddd.ddddd\xb0"), 0);
    EXPECT_EQ(mapsource_grid("Grid\tLat/Lon hddd\xb0mm.mmm'"), 1);
    EXPECT_EQ(mapsource_grid("Grid\tLat/Lon hddd\xb0mm'ss.s\""), 2);
    EXPECT_EQ(mapsource_grid("Grid\tUTM"), -2);
    EXPECT_EQ(mapsource_grid("grid\tLat/Lon hddd.ddddd\xb0"), -1);
    struct {
        const char* field;
        int grid;
        const char* lat;
        const char* lon;
    } rows[] = {{"N48.505 E11.505", 0, "N48.505", "E11.505"},
                {"N48 12.345 E11 34.567", 1, "N48\xb0" "12.345", "E11 34.567"},
                {"S47  6.000   W8 12.000", 1, "S47\xb0" "6.000", "W8 12.000"},
                {"N47 0 3.600 E8 0 3.600", 2, "N47\xb0" "0'3.600", "E8\xb0" "0'3.600"}};
    for (auto& r : rows) {
        std::string lat, lon;
        mapsource_position(r.field, r.grid, lat, lon);
        EXPECT_EQ(lat, r.lat) << r.field;
        EXPECT_EQ(lon, r.lon) << r.field;
    }
    struct {
        const char* field;
        int16_t alt;
        bool bad;
    } alts[] = {{"520 m", 520, false},       {" -5 m ", -5, false},     {"1706 ft", 520, false},
                {"-39 ft", -12, false},      {"16 ft", 5, false},       {"99999 ft", 30480, false},
                {"", -32768, false},         {"99999 m", -32768, true}, {"1e300 m", -32768, true},
                {"200000 ft", -32768, true}, {"16", -32768, true},      {"16 yd", -32768, true},
                {"16ft", -32768, true},      {"ft", -32768, true}};
    for (auto& a : alts) {
        FileFieldBits bad = 0;
        EXPECT_EQ(mapsource_alt(a.field, bad), a.alt) << a.field;
        EXPECT_EQ(bad, a.bad ? file_field_bit(FileField::altitude) : 0) << a.field;
    }
}

// A file whose dates leave the order open is read in the user's notation.
TEST(MapsourceCodec, DatesOfAnOpenOrderReadInTheNotationOfTheLocale) {
    struct {
        const char* locale;
        const char* text;
        int32_t time;  // receiver time, 0 = no date
    } rows[] = {
        {"en_GB", "18/02/2002 11:28:04 ", rx_time(2002, 2, 18, 11, 28, 4)},
        {"en_GB", "02/18/2002 11:28:04", 0},
        {"en_US", "2/18/2002 11:28:04 PM", rx_time(2002, 2, 18, 23, 28, 4)},
        {"en_US", "12/31/1989 12:00 AM", 0},  // the epoch itself: no time
        {"de_DE", "18.02.2002 11:28:04", rx_time(2002, 2, 18, 11, 28, 4)},
        {"de_DE", "18.02.02 11:28", rx_time(2002, 2, 18, 11, 28, 0)},
        {"de_DE", "2002-06-01 12:00:00", rx_time(2002, 6, 1, 12, 0, 0)},
        {"de_DE", "31.02.2002", 0},
        {"de_DE", "18.02.2002 25:00:00", 0},
        {"de_DE", "tomorrow", 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.text);
        LocaleScope loc(r.locale);
        EXPECT_EQ(mapsource_time(r.text, "", no_offset), r.time);
    }
}

TEST(MapsourceCodec, AZoneSuffixOrTheListZoneGivesUtc) {
    LocaleScope loc("de_DE");
    EXPECT_EQ(mapsource_time("2002-06-01 12:00:00 (UTC+2)", "", no_offset),
              rx_time(2002, 6, 1, 10));
    EXPECT_EQ(mapsource_time("2002-06-01 12:00:00 (UTC-5)", "", two_hours),
              rx_time(2002, 6, 1, 17));
    EXPECT_EQ(mapsource_time("2002-06-01 12:00:00", "", two_hours), rx_time(2002, 6, 1, 10));
    EXPECT_EQ(mapsource_time("01.01.2070 00:00:00", "dmy", no_offset),
              0);  // beyond a receiver time
}

// The same waypoints and track written in metres and in statute units ("-o garmin_txt,dist=s"):
// the feet of the second are read as feet (before: every altitude of it was dropped without a
// word).
TEST_F(MapsourceFile, GpsbabelWaypointsAndTrackReadUnderABritishLocale) {
    LocaleScope loc("en_GB");
    struct {
        const char* file;
        int16_t edge_alt;      // -12 m, or -39 ft
        int16_t point_alt[5];  // 400, 401.5, none, -5, 1000 m, or the feet gpsbabel wrote
    } files[] = {{"dm_gb.txt", -12, {400, 402, -32768, -5, 1000}},
                 {"statute_gb.txt", -12, {400, 401, -32768, -5, 1000}}};
    for (auto& file : files) {
        SCOPED_TRACE(file.file);
        clear_list();
        track_clear();
        form1()->posform->SetListIndex(3);
        open(fixture(file.file), "Mapsource");
        expect_no_questions();
        EXPECT_EQ(form1()->posform->ListIndex(), 3);  // the list keeps its format
        EXPECT_EQ(store_names(), (std::vector<std::string>{"EDGE", "MID", "SOUTH", "WP1"}));
        struct {
            double lat, lon;
            int16_t alt;
            const char* comment;
        } want[] = {{0.00001, 179.99999, file.edge_alt, "near"},
                    {48.6, 11.7, -32768, ""},
                    {-33.5, -70.25, -32768, ""},
                    {48.505, 11.505, -32768, ""}};
        for (size_t i = 0; i < 4; ++i) {
            const WaypointRecord& w = waypoints[i];
            SCOPED_TRACE(w.name);
            EXPECT_NEAR(w.lat, semi(want[i].lat), 120);  // 1e-5 degrees
            EXPECT_NEAR(w.lon, semi(want[i].lon), 120);
            EXPECT_EQ(w.altitude, want[i].alt);
            EXPECT_EQ(w.comment, want[i].comment);
            EXPECT_EQ(w.time, 0);
        }
        open_track(fixture(file.file), "Mapsource");
        expect_no_questions();
        ASSERT_EQ(track_last, 4);
        struct {
            double lat, lon;
            int32_t time;
        } pts[] = {{47, 8, rx_time(2005, 6, 1, 10, 0, 0)},
                   {47.0005, 8.0005, rx_time(2005, 6, 1, 10, 0, 10)},
                   {47.001, 8.001, rx_time(2005, 6, 1, 10, 0, 21)},
                   {47.1, -8.1, rx_time(2005, 6, 1, 12, 0, 0)},
                   {-47.1, -8.2, rx_time(2005, 6, 1, 12, 30, 0)}};
        for (size_t i = 0; i < 5; ++i) {
            const TrackPoint& t = track_points[i];
            SCOPED_TRACE(i);
            EXPECT_NEAR(t.lat, semi(pts[i].lat), 120);
            EXPECT_NEAR(t.lon, semi(pts[i].lon), 120);
            EXPECT_EQ(t.time, pts[i].time);
            EXPECT_EQ(t.alt, file.point_alt[i]);
            EXPECT_EQ(t.pause, i == 0 ? -1 : 0);
        }
    }
}

TEST(MapsourceCodec, ADateShowsItsOrderWhenItCan) {
    struct {
        const char* text;
        const char* order;
    } rows[] = {{"13/08/2007 09:00:00 ", "dmy"},
                {"08/13/2007 09:00:00 PM", "mdy"},
                {"01/08/2007 10:00:00", ""},
                {"01.08.2007 10:00:00", "dmy"},
                {"2007-08-01 10:00:00", "ymd"},
                {" 2007/08/13", "ymd"},
                {"13-08-07", "dmy"},
                {"tomorrow", ""},
                {"", ""},
                {"1/2/3/4", ""}};
    for (auto& r : rows) EXPECT_EQ(fmt_date_order_of(r.text), r.order) << r.text;
    // The file's first date that shows it decides, for the dates that do not.
    std::string file =
        "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
        "Trackpoint\tN1 E1\t01/08/2007 10:00:00 \r\n"
        "Waypoint\tA\t\t\tN1 E1\t\t\t\t\t\t\t\t\t\t\t\t08/13/2007\r\n"
        "Trackpoint\tN1 E1\t13/08/2007 10:00:00 \r\n";
    std::vector<TxtLine> lines = txt_lines(file);
    std::string order = mapsource_date_order(lines);
    EXPECT_EQ(order, "dmy");
    EXPECT_EQ(mapsource_time("01/08/2007 10:00:00 ", order, no_offset), rx_time(2007, 8, 1, 10));
}

TEST_F(MapsourceFile, DatesAreReadInTheNotationOfTheFileWhateverTheUsersLocale) {
    // Before, an American locale read 01/08 as 8 January and could not read 13/08 at all.
    for (const char* locale : {"en_US", "en_GB", "de_DE"}) {
        SCOPED_TRACE(locale);
        LocaleScope loc(locale);
        track_clear();
        open_track(fixture("days_dmy.txt"), "Mapsource");
        ASSERT_EQ(track_last, 3);
        EXPECT_EQ(track_points[0].time, rx_time(2007, 8, 1, 10, 0, 0));
        EXPECT_EQ(track_points[1].time, rx_time(2007, 8, 1, 10, 0, 10));
        EXPECT_EQ(track_points[2].time, rx_time(2007, 8, 13, 9, 0, 0));
        EXPECT_EQ(track_points[3].time, rx_time(2007, 8, 13, 9, 0, 10));
        track_clear();
        open_track(fixture("ddd_de.txt"), "Mapsource");  // "01.06.2005": day first
        ASSERT_EQ(track_last, 4);
        EXPECT_EQ(track_points[1].time, rx_time(2005, 6, 1, 10, 0, 10));
        EXPECT_NEAR(track_points[1].lat, semi(47.0005), semi(0.0005));  // 1/1000 degree
    }
}

TEST_F(MapsourceFile, LocalTimesAroundTheClockChangesTakeTheRulesOfTheirDate) {
    // Written in Berlin, where the clocks go from 02:00 to 03:00 on 29 March 2020 and from 03:00
    // back to 02:00 on 25 October (at 01:00 UTC both times).
    list_zone = "+1 L3 L10";
    time_zone_cache_reset();
    open_track(fixture("clock_berlin.txt"), "Mapsource");
    expect_no_questions();
    ASSERT_EQ(track_last, 5);
    const int32_t want[] = {rx_time(2020, 3, 29, 0, 30, 0),   rx_time(2020, 3, 29, 0, 59, 59),
                            rx_time(2020, 3, 29, 1, 0, 0),    rx_time(2020, 3, 29, 1, 30, 0),
                            rx_time(2020, 10, 24, 23, 30, 0), rx_time(2020, 10, 25, 1, 30, 0)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(track_points[static_cast<size_t>(i)].time, want[i]) << i;
}

TEST_F(MapsourceFile, PointsJustBeyond180DegreesOnAnotherDatumComeInOnTheOtherSide) {
    // "W180 00.023" on European 1950 is 179.9995 degrees west on WGS 84. Before, the line was
    // refused, the rest of the file lost and the list left on the file's datum.
    add_ed50();
    form1()->posform->SetListIndex(3);
    form1()->Datum->SetListIndex(0);
    open(fixture("ed50_dateline.txt"), "Mapsource");
    expect_no_questions();
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    EXPECT_EQ(form1()->Datum->ListIndex(), 0);
    EXPECT_EQ(store_names(), (std::vector<std::string>{"EAST", "WEST"}));
    const double tol = semi(3e-5);  // the file's 1/1000 minute, and the shift
    EXPECT_NEAR(waypoints[0].lon, semi(179.9995), tol);
    EXPECT_NEAR(waypoints[1].lon, semi(-179.9995), tol);
    EXPECT_NEAR(waypoints[1].lat, semi(10.0), tol);
    open_track(fixture("ed50_dateline.txt"), "Mapsource");
    expect_no_questions();
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    EXPECT_EQ(form1()->Datum->ListIndex(), 0);
    ASSERT_EQ(track_last, 2);
    EXPECT_NEAR(track_points[1].lon, semi(-179.9995), tol);
    EXPECT_NEAR(track_points[2].lon, semi(-179.999), tol);
    EXPECT_NEAR(track_points[2].lat, semi(10.001), tol);
}

TEST_F(MapsourceFile, Wgs84PositionsReadIntoAWgs84ListLandOnTheirDegreesExactly) {
    // Before, the single-precision datum step moved them by up to a third of a metre.
    write_all(path,
              "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
              "Waypoint\tA\t\t\tN48.12345 E11.54321\r\n"
              "Waypoint\tB\t\t\tS33.98765 W70.12345\r\n"
              "Waypoint\tC\t\t\tN0.00001 E179.99999\r\n"
              "Waypoint\tD\t\t\tN64.00000 W150.00001\r\n");
    open(path, "Mapsource");
    expect_no_questions();
    const double want[][2] = {
        {48.12345, 11.54321}, {-33.98765, -70.12345}, {0.00001, 179.99999}, {64.0, -150.00001}};
    ASSERT_EQ(wayp_last, 3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(waypoints[static_cast<size_t>(i)].lat, semi(want[i][0]), 1);
        EXPECT_NEAR(waypoints[static_cast<size_t>(i)].lon, semi(want[i][1]), 1);
    }
    // Another datum still takes its shift.
    clear_list();
    add_ed50();
    write_all(path,
              "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tEuropean 1950\r\n"
              "Waypoint\tA\t\t\tN48.12345 E11.54321\r\n");
    open(path, "Mapsource");
    ASSERT_EQ(wayp_last, 0);
    EXPECT_GT(std::abs(waypoints[0].lat - semi(48.12345)), semi(0.0005));  // about 100 m
}

TEST_F(MapsourceFile, LocalTimesTakeTheListZoneAndSecondsKeepTheirPrecision) {
    LocaleScope loc("en_GB");
    list_zone = "+2";
    time_zone_cache_reset();
    open_track(fixture("dms_utc.txt"), "Mapsource");
    expect_no_questions();
    ASSERT_EQ(track_last, 4);
    EXPECT_EQ(track_points[0].time, rx_time(2005, 6, 1, 10, 0, 0));
    EXPECT_EQ(track_points[4].time, rx_time(2005, 6, 1, 12, 30, 0));
    EXPECT_NEAR(track_points[1].lat, semi(47.0005), 20);
    EXPECT_NEAR(track_points[4].lon, semi(-8.2), 20);
}

TEST_F(MapsourceFile, RoutesOfGpsbabelReadWithTheirWaypoints) {
    open(fixture("route.txt"), "Mapsource");
    expect_no_questions();
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(trim_blanks(routes[0].name), "TOUR");
    EXPECT_EQ(routes[0].points, "WP1$MID$SOUTH$");
    EXPECT_EQ(op2()->anz_text(), counts_read(4, 1));
}

TEST_F(MapsourceFile, BreaksSectionsAndUnnamedRoutesOfAHandMadeFile) {
    LocaleScope loc("de_DE");
    write_all(path,
              "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
              "Route Waypoint\tA\r\n"
              "Waypoint\tA\t\t\tN1.0 E1.0\t1706 ft\r\n"
              "Waypoint\tB\t\t\tN1.0 E2.0\r\n"
              "Route\t\r\n"
              "Route Waypoint\tB\r\n"
              "Route\tEMPTY\r\n"
              "Trackpoint\tN1.0 E1.0\t2002-06-01 12:00:00 (UTC+2)\t5 m\r\n"
              "Trackpoint\tN1.1 E1.0\t2002-06-01 19:59:59 (UTC+2)\r\n"
              "\r\n"
              "Trackpoint\tN1.2 E1.0\t2002-06-02 03:59:59 (UTC+2)\r\n");
    dialogs_expect_msg(id_ok);
    open(path, "Mapsource");
    // The route EMPTY has no points, which the route table does not take from this format.
    const std::vector<DialogQuestion> told = dialogs_take_log();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].prompt, res_text(2541, "ms.txt", res_text(2542, "8", res_text(1641))));
    EXPECT_EQ(waypoints[0].altitude, 520);  // 1706 ft
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(routes[0].points, "A$");  // points before any "Route" line
    EXPECT_EQ(routes[1].points, "B$");  // the route without a name, closed by the next one
    EXPECT_EQ(op2()->anz_text(), counts_read(2, 2));
    add_point(0, 0, 1);
    open_track(path, "Mapsource");
    ASSERT_EQ(track_last, 3);
    EXPECT_EQ(track_points[1].time, rx_time(2002, 6, 1, 10));
    EXPECT_EQ(track_points[1].pause, -1);
    EXPECT_EQ(track_points[1].section, 1);
    EXPECT_EQ(track_points[1].alt, 5);
    EXPECT_EQ(track_points[2].pause, 0);
    EXPECT_EQ(track_points[2].section, 0);  // 28799 s later
    EXPECT_EQ(track_points[3].pause, -1);  // after an empty line
    EXPECT_EQ(track_points[3].section, 1);  // 28800 s later
}

TEST_F(MapsourceFile, FilesWithoutGridOrDatumAreRefused) {
    struct {
        const char* text;
        int message;
    } rows[] = {{"Lat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n", 2430},
                {"Grid\tUTM\r\nDatum\tWGS 84\r\n", 2470},
                {"Grid\tLat/Lon hddd.ddddd\xb0\r\nDatun\tWGS 84\r\nWaypoint\tA\t\t\tN1 E1\r\n", 2430}};
    form1()->posform->SetListIndex(2);
    for (auto& r : rows) {
        SCOPED_TRACE(r.text);
        write_all(path, r.text);
        dialogs_expect_msg(id_ok);
        open(path, "Mapsource");
        EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(r.message));
        EXPECT_EQ(wayp_last, -1);
        EXPECT_EQ(form1()->posform->ListIndex(), 2);
    }
}

// A "$" in a name would split it in every "$"-terminated route list: the waypoint comes in with
// "-" in its place and its route points name it so; the route keeps all of its points, and a
// name tag with a "$" is treated alike (before: route C, A$B, D was stored as C, D and the
// message named "A B").
TEST_F(MapsourceFile, ADollarInANameLeavesEveryRoutePointInPlace) {
    write_all(path,
              "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
              "Waypoint\tC\t\t\tN48.1 E11.1\r\n"
              "Waypoint\tA$B\t\t\tN48.2 E11.2\r\n"
              "Waypoint\tD\t@X$Y tag\t\tN48.3 E11.3\r\n"
              "Route\tTOUR\r\n"
              "Route Waypoint\tC\r\nRoute Waypoint\tA$B\r\nRoute Waypoint\tD@X$Y\r\n");
    open(path, "Mapsource");
    expect_no_questions();
    EXPECT_EQ(store_names(), (std::vector<std::string>{"C", "A-B", "D"}));
    EXPECT_EQ(waypoints[2].comment, "@X-Y tag");
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "C$A-B$D@X-Y$");
}
