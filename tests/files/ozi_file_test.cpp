// OziExplorer files: the line rules as tables, files written by gpsbabel read to the same
// waypoints, routes and track points, and files written here read by gpsbabel to the same.
#include "files/ozi_codec.h"
#include "fmt_fixture.h"

namespace {
class OziFile : public FmtFile {
  protected:
    std::string wpt = home.file("list.wpt");
    std::string plt = home.file("walk.plt");
    static std::string fixture(const char* name) { return fixture_path(std::string("files/ozi/") + name); }
    void read_gpsbabel_track(const char* file);
};

struct WayRow {
    const char* line;  // from the name field on
    const char* name;
    int32_t time;
    int16_t symbol, alt;
    const char* comment;
};
}  // namespace

TEST(OziCodec, WaypointFieldsGiveDatesSymbolsCommentsAndAltitudes) {
    const WayRow rows[] = {
        // a date keeps only its day; the altitude is in feet
        {"WP1, 48.50000, 011.50000, 36525.75, 3 , 1, 3, 8388608, 65535,a\xd1 b, 0, 0, 0,  1000",
         "WP1", 315532800, 3, 305, "a, b"},
        {"X,1,2,0,259,1,3,0,0, c ,0,0,0,-777", "X", 0, 259, -32768, "c"},
        {"X,1,2,-5,0,1,3,0,0,,0,0,0,", "X", 0, 0, -32768, ""},
        {"X,1,2,,0", "X", 0, 0, -32768, ""},
        // a date before the receiver's first day, or beyond its last, is no time
        {"X,1,2,1000,0", "X", 0, 0, -32768, ""},
        {"X,1,2,80000,0", "X", 0, 0, -32768, ""},
    };
    for (const WayRow& r : rows) {
        SCOPED_TRACE(r.line);
        OziWaypoint w = ozi_waypoint_fields(r.line);
        EXPECT_EQ(w.name, r.name);
        EXPECT_EQ(w.time, r.time);
        EXPECT_EQ(w.symbol, r.symbol);
        EXPECT_EQ(w.alt, r.alt);
        EXPECT_EQ(w.comment, r.comment);
    }
    OziWaypoint w = ozi_waypoint_fields("N, 48.5, 11.5");
    EXPECT_EQ(w.lat, " 48.5");
    EXPECT_EQ(w.lon, " 11.5");
    // Values beyond their field's range: the field is left at none and marked.
    w = ozi_waypoint_fields("X,1,2,0,99999,0,0,0,0,,0,0,0,99999999");
    EXPECT_EQ(w.alt, -32768);
    EXPECT_EQ(w.symbol, 0);
    EXPECT_EQ(w.bad, file_field_bit(FileField::altitude) | file_field_bit(FileField::symbol));
    EXPECT_EQ(ozi_track_fields("47.0,8.0,0,1e9,38504.4").bad, file_field_bit(FileField::altitude));
}

TEST(OziCodec, TrackLinesGiveBreaksAltitudesTimesAndTexts) {
    struct {
        const char* line;
        bool text_line, pause;
        int16_t alt;
        int32_t time;
    } rows[] = {
        {"47.0,8.0,0,1312.3,38504.4166667", false, false, 400, 486554400},
        {"47.0,8.0,1,-777,32873", false, true, -32768, 0},
        {"47.0,8.0", false, true, -32768, 0},  // only two fields: a break, nothing else
        {"47.0,8.0,0,,82580", false, false, -32768, 0},
        {"47.0,8.0, 0 , 10,-3", false, false, 3, 0},
        {"47.0,8.0, 3 , a text ,", true, false, -32768, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.line);
        OziTrackLine t = ozi_track_fields(r.line);
        EXPECT_EQ(t.text_line, r.text_line);
        if (r.text_line) {
            EXPECT_EQ(t.text, "a text");
            continue;
        }
        EXPECT_EQ(t.pause, r.pause);
        EXPECT_EQ(t.alt, r.alt);
        EXPECT_EQ(t.time, r.time);
    }
}

