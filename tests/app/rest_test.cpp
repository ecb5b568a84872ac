// The program at rest: started in a real X server with a window manager (Xvfb and openbox) and
// left alone after a long operation, it uses no processor. The measure is the processor time the
// process used (from /proc/<pid>/stat), not the wall time, so that a loaded machine neither hides
// a busy wait nor makes a resting program look busy. Skipped only where no X server can be
// started (CI installs Xvfb, openbox and xdotool).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/services.h"
#include "files/file_op.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/system.h"
#include "routes/route_store.h"
#include "sim_process.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"
#include "x_session.h"

namespace {

using x_session::installed;
using x_session::XSession;

// Processor time (user and system) the process has used, in milliseconds; -1 once it has gone.
int64_t cpu_ms(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');  // the command name may hold blanks
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    // After the name: state (field 3) .. utime (14), stime (15).
    int64_t utime = 0, stime = 0;
    for (int k = 3; k <= 15 && fields >> f; ++k) {
        if (k == 14) utime = std::stoll(f);
        if (k == 15) stime = std::stoll(f);
    }
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

// Processor time the program used over 8 s once it has settled (a second with less than 20 ms,
// within 30 s: deferred work of the operation is done by then); -1 when it has gone.
int64_t busy_ms_at_rest(qint64 pid) {
    int64_t before = cpu_ms(pid);
    const int64_t settle_end = mono_ms() + 30000;
    for (;;) {
        QTest::qWait(1000);
        const int64_t now = cpu_ms(pid);
        if (now < 0) return -1;
        if (now - before < 20) break;
        if (mono_ms() > settle_end) return now - before;
        before = now;
    }
    before = cpu_ms(pid);
    QTest::qWait(8000);
    const int64_t after = cpu_ms(pid);
    return after < 0 ? -1 : after - before;
}

// Whether the window with the keys is a message box of the program: titled "Pelmora" like the
// main window, the operation window and the result window, but shorter than the first and
// taller than the other two.
bool message_active(const XSession& x) {
    const QString id = QString::fromStdString(x.xdo({"getactivewindow"})).trimmed();
    if (id.isEmpty() || x.xdo({"getwindowname", id}) != "Pelmora\n") return false;
    const QString geo = QString::fromStdString(x.xdo({"getwindowgeometry", "--shell", id}));
    for (const QString& line : geo.split('\n'))
        if (line.startsWith("HEIGHT=")) {
            const int h = line.mid(7).toInt();
            return h > 40 && h < 250;
        }
    return false;
}

size_t shown(const XSession& x, const QString& pattern) {
    return x.window(pattern, 0).size();
}

// An own waypoint file of 100 000 waypoints, as the user's large lists are.
void large_file(const std::string& path) {
    wayp_store_reset();
    route_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    name_length_max = 6;
    for (int i = 0; i < 100000; ++i) {
        WaypointInput in;
        char name[16];
        std::snprintf(name, sizeof name, "W%05d", i);
        in.name = name;
        in.comment = "rest";
        in.lat = 560000000 + (i / 300) * 10000;
        in.lon = 90000000 + (i % 300) * 10000;
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
    datei_wahl = path;
    wayp_format = "Waypoints";
    D_W_Schreiben("WR");
    ASSERT_TRUE(file_op_last.written);
    wayp_store_reset();
    wayp_list_attach_form1();
}

class Rest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!installed("Xvfb") || !x.x_start()) GTEST_SKIP() << "no X server could be started";
        for (const char* tool : {"openbox", "xdotool"})
            ASSERT_TRUE(installed(tool)) << tool << " is missing (scripts/setup.sh installs it)";
        ASSERT_TRUE(x.wm_start()) << "openbox did not come up: " << x.wm_state();
    }
    // Less than 1 % of a core over the 8 s measured: the blink of a text caret and the list's
    // one-second timer are all a program left alone does; a wait that polls takes tens of
    // percent.
    void expect_rest(const char* state) {
        ASSERT_TRUE(x.program_running()) << state;
        const int64_t ms = busy_ms_at_rest(x.program_pid());
        EXPECT_GE(ms, 0) << state;
        EXPECT_LT(ms, 80) << state << ": " << ms << " ms of processor time in 8 s left alone";
    }
    // The program started on the track named, with the drawing panel showing it.
    void start_on_track(const std::string& ini = "") {
        const std::string track = home.file("sample.t");
        write_all(track, read_all(PELMORA_BINARY_DIR "/data/sample.t"));
        ASSERT_TRUE(x.program_start(home.path(), ini, {QString::fromStdString(track)}));
        ASSERT_FALSE(x.window("^Map drawing$", 60000).empty()) << "no drawing panel";
    }
    // Gives the keys to the drawing panel.
    void panel_keys() {
        const std::vector<std::string> panel = x.window("^Map drawing$");
        ASSERT_EQ(panel.size(), 1u);
        x.xdo({"windowactivate", "--sync", QString::fromStdString(panel[0])});
        ASSERT_TRUE(XSession::wait_for([&] { return x.focused_name() == "Map drawing"; }, 10000))
            << "the keys stay with " << x.focused_name();
    }
    XSession x;
    TempHome home;
};

}  // namespace

