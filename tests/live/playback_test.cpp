// Track playback through the drawing panel: the Edit Track frame opened by its button, the speed
// chosen in play_speed, play clicked with the mouse. The loop's clock is the test's own: every
// look at it moves it on by 10 ms, so the steps' times are read off it without waiting; the clock
// also notes the time of every change of the current point and every status text shown.
#include "tracks/playback.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "app/Form1.h"
#include "live_fixture.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "tracks/auswert.h"
#include "tracks/live_pos.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"

namespace {

double fake_now = 0;  // seconds, counted on without end; the clock shows it modulo one day
int32_t seen_point = -1;
std::string seen_stat;
std::vector<double> step_times;        // when each new current point was first seen
std::vector<int32_t> step_points;      // and which it was
std::vector<std::string> stat_seen;    // every status text in turn (repeats left out)
std::function<void(int32_t)> on_step;  // the test's action at a step (runs inside the loop)

double stepping_clock() {
    fake_now += 0.01;
    if (track_current != seen_point) {
        seen_point = track_current;
        step_times.push_back(fake_now);
        step_points.push_back(track_current);
        if (on_step) on_step(track_current);
    }
    if (class zeich_st* f = zeich_st_if_created()) {
        const std::string s = f->play_stat->Caption();
        if (s != seen_stat) {
            seen_stat = s;
            stat_seen.push_back(s);
        }
    }
    return std::fmod(fake_now, 86400.0);
}

void click(QWidget* w) {
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not visible";
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

class Playback : public LiveTest {
  protected:
    class zeich_st* f = nullptr;

    void SetUp() override {
        LiveTest::SetUp();
        zeich_pu_destroy();
        fake_now = 1000;
        seen_point = -1;
        seen_stat.clear();
        step_times.clear();
        step_points.clear();
        stat_seen.clear();
        on_step = nullptr;
        live_clock = stepping_clock;
        // The test's clock moves on with every look: the loop's waits only let events run.
        play_idle = [](int, const std::function<bool()>&) { do_events(); };
        f = zeich_st();
        f->show();
    }
    void TearDown() override {
        on_step = nullptr;
        zeich_st_destroy();
        zeich_pu_destroy();
    }
    // Times 'times' at points 100 m apart; the Edit Track frame opened by its button at point p.
    void track_with_times(const std::vector<int32_t>& times, int32_t p = 0) {
        for (size_t k = 0; k < times.size(); ++k)
            track_append(tp_at(100.0 * static_cast<double>(k), 0, times[k]));
        f->zeigen_t->SetValue(1);
        click(f->Edit_t);
        ASSERT_EQ(track_edit_on, -1);
        track_set_point(p);
        seen_point = track_current;
    }
    void choose_speed(const std::string& entry) {
        f->play_speed->SetText(entry);
        ASSERT_EQ(f->play_speed->Text(), entry);
    }
    // Clicks play and returns when the playback has ended; the last step is then noted too.
    void play() {
        click(f->play);
        stepping_clock();
    }
    static std::vector<double> intervals() {
        std::vector<double> r;
        for (size_t k = 1; k < step_times.size(); ++k)
            r.push_back(step_times[k] - step_times[k - 1]);
        return r;
    }
};

TEST_F(Playback, TenTimesFasterStepsEverySecondForTenSecondLegs) {
    track_with_times({1000, 1010, 1020, 1030, 1040, 1050});
    choose_speed("10 x real time");
    EXPECT_FLOAT_EQ(f->play_speed_value, -10);
    play();
    EXPECT_EQ(step_points, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    for (double d : intervals()) EXPECT_NEAR(d, 1.0, 0.1);
    EXPECT_EQ(get_punkt_index(), 5);
    EXPECT_EQ(play_state, 0);
    EXPECT_EQ(f->play->Caption(), "Play");
    EXPECT_TRUE(f->play_stat->isVisible());
    EXPECT_TRUE(f->play_speed->isVisible());
}

struct PaceCase {
    const char* name;
    const char* entry;
    float value;
    std::vector<int32_t> times;
    double interval, tolerance;
};

TEST_F(Playback, EachSpeedTakesItsOwnPace) {
    const PaceCase cases[] = {
        {"half a second a point", "0.5 s / point", 0.5f, {1000, 1000, 1000, 1000}, 0.5, 0.05},
        {"five seconds a point", "5 s / point", 5, {0, 0, 0}, 5, 0.1},
        {"real time", "1 x real time", -1, {1000, 1002, 1004, 1006}, 2, 0.1},
        {"a thousandth of real time", "1000 x real time", -1000, {1000, 3000, 5000, 7000}, 2, 0.1},
        {"equal times take a second", "1000 x real time", -1000, {1000, 1000, 1000}, 1, 0.1},
        {"as fast as possible", "as fast as possible", 0, {1000, 1000, 1000, 1000}, 0, 0.1},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        track_store_reset();
        step_times.clear();
        step_points.clear();
        track_with_times(c.times);
        choose_speed(c.entry);
        EXPECT_FLOAT_EQ(f->play_speed_value, c.value);
        play();
        ASSERT_EQ(step_times.size(), c.times.size() - 1);
        for (double d : intervals()) EXPECT_NEAR(d, c.interval, c.tolerance);
        EXPECT_EQ(get_punkt_index(), track_last);
        click(f->zeich_pu->schliess_pu);
    }
}

// On the real clock the loop sleeps between the things it shows: a step, a second of the
// countdown, a place of the gliding mark. A loop that looks at the clock every millisecond keeps
// a core busy while the user watches. The loop looks twice a wake-up and wakes once for each
// thing it shows, so its count does not depend on how busy the machine is (a late wake-up only
// makes the frame it ends longer); a loop that polls looks thousands of times in the same time
// (a poll every half millisecond: 2 200 to 3 500 in the 0.6 s of the time lapse, on an idle
// machine and beside three times as many busy processes as cores alike).
TEST_F(Playback, OnTheRealClockTheLoopSleepsBetweenWhatItShows) {
    struct Case {
        const char* name;
        const char* entry;
        std::vector<int32_t> times;
        double seconds;  // real time the playback takes
        int looks;       // at most: far above the wake-ups this needs, far below a poll's
    };
    const Case cases[] = {
        // Steps of 0.5 s (the step onto the last point comes at once): 12 looks.
        {"a fixed time a point", "0.5 s / point", {1000, 1000, 1000, 1000}, 1.0, 100},
        // Legs of 0.3 s, the mark gliding along each at 50 places a second: 30 places, 68 looks.
        {"time lapse", "10 x real time", {1000, 1003, 1006, 1009}, 0.6, 300},
    };
    static int looks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        track_store_reset();
        track_with_times(c.times);
        choose_speed(c.entry);
        play_idle_reset();
        looks = 0;
        live_clock = [] {
            ++looks;
            return timer_seconds();
        };
        const int64_t start = mono_ms();
        play();
        const double took = static_cast<double>(mono_ms() - start) / 1000.0;
        EXPECT_EQ(get_punkt_index(), track_last);
        EXPECT_GE(took, c.seconds - 0.05) << "the playback did not wait its time";
        EXPECT_LT(looks, c.looks) << looks << " looks at the clock in " << took << " s";
        click(f->zeich_pu->schliess_pu);
    }
}

// A sleep of the loop may end late, as it does on a busy machine: the late wake-up makes that
// frame longer and costs no further looks at the clock. Here the clock moves on by what the loop
// sleeps, plus the lateness, and by 10 us a look for the loop's own work: a loop that went round
// without sleeping for the few milliseconds a late frame leaves to the step would look at the
// clock hundreds of times there.
TEST_F(Playback, ALateWakeUpCostsNoFurtherLooksAtTheClock) {
    struct Case {
        const char* name;
        const char* entry;
        std::vector<int32_t> times;
        int looks;  // at most: two a wake-up, one wake-up a place or step, a few a step
    };
    const Case cases[] = {
        {"a fixed time a point", "0.5 s / point", {1000, 1000, 1000, 1000}, 20},
        // Two legs of 0.3 s at 50 places a second.
        {"time lapse", "10 x real time", {1000, 1003, 1006, 1009}, 90},
    };
    static double late = 0;
    static int looks = 0;
    for (const Case& c : cases) {
        for (int late_ms = 0; late_ms <= 25; ++late_ms) {
            SCOPED_TRACE(std::string(c.name) + ", waking " + std::to_string(late_ms) + " ms late");
            track_store_reset();
            track_with_times(c.times);
            choose_speed(c.entry);
            late = late_ms / 1000.0;
            looks = 0;
            live_clock = [] {
                ++looks;
                fake_now += 1e-5;
                return std::fmod(fake_now, 86400.0);
            };
            play_idle = [](int ms, const std::function<bool()>&) {
                fake_now += ms / 1000.0 + late;
                do_events();
            };
            play();
            EXPECT_EQ(get_punkt_index(), track_last);
            EXPECT_LE(looks, c.looks);
            click(f->zeich_pu->schliess_pu);
        }
    }
}

TEST_F(Playback, TimeLapseWarnsOfTimesThatRunBackOrAreMissing) {
    // Times running back: that leg takes one second and "Back" shows; the playback goes on.
    track_with_times({1000, 1010, 1005, 1015});
    choose_speed("10 x real time");
    play();
    EXPECT_EQ(get_punkt_index(), 3);
    EXPECT_NE(std::find(stat_seen.begin(), stat_seen.end(), "Back"), stat_seen.end());
    ASSERT_EQ(intervals().size(), 2u);
    EXPECT_NEAR(intervals()[1], 1.0, 0.1);
    // A point without a time ends the time lapse where it stands, with its warning shown.
    click(f->zeich_pu->schliess_pu);
    track_store_reset();
    track_with_times({0, 1010, 1020, 1030});
    stat_seen.clear();
    play();
    EXPECT_EQ(get_punkt_index(), 1);
    EXPECT_EQ(f->play_stat->Caption(), "No time");
    EXPECT_EQ(play_state, 0);
    EXPECT_EQ(f->play->Caption(), "Play");
}

TEST_F(Playback, TheCountdownShowsWholeSecondsAndIsEmptyInTheLastOne) {
    track_with_times({1000, 1004, 1008, 1012});
    choose_speed("1 x real time");
    play();
    // Each 4-s leg counts 3 s, 2 s, 1 s and clears for its last second.
    EXPECT_EQ(stat_seen,
              (std::vector<std::string>{"3 s", "2 s", "1 s", "", "3 s", "2 s", "1 s", ""}));
}

TEST_F(Playback, APauseAheadIsShownForAboutThreeSeconds) {
    track_with_times({1000, 1010, 1110, 1120});
    track_points[2].pause = -1;  // a 100-s pause lies before point 2
    choose_speed("1 x real time");
    play();
    ASSERT_EQ(intervals().size(), 2u);
    EXPECT_NEAR(intervals()[0], 10, 0.1);  // the leg to point 1 at real time
    EXPECT_GT(intervals()[1], 2.9);        // the pause leg to point 2: about 3 s
    EXPECT_LT(intervals()[1], 4.1);
}

TEST_F(Playback, TheScheduleCountsOnAcrossMidnight) {
    fake_now = 86400 - 1.5;
    track_with_times({1000, 1010, 1020, 1030, 1040});
    choose_speed("10 x real time");
    play();
    EXPECT_EQ(step_points, (std::vector<int32_t>{1, 2, 3, 4}));
    for (double d : intervals()) EXPECT_NEAR(d, 1.0, 0.1);
    EXPECT_EQ(std::find(stat_seen.begin(), stat_seen.end(), "Too slow!"), stat_seen.end());
}

// How a user stops a running playback, and where it stops.
struct StopCase {
    const char* name;
    std::function<void(class zeich_st*)> act;
    int16_t edit_on_after;
};

TEST_F(Playback, AStopRequestEndsThePlaybackAtThePointItReached) {
    const StopCase cases[] = {
        {"a second click on play", [](class zeich_st* p) { click(p->play); }, -1},
        {"closing the Edit Track frame", [](class zeich_st* p) { click(p->zeich_pu->schliess_pu); },
         0},
        // The program ends with the playback: it does not wait for the track's end.
        // The main window is shown, as in the program: a window the platform has not (or no
        // longer) shown gets no close event from its close().
        {"File / Exit of the main window",
         [](class zeich_st*) {
             form1()->show();
             form1()->Ende->trigger();
         },
         -1},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        track_store_reset();
        step_points.clear();
        track_with_times({1000, 1010, 1020, 1030, 1040, 1050});
        choose_speed("1 x real time");
        // The action runs from the event queue that the playback's wait lets run.
        on_step = [&](int32_t p) {
            if (p == 2) QTimer::singleShot(0, f, [&] { c.act(f); });
        };
        play();
        on_step = nullptr;
        EXPECT_EQ(get_punkt_index(), 2);
        EXPECT_EQ(play_state, 0);
        EXPECT_EQ(f->play->Caption(), "Play");
        EXPECT_EQ(track_edit_on, c.edit_on_after);
        if (track_edit_on) click(f->zeich_pu->schliess_pu);
        EXPECT_FALSE(f->play_speed->isVisible());
    }
}

// Track times span up to 2^32 seconds: the countdown of such a leg shows its seconds whole
// instead of a number cut to 32 bits.
TEST_F(Playback, TheCountdownOfALegLongerThanThirtyTwoBitsShowsItsSeconds) {
    track_with_times({-2147483000, 2147483000, 2147483010});
    choose_speed("1 x real time");
    // Stopped from the event queue once the countdown shows (or after ten seconds without).
    static bool stop_asked;
    stop_asked = false;
    live_clock = [] {
        const double t = stepping_clock();
        if ((!seen_stat.empty() || fake_now > 1010) && !stop_asked) {
            stop_asked = true;
            QTimer::singleShot(0, [] { click(zeich_st()->play); });
        }
        return t;
    };
    play();
    ASSERT_FALSE(stat_seen.empty());
    const std::string& shown = stat_seen[0];
    ASSERT_GT(shown.size(), 2u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 2), " s") << shown;
    EXPECT_GT(std::stoll(shown), 4294965000LL) << shown;
    EXPECT_EQ(play_state, 0);
}

TEST_F(Playback, MovingThePointOrChangingTheSpeedGoesOnFromThere) {
    track_with_times({1000, 1010, 1020, 1030, 1040, 1050});
    choose_speed("1 x real time");
    // At point 3 the user drags the slider back to the start; at point 2 of the second pass
    // the user picks the next speed, "2 x real time".
    int visits_of_2 = 0;
    on_step = [&](int32_t p) {
        if (p == 3 && step_points.size() == 3)
            QTimer::singleShot(0, f,
                               [&] { QTest::keyClick(f->zeich_pu->punkt_index, Qt::Key_Home); });
        if (p == 2 && ++visits_of_2 == 2)
            QTimer::singleShot(0, f, [&] { QTest::keyClick(f->play_speed, Qt::Key_Down); });
    };
    play();
    EXPECT_EQ(step_points, (std::vector<int32_t>{1, 2, 3, 0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(f->play_speed_value, -2);
    const std::vector<double> d = intervals();
    ASSERT_EQ(d.size(), 8u);
    EXPECT_NEAR(d[1], 10, 0.2);  // real time up to point 3
    EXPECT_LT(d[2], 0.5);        // the user's move back to 0
    EXPECT_LT(d[3], 0.5);        // and on from there at once
    EXPECT_NEAR(d[4], 10, 0.2);
    EXPECT_LT(d[5], 0.5);       // the change of speed ends the wait
    EXPECT_NEAR(d[6], 5, 0.2);  // and the next steps go at twice the pace
    EXPECT_NEAR(d[7], 5, 0.2);
    EXPECT_EQ(std::find(stat_seen.begin(), stat_seen.end(), "Too slow!"), stat_seen.end());
}

TEST_F(Playback, StartingAtTheLastPointSaysSoAndTheOneBeforeItStepsOnce) {
    track_with_times({1000, 1001, 1002}, 2);
    dialogs_expect_msg(id_ok);
    click(f->play);
    std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt.rfind("The current point is the last point", 0), 0u);
    EXPECT_EQ(play_state, 0);
    EXPECT_EQ(f->play->Caption(), "Play");
    track_set_point(1);
    seen_point = 1;
    choose_speed("5 s / point");
    const double t0 = fake_now;
    play();
    EXPECT_EQ(get_punkt_index(), 2);
    EXPECT_LT(fake_now - t0, 0.5);  // no wait on the step onto the last point
}

TEST(PlaybackSpeed, EntriesOfTheSpeedList) {
    struct {
        const char* text;
        float value;
    } const cases[] = {
        {"5 s / point", 5},    {"0.01 s / point", 0.01f}, {"as fast as possible", 0},
        {"1 x real time", -1}, {"200 x real time", -200}, {"1000 x real time", -1000},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(play_speed_of(c.text, "point", "real time"), c.value) << c.text;
}

}  // namespace
