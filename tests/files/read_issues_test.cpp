// A bad line costs that line only: in every foreign format a record without a readable position
// is left out (never stored at 0 degrees, 0 degrees) and a field beyond its range is dropped from
// its record, the rest of the file is read, and one message at the end names the file, the lines
// and the fields. Files written by gpsbabel that used to end the read or land at 0/0.
#include "files/read_issues.h"

#include "foreign_fixture.h"

namespace {
class ReadIssues : public ForeignFile {
  protected:
    // Reads 'text' in 'fmt' as waypoints or as a track and returns the message shown at the
    // end ("" when none). Questions about the file's datum are answered OK and not returned.
    std::string read(const std::string& fmt, bool track, const std::string& text) {
        write_all(path, text);
        for (int i = 0; i < 4; ++i) dialogs_expect_msg(id_ok);
        if (track)
            open_track(path, fmt);
        else
            open(path, fmt);
        std::string report;
        for (const DialogQuestion& q : dialogs_take_log())
            if (q.prompt != res_text(2990)) report = q.prompt;
        dialogs_reset();
        return report;
    }
    // The list of lines a report names for this file.
    std::string report_of(const std::string& list) const {
        return res_text(2541, datei_name(path), list);
    }
    static std::string skipped(int line, FileField f = FileField::position) {
        return res_text(2542, std::to_string(line), field_name(f));
    }
    static std::string without(int line, FileField f) {
        return res_text(2543, std::to_string(line), field_name(f));
    }
    static std::string field_name(FileField f) {
        switch (f) {
            case FileField::position:
                return res_text(2545);
            case FileField::altitude:
                return res_text(2546);
            case FileField::time:
                return res_text(2547);
            case FileField::symbol:
                return res_text(2548);
            case FileField::proximity:
                return res_text(2549);
            case FileField::flag:
                return res_text(2538);
        }
        return {};
    }
    static bool none_at_zero() {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (waypoints[static_cast<size_t>(i)].lat == 0 &&
                waypoints[static_cast<size_t>(i)].lon == 0)
                return false;
        for (int32_t i = 0; i <= track_last; ++i)
            if (track_points[static_cast<size_t>(i)].lat == 0 &&
                track_points[static_cast<size_t>(i)].lon == 0)
                return false;
        return true;
    }
};

struct BadLine {
    const char* name;
    const char* format;
    bool track;
    const char* text;
    int32_t kept;        // records stored
    const char* report;  // the lines named, as "s<line>" (skipped) or "a<line>"/"y<line>"/"t<line>"
                         // (kept without altitude, symbol, time), blank-separated
};

class EveryFormat : public ReadIssues, public ::testing::WithParamInterface<BadLine> {};

// "s5 a7" as the report's list of lines; "s3-4" a range.
std::string expected_list(const std::string& codes) {
    std::string list, rest = codes;
    while (!rest.empty()) {
        std::string c = feld_next(rest, ' ');
        if (c.empty()) continue;
        std::string first = c.substr(1), last = first;
        if (size_t dash = first.find('-'); dash != std::string::npos) {
            last = first.substr(dash + 1);
            first.resize(dash);
        }
        const int field = c[0] == 'a'   ? 2546
                          : c[0] == 'y' ? 2548
                          : c[0] == 't' ? 2547
                          : c[0] == 'p' ? 2549
                                        : 2545;
        const bool skipped = c[0] == 's';
        if (!list.empty()) list += ", ";
        if (first == last)
            list += res_text(skipped ? 2542 : 2543, first, res_text(field));
        else
            list += res_text(skipped ? 2539 : 2551, first, last, res_text(field));
    }
    return list;
}
}  // namespace

