// Live position end to end: tools/gpsim's NMEA source on a pty sends GPRMC, GPGGA and PGRMM once
// a tenth of a second; the program's live loop reads them through the real serial port and
// records a track. The loop's clock runs ten times as fast as the wall clock, so that one
// sentence batch is one second of receiver time for the recording interval and the time-outs.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/services.h"
#include "files/selfil.h"
#include "files/services.h"
#include "files/t_codec.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "geo/geo.h"
#include "live_fixture.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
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
    // Runs the loop until 'done' holds (checked every 20 ms); 'end' ends it. A loop that never
    // gets there is ended after two minutes, however busy the machine.
    static bool run_until(const std::function<bool()>& done, void (*end)() = pos_ok_Click) {
        bool reached = false;
        const int64_t t0 = mono_ms();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!live_position_on) return;
            if (done()) reached = true;
            if (reached || mono_ms() - t0 > 120000) {
                poll.stop();
                end();
            }
        });
        poll.start(20);
        akt_pos();
        return reached;
    }
};

// File / Exit while the loop records: after the answer to the track's question nothing more is
// recorded, the loop ends as its Stop button would end it and the port is given back.
TEST_F(LiveSim, ExitWhileRecordingEndsTheLoopWithTheTrackAsAnswered) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    rec_interv_Click("2 s");
    int32_t at_exit = -2;
    bool exit_chosen = false;
    bool stop_pressed = false;
    // The fixes the loop showed after File / Exit: the walk moves with each.
    std::string shown = live_pos_text;
    int fixes_after_exit = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!live_position_on) return;
        if (!exit_chosen && track_last >= 2) {
            at_exit = track_last;
            exit_chosen = true;
            shown = live_pos_text;
            dialogs_expect_msg(id_no);  // the changed track is not saved
            form1()->show();            // as in the program, where Exit is its menu's
            form1()->Ende->trigger();
        } else if (exit_chosen && !stop_pressed) {
            if (live_pos_text != shown) ++fixes_after_exit;
            shown = live_pos_text;
            // The loop outlived the program's end: stop it as the user had to.
            if (fixes_after_exit >= 10) {
                stop_pressed = true;
                pos_ok_Click();
            }
        }
    });
    poll.start(20);
    akt_pos();
    poll.stop();
    ASSERT_TRUE(exit_chosen) << live_pos_text;
    EXPECT_FALSE(stop_pressed) << "the live loop went on after File / Exit";
    EXPECT_EQ(track_last, at_exit);
    EXPECT_EQ(live_position_on, 0);
    EXPECT_EQ(nmea_receive_on, 0);
    EXPECT_FALSE(garmin().PortOpen());
}

// Live position with recording on a track opened from a file, answered as a user does. No
// starts a new track: it belongs to no file (the panel's title box is empty and its file label
// names no file), and the save offered at File / Exit asks for a file name, so that the opened
// file stays as it was. Yes appends: the track keeps its file, and the save writes the old
// points and the recorded ones back to it. Choosing the interval while the position runs asks
// the same question.
struct OnFileCase {
    const char* name;
    int answer;
    bool interval_while_running;
};

class LiveOnFile : public LiveSim, public ::testing::WithParamInterface<OnFileCase> {};

