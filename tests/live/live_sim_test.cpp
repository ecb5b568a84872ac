// Live position end to end: tools/gpsim's NMEA source on a pty sends GPRMC, GPGGA and PGRMM once
// a tenth of a second; the program's live loop reads them through the real serial port and
// records a track. The loop's clock runs ten times as fast as the wall clock, so that one
// sentence batch is one second of receiver time for the recording interval and the time-outs.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "frame/op_state.h"
#include "frame/zeich_st.h"
#include "live_fixture.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "pty.h"
#include "receiver/garmin_link.h"
#include "receiver/rx_settings.h"
#include "sim_process.h"
#include "test_support.h"
#include "tracks/live_pos.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"

namespace {

int64_t clock_start_ms = 0;
double fast_clock() {
    return std::fmod(43200.0 + static_cast<double>(mono_ms() - clock_start_ms) / 100.0, 86400.0);
}

class LiveSim : public LiveTest {
  protected:
    void SetUp() override {
        LiveTest::SetUp();
        datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins");
        geo_cur.datum = datum_wgs84;
        clock_start_ms = mono_ms();
        live_clock = fast_clock;
        position_protocol = 1;
        zeich_pu_destroy();
    }
    void TearDown() override {
        garmin().set_PortOpen(false);
        garmin_link_reset();
        nmea_receive_on = 0;
        com_port = 0;
        zeich_pu_destroy();
    }
    void map_port(const std::string& pty) {
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", pty);
        com_port = 1;
    }
    // Runs the loop until 'done' holds (checked every 20 ms) or 15 s have passed; 'end' ends it.
    static bool run_until(const std::function<bool()>& done, void (*end)() = pos_ok_Click) {
        bool reached = false;
        const int64_t t0 = mono_ms();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!live_position_on) return;
            if (done()) reached = true;
            if (reached || mono_ms() - t0 > 15000) {
                poll.stop();
                end();
            }
        });
        poll.start(20);
        akt_pos();
        return reached;
    }
};

TEST_F(LiveSim, NmeaFromTheReceiverIsFollowedAndRecorded) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    rec_interv_Click("2 s");
    bool running_seen = false;
    ASSERT_TRUE(run_until([&] {
        running_seen = running_seen || (garmin().PortOpen() && nmea_receive_on == 1);
        return track_last >= 3;
    })) << live_pos_text;
    EXPECT_TRUE(running_seen);
    // The loop has ended and given the port back.
    EXPECT_EQ(live_position_on, 0);
    EXPECT_EQ(nmea_receive_on, 0);
    EXPECT_FALSE(garmin().PortOpen());
    EXPECT_FALSE(akt_pos_checked);
    ASSERT_GE(track_last, 3);
    // The first recorded point starts a section after a break; the following ones continue it.
    EXPECT_EQ(track_points[0].pause, -1);
    EXPECT_EQ(track_points[0].section, 2);
    for (int32_t i = 1; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        EXPECT_EQ(p.section, 0) << i;
        EXPECT_GE(p.lat, track_points[static_cast<size_t>(i - 1)].lat - 2) << i;  // northwards
        EXPECT_NE(p.time, track_points[static_cast<size_t>(i - 1)].time) << i;
        EXPECT_GE(p.alt, 519) << i;  // from the GPGGA before the fix
        EXPECT_LE(p.alt, 532) << i;
    }
    // Every fix lies on the walk: 11 31.002' E, 48 07.038' N and 0.006' per point northwards.
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        EXPECT_NEAR(p.lon, semi(11.5167), 300) << i;
        EXPECT_GE(p.lat, semi(48.1173) - 300) << i;
        EXPECT_LE(p.lat, semi(48.1184) + 300) << i;
        // Receiver time of 2024-05-01 10:00:00 UTC plus up to 11 s.
        EXPECT_GE(p.time, 1083492000) << i;
        EXPECT_LE(p.time, 1083492011) << i;
    }
    EXPECT_EQ(track_modified, -1);
    EXPECT_NE(live_marker_x, -100);  // the mark was handed on (no map window: no place)
}

TEST_F(LiveSim, AReceiverThatRepeatsItsPositionShowsNoValidFixAndRecordsOnce) {
    // No track in the fixture: the source sends its fixed position again and again.
    const std::string fx = prog_file("fixed.sim");
    write_all(fx, "POSITION 48.1173|11.5167\n");
    SimProcess sim("nmea", fx, {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    rec_interv_Click("2 s");
    ASSERT_TRUE(run_until([] { return live_pos_text.find("does not change") != std::string::npos; },
                          live_position_release))
        << live_pos_text;
    // The first fix was recorded; the second already counts as stale (13 + 2).
    EXPECT_EQ(track_last, 0);
    EXPECT_EQ(live_pos_colour, 0x00FFFF);
    EXPECT_EQ(live_position_on, 0);
    EXPECT_EQ(nmea_receive_on, 0);
    EXPECT_FALSE(garmin().PortOpen());
}

TEST_F(LiveSim, ThePanelsLiveFrameShowsThePositionAndItsButtonStops) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    class zeich_st* f = zeich_st();
    f->show();
    f->rec_interv->SetListIndex(1);
    EXPECT_EQ(f->rec_interv->Text(), "2 s");
    EXPECT_EQ(rec_seconds, 2);
    bool frame_shown = false, checked = false;
    std::string text;
    const int64_t t0 = mono_ms();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!live_position_on) return;
        if (track_last >= 1 || mono_ms() - t0 > 15000) {
            poll.stop();
            frame_shown = f->zeich_pos->isVisible();
            checked = f->akt_pos->isChecked();
            text = f->pos_pos->Caption();
            QTest::mouseClick(f->pos_ok, Qt::LeftButton);
        }
    });
    poll.start(20);
    f->akt_pos->trigger();
    EXPECT_TRUE(frame_shown);
    EXPECT_TRUE(checked);
    EXPECT_NE(text.find("N 48.11"), std::string::npos) << text;
    EXPECT_NE(text.find("(recorded)"), std::string::npos) << text;
    EXPECT_GE(track_last, 1);
    EXPECT_FALSE(f->zeich_pos->isVisible());
    EXPECT_FALSE(f->akt_pos->isChecked());
    EXPECT_EQ(live_position_on, 0);
    f->hide();
}

TEST_F(LiveSim, CancelAtTheStartQuestionStartsNothing) {
    track_append(tp_at(0, 0));
    track_modified = -1;
    rec_interv_Click("10 s");
    dialogs_expect_msg(id_cancel);
    akt_pos();
    EXPECT_FALSE(akt_pos_checked);
    EXPECT_EQ(live_position_on, 0);
    EXPECT_EQ(track_last, 0);
    // No with a changed track offers to save it first; Cancel there keeps the track too.
    dialogs_expect_msg(id_no);
    dialogs_expect_msg(id_cancel);
    akt_pos();
    std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[2].style & 0xF, mb_yes_no_cancel);
    EXPECT_EQ(track_last, 0);
    EXPECT_FALSE(akt_pos_checked);
    EXPECT_FALSE(garmin().PortOpen());
}

TEST_F(LiveSim, NoSentencesForSevenSecondsShowNoPosition) {
    // A port that never sends: the pty's other end stays silent.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    map_port(pty.slave);
    ASSERT_TRUE(run_until([] { return live_no_fix == -1 && !live_pos_text.empty(); }));
    EXPECT_EQ(live_pos_text, "No position from the NMEA receiver");
    EXPECT_EQ(live_pos_colour, 0x00FFFF);
    EXPECT_EQ(track_last, -1);
}

}  // namespace