TEST(FileReadIssuesReport, NamesTheFileTheFirstLinesAndCountsTheRest) {
    FileReadIssues none;
    EXPECT_EQ(none.report("/x/a.wpt"), "");
    FileReadIssues some;
    some.skipped(5, FileField::position);
    some.without(7, file_field_bit(FileField::altitude) | file_field_bit(FileField::symbol));
    EXPECT_EQ(some.total(), 3u);
    EXPECT_EQ(some.skipped_count(), 1u);
    EXPECT_EQ(some.report("/x/a.wpt"), res_text(2541, "a.wpt",
                                                res_text(2542, "5", res_text(2545)) + ", " +
                                                    res_text(2543, "7", res_text(2546)) + ", " +
                                                    res_text(2543, "7", res_text(2548))));
    // A run of lines that lost the same is one range, also beside another field of its lines.
    FileReadIssues runs;
    for (size_t i = 10; i <= 1000; ++i) runs.skipped(i, FileField::position);
    for (size_t i = 1001; i <= 1003; ++i)
        runs.without(i, file_field_bit(FileField::altitude) | file_field_bit(FileField::time));
    EXPECT_EQ(runs.report("b.txt"),
              res_text(2541, "b.txt",
                       res_text(2539, "10", "1000", res_text(2545)) + ", " +
                           res_text(2551, "1001", "1003", res_text(2546)) + ", " +
                           res_text(2551, "1001", "1003", res_text(2547))));
    // Many scattered lines: the first eight, and how many more.
    FileReadIssues many;
    for (size_t i = 1; i <= 1000; ++i)
        if (i % 2)
            many.skipped(i, FileField::position);
        else
            many.without(i, file_field_bit(FileField::altitude));
    std::string r = many.report("b.txt");
    EXPECT_NE(r.find(res_text(2543, "8", res_text(2546))), std::string::npos) << r;
    EXPECT_EQ(r.find(res_text(2542, "9", res_text(2545))), std::string::npos) << r;
    EXPECT_NE(r.find(res_text(2544, "992")), std::string::npos) << r;
    EXPECT_LT(r.size(), 400u);
}