TEST_P(LiveOnFile, ARecordingNeverOverwritesTheFileOfTheTrackItReplaced) {
    const OnFileCase& c = GetParam();
    const bool replaced = c.answer == id_no;
    selfil_reset();
    profile_name = "Standard";
    zeich_akt_Click();
    class zeich_st* f = zeich_st();
    QApplication::processEvents();
    // The track file: two points far from the walk.
    const std::string path = prog_file("walk.t");
    {
        std::string t;
        t_write_header(t, "Walk");
        t_write_point(t, {semi(47.1), semi(10.5), 0, 0, "", 500});
        t_write_point(t, {semi(47.2), semi(10.6), 0, 0, "", 510});
        write_all(path, t);
    }
    track_file_pending = path;
    ASSERT_TRUE(menu_pick(f->datei, f->Track_datei_lesen));
    ASSERT_EQ(track_last, 1);
    ASSERT_EQ(track_datei, path);
    ASSERT_EQ(track_modified, 0);
    ASSERT_EQ(f->track_titel->Text(), "Walk");
    const std::string before = read_all(path);

    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    f->rec_interv->SetListIndex(c.interval_while_running ? 0 : 1);
    if (!c.interval_while_running) dialogs_expect_msg(c.answer);  // add, or a new track
    const std::string saved = prog_file("recorded.t");
    const int32_t kept = replaced ? 0 : 2;
    bool exited = false, chooser = false;
    std::string title_seen, label_seen, datei_seen;
    int32_t at_exit = -1;
    const int64_t t0 = mono_ms();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!live_position_on || exited) return;
        if (mono_ms() - t0 > 120000) {
            poll.stop();
            pos_ok_Click();
            return;
        }
        if (c.interval_while_running && rec_seconds == 0) {
            if (live_marker_x == -100) return;  // no fix yet
            dialogs_expect_msg(c.answer);
            f->rec_interv->SetListIndex(1);
            return;
        }
        if (track_last < kept + 2) return;
        exited = true;
        poll.stop();
        title_seen = f->track_titel->Text();
        label_seen = f->filnam->Caption();
        datei_seen = track_datei;
        at_exit = track_last;
        dialogs_expect_msg(id_yes);  // "The track ... was changed. Save it?"
        if (replaced)
            modal_expect<class selfil>([&](class selfil& d) {
                chooser = true;
                d.filnam->lineEdit()->setText(QString::fromStdString(saved));
                QTest::mouseClick(d.OK[0], Qt::LeftButton);
            });
        form1()->show();
        menu_pick(form1()->Datei, form1()->Ende);
    });
    poll.start(20);
    ASSERT_TRUE(menu_pick(f->gar, f->akt_pos));
    ASSERT_TRUE(exited) << live_pos_text;
    EXPECT_EQ(live_position_on, 0);
    std::vector<std::string> asked;
    for (const DialogQuestion& q : dialogs_take_log()) asked.push_back(q.prompt);
    const std::vector<std::string> want = {res_text(1290, res_text(1291, "Garmin")),
                                           res_text(1060, replaced ? "untitled" : "walk.t")};
    EXPECT_EQ(asked, want);
    EXPECT_EQ(chooser, replaced);
    if (replaced) {
        EXPECT_EQ(datei_seen, "");
        EXPECT_EQ(title_seen, "");
        EXPECT_EQ(label_seen, res_text(3730));
        EXPECT_EQ(read_all(path), before) << "the opened file was written over";
        const TDecoded t = t_decode(read_all(saved));
        EXPECT_EQ(static_cast<int32_t>(t.points.size()), at_exit + 1);
        EXPECT_EQ(track_datei, saved);
    } else {
        EXPECT_EQ(datei_seen, path);
        EXPECT_EQ(title_seen, "Walk");
        EXPECT_EQ(label_seen, res_text(1820, "walk.t"));
        const TDecoded t = t_decode(read_all(path));
        ASSERT_EQ(static_cast<int32_t>(t.points.size()), at_exit + 1);
        EXPECT_EQ(t.points[0].lat, semi(47.1));
        EXPECT_EQ(t.points[1].lat, semi(47.2));
    }
    // Every recorded point lies on the walk.
    for (int32_t i = kept; i <= track_last; ++i)
        EXPECT_NEAR(track_points[static_cast<size_t>(i)].lon, semi(11.5167), 300) << i;
}

const OnFileCase on_file_cases[] = {
    {"NoAtTheStart", id_no, false},
    {"NoWhenTheIntervalIsChosenWhileRunning", id_no, true},
    {"YesAtTheStart", id_yes, false},
};

INSTANTIATE_TEST_SUITE_P(Table, LiveOnFile, ::testing::ValuesIn(on_file_cases),
                         [](const ::testing::TestParamInfo<OnFileCase>& i) {
                             return std::string(i.param.name);
                         });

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
        EXPECT_EQ(p.alt, 520 + (p.time - 1083492000)) << i;  // from the GPGGA of its second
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

