// Program folder, data-file lookup without regard to case, and waits that let events run.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "test_support.h"

TEST(System, ProgramFolderFromPelmoraHomeElseTheUsersDataFolder) {
    TempHome h;
    EXPECT_EQ(prog_dir(), h.path());

    // Without PELMORA_HOME: ~/.local/share/pelmora, made when missing.
    TempHome fake_home;
    std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string saved_pel = std::getenv("PELMORA_HOME");
    setenv("HOME", fake_home.path().c_str(), 1);
    unsetenv("PELMORA_HOME");
    std::string d = prog_dir();
    setenv("HOME", saved_home.c_str(), 1);
    setenv("PELMORA_HOME", saved_pel.c_str(), 1);
    EXPECT_EQ(d, fake_home.path() + "/.local/share/pelmora");
    EXPECT_TRUE(QDir(QString::fromStdString(d)).exists());
}

TEST(System, DataFilesAreFoundWithoutRegardToCase) {
    TempHome h;
    write_all(h.file("symbol_2.ini"), "x");
    EXPECT_EQ(prog_file("SYMBOL_2.INI"), h.file("symbol_2.ini"));
    EXPECT_EQ(find_file_nocase(h.path(), "Symbol_2.Ini"), h.file("symbol_2.ini"));
    // Nothing matches: the name as asked, in that folder.
    EXPECT_EQ(prog_file("Datum.ini"), h.file("Datum.ini"));
}

TEST(System, WaitsLetTimersRun) {
    int ticks = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] { ++ticks; });
    t.start(10);
    int64_t t0 = mono_ms();
    do_events_for(120);
    EXPECT_GE(mono_ms() - t0, 120);
    EXPECT_GE(ticks, 3);
}

// A busy flag is set inside its scope and back to what it was after it, however the scope is left.
TEST(System, ABusyFlagIsClearedWhenItsScopeEndsAlsoByAThrow) {
    int16_t flag = 0;
    {
        BusyFlag busy(flag);
        EXPECT_EQ(flag, -1);
        {
            BusyFlag inner(flag);
            EXPECT_EQ(flag, -1);
        }
        EXPECT_EQ(flag, -1);  // the inner end leaves the outer scope busy
    }
    EXPECT_EQ(flag, 0);
    EXPECT_THROW(
        {
            BusyFlag busy(flag);
            throw std::runtime_error("fault in between");
        },
        std::runtime_error);
    EXPECT_EQ(flag, 0);
}

namespace {
// How often the event loop wakes (each pass of events and each sleep counts) while 'wait' runs.
int loop_wakes(const std::function<void()>& wait) {
    auto* d = QAbstractEventDispatcher::instance();
    int wakes = 0;
    const auto c1 = QObject::connect(d, &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    const auto c2 = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [&] { ++wakes; });
    wait();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return wakes;
}
}  // namespace

// A wait with nothing to do sleeps in the event loop until its end: a wait that looked for
// events every few milliseconds kept a program waiting for the user busy. An event ends a wait
// for a condition at once.
TEST(System, AWaitSleepsUntilItsEndOrTheEventItWaitsFor) {
    int64_t t0 = mono_ms();
    const int wakes = loop_wakes([] { do_events_for(400); });
    EXPECT_GE(mono_ms() - t0, 400);
    EXPECT_LE(wakes, 8) << "the wait woke the event loop " << wakes << " times in 400 ms";

    // The pass of events that brought the event ends the wait: it does not go to sleep again
    // (a wait that held on until its end would).
    bool set = false;
    int sleeps_after_event = -1;
    QTimer::singleShot(100, [&] {
        set = true;
        sleeps_after_event = 0;
    });
    const auto sleeps = QObject::connect(QAbstractEventDispatcher::instance(),
                                         &QAbstractEventDispatcher::aboutToBlock, [&] {
                                             if (sleeps_after_event >= 0) ++sleeps_after_event;
                                         });
    int calls = 0;
    EXPECT_TRUE(do_events_until(
        [&] {
            ++calls;
            return set;
        },
        60000));
    QObject::disconnect(sleeps);
    EXPECT_EQ(sleeps_after_event, 0) << "the wait slept on after the event it waited for";
    EXPECT_LE(calls, 8) << "the condition was asked " << calls << " times";

    // Without the event: false at the time limit.
    t0 = mono_ms();
    EXPECT_FALSE(do_events_until([] { return false; }, 150));
    EXPECT_GE(mono_ms() - t0, 150);
}
