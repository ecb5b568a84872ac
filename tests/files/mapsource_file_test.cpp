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
    EXPECT_EQ(mapsource_alt("520 m"), 520);
    EXPECT_EQ(mapsource_alt(" -5 m "), -5);
    EXPECT_EQ(mapsource_alt("1706 ft"), -32768);
    EXPECT_EQ(mapsource_alt(""), -32768);
}

TEST(MapsourceCodec, DatesReadInTheNotationOfTheLocale) {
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
        EXPECT_EQ(mapsource_time(r.text, no_offset), r.time);
    }
}

TEST(MapsourceCodec, AZoneSuffixOrTheListZoneGivesUtc) {
    LocaleScope loc("de_DE");
    EXPECT_EQ(mapsource_time("2002-06-01 12:00:00 (UTC+2)", no_offset), rx_time(2002, 6, 1, 10));
    EXPECT_EQ(mapsource_time("2002-06-01 12:00:00 (UTC-5)", two_hours), rx_time(2002, 6, 1, 17));
    EXPECT_EQ(mapsource_time("2002-06-01 12:00:00", two_hours), rx_time(2002, 6, 1, 10));
    EXPECT_EQ(mapsource_time("01.01.2070 00:00:00", no_offset), 0);  // beyond a receiver time
}

TEST_F(MapsourceFile, GpsbabelWaypointsAndTrackReadUnderABritishLocale) {
    LocaleScope loc("en_GB");
    form1()->posform->SetListIndex(3);
    open(fixture("dm_gb.txt"), "Mapsource");
    expect_no_questions();
    EXPECT_EQ(form1()->posform->ListIndex(), 3);  // the list keeps its format
    EXPECT_EQ(store_names(), (std::vector<std::string>{"EDGE", "MID", "SOUTH", "WP1"}));
    struct {
        double lat, lon;
        int16_t alt;
        const char* comment;
    } want[] = {{0.00001, 179.99999, -12, "near"},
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
    open_track(fixture("dm_gb.txt"), "Mapsource");
    expect_no_questions();
    ASSERT_EQ(track_last, 4);
    struct {
        double lat, lon;
        int32_t time;
        int16_t alt;
    } pts[] = {{47, 8, rx_time(2005, 6, 1, 10, 0, 0), 400},
               {47.0005, 8.0005, rx_time(2005, 6, 1, 10, 0, 10), 402},
               {47.001, 8.001, rx_time(2005, 6, 1, 10, 0, 21), -32768},
               {47.1, -8.1, rx_time(2005, 6, 1, 12, 0, 0), -5},
               {-47.1, -8.2, rx_time(2005, 6, 1, 12, 30, 0), 1000}};
    for (size_t i = 0; i < 5; ++i) {
        const TrackPoint& t = track_points[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(t.lat, semi(pts[i].lat), 120);
        EXPECT_NEAR(t.lon, semi(pts[i].lon), 120);
        EXPECT_EQ(t.time, pts[i].time);
        EXPECT_EQ(t.alt, pts[i].alt);
        EXPECT_EQ(t.pause, i == 0 ? -1 : 0);
    }
}

TEST_F(MapsourceFile, GermanDatesOfAFileInDegreesReadUnderAGermanLocaleOnly) {
    {
        LocaleScope loc("de_DE");
        open_track(fixture("ddd_de.txt"), "Mapsource");
        ASSERT_EQ(track_last, 4);
        EXPECT_EQ(track_points[1].time, rx_time(2005, 6, 1, 10, 0, 10));
        EXPECT_NEAR(track_points[1].lat, semi(47.0005), semi(0.0005));  // 1/1000 degree
    }
    track_clear();
    LocaleScope loc("en_US");
    open_track(fixture("ddd_de.txt"), "Mapsource");
    ASSERT_EQ(track_last, 4);
    EXPECT_EQ(track_points[1].time, rx_time(2005, 1, 6, 10, 0, 10));  // month first here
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
    open(path, "Mapsource");
    expect_no_questions();
    EXPECT_EQ(waypoints[0].altitude, -32768);  // feet are dropped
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
