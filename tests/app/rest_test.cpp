// The program at rest: started in a real X server with a window manager (Xvfb and openbox) and
// left alone after a long operation, its main thread sleeps until something happens. What is
// counted is what a wait that polls does and a resting program does not: the main thread's
// wake-ups (a few dozen in 8 s at rest, hundreds to thousands for a poll), and how often it is
// found running (almost never at rest, almost always for a loop that never sleeps). Neither
// grows with the machine's load, as processor time and the length of a sleep do; the processor
// time at rest is measured in bench/rest_bench.cpp. Skipped only where no X server can be started
// (CI installs Xvfb, openbox and xdotool).
#include <gtest/gtest.h>

#include <QTest>

#include "rest_states.h"
#include "test_support.h"
#include "x_session.h"

namespace {

using x_session::installed;
using x_session::XSession;

class Rest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!installed("Xvfb") || !x.x_start()) GTEST_SKIP() << "no X server could be started";
        for (const char* tool : {"openbox", "xdotool"})
            ASSERT_TRUE(installed(tool)) << tool << " is missing (scripts/setup.sh installs it)";
        ASSERT_TRUE(x.wm_start()) << "openbox did not come up: " << x.wm_state();
    }
    // The program, settled after the operation, rests over the 8 s watched. The figures go into
    // the test's report as properties (--gtest_output=xml).
    bool expect_rest(const rest::State& state) {
        if (!x.program_running()) {
            ADD_FAILURE() << state.text << ": the program has ended";
            return false;
        }
        const rest::Watch w = rest::watch_at_rest(x.program_pid());
        RecordProperty(std::string(state.key) + "_wakeups", std::to_string(w.wakeups));
        RecordProperty(std::string(state.key) + "_running",
                       std::to_string(w.running) + "/" + std::to_string(w.looks));
        EXPECT_TRUE(rest::at_rest(w))
            << state.text << ": " << w.text() << "; at rest it wakes fewer than "
            << rest::rest_wakeups_max << " times in " << rest::rest_ms
            << " ms and is found asleep at most looks";
        return !w.gone;
    }
    // Runs the scenario, the program's rest measured in each of its states.
    void run(std::string (*scenario)(XSession&, const std::string&, const rest::Measure&)) {
        EXPECT_EQ(scenario(x, home.path(), [this](const rest::State& s) { return expect_rest(s); }),
                  "");
    }
    XSession x;
    TempHome home;
};

}  // namespace

TEST_F(Rest, AfterALargeReadWithItsResultWindowAndWithADialogOpen) {
    run(rest::after_large_read);
}

TEST_F(Rest, WhileTheWindowManagerHasNotMappedTheResultWindow) {
    run(rest::while_unmapped);
}

TEST_F(Rest, AfterATrackReadInTheDrawingPanelAndAfterItsDrawing) {
    run(rest::after_track_drawn);
}

TEST_F(Rest, AfterADownloadFromTheReceiver) {
    run(rest::after_download);
}

TEST_F(Rest, AfterTheLivePositionStopped) {
    run(rest::after_live_stopped);
}

// After the message about a damaged own file read at the start, the first F7 opens the save: the
// keys are with the main window, not with the result window shown beside it.
TEST_F(Rest, AfterTheMessageAboutADamagedFileTheFirstF7Saves) {
    const std::string cut = home.file("cut.wp");
    write_all(cut, read_all(PELMORA_BINARY_DIR "/data/sample.wp").substr(0, 300));
    ASSERT_TRUE(x.program_launch(home.path(), "", {QString::fromStdString(cut)}));
    // The message over the main window, holding the keys (under load the operation window may
    // show first, with the same title).
    ASSERT_TRUE(XSession::wait_for([&] { return rest::message_active(x); }, 60000)) << "no message";
    x.key("Return");
    ASSERT_TRUE(XSession::wait_for([&] { return rest::shown(x, "^Pelmora$") == 2; },
                                   30000));  // and the result
    x.key("F7");
    EXPECT_TRUE(XSession::wait_for(
        [&] { return rest::shown(x, "^Save waypoints and routes$") == 1; }, 15000))
        << "the first F7 did not open the save";
}
