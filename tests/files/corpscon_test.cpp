// CORPSCON files: data lines both ways, signs of south latitudes and east longitudes, the UTM
// zone named by the header template, and the template looked up in the program folder.
#include <QDir>

#include "files/corpscon_file.h"
#include "foreign_fixture.h"
#include "platform/system.h"

namespace {
class Corpscon : public ForeignFile {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = "CORPSCON";
        path = home.file("data.geo");
    }
};
}  // namespace

TEST(CorpsconLines, DataLinesBothWays) {
    PosTexts p{"", "E008\xb0" "01'02.3\"", "N 47\xb0" "12'34.5\""};
    EXPECT_EQ(corpscon_line("HOME", p, false), "HOME              ,47 12 34.5,-008 01 02.3");
    PosTexts w{"", "W008\xb0" "01'02.3\"", "S 47\xb0" "12'34.5\""};
    EXPECT_EQ(corpscon_line("HOME", w, false), "HOME              ,-47 12 34.5,008 01 02.3");
    EXPECT_EQ(corpscon_line("A", {"32U", "0500123", "5200456"}, true),
              "A              ,  500123, 5200456");
    EXPECT_EQ(corpscon_line("A", {"32U", "0500.123", "5200.456"}, true),
              "A              ,  500123, 5200456");  // grid values in km become metres

    CorpsconRecord r = corpscon_fields("HOME              ,47 12 34.5,008 01 02.3", false);
    EXPECT_EQ(r.name, "HOME              ");
    EXPECT_EQ(r.north, "N047\xb0" "12'34.5");
    EXPECT_EQ(r.east, "W008\xb0" "01'02.3");  // no sign: west
    r = corpscon_fields("HOME,-47 12 34.5,-008 01 02.3", false);
    EXPECT_EQ(r.north, "S047\xb0" "12'34.5");
    EXPECT_EQ(r.east, "E008\xb0" "01'02.3");
    r = corpscon_fields("A ,  500123.7, 5200456.2", true);
    EXPECT_EQ(r.east, "0500123");  // the fraction is dropped
    EXPECT_EQ(r.north, "5200456");
}

TEST(CorpsconLines, ZoneLinesTemplatesAndTheirNames) {
    std::string z;
    EXPECT_TRUE(corpscon_zone("; UTM Zone = 32U, WGS 84", z));
    EXPECT_EQ(z, "32U");
    EXPECT_TRUE(corpscon_zone(";UTM Zone   17", z));
    EXPECT_EQ(z, "17");
    EXPECT_TRUE(corpscon_zone("; UTM Zone", z));
    EXPECT_EQ(z, "");
    EXPECT_FALSE(corpscon_zone("; Zone 32", z));
    EXPECT_EQ(corpscon_header("; a\r\n; UTM Zone = ##, ## stays\n", "33H"),
              "; a\r\n; UTM Zone = 33H, ## stays\r\n");
    EXPECT_EQ(corpscon_template_name("/x/y.z/Data.GEO"), "c_header.geo");
    EXPECT_EQ(corpscon_template_name("/x/y.UTM"), "c_header.utm");
    EXPECT_EQ(corpscon_template_name("/x/list.txt"), "c_header.txt");
    EXPECT_EQ(corpscon_template_name("/x.y/list"), "c_header");
}

TEST(CorpsconLines, AZoneNumberAloneIsTheNorthernHemisphere) {
    struct {
        const char* zone;
        const char* read_as;
    } rows[] = {{"30", "30N"},
                {" 7 ", "7N"},
                {"30 S", "30M"},
                {"30 South", "30M"},
                {"30 south", "30M"},
                {"30 N", "30N"},
                {"30 North", "30N"},
                {"32U", "32U"},
                {"10S", "10S"},
                {"33H", "33H"},
                {"", ""},
                {"UTM", "UTM"}};
    for (auto& r : rows) EXPECT_EQ(corpscon_zone_hemisphere(r.zone), r.read_as) << r.zone;
}