TEST_P(EveryFormat, ABadLineCostsThatLineOnlyAndIsNamedOnce) {
    const BadLine& c = GetParam();
    std::string report = read(c.format, c.track, c.text);
    EXPECT_EQ(c.track ? track_last + 1 : wayp_last + 1, c.kept);
    EXPECT_TRUE(none_at_zero());
    EXPECT_EQ(report, report_of(expected_list(c.report)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EveryFormat,
    ::testing::Values(
        BadLine{"OziEmptyPosition", "OziExplorer", false,
                "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                "1,A,48.1,11.5,,0,1,3,0,65535,,0,0,0,-777\r\n"
                "2,B,,,,0,1,3,0,65535,,0,0,0,-777\r\n"
                "3,C,48.3,11.7,,99999,1,3,0,65535,,0,0,0,99999999\r\n"
                "4,D,48.4,11.8,,0,1,3,0,65535,,0,0,0,-777\r\n",
                3, "s6 a7 y7"},
        BadLine{"OziTrackHugeAltitude", "OziExplorer", true,
                "OziExplorer Track Point File Version 2.0\r\nWGS 84\r\nAltitude is in Feet\r\n"
                "Reserved 3\r\n0,2,255,T,0\r\n3\r\n"
                " 48.1, 11.5,0, 1e9, 36525.5\r\n"
                " , 11.6,0, -777, 36525.5\r\n"
                " 48.3, 11.7,0, 100, 36525.5\r\n",
                2, "a7 s8"},
        BadLine{"MapsourceHugeAltitude", "Mapsource", false,
                "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
                "Waypoint\tA\t\t\tN48.1 E11.5\t99999999 m\r\n"
                "Waypoint\tB\t\t\t\t5 m\r\n"
                "Waypoint\tC\t\t\tN48.3 E11.7\t5 m\r\n",
                2, "a3 s4"},
        BadLine{"MapsourceTrack", "Mapsource", true,
                "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
                "Trackpoint\tN48.1 E11.5\t\t1e9 m\r\n"
                "Trackpoint\tN48.2\t\t\r\n"
                "Trackpoint\tN48.3 E11.7\t\t\r\n",
                2, "a3 s4"},
        BadLine{"Pcx5HugeAltitudeAndProximity", "PCX5", false,
                "U  LAT LON DM\r\n"
                "W  A      N4830.12300 E01130.12300 18-FEB-02 11:28:04 99999999 "
                "x                                        9.0e+99\r\n"
                "W  B      N4830.12300 \r\n"
                "W  C      N4831.12300 E01131.12300 18-FEB-02 11:28:04 -9999 \r\n",
                2, "a2 p2 s3"},
        BadLine{"Pcx5Track", "PCX5", true,
                "U  LAT LON DM\r\n"
                "T  N4830.12300 E01130.12300 18-FEB-02 11:28:04 1e9\r\n"
                "T  garbage\r\n"
                "T  N4831.12300 E01131.12300 18-FEB-02 11:28:04 5\r\n",
                2, "a2 s3"},
        BadLine{"WaypointPlusOtherCoordinates", "Waypoint+", false,
                "Datum,WGS84\r\nWP,D,A,48.1,11.5,01/01/2000,00:00:00,x \r\nWP,G,B,1,1,,,\r\n"
                "WP,D,C,48.3,11.7,01/01/2000,00:00:00,x \r\n",
                2, "s3"},
        BadLine{"WaypointPlusTrack", "Waypoint+", true,
                "Datum,WGS84\r\nTP,D,48.1,11.5,01/01/2000,00:00:00, 0 \r\nTP,X,2,2,,,\r\n"
                "TP,D,,,01/01/2000,00:00:00, 0 \r\nTP,D,48.3,11.7,01/01/2000,00:00:00, 0 \r\n",
                2, "s3-4"},
        BadLine{"FugawiCutLine", "Fugawi", false,
                "A,,48.1,11.5,20020615\r\nB,,48.2\r\nC,,48.3,11.7,20020615\r\n", 2, "s2"},
        BadLine{"FugawiTrackWordsForDegrees", "Fugawi", true,
                "48.1,11.5,0,20020615,143000\r\nnorth,east,0,20020615,143000\r\n"
                "48.3,11.7,0,20020615,143100\r\n",
                2, "s2"},
        BadLine{"StreetAtlasCutLine", "StreetAtlas", false,
                "48.10000,011.50000,A\r\n48.20000\r\n48.30000,011.70000,C\r\n", 2, "s2"},
        BadLine{"StreetAtlasTrack", "StreetAtlas", true,
                "48.10000,011.50000,a\r\n,,b\r\n48.30000,011.70000,c\r\n", 2, "s2"},
        BadLine{"GarlinkWaypoint", "Garlink", false,
                "Description:Lat/Lon,,WGS-84\r\n"
                "A 048\xb0"
                "06.000'N 011\xb0"
                "30.000'E 03.01.05 12:34 x\r\n"
                "B 048\xb0"
                "XX.000'N\r\n"
                "C 048\xb0"
                "18.000'N 011\xb0"
                "42.000'E 03.01.05 12:34 x\r\n",
                2, "s3"},
        BadLine{"GarlinkTrackWithoutTimeOfDay", "Garlink", true,
                "Description:Lat/Lon,,WGS-84\r\n"
                "048\xb0"
                "06.000'N 011\xb0"
                "30.000'E 03.01.05 12:34:00 \r\n"
                "048\xb0"
                "12.000'N 011\xb0"
                "36.000'E 03.01.05\r\n"
                "nothing here\r\n"
                "048\xb0"
                "18.000'N 011\xb0"
                "42.000'E 03.01.05 12:35:00 \r\n",
                3, "t3 s4"},
        BadLine{"GardownTwentyDigitYear", "Gardown", false,
                "D  100   WGS 84\r\n"
                "W  A N48 06.0000 E011 30.0000     Jan 05 12:34:56 19990000000000000000 x\r\n"
                "W  B N48\r\n"
                "W  C N48 18.0000 E011 42.0000     Jan 05 12:34:56 2003 c\r\n",
                2, "t2 s3"},
        BadLine{"GardownTrack", "Gardown", true,
                "D  100   WGS 84\r\n"
                "T  N48 06.0000 E011 30.0000     Jan 05 12:34:56 2003 \r\n"
                "T  \r\n"
                "T  N48 18.0000 E011 42.0000     Jan 05 12:34:56 2080 \r\n",
                2, "s3 t4"},
        BadLine{"BnaGarbage", "Atlas", false,
                "\"A\",\"\",1\r\n011.50000,48.10000\r\n"
                "\"B\",\"\",1\r\n\r\n"
                "\"C\",\"\",1\r\n#$%,&*\r\n"
                "\"D\",\"\",1\r\n011.80000,48.40000\r\n"
                "\"E\",\"\",1\r\n",
                2, "s4 s6 s9"},
        BadLine{"BnaTrackCountBeyondItsLines", "Atlas", true,
                "\"Track\",\"Track\",-5 \r\n011.50000,48.10000\r\nxyz\r\n"
                "\"Track\",\"Track\",-1 \r\n011.70000,48.30000\r\n",
                2, "s3"},
        BadLine{"CorpsconGeographic", "CORPSCON", false,
                "; Name ,Latitude,Longitude\r\nA ,47 12 34.5,008 01 02.3\r\nB ,,\r\n"
                "C ,47 13 34.5,008 02 02.3\r\n",
                2, "s3"},
        BadLine{"OwnTextFormat", "Pelmora", false,
                "Waypoints hddd.ddddd\xb0 WGS 84\r\n"
                "A;;N48.10000\xb0;E011.50000\xb0; 0 ; 99999 ;\r\n"
                "B;;;; 0 ; 0 ;\r\n"
                "C;;N48.30000\xb0;E011.70000\xb0; 0 ; 0 ;1e9\r\n",
                2, "y2 s3 a4"}),
    [](const ::testing::TestParamInfo<BadLine>& i) { return std::string(i.param.name); });

TEST_F(ReadIssues, AGpsbabelRouteFileWithACommaInANameKeepsEveryOtherPointAndBothRoutes) {
    // Before, the shifted line ended the read: "Overflow in D_W_Lesen", most points and every
    // route lost.
    std::string report =
        read("OziExplorer", false, read_all(fixture_path("files/ozi/comma_name.rte")));
    EXPECT_EQ(store_names(),
              (std::vector<std::string>{"N1", "N2", "N3", "N5", "S1", "S2", "S3", "S4"}));
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(trim_blanks(routes[0].name), "NORTH");
    EXPECT_EQ(routes[0].points, "N1$N2$N3$N5$");
    EXPECT_EQ(routes[1].points, "S1$S2$S3$S4$");
    EXPECT_EQ(report, report_of(skipped(9)));
    EXPECT_NEAR(waypoints[3].lat, semi(48.5), 20);
}

TEST_F(ReadIssues, AFugawiFileOfGpsbabelGivesNoPointAtZeroButNamesItsLines) {
    // gpsbabel writes its own columns; read as a Fugawi track none of its lines is a position.
    std::string report = read("Fugawi", true, read_all(fixture_path("files/fugawi/gpsbabel.txt")));
    EXPECT_EQ(track_last, -1);
    EXPECT_EQ(report, report_of(res_text(2539, "11", "13", res_text(2545))));
}

TEST_F(ReadIssues, ASkippedRecordLeavesTheListsChoiceAsItWas) {
    form1()->posform->SetListIndex(3);
    read("OziExplorer", false,
         "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
         "1,B,,,,0,1,3,0,65535,,0,0,0,-777\r\n");
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    EXPECT_EQ(wayp_last, -1);
}