// A multi-system receiver sends each fix for GPS and for all its systems ($GPRMC and $GNRMC,
// $GPGGA and $GNGGA): each fix is recorded once, with its altitude, whatever the order of the
// sentences, how often each talker sends it and whether they come in one read or one by one.
TEST_F(LiveSim, AReceiverWithTwoTalkersRecordsEachFixOnceWithItsAltitude) {
    struct Row {
        const char* name;
        const char* sentences;
        const char* spread;  // ms between the sentences' writes; 0: all in one
    } const rows[] = {
        {"talker by talker", "GPRMC,GPGGA,GNRMC,GNGGA,PGRMM", "0"},
        {"both RMC first", "GPRMC,GNRMC,GPGGA,GNGGA,PGRMM", "0"},
        {"both GGA first", "PGRMM,GNGGA,GPGGA,GNRMC,GPRMC", "0"},
        {"both RMC first, one by one", "GPRMC,GNRMC,GPGGA,GNGGA,PGRMM", "4"},
        // Its GPS talker's RMC again after the other talker's, before the GGA.
        {"first talker again", "GPRMC,GNRMC,GPRMC,GPGGA,PGRMM", "0"},
        {"first talker again, one by one", "GNRMC,GPRMC,GNRMC,GNGGA,PGRMM", "4"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        track_store_reset();
        SimProcess sim("nmea", fixture_path("live/walk.sim"),
                       {"--interval", "100", "--sentences", r.sentences, "--spread", r.spread});
        ASSERT_TRUE(sim.ok()) << sim.error_text();
        map_port(sim.pty());
        clock_start_ms = mono_ms();
        rec_interv_Click("2 s");
        ASSERT_TRUE(run_until([] { return track_last >= 3; })) << live_pos_text;
        for (int32_t i = 0; i <= track_last; ++i) {
            const TrackPoint& p = track_points[static_cast<size_t>(i)];
            EXPECT_EQ(p.alt, 520 + (p.time - 1083492000)) << i;
            if (i > 0) {
                EXPECT_NE(p.time, track_points[static_cast<size_t>(i - 1)].time) << i;
            }
        }
    }
}

// A recording that starts a new track takes the undo of a deletion on the old track with it: the
// undo would otherwise put the old track back over the recorded points.
TEST_F(LiveSim, ANewRecordedTrackDropsTheUndoOfTheOldTracksDeletion) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    for (int i = 0; i < 30; ++i) track_append(tp_at(1000 * i, -1000 * i));
    zeich_pu_form().Edit_t_Click();
    track_range_from = 0;
    track_range_to = 19;
    dialogs_expect_msg(id_ok);  // keep the deletion
    zeich_pu_form().loesch[0]->trigger();
    ASSERT_EQ(track_last, 9);
    ASSERT_TRUE(zeich_pu_form().loesch[7]->isEnabled());
    rec_interv_Click("2 s");
    dialogs_expect_msg(id_no);  // a new track, not appended
    dialogs_expect_msg(id_no);  // the changed track is not saved
    ASSERT_TRUE(run_until([] { return track_last >= 2; })) << live_pos_text;
    const int32_t recorded = track_last;
    EXPECT_LT(recorded, 9);
    zeich_pu_form().Edit_t_Click();
    EXPECT_FALSE(zeich_pu_form().loesch[7]->isEnabled());
    zeich_pu_form().loesch[7]->trigger();
    EXPECT_EQ(track_last, recorded);
    EXPECT_NEAR(track_points[0].lon, semi(11.5167), 300);
}

// A receiver whose position does not change: one that sends its fixed position again and again
// (the same fix, its time standing still), and one standing still whose time goes on, also with
// several satellite systems of which one has no fix. That talker's RMC without a fix, before or
// after the fix of the same second, is no loss of the fix. The first fix is recorded; the second
// already counts as stale (13 + 2), and the position is shown as not changing.
struct StillCase {
    const char* name;
    bool time_goes_on;
    const char* sentences;
};
class LiveStill : public LiveSim, public ::testing::WithParamInterface<StillCase> {};

