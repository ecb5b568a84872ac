// StreetAtlas text: the example lines both ways, name and comment joined and read back as one
// upper-cased text, track point texts, and the datum warning of every read.
#include "files/streetatlas_file.h"
#include "foreign_fixture.h"

namespace {
class StreetAtlas : public ForeignFile {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        format = "StreetAtlas";
    }
};
}  // namespace

TEST(StreetAtlasLines, ExampleLinesBothWays) {
    // The position is given longitude first and written latitude first. Hemisphere letter, blank
    // and degree sign go, leading zeros stay, and S and W turn into a minus: "S 05.20000" becomes
    // "-05.20000".
    EXPECT_EQ(streetatlas_line({"", "E007.25000\xb0", "N 51.50000\xb0"}, "HOME GARDEN GATE"),
              "51.50000,007.25000,HOME GARDEN GATE");
    EXPECT_EQ(streetatlas_line({"", "W000.75000\xb0", "S 05.20000\xb0"}, "HOME "),
              "-05.20000,-000.75000,HOME ");
    // Only the first two commas separate fields; later ones belong to the text.
    StreetAtlasRecord r = streetatlas_fields("51.50000,007.25000,HOME GARDEN GATE, with comma");
    EXPECT_EQ(r.lat, "51.50000");
    EXPECT_EQ(r.lon, "007.25000");
    EXPECT_EQ(r.text, "HOME GARDEN GATE, with comma");
    // Fields that are missing come back empty, and the line is not rejected.
    r = streetatlas_fields("no comma");
    EXPECT_EQ(r.lat, "no comma");
    EXPECT_EQ(r.lon, "");
    EXPECT_EQ(r.text, "");
}

TEST_F(StreetAtlas, WaypointsReadBackAsOneUpperCasedText) {
    // The joined text "HOME GARDEN GATE" has 16 characters and must fit into a name to be read
    // back whole.
    name_length_max = 20;
    add("HOME", 51.5, 7.25, "Garden gate");
    add("SOUTH", -5.2, -0.75);
    end_batch(2);
    EXPECT_EQ(save_w("W"), "OK");
    // Name and comment are joined by a blank, which is written even without a comment, hence
    // "SOUTH ".
    EXPECT_EQ(lines(), (std::vector<std::string>{"51.50000,007.25000,HOME Garden gate",
                                                  "-05.20000,-000.75000,SOUTH "}));
    clear_list();
    dialogs_expect_msg(id_ok);
    open_w();
    EXPECT_EQ(asked(), std::vector<std::string>{res_text(2990)});
    // wayp_last is the last index, so 1 means two waypoints.
    ASSERT_EQ(wayp_last, 1);
    EXPECT_EQ(waypoints[0].name, "HOME GARDEN GATE");
    // Nothing in the line marks where the name ended, so both fields receive the whole text.
    EXPECT_EQ(waypoints[0].comment, "HOME GARDEN GATE");
    EXPECT_EQ(waypoints[1].name, "SOUTH");
    EXPECT_NEAR(waypoints[1].lat, semi(-5.2), 20);
    EXPECT_NEAR(waypoints[1].lon, semi(-0.75), 20);
    EXPECT_EQ(waypoints[1].time, 0);
}

TEST_F(StreetAtlas, RouteLettersAloneWriteAnEmptyFile) {
    add("HOME", 51.5, 7.25);
    end_batch(2);
    add_route("R", "HOME$");
    EXPECT_EQ(save_w("R"), "OK");
    // The save still succeeds and creates the file, but routes have no lines in this format.
    EXPECT_EQ(read_all(path), "");
}

TEST_F(StreetAtlas, TrackTextsKeepTheirBlanksWrittenAndAreTrimmedRead) {
    point(51.5, 7.25, 1000, -1, "  start here");
    point(51.6, 7.35, 2000, 0, "");
    EXPECT_EQ(save_t(), "OK");
    EXPECT_EQ(lines(), (std::vector<std::string>{"51.50000,007.25000,  start here",
                                                  "51.60000,007.35000,"}));
    point(0, 0, 0);
    track_store_reset();
    point(1, 1, 0);
    dialogs_expect_msg(id_ok);
    open_t();
    ASSERT_EQ(track_last, 2);
    EXPECT_EQ(track_points[1].text, "start here");
    // The line holds neither pause nor section nor time. The first point read is marked as the
    // start of a section, and the time of 1000 is lost.
    EXPECT_EQ(track_points[1].pause, -1);
    EXPECT_EQ(track_points[1].section, 1);
    EXPECT_EQ(track_points[1].time, 0);
    EXPECT_EQ(track_points[2].pause, 0);
    EXPECT_EQ(track_points[2].section, 0);
    EXPECT_NEAR(track_points[2].lat, semi(51.6), 20);
    EXPECT_NEAR(track_points[2].lon, semi(7.35), 20);
}