// Started on a large own file: at rest with the read's result window showing, and with a dialog
// open over the list.
TEST_F(Rest, AfterALargeReadWithItsResultWindowAndWithADialogOpen) {
    const std::string wp = home.file("large.wp");
    large_file(wp);
    ASSERT_TRUE(x.program_launch(home.path(), "", {QString::fromStdString(wp)}));
    // The main window and the result window, both titled "Pelmora".
    ASSERT_TRUE(XSession::wait_for([&] { return shown(x, "^Pelmora$") == 2; }, 120000))
        << "the read's result window did not come";
    expect_rest("the read's result window showing");
    // F3 opens the search; where the result window holds the keys, the first one closes it.
    for (int i = 0; i < 3 && shown(x, "^Search$") == 0; ++i) {
        x.key("F3");
        XSession::wait_for([&] { return shown(x, "^Search$") == 1; }, 5000);
    }
    ASSERT_EQ(shown(x, "^Search$"), 1u) << "no search";
    expect_rest("the search open over the list");
}

// The window manager stands still from before the end of a large read: the operation window and
// the result window are shown by the program but never mapped, as on a busy desktop where the
// manager is slow to put them up. Nothing in the program waits for them to appear. Once the
// manager goes on, they show and the program rests again.
TEST_F(Rest, WhileTheWindowManagerHasNotMappedTheResultWindow) {
    const std::string wp = home.file("large.wp");
    large_file(wp);
    ASSERT_TRUE(x.program_launch(home.path(), "", {QString::fromStdString(wp)}));
    ASSERT_TRUE(XSession::wait_for([&] { return shown(x, "^Pelmora$") >= 1; }, 60000));
    x.wm_pause(true);
    // The operation window and the result window, both low and titled "Pelmora" like the main
    // window, exist once the read is over: the result window is made as it is first shown.
    const auto low_windows = [&] {
        size_t n = 0;
        for (const QString& id : QString::fromStdString(x.xdo({"search", "--name", "^Pelmora$"}))
                                     .split('\n', Qt::SkipEmptyParts)) {
            const int h = x.geometry(id.toStdString()).height;
            n += h > 10 && h < 40;
        }
        return n;
    };
    ASSERT_TRUE(XSession::wait_for([&] { return low_windows() == 2; }, 120000))
        << "the read did not end";
    // Neither is mapped (nor the main window, where the start's splash was all that showed).
    EXPECT_LE(shown(x, "^Pelmora$"), 1u);
    expect_rest("the read over, its windows not mapped");
    x.wm_pause(false);
    ASSERT_TRUE(XSession::wait_for([&] { return shown(x, "^Pelmora$") == 2; }, 60000))
        << "the read's result window did not come";
    expect_rest("the read's result window mapped late");
}