TEST_P(LiveStill, ShowsNoValidFixAndRecordsOnce) {
    // Without a track the source sends its fixed position, at one time.
    std::string text = "POSITION 48.1173|11.5167\n";
    if (GetParam().time_goes_on) {
        text = "TRK STAND\n";
        for (int s = 0; s < 40; ++s)
            text +=
                "TPT 48.117300|11.516700|520.0|2024-05-01T10:00:" + std::string(s < 10 ? "0" : "") +
                std::to_string(s) + "Z|" + (s == 0 ? "1" : "0") + "\n";
    }
    const std::string fx = prog_file("still.sim");
    write_all(fx, text);
    SimProcess sim("nmea", fx, {"--interval", "100", "--sentences", GetParam().sentences});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    rec_interv_Click("2 s");
    ASSERT_TRUE(run_until([] { return live_pos_text.find("does not change") != std::string::npos; },
                          live_position_release))
        << live_pos_text;
    ASSERT_EQ(track_last, 0);
    if (GetParam().time_goes_on) {
        EXPECT_EQ(track_points[0].alt, 520);
    }
    EXPECT_EQ(live_pos_colour, 0x00FFFF);
    EXPECT_EQ(live_position_on, 0);
    EXPECT_EQ(nmea_receive_on, 0);
    EXPECT_FALSE(garmin().PortOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, LiveStill,
    ::testing::Values(StillCase{"RepeatingItsFix", false, "GPRMC,GPGGA,PGRMM"},
                      StillCase{"RepeatingItsFixUnderTwoTalkers", false, "GPRMC,GNRMC,GPGGA,PGRMM"},
                      StillCase{"Standing", true, "GPRMC,GPGGA,PGRMM"},
                      StillCase{"StandingVoidOfASystemFirst", true, "GLRMCV,GNRMC,GNGGA,PGRMM"},
                      StillCase{"StandingVoidOfASystemAfter", true, "GNRMC,GLRMCV,GNGGA,PGRMM"}),
    [](const ::testing::TestParamInfo<StillCase>& i) { return std::string(i.param.name); });

// gpsim's receiver walks for six seconds, then loses its fix, its clock standing still at the
// time of its last one: it goes on sending RMC without a fix of that time. The position is told
// lost at once and stays so; the receiver, which keeps talking, is never taken for silent; the
// walk is recorded up to its last fix, each second once. With one talker, with two that both
// have the fix, and with a satellite system that never had one beside the one with the fix.
class LiveLost : public LiveSim, public ::testing::WithParamInterface<StillCase> {};

TEST_P(LiveLost, TheLossIsToldAtOnceAndTheReceiverIsNeverSilent) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"),
                   {"--interval", "100", "--sentences", GetParam().sentences, "--fault",
                    "lostfix:*:6"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    rec_interv_Click("2 s");
    // Looked at every 20 ms: whether the frame said the receiver is silent, and the loop's
    // clock since when the position has been shown lost.
    bool silent_shown = false;
    double lost_at = -1;
    ASSERT_TRUE(run_until([&] {
        if (live_pos_text == res_text(6280, "NMEA")) silent_shown = true;
        if (live_no_fix == 0 || track_last < 0) {
            lost_at = -1;
            return false;
        }
        if (lost_at < 0) lost_at = fast_clock();
        return fast_clock() > lost_at + 10;  // lost for longer than the wait for data
    })) << live_pos_text;
    EXPECT_FALSE(silent_shown) << "the receiver said it had no fix and was taken for silent";
    EXPECT_EQ(live_no_fix, -1);
    // The line keeps the last position, marked as no valid fix.
    const std::string note = res_text(6272, "");
    EXPECT_GT(live_pos_text.size(), note.size());
    EXPECT_EQ(live_pos_text.find("N 48.11"), 0u) << live_pos_text;
    EXPECT_EQ(live_pos_text.rfind(note), live_pos_text.size() - note.size()) << live_pos_text;
    EXPECT_EQ(live_pos_colour, 0x00FFFF);
    ASSERT_GE(track_last, 1);
    for (int32_t i = 0; i <= track_last; ++i) {
        const int sec = track_points[static_cast<size_t>(i)].time - 1083492000;
        EXPECT_LE(sec, 5) << i;  // 10:00:00 to 10:00:05, the six seconds with a fix
        if (i > 0) {
            EXPECT_GT(track_points[static_cast<size_t>(i)].time,
                      track_points[static_cast<size_t>(i - 1)].time)
                << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, LiveLost,
    ::testing::Values(StillCase{"OneTalker", true, "GPRMC,GPGGA,PGRMM"},
                      StillCase{"TwoTalkersWithTheFix", true, "GPRMC,GNRMC,GPGGA,GNGGA,PGRMM"},
                      StillCase{"ASystemWithoutAFixFirst", true, "GLRMCV,GNRMC,GNGGA,PGRMM"},
                      StillCase{"ASystemWithoutAFixAfter", true, "GNRMC,GNGGA,GLRMCV,PGRMM"}),
    [](const ::testing::TestParamInfo<StillCase>& i) { return std::string(i.param.name); });

// The frame's text changes with every fix; a recorded point shows "(recorded)" only until the
// next fix. Every text the label paints is kept, so that a busy machine polling late misses none.
TEST_F(LiveSim, ThePanelsLiveFrameShowsThePositionAndItsButtonStops) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "100"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    class zeich_st* f = zeich_st();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f, 30000));
    f->rec_interv->SetListIndex(1);
    EXPECT_EQ(f->rec_interv->Text(), "2 s");
    EXPECT_EQ(rec_seconds, 2);
    std::vector<std::string> painted;
    auto recorded_shown = [&] {
        for (const std::string& t : painted)
            if (t.find("N 48.11") != std::string::npos && t.find("(recorded)") != std::string::npos)
                return true;
        return false;
    };
    class PaintedTexts : public QObject {
      public:
        PaintedTexts(Label* l, std::vector<std::string>& out) : label(l), texts(out) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && (texts.empty() || texts.back() != label->Caption()))
                texts.push_back(label->Caption());
            return false;
        }
        Label* label;
        std::vector<std::string>& texts;
    } seen(f->pos_pos, painted);
    f->pos_pos->installEventFilter(&seen);
    bool frame_shown = false, checked = false;
    const int64_t t0 = mono_ms();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!live_position_on) return;
        if ((track_last >= 1 && recorded_shown()) || mono_ms() - t0 > 60000) {
            poll.stop();
            frame_shown = f->zeich_pos->isVisible();
            checked = f->akt_pos->isChecked();
            QTest::mouseClick(f->pos_ok, Qt::LeftButton);
        }
    });
    poll.start(20);
    f->akt_pos->trigger();
    f->pos_pos->removeEventFilter(&seen);
    EXPECT_TRUE(frame_shown);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(recorded_shown()) << (painted.empty() ? std::string() : painted.back());
    EXPECT_GE(track_last, 1);
    EXPECT_FALSE(f->zeich_pos->isVisible());
    EXPECT_FALSE(f->akt_pos->isChecked());
    EXPECT_EQ(live_position_on, 0);
    f->hide();
}

