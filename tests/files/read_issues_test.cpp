// A bad line costs that line only: in every foreign format a record without a readable position
// is left out (never stored at 0 degrees, 0 degrees) and a field beyond its range is dropped from
// its record, the rest of the file is read, and one message at the end names the file, the lines
// and the fields. Files written by gpsbabel that used to end the read or land at 0/0.
#include "files/read_issues.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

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
            case FileField::cut:
                return res_text(2552);
            case FileField::layout:
                return res_text(2553);
            case FileField::unread:
                return res_text(2554);
            case FileField::route_empty:
                return res_text(1641);
            case FileField::name_free:
                return res_text(2557);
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
                         // (kept without altitude, symbol, time), or "c<line>" (skipped: the end
                         // of the file cut it off), blank-separated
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
                          : c[0] == 'c' ? 2552
                                        : 2545;
        const bool skipped = c[0] == 's' || c[0] == 'c';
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

// The guard of a field's conversion drops the field only for a number beyond its range (or a
// text that is no value of it); any other fault is a fault of the program and goes on to the
// operation's error handling (before, every std::exception became "field dropped").
TEST(FileFieldOr, OnlyANumberOutOfRangeOrNoValueDropsTheField) {
    FileFieldBits bad = 0;
    EXPECT_EQ(file_field_or(bad, FileField::altitude, int16_t{-32768}, [] { return cint(1e9); }),
              -32768);
    EXPECT_EQ(
        file_field_or(bad, FileField::symbol, int16_t{0}, [] { return std::optional<int16_t>(); }),
        0);
    EXPECT_EQ(file_field_or(bad, FileField::time, 0, [] { return std::optional<int32_t>(7); }), 7);
    EXPECT_EQ(bad, file_field_bit(FileField::altitude) | file_field_bit(FileField::symbol));
    bad = 0;
    EXPECT_THROW(
        file_field_or(bad, FileField::time, 0, []() -> int { throw Fault("Type mismatch"); }),
        Fault);
    EXPECT_THROW(
        file_field_or(bad, FileField::time, 0, []() -> int { throw std::out_of_range("index"); }),
        std::out_of_range);
    EXPECT_EQ(bad, 0);
}

TEST(FileNumberForm, PlainNumbersOnly) {
    for (const char* yes : {"0", " -12 ", "+3.5", "5.", ".5", "1e9"})
        EXPECT_EQ(file_number_form(yes, true), true) << yes;
    for (const char* no :
         {"", " ", "1e9", "12abc", "4.9e-324", "north 7", "1.2.3", "- 5", "0x10", "5 m",
          "\x01"
          "5"})
        EXPECT_FALSE(file_number_form(no)) << no;
    EXPECT_TRUE(file_number_form("4.9e-324", true));
    EXPECT_FALSE(file_number_form("e5", true));
}

