// Set-up of the foreign text format tests: the file tests' main window, the position format and
// datum lists wired to their click handlers as in the program, a track store, and helpers to run
// the four file operations on one path in one format.
#pragma once
#include "app/posform_choice.h"
#include "files/selfil.h"
#include "files/txt_codec.h"
#include "fmt_fixture.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "tracks/track_store.h"

class ForeignFile : public FmtFile {
  protected:
    void SetUp() override {
        FmtFile::SetUp();
        name_length_max = 10;
    }
    void TearDown() override {
        geo_cur.zone = 0;
        FmtFile::TearDown();
    }
    std::string save_w(const std::string& letters = "WR") { return save(path, letters, format); }
    void open_w() { open(path, format); }
    std::string save_t(const std::string& letters = "") { return save_track(path, format, letters); }
    void open_t() { open_track(path, format); }
    // The file's lines without their CR LF.
    std::vector<std::string> lines() const { return lines_of(read_all(path)); }
    // Appends a track point.
    static void point(double lat, double lon, int32_t time, int16_t pause = 0,
                      const std::string& text = "") {
        TrackPoint p;
        p.lat = semi(lat);
        p.lon = semi(lon);
        p.time = time;
        p.pause = pause;
        p.text = text;
        track_append(p);
    }
    // The prompts of the questions asked since the last call.
    static std::vector<std::string> asked() {
        std::vector<std::string> v;
        for (const DialogQuestion& q : dialogs_take_log()) v.push_back(q.prompt);
        return v;
    }
    std::string path = home.file("data.txt");
    std::string format;
};

// Receiver time of a calendar date and time (no zone shift).
inline int32_t rtime(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0) {
    return rx_time(y, m, d, hh, mi, ss);
}