// The frame's longest texts, the notes that the position does not change and that the receiver
// has no valid fix, show whole in each language, for a degree format and for UTM (whose text of
// zone, easting and northing is longer).
TEST_F(LiveSim, TheFramesNotesOfNoValidFixFitInEnglishAndGerman) {
    class zeich_st* f = zeich_st();
    f->show();
    f->zeich_pos->show();
    const Position at{semi(48.1173), semi(11.5167)};
    for (int lang : {0, 1}) {
        lang_index = static_cast<int16_t>(lang);
        for (int16_t fmt : {int16_t{1}, int16_t{3}}) {
            SCOPED_TRACE(std::to_string(lang) + " " + std::to_string(fmt));
            geo_cur.posform = fmt;
            std::string zone, t1, t2;
            pos_to_text(at, zone, t1, t2, 0, -1);
            const std::string shown = fmt <= 2 ? t2 + "  " + t1 : zone + "   " + t1 + "   " + t2;
            for (const std::string& note :
                 {res_text(6270, shown), res_text(6272, shown), res_text(6273, "NMEA")}) {
                f->pos_pos->SetCaption(note);
                QApplication::processEvents();
                for (const std::string& fault : ui_fit_faults(f))
                    if (fault.find("pos_pos") != std::string::npos ||
                        fault.find(f->pos_pos->Caption()) != std::string::npos)
                        ADD_FAILURE() << fault;
            }
        }
    }
    lang_index = 0;
    geo_cur.posform = 0;
    f->pos_pos->SetCaption("");
    f->zeich_pos->hide();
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

// A receiver's output replayed onto a pty one second at a time, every 100 ms; the loop's clock
// moves on one second with each, so that the recording ticks and the time-outs follow the
// replayed seconds and not the speed of the machine. A second may also come in several writes,
// one every 100 ms, the clock moving on by their share of the second with each.
class LiveReplay : public LiveSim {
  protected:
    static inline double now = 0;
    static double tick_clock() { return now; }
    // Writes seconds[k] at the k-th tick (an empty one is a second of silence), lets three more
    // seconds pass for the last fix and stops the loop.
    static void replay(const std::vector<std::string>& seconds) {
        std::vector<std::vector<std::string>> writes;
        for (const std::string& s : seconds)
            writes.push_back(s.empty() ? std::vector<std::string>{} : std::vector<std::string>{s});
        replay_writes(writes);
    }
    // The writes of each second in turn (none: a second of silence).
    static void replay_writes(const std::vector<std::vector<std::string>>& seconds) {
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", pty.slave);
        com_port = 1;
        now = 43200.0;
        live_clock = tick_clock;
        size_t sec = 0, part = 0;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            if (!live_position_on || !garmin().PortOpen()) return;
            if (stale_note_shown()) stale_noted = true;
            if (part == 0 && on_second) on_second(sec);
            const size_t parts =
                sec < seconds.size() ? std::max<size_t>(seconds[sec].size(), 1) : 1;
            if (sec < seconds.size() && part < seconds[sec].size()) {
                const std::string& w = seconds[sec][part];
                if (::write(pty.master, w.data(), w.size()) < 0)
                    ADD_FAILURE() << "the pty takes no bytes";
            }
            now += 1.0 / static_cast<double>(parts);
            if (++part >= parts) {
                part = 0;
                if (++sec >= seconds.size() + 3) {
                    feed.stop();
                    pos_ok_Click();
                }
            }
        });
        stale_noted = false;
        feed.start(100);
        akt_pos();
        on_second = nullptr;
    }
    // Called at each second of the replay before it is written, with its number.
    static inline std::function<void(size_t)> on_second;
    // Whether the frame shows that the position does not change (the stale count's note).
    static bool stale_note_shown() {
        return live_pos_text.find("does not change") != std::string::npos;
    }
    static inline bool stale_noted = false;
    // The lines of the gpsbabel log grouped by second (a GPRMC begins each second).
    static std::vector<std::vector<std::string>> gpsbabel_seconds() {
        std::vector<std::vector<std::string>> out;
        std::string text = read_file_bytes(fixture_path("live/walk_gpsbabel.nmea")).value_or("");
        while (!text.empty()) {
            std::string line = feld_next(text, '\n');
            if (line.rfind("$GPRMC", 0) == 0) out.emplace_back();
            if (!out.empty() && !line.empty()) out.back().push_back(line);
        }
        return out;
    }
};