// A coordinate of a file is a position only in a number form of the position format.
TEST(FileCoordForm, NumberFormsOfEachKindOfFormat) {
    struct Row {
        const char* text;
        int posform;
        const char* letters;
        bool form;
    } const rows[] = {
        {" 48.50500", 0, "NS", true},
        {"-008.25", 0, "EW", true},
        {"N 48.50500\xb0", 0, "NS", true},
        {"S 05\xb0"
         "04.000'",
         1, "NS", true},
        {"051\xb0"
         "30.123'N",
         1, "NS", true},
        {"N48\xb0"
         "12.345",
         1, "NS", true},
        {"W8 15.000", 1, "EW", true},
        {"047\xb0"
         "12'34.5",
         2, "NS", true},
        {"E008\xb0"
         "01'02.3\"",
         2, "EW", true},
        {"48,5", 0, "NS", true},
        {"north side gate 7", 0, "NS", false},
        {"4.9e-324", 0, "NS", false},
        {"12abc", 0, "NS", false},
        {"", 0, "NS", false},
        {"N 48.5 N", 0, "NS", false},
        {"-N48", 0, "NS", false},
        {"E 48.5", 0, "NS", false},
        {"48 30 15 7", 2, "NS", false},
        {"\x01 7\xff", 0, "NS", false},
        {"007\xb0"
         "12.345'",
         1, "EW", true},
        {" 500000", 3, "EW", true},
        {"-1234.5", 11, "EW", true},
        {"32U500000", 3, "EW", false},
        {"5e5", 3, "EW", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(file_coord_form(r.text, r.posform, r.letters), r.form) << r.text;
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
                2, "y2 s3 a4"},
        // A field is a position only when it is a number form of its format: a description,
        // an exponent, a word after the digits, binary bytes with a digit among them are not.
        BadLine{"FugawiWordsForAPosition", "Fugawi", false,
                "A,,48.1,11.5,020615\r\nB,c,north side gate 7,11.5,020615\r\n"
                "C,,4.9e-324,11.5,020615\r\nD,,12abc,11.5,020615\r\n"
                "\x81\xfe,\x02,\x03 7\xff,\x04 5,\r\nF,,48.3,11.7,020615\r\n",
                2, "s2-5"},
        BadLine{"FugawiTrackExponent", "Fugawi", true,
                "48.1,11.5,0,20020615,143000\r\n4.9e-324,11.6,0,20020615,143000\r\n"
                "48.3,11.7,0,20020615,143100\r\n",
                2, "s2"},
        BadLine{"OziWordsForAPosition", "OziExplorer", false,
                "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                "1,A,48.1,11.5,,0,1,3,0,65535,,0,0,0,-777\r\n"
                "2,B,north side 7,11.5,,0,1,3,0,65535,,0,0,0,-777\r\n"
                "3,C,48.3,12abc,,0,1,3,0,65535,,0,0,0,-777\r\n"
                "4,D,48.4,11.8,,0,1,3,0,65535,,0,0,0,-777\r\n",
                2, "s6-7"},
        BadLine{"OziTrackWord", "OziExplorer", true,
                "OziExplorer Track Point File Version 2.0\r\nWGS 84\r\nAltitude is in Feet\r\n"
                "Reserved 3\r\n0,2,255,T,0\r\n2\r\n"
                " 48.1, 11.5,0, -777, 36525.5\r\n 48.2e1, 11.6,0, -777, 36525.5\r\n",
                1, "s8"},
        BadLine{"GarlinkExponent", "Garlink", false,
                "Description:Lat/Lon,,WGS-84\r\n"
                "A 048\xb0"
                "06.000'N 011\xb0"
                "30.000'E 03.01.05 12:34 x\r\n"
                "B 4.9e-324 011\xb0"
                "30.000'E 03.01.05 12:34 x\r\n",
                1, "s3"},
        // A Garlink position column of digits alone has neither degree sign nor hemisphere
        // letter (before: it was stored as 0 degrees without a word), nor has a text without
        // its letter.
        BadLine{"GarlinkDigitsAlone", "Garlink", false,
                "Description:Lat/Lon,,WGS-84\r\n"
                "A 048\xb0"
                "06.000'N 011\xb0"
                "30.000'E 03.01.05 12:34 x\r\n"
                "B 048\xb0"
                "06.000'N 000000000000 03.01.05 12:34 x\r\n"
                "C 048\xb0"
                "06.000'N 011\xb0"
                "30.000' 03.01.05 12:34 x\r\n",
                1, "s3-4"},
        BadLine{"GarlinkTrackDigitsAlone", "Garlink", true,
                "Description:Lat/Lon,,WGS-84\r\n"
                "048\xb0"
                "06.000'N 000000000000 03.01.05 12:34:00 \r\n"
                "000000000000 011\xb0"
                "30.000'E 03.01.05 12:34:30 \r\n"
                "048\xb0"
                "12.000'N 011\xb0"
                "36.000'E 03.01.05 12:35:00 \r\n",
                1, "s2-3"},
        BadLine{"GardownWord", "Gardown", false,
                "D  100   WGS 84\r\n"
                "W  A N48 06.0000 E011 30.0000     Jan 05 12:34:56 2003 x\r\n"
                "W  B N48 gate E011 30.0000     Jan 05 12:34:56 2003 x\r\n",
                1, "s3"},
        BadLine{"Pcx5Word", "PCX5", false,
                "U  LAT LON DM\r\n"
                "W  A      N4830.12300 E01130.12300 18-FEB-02 11:28:04 -9999 \r\n"
                "W  B      N48XX.12300 E01130.12300 18-FEB-02 11:28:04 -9999 \r\n",
                1, "s3"},
        BadLine{"MapsourceWord", "Mapsource", false,
                "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
                "Waypoint\tA\t\t\tN48.1 E11.5\t5 m\r\n"
                "Waypoint\tB\t\t\tnorth side 7\t5 m\r\n",
                1, "s4"},
        BadLine{"WaypointPlusExponent", "Waypoint+", false,
                "Datum,WGS84\r\nWP,D,A,48.1,11.5,01/01/2000,00:00:00,x \r\n"
                "WP,D,B,4.9e-324,11.5,01/01/2000,00:00:00,x \r\n",
                1, "s3"},
        BadLine{"StreetAtlasWord", "StreetAtlas", false,
                "48.10000,011.50000,A\r\n12abc,011.50000,B\r\n", 1, "s2"},
        BadLine{"BnaWord", "Atlas", false,
                "\"A\",\"\",1\r\n011.50000,48.10000\r\n\"B\",\"\",1\r\nnorth 7,48.2\r\n", 1, "s4"},
        BadLine{"CorpsconWord", "CORPSCON", false,
                "; Name ,Latitude,Longitude\r\nA ,47 12 34.5,008 01 02.3\r\n"
                "B ,47 12 abc,008 01 02.3\r\n",
                1, "s3"},
        BadLine{"OwnTextWord", "Pelmora", false,
                "Waypoints hddd.ddddd\xb0 WGS 84\r\n"
                "A;;N48.10000\xb0;E011.50000\xb0; 0 ; 0 ;\r\n"
                "B;;north side 7;E011.50000\xb0; 0 ; 0 ;\r\n",
                1, "s3"},
        // The last line of a file without its line end lacks a field its record needs: the end
        // of the file cut it (a Garlink longitude that lost its "W", a date cut short).
        BadLine{"GarlinkTrackCutInItsLongitude", "Garlink", true,
                "Description:Lat/Lon,,WGS-84\r\n"
                "048\xb0"
                "06.000'N 011\xb0"
                "30.000'W 03.01.05 12:34:00 \r\n"
                "048\xb0"
                "12.000'N 011\xb0"
                "36.000'",
                1, "c3"},
        BadLine{"GarlinkWaypointCut", "Garlink", false,
                "Description:Lat/Lon,,WGS-84\r\n"
                "A 048\xb0"
                "06.000'N 011\xb0"
                "30.000'W 03.01.05 12:34 x\r\n"
                "B 048\xb0"
                "12.000'N 011\xb0"
                "36.000' 03.01",
                1, "c3"},
        BadLine{"OziWaypointCut", "OziExplorer", false,
                "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                "1,A,48.1,11.5,,0,1,3,0,65535,,0,0,0,-777\r\n"
                "2,B,48.2,11.6,,0,1,3,0,65535,,0,0,0",
                1, "c6"},
        BadLine{"OziTrackCut", "OziExplorer", true,
                "OziExplorer Track Point File Version 2.0\r\nWGS 84\r\nAltitude is in Feet\r\n"
                "Reserved 3\r\n0,2,255,T,0\r\n2\r\n"
                " 48.1, 11.5,0, -777, 36525.5\r\n 48.2, 11.6,0, 10",
                1, "c8"},
        BadLine{"Pcx5Cut", "PCX5", false,
                "U  LAT LON DM\r\n"
                "W  A      N4830.12300 E01130.12300 18-FEB-02 11:28:04 -9999 x"
                "                                        0.00000e+00\r\n"
                "W  B      N4831.12300 E01131.12300 18-FEB-02 11:28:04 -9999 y",
                1, "c3"},
        BadLine{"FugawiCut", "Fugawi", false, "A,,48.1,11.5,020615\r\nB,,48.2,11.6", 1, "c2"},
        BadLine{"WaypointPlusCut", "Waypoint+", false,
                "Datum,WGS84\r\nWP,D,A,48.1,11.5,01/01/2000,00:00:00,x \r\n"
                "WP,D,B,48.2,11.6,01/01/2000",
                1, "c3"},
        BadLine{"StreetAtlasCut", "StreetAtlas", false, "48.10000,011.50000,A\r\n48.20000,011.6", 1,
                "c2"},
        BadLine{"GardownCut", "Gardown", false,
                "D  100   WGS 84\r\n"
                "W  A N48 06.0000 E011 30.0000     Jan 05 12:34:56 2003 x\r\n"
                "W  B N48 12.0000 E011 36.0000     Jan 05 12:34:56 20",
                1, "c3"},
        BadLine{"MapsourceCut", "Mapsource", false,
                "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
                "Waypoint\tA\t\t\tN48.1 E11.5\t5 m\r\nWaypoint\tB\t\t\tN48.2 E11.6",
                1, "c4"},
        BadLine{"OwnTextCut", "Pelmora", false,
                "Waypoints hddd.ddddd\xb0 WGS 84\r\n"
                "A;;N48.10000\xb0;E011.50000\xb0; 0 ; 0 ;\r\nB;;N48.20000\xb0;E011.6",
                1, "c3"},
        BadLine{"CorpsconCut", "CORPSCON", false,
                "; Name ,Latitude,Longitude\r\nA ,47 12 34.5,008 01 02.3\r\nB ,47 13 34.5", 1,
                "c3"},
        BadLine{"BnaTrackCut", "Atlas", true,
                "\"Track\",\"Track\",-2 \r\n011.50000,48.10000\r\n011.6", 1, "c3"},
        // A field a line lost is named, times and dates as well as altitudes.
        BadLine{"FugawiDateThatIsNone", "Fugawi", false, "A,,48.1,11.5,abc\r\nB,,48.2,11.6,\r\n", 2,
                "t1"},
        BadLine{"OziWordsForDateAndAltitude", "OziExplorer", false,
                "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                "1,A,48.1,11.5,xyz,0,1,3,0,65535,,0,0,0,-777\r\n"
                "2,B,48.2,11.6,,0,1,3,0,65535,,0,0,0,high\r\n",
                2, "t5 a6"},
        BadLine{"GarlinkDateThatIsNone", "Garlink", false,
                "Description:Lat/Lon,,WGS-84\r\n"
                "A 048\xb0"
                "06.000'N 011\xb0"
                "30.000'E ab.cd.ef 12:34 x\r\n",
                1, "t2"},
        BadLine{"WaypointPlusDateThatIsNone", "Waypoint+", false,
                "Datum,WGS84\r\nWP,D,A,48.1,11.5,13/45/2003,00:00:00,x \r\n"
                "WP,D,B,48.2,11.6,12/31/1989,00:00:00,x \r\n",
                2, "t2"},
        BadLine{"Pcx5DateThatIsNone", "PCX5", false,
                "U  LAT LON DM\r\n"
                "W  A      N4830.12300 E01130.12300 99-XXX-02 11:28:04 -9999 x"
                "                                        0.00000e+00\r\n",
                1, "t2"},
        BadLine{"MapsourceTrackDateThatIsNone", "Mapsource", true,
                "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n"
                "Trackpoint\tN48.1 E11.5\tnonsense\t5 m\r\n",
                1, "t3"},
        BadLine{"OwnTextTimeThatIsNone", "Pelmora", false,
                "Waypoints hddd.ddddd\xb0 WGS 84\r\n"
                "A;;N48.10000\xb0;E011.50000\xb0; abc ; 0 ;\r\n",
                1, "t2"}),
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
    // gpsbabel writes its own columns; read as a Fugawi track none of its lines is of the layout.
    std::string report = read("Fugawi", true, read_all(fixture_path("files/fugawi/gpsbabel.txt")));
    EXPECT_EQ(track_last, -1);
    EXPECT_EQ(report, report_of(res_text(2539, "11", "13", res_text(2553))));
}

