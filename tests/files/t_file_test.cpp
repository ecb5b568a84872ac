// The own track file through the file operations.
#include "files/t_codec.h"
#include "files_fixture.h"
#include "tracks/track_store.h"

namespace {
class TFile : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        track_store_reset();
        for (int i = 0; i < 30; ++i) {
            TrackPoint p;
            p.lat = 1000 * i;
            p.lon = -1000 * i;
            p.time = 5000 + 10 * i;
            p.pause = i == 7 ? -1 : 0;
            p.section = static_cast<int16_t>(i % 8);
            p.text = i == 3 ? "three" : "";
            p.alt = static_cast<int16_t>(i * 3);
            track_append(p);
        }
        track_modified = -1;
        track_titel = "Walk";
        track_format = "Track";
        path = home.file("walk.t");
    }
    std::string save_track(const std::string& letters, const std::string& file = "") {
        datei_wahl = file.empty() ? path : file;
        track_format = "Track";
        op_request("T_C" + letters);
        return op()->akt_text();
    }
    void open_track(const std::string& file) {
        datei_wahl = file;
        track_format = "Track";
        op_request("T_O");
    }
    TempHome home;
    std::string path;
};
}  // namespace

TEST_F(TFile, ATrackWrittenAndReadBackIsTheSameTrack) {
    std::vector<TrackPoint> before(track_points.begin(), track_points.begin() + 30);
    EXPECT_EQ(save_track(""), "OK");
    EXPECT_EQ(track_modified, 0);
    EXPECT_EQ(op2()->anz_text(), "30 track points written");
    track_clear();
    track_titel.clear();
    open_track(path);
    ASSERT_EQ(track_last, 29);
    EXPECT_EQ(track_points.size(), 30u);
    EXPECT_EQ(track_titel, "Walk");
    for (size_t i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track_points[i].lat, before[i].lat);
        EXPECT_EQ(track_points[i].time, before[i].time);
        EXPECT_EQ(track_points[i].text, before[i].text);
        EXPECT_EQ(track_points[i].alt, before[i].alt);
        EXPECT_EQ(track_points[i].pause, i == 0 || i == 7 ? -1 : 0);
        EXPECT_EQ(track_points[i].section, i == 0 ? 1 : before[i].section);
    }
    EXPECT_EQ(track_range_from, 0);
    EXPECT_EQ(track_range_to, 0);
    EXPECT_EQ(op2()->anz_text(), "30 track points read");
}

TEST_F(TFile, ANegativeTimeIsMovedUpInTheFileAndInTheTrack) {
    track_points[4].time = -5;
    ASSERT_EQ(save_track(""), "OK");
    EXPECT_EQ(track_points[4].time, 2147483643);
    TDecoded d = t_decode(read_all(path));
    EXPECT_EQ(d.points[4].time, 2147483643);
}

TEST_F(TFile, ARangeSaveAndAnAppendedBlock) {
    track_range_from = 10;
    track_range_to = 20;
    EXPECT_EQ(save_track("B"), "OK");
    EXPECT_EQ(op2()->anz_text(), "11 track points written");
    track_range_from = 0;
    track_range_to = 2;
    EXPECT_EQ(save_track("BA"), "OK");
    std::string bytes = read_all(path);
    EXPECT_EQ(bytes.find("Pelmora track", 1), std::string::npos);
    TDecoded d = t_decode(bytes);
    ASSERT_EQ(d.points.size(), 14u);
    EXPECT_EQ(d.points[11].lat, 0);

    track_clear();
    open_track(path);
    ASSERT_EQ(track_last, 13);
    // The block's first point has no break of its own (its flags have none).
    EXPECT_EQ(track_points[11].pause, 0);
}

TEST_F(TFile, AddingAFileJoinsTheTitlesAndBreaksAtItsFirstPoint) {
    ASSERT_EQ(save_track(""), "OK");
    open_track(path);
    EXPECT_EQ(track_last, 59);
    EXPECT_EQ(track_titel, "Walk & Walk");
    EXPECT_EQ(track_points[30].pause, -1);
    EXPECT_EQ(track_points[30].section, 1);
}

TEST_F(TFile, ACancelledWriteLeavesTheOldFileNoOKAndTheTrackChanged) {
    write_all(path, "old track");
    cancel_soon();
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save_track(""), "");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2500));
    EXPECT_EQ(read_all(path), "old track");
    EXPECT_EQ(track_modified, -1);
}

TEST_F(TFile, OldAndDamagedFilesKeepWhatWasReadBeforeTheFault) {
    struct Row {
        const char* file;
        int msg;  // 0 none; else the text expected; -1 a fault naming the file
        int32_t points;
    } rows[] = {{"t_v150.t", 0, 3},        {"t_v201_block.t", 0, 4},
                {"t_v150_texts_from_5.t", 0, 9}, {"t_v100_garbage.t", 2430, 0},
                {"t_bad_marker.t", 2430, 1}, {"t_cut.t", -1, 1},
                {"t_v204.t", 2390, 0},     {"wp_v203.wp", 2380, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        track_clear();
        track_titel.clear();
        if (r.msg) dialogs_expect_msg(id_ok);
        open_track(fixture_path(std::string("files/") + r.file));
        auto log = dialogs_take_log();
        if (r.msg > 0) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].prompt, res_text(r.msg));
        } else if (r.msg < 0) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].prompt.find(r.file), std::string::npos);
            EXPECT_NE(log[0].prompt.find(" in D_T_Lesen_click"), std::string::npos);
        }
        EXPECT_EQ(track_last + 1, r.points);
        if (r.points > 0) {
            EXPECT_EQ(static_cast<int32_t>(track_points.size()), r.points);
        }
        EXPECT_EQ(sort_hold, 0);
    }
    // The repaired file: the texts from the fifth point on.
    track_clear();
    open_track(fixture_path("files/t_v150_texts_from_5.t"));
    EXPECT_EQ(track_points[4].text, "rN 4");
    EXPECT_EQ(track_points[3].text, "");
}