// How a replayed log differs from the one gpsbabel wrote.
struct ReplayCase {
    const char* name;
    const char* line_end;
    bool gga_first;
    int gga_missing_from, gga_missing_to;  // seconds without a GPGGA
    const char* talker = "GP";  // the talker of every sentence: GN for a multi-system receiver
    // A second talker that sends each GPRMC and GPGGA again, as a receiver does that gives its
    // fix for GPS and for all its satellite systems.
    const char* second_talker = nullptr;
    bool rmc_together = false;  // both talkers' RMC, then both GGA (else talker by talker)
    bool own_reads = false;     // each sentence in its own write
};

const ReplayCase replay_cases[] = {
    {"AsGpsbabelWroteIt", "\n", false, -1, -1},
    {"CrLf", "\r\n", false, -1, -1},
    {"GgaFirst", "\n", true, -1, -1},
    {"GgaMissing", "\r\n", false, 8, 11},
    {"GgaFirstGgaMissing", "\n", true, 8, 11},
    {"SeveralSatelliteSystems", "\r\n", false, -1, -1, "GN"},
    {"TwoTalkersEachRmcThenGga", "\r\n", false, -1, -1, "GP", "GN"},
    {"TwoTalkersBothRmcFirst", "\r\n", false, -1, -1, "GP", "GN", true},
    {"TwoTalkersBothGgaFirst", "\r\n", true, -1, -1, "GN", "GP", true},
    {"TwoTalkersGgaMissing", "\r\n", false, 8, 11, "GP", "GN", true},
    {"TwoTalkersEachInItsOwnRead", "\r\n", false, -1, -1, "GP", "GN", true, true},
    {"TwoTalkersGgaFirstEachInItsOwnRead", "\n", true, -1, -1, "GN", "GP", false, true},
};

// A sentence of the log as another talker sends it, with its checksum.
std::string as_talker(const std::string& line, const char* talker) {
    if (std::string(talker) == "GP" || line.rfind("$GP", 0) != 0) return line;
    return nmea_sentence(talker + line.substr(3, line.find('*') - 3));
}

class Replay : public LiveReplay, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(Replay, EveryRecordedPointHasThePositionAndAltitudeOfItsSecond) {
    const ReplayCase& c = GetParam();
    std::vector<std::vector<std::string>> groups = gpsbabel_seconds();
    ASSERT_EQ(groups.size(), 20u);
    std::vector<std::vector<std::string>> seconds;
    for (size_t sec = 0; sec < groups.size(); ++sec) {
        std::vector<std::string> g = groups[sec];
        ASSERT_EQ(g.size(), 3u);  // GPRMC, GPGGA, GPGSA
        const bool missing = static_cast<int>(sec) >= c.gga_missing_from &&
                             static_cast<int>(sec) <= c.gga_missing_to;
        const std::string rmc = g[0], gga = missing ? "" : g[1], gsa = g[2];
        std::vector<const char*> talkers = {c.talker};
        if (c.second_talker) talkers.push_back(c.second_talker);
        // The lines of the second in the order this receiver sends them.
        std::vector<std::string> lines;
        auto both = [&](const std::string& l) {
            for (const char* t : talkers)
                if (!l.empty()) lines.push_back(as_talker(l, t));
        };
        const std::string& first = c.gga_first ? gga : rmc;
        const std::string& second = c.gga_first ? rmc : gga;
        if (c.rmc_together) {
            both(first);
            both(second);
        } else {
            for (const char* t : talkers)
                for (const std::string& l : {first, second})
                    if (!l.empty()) lines.push_back(as_talker(l, t));
        }
        lines.push_back(as_talker(gsa, c.talker));
        std::vector<std::string> writes(1);
        for (const std::string& l : lines) {
            if (c.own_reads && !writes.back().empty()) writes.emplace_back();
            writes.back() += l + c.line_end;
        }
        seconds.push_back(writes);
    }
    rec_interv_Click("2 s");
    dialogs_expect_msg(id_ok);  // the log names no datum: the list's datum is used
    replay_writes(seconds);
    EXPECT_EQ(live_position_on, 0);
    // Three fixes go to the wait for a datum sentence; a point every other second of the rest.
    ASSERT_GE(track_last, 6) << live_pos_text;
    bool missing_recorded = false;
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        const int sec = p.time - 1083492000;  // 2024-05-01 10:00:00 UTC
        ASSERT_GE(sec, 3) << i;
        ASSERT_LT(sec, 20) << i;
        if (i > 0) {
            EXPECT_GT(p.time, track_points[static_cast<size_t>(i - 1)].time) << "second " << sec;
        }
        const bool missing = sec >= c.gga_missing_from && sec <= c.gga_missing_to;
        missing_recorded = missing_recorded || missing;
        EXPECT_EQ(p.alt, missing ? track_alt_none : 520 + sec) << "second " << sec;
        // 48 07.038' N and 0.006' more each second, 11 31.002' E.
        EXPECT_NEAR(p.lat, semi(48.1173 + 0.0001 * sec), 300) << "second " << sec;
        EXPECT_NEAR(p.lon, semi(11.5167), 300) << "second " << sec;
    }
    if (c.gga_missing_from >= 0) {
        EXPECT_TRUE(missing_recorded);
    }
    // A walk never stands still: no fix repeats the one before it.
    EXPECT_FALSE(stale_noted);
}