TEST_F(ReadIssues, ASkippedRecordLeavesTheListsChoiceAsItWas) {
    form1()->posform->SetListIndex(3);
    read("OziExplorer", false,
         "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
         "1,B,,,,0,1,3,0,65535,,0,0,0,-777\r\n");
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    EXPECT_EQ(wayp_last, -1);
}

TEST_F(ReadIssues, ARouteTheEndOfTheFileCutOffIsLeftOutWithItsPoints) {
    // Before, the route was kept with the one point that came, and that point became a new
    // waypoint named after the route.
    std::string report = read("Atlas", false,
                              "\"A\",\"\",1\r\n011.50000,48.10000\r\n"
                              "\"Route 1 \",\"TOUR            \",-5 \r\n011.60000,48.20000\r\n");
    EXPECT_EQ(store_names(), std::vector<std::string>{"A"});
    EXPECT_EQ(route_last, -1);
    EXPECT_EQ(report, report_of(res_text(2542, "3", res_text(2552))));
}

TEST_F(ReadIssues, AFugawiWaypointFileOfGpsbabelStoresNoDescriptionAsAPosition) {
    // gpsbabel's Fugawi layout has a description where the layout read here has the latitude:
    // "north side gate 7" read as 0 degrees, "4.9e-324" as 4.9 degrees and 324 minutes, "48.5 N"
    // as 48.5 degrees north and the true latitude as the longitude, 2 600 km away; a description
    // that is a plain number would be a latitude of this layout, but the line has the fields of
    // the other one.
    const std::string gpx = home.file("d.gpx"), txt = home.file("d.txt");
    write_all(
        gpx,
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"48.5\" lon=\"-8.25\"><name>GATE</name><desc>north side gate 7</desc></wpt>\n"
        "<wpt lat=\"-33.9\" lon=\"151.2\"><name>EXP</name><desc>4.9e-324</desc></wpt>\n"
        "<wpt lat=\"47.1\" lon=\"8.1\"><name>ABC</name><desc>12abc</desc></wpt>\n"
        "<wpt lat=\"10.5\" lon=\"20.5\"><name>KM</name><desc>km 17 marker</desc></wpt>\n"
        "<wpt lat=\"1.5\" lon=\"2.5\"><name>NONE</name></wpt>\n"
        "<wpt lat=\"47.12\" lon=\"11.58\"><name>CAMP</name><cmt>48.5 N</cmt>"
        "<desc>48.5 N</desc></wpt>\n"
        "<wpt lat=\"47.12\" lon=\"11.58\"><name>NUM</name><desc>12</desc></wpt>\n</gpx>\n");
    ASSERT_EQ(gpsbabel_run({"-i", "gpx", "-f", QString::fromStdString(gpx), "-o", "fugawi", "-F",
                            QString::fromStdString(txt)}),
              0);
    const std::string bytes = read_all(txt);
    size_t first = 0;  // the first line after gpsbabel's "#" notes
    for (const TxtLine& l : txt_lines(bytes))
        if (l.text.empty() || l.text[0] != '#')
            break;
        else
            ++first;
    std::string report = read("Fugawi", false, bytes);
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(report, report_of(res_text(2539, std::to_string(first + 1), std::to_string(first + 7),
                                         res_text(2553))));
}

