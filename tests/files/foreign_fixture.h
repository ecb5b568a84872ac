// Set-up of the foreign text format tests: the file tests' main window, the position format and
// datum lists wired to their click handlers as in the program, a track store, and helpers to run
// the four file operations on one path in one format.
#pragma once
#include "files/selfil.h"
#include "files/txt_codec.h"
#include "files_fixture.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/posform_choice.h"

class ForeignFile : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        track_store_reset();
        selfil_reset();
        name_length_max = 10;
        limit_route_points = 30;
        form1()->posform->Click = [] { posform_click(); };
        form1()->Datum->Click = [] { Datum_Click(); };
    }
    void TearDown() override {
        selfil_reset();
        form1()->posform->Click = nullptr;
        form1()->Datum->Click = nullptr;
        form1()->posform->SetListIndex(0);
        geo_cur.posform = 0;
        geo_cur.datum = 0;
        geo_cur.zone = 0;
        FileTest::TearDown();
    }
    std::string save_w(const std::string& letters = "WR") { return save(path, letters, format); }
    void open_w() { open(path, format); }
    std::string save_t(const std::string& letters = "") {
        datei_wahl = path;
        track_format = format;
        op_request("T_C" + letters);
        return op()->akt_text();
    }
    void open_t() {
        datei_wahl = path;
        track_format = format;
        op_request("T_O");
    }
    // The file's lines without their CR LF.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::string text = read_all(path);
        for (const TxtLine& l : txt_lines(text)) v.emplace_back(l.text);
        return v;
    }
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
    TempHome home;
    std::string path = home.file("data.txt");
    std::string format;
};

// Receiver time of a calendar date and time (no zone shift).
inline int32_t rtime(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0) {
    return static_cast<int32_t>((date_serial(y, m, d) + time_serial(hh, mi, ss) - 32873) * 86400.0 +
                                0.5);
}