INSTANTIATE_TEST_SUITE_P(Table, Replay, ::testing::ValuesIn(replay_cases),
                         [](const ::testing::TestParamInfo<ReplayCase>& i) {
                             return std::string(i.param.name);
                         });

// One second of a receiver that names its datum first, at a position 'north' metres north of
// the start (CR LF, GPGGA before GPRMC).
std::string receiver_second(int sec, double north) {
    char tm[32], lat[32];
    std::snprintf(tm, sizeof tm, "1000%02d", sec);
    std::snprintf(lat, sizeof lat, "4807.%04d", 380 + static_cast<int>(north / 1.852));
    return nmea_sentence("PGRMM,WGS 84") + "\r\n" +
           nmea_sentence("GPGGA," + std::string(tm) + "," + lat + ",N,01131.0020,E,1,08,0.9," +
                         std::to_string(500 + sec) + ".0,M,0.0,M,,") +
           "\r\n" +
           nmea_sentence("GPRMC," + std::string(tm) + ",A," + lat +
                         ",N,01131.0020,E,0.0,0.0,010524,,") +
           "\r\n";
}

// The position line of the fix of receiver_second(sec, north), as the loop shows it in the
// format hddd.ddddd.
std::string shown_of_second(double north) {
    const std::string deg = "\xB0";
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "07.%04d", 380 + static_cast<int>(north / 1.852));
    Position p;
    EXPECT_TRUE(koord_lesen("", "E011" + deg + "31.0020", "N48" + deg + minutes, p, 1, -1));
    std::string zone, t1, t2;
    pos_to_text(p, zone, t1, t2, 0, -1);
    return t2 + "  " + t1;
}

// One second of a receiver without a fix: it says so, with the time of its last fix (10:00:04).
const std::string lost_second = nmea_sentence("PGRMM,WGS 84") + "\r\n" +
                                nmea_sentence("GPGGA,100004,,,,,0,00,,,M,,M,,") + "\r\n" +
                                nmea_sentence("GPRMC,100004,V,,,,,,,010524,,") + "\r\n";

// A receiver whose clock stands still when it loses the fix: every second it says it has none,
// with the time of its last fix. The position is told lost with the first of them: the line
// shows the last position on yellow, marked as no valid fix, not as current until the wait for
// data runs out; while they come, the receiver is not silent. Nothing is recorded until the fix
// is back, and then the recording goes on and the line shows the position again.
TEST_F(LiveReplay, AVoidFixWithTheTimeOfTheLastFixIsALossAtOnce) {
    const int lost_from = 5, lost_to = 14, back_from = 15;
    std::vector<std::string> seconds;
    for (int sec = 0; sec < lost_from; ++sec) seconds.push_back(receiver_second(sec, 20.0 * sec));
    for (int sec = lost_from; sec <= lost_to; ++sec) seconds.push_back(lost_second);
    for (int sec = back_from; sec < back_from + 4; ++sec)
        seconds.push_back(receiver_second(sec, 20.0 * sec));
    const std::string told_lost = res_text(6272, shown_of_second(20.0 * (lost_from - 1)));
    // What the loop showed of each second of the loss, looked at as the next second comes.
    int shown_current = 0, not_told = 0, fixes_shown = 0;
    std::string not_told_text;
    bool no_position_shown = false;
    on_second = [&](size_t sec) {
        if (static_cast<int>(sec) > lost_from && static_cast<int>(sec) <= lost_to + 1) {
            if (live_no_fix == 0) ++shown_current;
            if (live_pos_text != told_lost || live_pos_colour != 0x00FFFF) {
                ++not_told;
                not_told_text = live_pos_text;
            }
            if (live_pos_text == res_text(6280, "NMEA")) no_position_shown = true;
        }
        if (static_cast<int>(sec) == lost_from && live_no_fix == 0) ++fixes_shown;
    };
    rec_interv_Click("2 s");
    replay(seconds);
    EXPECT_EQ(fixes_shown, 1) << "the fixes before the loss were not shown";
    // The loop may look at a second's sentences only as the next comes: one second at the most.
    EXPECT_LE(shown_current, 1) << "the position was shown as current in " << shown_current
                                << " of the " << lost_to - lost_from + 1 << " seconds of the loss";
    EXPECT_LE(not_told, 1) << "the position line did not tell the loss in " << not_told
                           << " seconds of the loss: " << not_told_text;
    EXPECT_FALSE(no_position_shown) << "the receiver said it had no fix, and was told silent";
    EXPECT_EQ(live_pos_text.find(shown_of_second(20.0 * (back_from + 3))), 0u) << live_pos_text;
    EXPECT_NE(live_pos_colour, 0x00FFFF);
    ASSERT_GE(track_last, 1);
    bool recorded_after = false;
    for (int32_t i = 0; i <= track_last; ++i) {
        const int sec = track_points[static_cast<size_t>(i)].time - 1083492000;
        EXPECT_TRUE(sec < lost_from || sec >= back_from) << "second " << sec << " recorded";
        recorded_after = recorded_after || sec >= back_from;
    }
    EXPECT_TRUE(recorded_after) << live_pos_text;
}