// A track named on the command line is read by the drawing panel: at rest with its result
// window showing, and after the drawing of the map that the panel's default button starts.
TEST_F(Rest, AfterATrackReadInTheDrawingPanelAndAfterItsDrawing) {
    start_on_track();
    expect_rest("the drawing panel with the track read");
    panel_keys();
    x.key("Return");
    ASSERT_FALSE(x.window(" - Pelmora$", 60000).empty()) << "no map window";
    expect_rest("the map drawn");
}

// Whether the process holds the device open.
bool holds_open(qint64 pid, const std::string& device) {
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().toStdString() == device) return true;
    return false;
}

// Waypoints read from a Garmin unit (F5), its questions answered with their default buttons: at
// rest with a question open and with the transfer's result window showing.
TEST_F(Rest, AfterADownloadFromTheReceiver) {
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"));
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    ASSERT_TRUE(
        x.program_start(home.path(), "Pr_act=Standard\r\nPr_0=Standard\r\nCOM1=" + sim.pty() +
                                         "\r\n[Standard]\r\nPort=1\r\n"
                                         "Garmin=512 0 20 30 1024 0 0 6 0\r\n"));
    x.key("F5");
    // The unit's longer names, then whether to read its routes as well.
    int questions = 0;
    ASSERT_TRUE(XSession::wait_for(
        [&] {
            if (!message_active(x)) return shown(x, "^Pelmora$") == 2;
            if (++questions == 2) expect_rest("a question of the transfer open");
            x.key("Return");
            return false;
        },
        60000))
        << "the download's result window did not come";
    EXPECT_GE(questions, 2);
    expect_rest("the download's result window showing");
}

// The live position from an NMEA unit, started and stopped again in the drawing panel's receiver
// menu: the port is given back and the program rests.
TEST_F(Rest, AfterTheLivePositionStopped) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "250"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    start_on_track("Pr_act=Standard\r\nPr_0=Standard\r\nCOM1=" + sim.pty() +
                   "\r\n[Standard]\r\nPort=1\r\nGarmin=512 0 20 30 1024 1 0 6 0\r\n");
    panel_keys();
    x.key("alt+g");
    x.key("l");
    // Whether the unit's track is added to the one read at the start: the default answer.
    ASSERT_FALSE(x.window("^Add$", 15000).empty()) << "no question about the track";
    x.key("Return");
    const qint64 pid = x.program_pid();
    ASSERT_TRUE(XSession::wait_for([&] { return holds_open(pid, sim.pty()); }, 15000))
        << "the live position did not open the port";
    QTest::qWait(2000);
    panel_keys();
    x.key("alt+g");
    x.key("l");
    ASSERT_TRUE(XSession::wait_for([&] { return !holds_open(pid, sim.pty()); }, 15000))
        << "the live position did not stop";
    expect_rest("the live position stopped");
}

// After the message about a damaged own file read at the start, the first F7 opens the save: the
// keys are with the main window, not with the result window shown beside it.
TEST_F(Rest, AfterTheMessageAboutADamagedFileTheFirstF7Saves) {
    const std::string cut = home.file("cut.wp");
    write_all(cut, read_all(PELMORA_BINARY_DIR "/data/sample.wp").substr(0, 300));
    ASSERT_TRUE(x.program_launch(home.path(), "", {QString::fromStdString(cut)}));
    // The message over the main window, holding the keys (under load the operation window may
    // show first, with the same title).
    ASSERT_TRUE(XSession::wait_for([&] { return message_active(x); }, 60000)) << "no message";
    x.key("Return");
    ASSERT_TRUE(
        XSession::wait_for([&] { return shown(x, "^Pelmora$") == 2; }, 30000));  // and the result
    x.key("F7");
    EXPECT_TRUE(
        XSession::wait_for([&] { return shown(x, "^Save waypoints and routes$") == 1; }, 15000))
        << "the first F7 did not open the save";
}