// Line 3 of a track file names the altitude unit; in metres -777 is still none.
TEST(OziCodec, TrackAltitudesAreInTheUnitLineThreeNames) {
    EXPECT_FALSE(ozi_metres("Altitude is in Feet"));
    EXPECT_FALSE(ozi_metres("Reserved 3"));
    EXPECT_TRUE(ozi_metres("Altitude is in Meters"));
    EXPECT_TRUE(ozi_metres("altitude is in metres"));
    EXPECT_EQ(ozi_track_fields("27.98,86.92,1,8848.0,38504.4", true).alt, 8848);
    EXPECT_EQ(ozi_track_fields("27.98,86.92,1,8848.0,38504.4", false).alt, 2697);
    EXPECT_EQ(ozi_track_fields("27.98,86.92,1,-777.0,38504.4", true).alt, -32768);
    EXPECT_EQ(ozi_track_fields("27.98,86.92,1,401.5,38504.4", true).alt, 402);
}

TEST(OziCodec, LinesAreWrittenFieldByField) {
    OziOut w;
    w.number = 5;
    w.name = "HOME";
    w.comment = "My, house";
    w.pos = deg_fields_of("W011.50000\xb0", "N 05.50000\xb0", ',');
    w.time = 0;
    w.symbol = 18;
    EXPECT_EQ(w.pos.lat, " 05.50000,");
    EXPECT_EQ(w.pos.lon, " -011.50000,");
    EXPECT_EQ(ozi_waypoint_line(w),
              " 5 ,HOME, 05.50000, -011.50000, 32873, 18 , 1, 3,   8388608,     65535,My\xd1 house,"
              " 0, 0, 0,  -777\r\n");
    w.alt = 100;
    w.time = 315532800 + 43200;
    std::string line = ozi_waypoint_line(w);
    EXPECT_NE(line.find(", 36525.5, 18 ,"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 11), ", 0,  328\r\n") << line;
    EXPECT_EQ(ozi_route_point_line(0, 2, w),
              "W,0 ,2 , 5 ,HOME, 05.50000, -011.50000, 36525.5, 18 , 1, 0,   8388608,     65535,My,"
              " 0, 0\r\n");
    EXPECT_EQ(ozi_route_line(1, "TOUR            "), "R,1 ,TOUR            ,\r\n");
    EXPECT_EQ(ozi_track_line(w.pos, true, -32768, 0), " 05.50000, -011.50000, 1, -777, 32873\r\n");
    EXPECT_EQ(ozi_track_head("WGS 84", "walk, long", 3),
              "OziExplorer Track Point File Version 2.0\r\nWGS 84\r\nAltitude is in Feet\r\n"
              "Reserved 3\r\n0,2,255,walk,0\r\n 3 \r\n");
}

TEST_F(OziFile, WaypointsWrittenByGpsbabelReadToTheSameValues) {
    open(fixture("gpsbabel.wpt"), "OziExplorer");
    expect_no_questions();
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(store_names(), (std::vector<std::string>{"WP1", "SOUTH", "EDGE"}));
    struct {
        double lat, lon;
        int32_t date;
        int16_t alt;
        const char* comment;
    } want[] = {{48.505, 11.505, rx_time(2002, 2, 18), 520, "Hello world"},
                {-33.5, -70.25, rx_time(2003, 7, 4), -32768, "second"},
                {0.00001, 179.99999, rx_time(2010, 1, 1), -12, "near"}};
    for (int i = 0; i < 3; ++i) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        SCOPED_TRACE(w.name);
        EXPECT_NEAR(w.lat, semi(want[i].lat), 120);  // 1e-5 degrees
        EXPECT_NEAR(w.lon, semi(want[i].lon), 120);
        EXPECT_EQ(w.time, want[i].date);
        EXPECT_NEAR(w.altitude, want[i].alt, 1);
        EXPECT_EQ(w.comment, want[i].comment);
    }
    EXPECT_EQ(form1()->posform->ListIndex(), 0);
}

TEST_F(OziFile, RoutesWrittenByGpsbabelReadWithTheirPoints) {
    open(fixture("gpsbabel.rte"), "OziExplorer");
    expect_no_questions();
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(store_names(), (std::vector<std::string>{"WP1", "MID", "SOUTH"}));
    EXPECT_NEAR(waypoints[1].lat, semi(48.6), 120);
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(trim_blanks(routes[0].name), "TOUR");
    EXPECT_EQ(routes[0].points, "WP1$MID$SOUTH$");
    EXPECT_EQ(op2()->anz_text(), counts_read(3, 1));
}