// A receiver that has had no fix since it was switched on says so from the start: the line
// tells it (there is no position to show yet) until the first fix comes.
TEST_F(LiveReplay, AReceiverWithoutAFixFromTheStartSaysSo) {
    std::vector<std::string> seconds(6, lost_second);
    for (int sec = 6; sec < 9; ++sec) seconds.push_back(receiver_second(sec, 20.0 * sec));
    int told = 0;
    on_second = [&](size_t sec) {
        if (sec >= 2 && sec <= 6 && live_no_fix == -1 && live_pos_colour == 0x00FFFF &&
            live_pos_text == res_text(6273, "NMEA"))
            ++told;
    };
    replay(seconds);
    EXPECT_GE(told, 4) << live_pos_text;
    EXPECT_EQ(live_pos_text, shown_of_second(20.0 * 8));
    EXPECT_EQ(live_no_fix, 0);
}

TEST_F(LiveReplay, AFixAfterSilenceIsANewFix) {
    struct Row {
        const char* name;
        std::vector<double> before;  // metres north in the seconds before the silence
        std::vector<double> after;   // and after it
    };
    const Row rows[] = {
        // A receiver that stands still while its cable is out: its first fix after the silence
        // repeats the last one before it.
        {"StandingStill", {0, 20, 40, 60, 60}, {60, 60, 60}},
        // A receiver that starts talking only after the loop timed out.
        {"SilentAtTheStart", {}, {0, 20, 40}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        track_store_reset();
        rec_interv_Click("2 s");
        std::vector<std::string> seconds;
        int sec = 0;
        for (double n : r.before) seconds.push_back(receiver_second(sec++, n));
        for (int i = 0; i < 9; ++i, ++sec) seconds.emplace_back();  // more than 7 s of silence
        const int first_after = sec;
        for (double n : r.after) seconds.push_back(receiver_second(sec++, n));
        replay(seconds);
        ASSERT_GE(track_last, 0);
        // The first fix after the silence lies on a recording tick and is recorded.
        bool recorded = false;
        for (int32_t i = 0; i <= track_last; ++i)
            recorded =
                recorded || track_points[static_cast<size_t>(i)].time == 1083492000 + first_after;
        EXPECT_TRUE(recorded) << "points " << track_last + 1 << ", " << live_pos_text;
    }
}

// The live position polls a Garmin receiver for its position and its clock. A receiver that
// acknowledges each request at once and sends the reply 1.1, 1.5 or 3 s later is waited for: its
// first answers make a fix, recorded at the receiver's position and time, without a time-out.
class LiveGarminLate : public LiveSim, public ::testing::WithParamInterface<int> {};

TEST_P(LiveGarminLate, EachPollIsAnsweredAndTheFirstFixRecorded) {
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"),
                   {"--late-reply", std::to_string(GetParam())}, dump);
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    map_port(sim.pty());
    position_protocol = 0;
    log_on = -1;
    rec_interv_Click("1 s");
    ASSERT_TRUE(run_until([] { return track_last >= 0; })) << live_pos_text;
    EXPECT_FALSE(garmin().PortOpen());
    log_on = 0;
    const TrackPoint& p = track_points[0];
    EXPECT_NEAR(p.lat, semi(48.1173), 20);  // within 2 m
    EXPECT_NEAR(p.lon, semi(11.5167), 20);
    EXPECT_EQ(p.time, 1083501296);  // 2024-05-01 12:34:56 UTC, the receiver's clock
    EXPECT_EQ(read_all(prog_file("pelmora.log")).find(" Garmin timeout"), std::string::npos);
    sim.stop();
    const std::string d = read_all(dump);
    for (const char* late : {"Position_Data", "Date_Time_Data"})
        EXPECT_NE(d.find(std::string("LATE REPLY ") + late), std::string::npos) << late;
}

INSTANTIATE_TEST_SUITE_P(Delays, LiveGarminLate, ::testing::Values(1100, 1500, 3000),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "ms";
                         });

}  // namespace