TEST_F(Corpscon, AHeaderZoneWithoutBandReadsNorthUnlessTheFileSaysSouth) {
    // Before, "30" alone was read as a southern zone: 10 000 km off, without a word.
    struct {
        const char* file;
        double lat, lon;  // GeoConvert, see the fixtures' README
    } rows[] = {{"corpscon_zone30.utm", 40.41676979, -3.70375794},
                {"corpscon_zone30_south.utm", -33.86765509, -3.20007380}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.file);
        clear_list();
        open(fixture_path(std::string("files/foreign/") + r.file), format);
        expect_no_questions();
        ASSERT_EQ(wayp_last, 0);
        EXPECT_NEAR(waypoints[0].lat, semi(r.lat), semi(2e-5));  // 2 m: single-precision grid
        EXPECT_NEAR(waypoints[0].lon, semi(r.lon), semi(2e-5));
        EXPECT_EQ(form1()->posform->ListIndex(), 3);
    }
}

TEST_F(Corpscon, GeographicFilesKeepEveryHemisphere) {
    add("NE", 47.2095833, 8.0173055);
    add("SW", -33.5, -70.25);
    add("SKIPPED", 1, 1);
    end_batch(2);
    mark("NE");
    mark("SW");
    EXPECT_EQ(save_w("WM"), "OK");
    std::vector<std::string> l = lines();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0].substr(0, 1), ";");
    EXPECT_EQ(form1()->posform->ListIndex(), 2);  // the list shows the file's coordinates
    EXPECT_EQ(l[l.size() - 2], "NE              ,47 12 34.5,-008 01 02.3");
    EXPECT_EQ(l[l.size() - 1], "SW              ,-33 30 00.0,070 15 00.0");
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    open_w();
    EXPECT_EQ(form1()->posform->ListIndex(), 2);  // the list shows the file's coordinates
    ASSERT_EQ(wayp_last, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(waypoints[i].name, before[i].name);
        EXPECT_EQ(waypoints[i].comment, before[i].name + std::string(14, ' '));
        EXPECT_NEAR(waypoints[i].lat, before[i].lat, 400);  // 0.1" is about 3 m
        EXPECT_NEAR(waypoints[i].lon, before[i].lon, 400);
    }
}

TEST_F(Corpscon, UtmFilesNameTheFirstWaypointsZoneAndWriteAllInIt) {
    path = home.file("data.utm");
    add("ANORTH", 48.5, 9.0);
    add("BEAST", 48.5, 12.2);  // zone 33 by itself, written in zone 32
    add("CSOUTH", -30.0, 9.5);
    end_batch(2);
    EXPECT_EQ(save_w("W"), "OK");
    std::string text = read_all(path);
    EXPECT_NE(text.find("UTM Zone = 32U,"), std::string::npos) << text;
    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    open_w();
    EXPECT_EQ(form1()->posform->ListIndex(), 3);
    ASSERT_EQ(wayp_last, 2);
    // The header's latitude band puts the file north: the southern point, written in the
    // northern frame of its zone, reads back where it was.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(waypoints[i].lat, before[i].lat, 1000);  // about 10 m off the zone's middle
        EXPECT_NEAR(waypoints[i].lon, before[i].lon, 1000);
    }
}

TEST_F(Corpscon, TheProgramFoldersTemplateComesFirstAndAMissingOneIsAFault) {
    write_all(home.file("c_header.geo"), "; my own\r\n");
    add("A", 47, 8);
    end_batch(2);
    EXPECT_EQ(save_w("W"), "OK");
    EXPECT_EQ(lines().at(0), "; my own");
    path = home.file("list.txt");
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save_w("W"), "");
    std::vector<std::string> a = asked();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(a[0].find("c_header.txt"), std::string::npos) << a[0];
    EXPECT_FALSE(file_exists(path));
}

TEST_F(Corpscon, RouteLettersAloneWriteAnEmptyFile) {
    add("A", 47, 8);
    end_batch(2);
    add_route("R", "A$");
    EXPECT_EQ(save_w("R"), "OK");
    EXPECT_EQ(read_all(path), "");
}