// The same track written by gpsbabel with its altitudes in feet and, asked for metres, with
// "Altitude is in Meters" in line 3: both read to the same altitudes (before: the metres were
// taken as feet, 8 848 m became 2 697 m).
TEST_F(OziFile, ATrackWrittenByGpsbabelReadsToTheSamePoints) {
    for (const char* file : {"gpsbabel.plt", "gpsbabel_m.plt"}) {
        SCOPED_TRACE(file);
        track_clear();
        read_gpsbabel_track(file);
    }
}

void OziFile::read_gpsbabel_track(const char* file) {
    form1()->posform->SetListIndex(2);
    open_track(fixture(file), "OziExplorer");
    expect_no_questions();
    EXPECT_EQ(form1()->posform->ListIndex(), 2);  // put back after the read
    ASSERT_EQ(track_last, 4);
    EXPECT_EQ(track_titel, "Walk");
    struct {
        double lat, lon;
        int32_t time;
        int16_t alt;
    } want[] = {{47, 8, rx_time(2005, 6, 1, 10, 0, 0), 400},
                {47.0005, 8.0005, rx_time(2005, 6, 1, 10, 0, 10), 402},
                {47.001, 8.001, rx_time(2005, 6, 1, 10, 0, 21), -32768},
                {47.1, -8.1, rx_time(2005, 6, 1, 12, 0, 0), -5},
                {-47.1, -8.2, rx_time(2005, 6, 1, 12, 30, 0), 1000}};
    for (size_t i = 0; i < 5; ++i) {
        const TrackPoint& t = track_points[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(t.lat, semi(want[i].lat), 120);
        EXPECT_NEAR(t.lon, semi(want[i].lon), 120);
        EXPECT_NEAR(t.time, want[i].time, 1);
        EXPECT_EQ(t.alt, want[i].alt);
    }
    EXPECT_EQ(track_points[0].pause, -1);
    EXPECT_EQ(track_points[0].section, 1);
    EXPECT_EQ(track_points[1].pause, 0);
}

TEST_F(OziFile, WaypointsAndRoutesWrittenHereAreReadByGpsbabel) {
    add("HOME", 48.12345, 8.12345, "My, house");
    add("SOUTH", -33.5, -70.25);
    add("EAST", 0.00001, 179.99999, "far");
    waypoints[0].altitude = 512;
    waypoints[0].time = rx_time(2002, 6, 15, 14, 30, 0);
    waypoints[2].altitude = -12;
    end_batch(1);
    add_route("TOUR", "HOME$EAST$GONE$SOUTH$");
    std::string target = home.file("list.rte");
    EXPECT_EQ(save(target, "WR", "OziExplorer"), "OK");
    expect_no_questions();
    EXPECT_EQ(datei_wahl, target);
    // Each waypoint counts once, though it is in the .wpt file and a route point of the .rte.
    EXPECT_EQ(op2()->anz_text(), counts_written(3, 1));
    std::string csv = home.file("out.csv");
    ASSERT_EQ(gpsbabel_run({"-i", "ozi", "-f", QString::fromStdString(wpt), "-o", "unicsv,utc=0",
                            "-F", QString::fromStdString(csv)}),
              0);
    auto rows = unicsv_rows(read_all(csv));
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {  // in list order
        const WaypointRecord& w = waypoints[static_cast<size_t>(list_row_to_wayp(static_cast<int>(i)))];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(rows[i].at("Name"), w.name);
        expect_row_at(rows[i], w.lat, w.lon, w.altitude);
    }
    EXPECT_EQ(rows[1].at("Description"), "My\xc3\x91 house");  // the comma travels as "Ñ"
    EXPECT_NEAR(unicsv_time(rows[1]), waypoints[0].time, 1);
    ASSERT_EQ(gpsbabel_run({"-r", "-i", "ozi", "-f", QString::fromStdString(target), "-o",
                            "unicsv", "-F", QString::fromStdString(csv)}),
              0);
    rows = unicsv_rows(read_all(csv));
    ASSERT_EQ(rows.size(), 3u);  // the point naming no waypoint is left out
    EXPECT_EQ(rows[0].at("Name"), "HOME");
    EXPECT_EQ(rows[1].at("Name"), "EAST");
    EXPECT_EQ(rows[2].at("Name"), "SOUTH");
    EXPECT_NEAR(val(rows[2].at("Latitude")), -33.5, 1e-5);
    // The routes alone: their points are the waypoints written.
    EXPECT_EQ(save(target, "R", "OziExplorer"), "OK");
    EXPECT_EQ(op2()->anz_text(), counts_written(3, 1));
}

TEST_F(OziFile, ATrackWrittenHereIsReadByGpsbabelAndByUs) {
    add_point(47, 8, rx_time(2005, 6, 1, 10, 0, 0), 400, -1, 1, "start");
    add_point(47.0005, 8.0005, rx_time(2005, 6, 1, 10, 0, 10), -32768);
    add_point(-47.1, -8.2, rx_time(2005, 6, 1, 12, 30, 0), -5, -1, 3);
    add_point(0.5, 179.5, 0, 1000);
    track_titel = "Walk, long";
    EXPECT_EQ(save_track(plt, "OziExplorer"), "OK");
    expect_no_questions();
    std::vector<std::string> l = lines_of(read_all(plt));
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[4], "0,2,255,Walk,0");
    EXPECT_EQ(l[5], " 4 ");
    std::string csv = home.file("out.csv");
    ASSERT_EQ(gpsbabel_run({"-t", "-i", "ozi", "-f", QString::fromStdString(plt), "-o",
                            "unicsv,utc=0", "-F", QString::fromStdString(csv)}),
              0);
    auto rows = unicsv_rows(read_all(csv));
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const TrackPoint& t = track_points[i];
        SCOPED_TRACE(i);
        expect_row_at(rows[i], t.lat, t.lon, t.alt);
        if (t.time != 0) {
            EXPECT_NEAR(unicsv_time(rows[i]), t.time, 1);
        }
    }
    std::vector<TrackPoint> before(track_points.begin(), track_points.begin() + 4);
    track_clear();
    track_titel.clear();
    open_track(plt, "OziExplorer");
    ASSERT_EQ(track_last, 3);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track_points[i].lat, before[i].lat, 120);
        EXPECT_EQ(track_points[i].time, before[i].time);
        EXPECT_EQ(track_points[i].alt, before[i].alt);
        EXPECT_EQ(track_points[i].pause, before[i].pause);  // breaks come back
        EXPECT_EQ(track_points[i].text, "");                // texts and sections are not written
    }
    EXPECT_EQ(track_points[2].section, 0);
}