// A UTF-16 file (a NUL after every character) read as PCX5 or Gardown holds no line of the
// format: it is told as not of the format, as the readers that check a head line tell it
// (before: nothing was stored and nothing said). The same files in the code page read whole
// and without a word, and so does a file that holds lines of the format beside others.
TEST_F(ReadIssues, AUtf16FileReadAsPcx5OrGardownIsToldAsNotOfTheFormat) {
    struct {
        const char* file;
        const char* format;
        bool track;
        bool told;
    } rows[] = {
        {"pcx5/utf16.wpt", "PCX5", false, true},
        {"pcx5/utf16.trk", "PCX5", true, true},
        {"foreign/gardown_utf16.gd", "Gardown", false, true},
        {"foreign/gardown_track_utf16.gd", "Gardown", true, true},
        {"foreign/gardown_utf16.gd", "Gardown", true, true},
        {"pcx5/example.wpt", "PCX5", false, false},
        {"pcx5/example.trk", "PCX5", true, false},
        {"foreign/gardown_waypoints.gd", "Gardown", false, false},
        {"foreign/gardown_track.gd", "Gardown", true, false},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(std::string(r.file) + (r.track ? " as track" : ""));
        clear_list();
        track_clear();
        const std::string file = fixture_path(std::string("files/") + r.file);
        // The files in the code page may tell of their own lines (a route point of no waypoint).
        for (int i = 0; i < (r.told ? 1 : 3); ++i) dialogs_expect_msg(id_ok);
        if (r.track)
            open_track(file, r.format);
        else
            open(file, r.format);
        std::vector<std::string> prompts;
        for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
        dialogs_reset();
        if (r.told) {
            EXPECT_EQ(prompts, std::vector<std::string>{res_text(2430)});
            EXPECT_EQ(wayp_last, -1);
            EXPECT_EQ(track_last, -1);
        } else {
            EXPECT_EQ(std::count(prompts.begin(), prompts.end(), res_text(2430)), 0);
            EXPECT_GE(r.track ? track_last : wayp_last, 0);
        }
    }
    // Lines of another kind beside those of the format are passed over as before.
    EXPECT_EQ(read("Gardown", false,
                   "Comment by hand\r\n"
                   "W  A N48 06.0000 E011 30.0000     Jan 05 12:34:56 2003 x\r\n"),
              "");
    EXPECT_EQ(wayp_last, 0);
}