TEST_F(OziFile, AReaderTakesOnlyItsOwnKindOfHead) {
    write_all(wpt, std::string(ozi_head_plt) + "\r\nWGS 84\r\n");
    dialogs_expect_msg(id_ok);
    open(wpt, "OziExplorer");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    write_all(plt, std::string(ozi_head_wpt) + "\r\nWGS 84\r\n");
    dialogs_expect_msg(id_ok);
    open_track(plt, "OziExplorer");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(track_last, -1);
}

TEST_F(OziFile, RouteFilesCloseRoutesAndKeepTheirLimit) {
    limit_route_points = 2;
    std::string rte = home.file("r.rte");
    write_all(rte,
              "OziExplorer Route File Version 1.0\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
              "R,0,   ,\r\n"
              "W,0,1,1,A,47.0,8.0,0,0\r\nW,0,2,2,B,47.1,8.0,0,0\r\nW,0,3,3,C,47.2,8.0,0,0\r\n"
              "7,D,47.3,8.0,0,0\r\n"        // a plain waypoint closes the route
              "W,0,1,1,E,47.4,8.0,0,0\r\n"  // an unnamed route, appended at the end
              "R,1,EMPTY,\r\nR,2,LAST,\r\nW,2,1,1,A,47.0,8.0,0,0\r\n"
              "\r\n"
              "9,AFTER,47.5,8.0,0,0\r\n"        // after a blank line nothing is read,
              "10,MORE,47.6,8.0,0,0\r\n\r\n");  // and the lines left are named
    dialogs_expect_msg(id_ok);
    open(rte, "OziExplorer");
    // The route EMPTY has no points, which the route table does not take from this format.
    EXPECT_EQ(dialogs_take_log().at(0).prompt,
              res_text(2541, "r.rte",
                       res_text(2542, "11", res_text(1641)) + ", " +
                           res_text(2539, "15", "16", res_text(2554))));
    EXPECT_EQ(store_names(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    ASSERT_EQ(route_last, 2);
    // A blank name becomes "_", which the route tidying then numbers.
    EXPECT_EQ(routes[0].name, "--------------01");
    EXPECT_EQ(routes[0].points, "A$B$");
    EXPECT_EQ(routes[1].points, "E$");
    EXPECT_EQ(trim_blanks(routes[2].name), "LAST");
    EXPECT_EQ(routes[2].points, "A$");
    // The count is what the read kept: the last W line is the waypoint A read before, and the
    // route EMPTY is not kept while the unnamed one is.
    EXPECT_EQ(op2()->anz_text(), counts_read(5, 3));
}

TEST_F(OziFile, TrackTextLinesStartSectionsAndTheFirstPointBreaks) {
    add_point(1, 1, 5);
    write_all(plt, std::string(ozi_head_plt) +
                       "\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n0,2,255,T,0\r\n 3 \r\n"
                       "47.0,8.0,0,-777,0\r\n"
                       "0,0,3,a note,\r\n"
                       "47.1,8.0,0,-777,0\r\n"
                       "47.2,8.0\r\n");
    open_track(plt, "OziExplorer");
    expect_no_questions();
    ASSERT_EQ(track_last, 3);
    EXPECT_EQ(track_points[1].pause, -1);  // the first point of the file, added to a track
    EXPECT_EQ(track_points[1].section, 1);
    EXPECT_EQ(track_points[2].section, 1);
    EXPECT_EQ(track_points[2].text, "a note");
    EXPECT_EQ(track_points[2].pause, 0);
    EXPECT_EQ(track_points[3].pause, -1);
    EXPECT_EQ(track_points[3].alt, -32768);
}

TEST_F(OziFile, OnlyMarkedWaypointsGoToTheWaypointFile) {
    add("A", 47, 8);
    add("B", 47.1, 8);
    add("C", 47.2, 8);
    end_batch(1);
    mark("B");
    EXPECT_EQ(save(wpt, "WM", "OziExplorer"), "OK");
    std::vector<std::string> l = lines_of(read_all(wpt));
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[4].substr(0, 6), " 2 ,B,");  // the store index + 1
    EXPECT_FALSE(file_exists(home.file("list.rte")));
}

namespace {
// "000.00000" of a value from 0 to 999 the slow way: its 15-digit decimal text, rounded half
// away from zero at the fifth decimal.
std::string fixed5(double a) {
    char b[64];
    std::snprintf(b, sizeof b, "%.14e", a);
    uint64_t digits = 0;
    const char* p = b;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    int shift = 14 - std::atoi(p + 1) - 5;  // digits is value * 10^(14 - exp)
    uint64_t n = digits;
    if (shift > 0) {
        uint64_t k = 1;
        for (int i = 0; i < shift; ++i) k *= 10;
        n = digits / k + (digits % k * 2 >= k ? 1 : 0);
    } else {
        for (int i = 0; i < -shift; ++i) n *= 10;
    }
    char out[32];
    std::snprintf(out, sizeof out, "%03llu.%05llu", static_cast<unsigned long long>(n / 100000),
                  static_cast<unsigned long long>(n % 100000));
    return out;
}
}  // namespace

TEST(OziCodec, DayNumbersAndDegreeTextsAreTheRuntimeForms) {
    // The fast forms of the writers give exactly the runtime's "Str" and "0.00000" texts.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 20000; ++i) {
        int32_t t = static_cast<int32_t>(next() & 0x7fffffff);
        if (i < 100) t = i * 43200 + (i % 3);
        ASSERT_EQ(day_number_item(t), str_num(t / 86400.0 + 32873)) << t;
        double deg = std::fabs(static_cast<int32_t>(next()) * (180.0 / 2147483648.0));
        if (i < 50) deg = 0.703125 * (2 * i + 1);  // halves at the sixth decimal
        ASSERT_EQ(format_num(deg, "000.00000"), fixed5(deg)) << deg;
    }
}
