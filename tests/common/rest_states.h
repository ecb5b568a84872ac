// The program left alone after the long operations a user leaves it with, in a real X server
// with a window manager (XSession): the way to each such state, taken as a user takes it, and
// what a watcher reads of the program meanwhile from /proc. The rest tests count the wake-ups of
// the program's main thread in these states; the rest benchmark measures its processor time.
//
// A scenario starts the program, brings it to its states one after another and hands each to
// the caller's measure by name. It returns what did not happen on the way ("" once every state
// was reached and measured): a measure taken in a state that did not come would measure nothing.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/services.h"
#include "files/file_op.h"
#include "files/services.h"
#include "frame/settings.h"
#include "routes/route_store.h"
#include "sim_process.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"
#include "x_session.h"

namespace rest {

using x_session::XSession;

// ------------------------------------------------------------------ what /proc tells

// A field of the main thread's status file (its thread id is the process id); -1 once the
// program has gone.
inline int64_t main_thread_status(qint64 pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

// How often the main thread went to sleep and was woken again: a timer, an X event, a poll. A
// thread that computes without sleeping adds nothing here, however busy the machine; being
// preempted counts elsewhere (nonvoluntary_ctxt_switches), and grows with the machine's load.
inline int64_t main_thread_wakeups(qint64 pid) {
    return main_thread_status(pid, "voluntary_ctxt_switches");
}

// The main thread's state letter: 'S' asleep, 'R' running or waiting for a processor, ...; 0
// once the program has gone.
inline char main_thread_state(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');  // the command name may hold blanks
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Processor time (user and system) of the whole process, in milliseconds; -1 once it has gone.
inline int64_t process_cpu_ms(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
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

// What the watcher saw of the program over a stretch of time.
struct Watch {
    int64_t wakeups = 0;  // of the main thread
    int looks = 0;        // at the main thread's state, one every 20 ms of the watcher's
    int running = 0;      // of them, those that found it running or waiting to run
    int64_t cpu_ms = 0;   // processor time of the process
    int64_t ms = 0;       // how long the watch lasted
    bool gone = false;    // the program ended meanwhile

    std::string text() const {
        char s[200];
        std::snprintf(s, sizeof s,
                      "%lld wake-ups of the main thread in %lld ms, found running at %d of %d "
                      "looks (%lld ms of processor time)",
                      static_cast<long long>(wakeups), static_cast<long long>(ms), running, looks,
                      static_cast<long long>(cpu_ms));
        return s;
    }
};

// Watches the program for 'ms' milliseconds. A program at rest sleeps in its event loop and
// wakes a few times a second (a text caret's blink, a list's one-second timer); a wait that
// polls wakes hundreds or thousands of times a second, and a loop that never sleeps is found
// running at nearly every look, however busy the machine.
inline Watch watch(qint64 pid, int ms) {
    Watch w;
    const int64_t woke = main_thread_wakeups(pid), cpu = process_cpu_ms(pid);
    const int64_t start = mono_ms();
    while (mono_ms() - start < ms) {
        QTest::qWait(20);
        const char state = main_thread_state(pid);
        if (state == 0) break;
        ++w.looks;
        w.running += state == 'R';
    }
    w.ms = mono_ms() - start;
    const int64_t woke_end = main_thread_wakeups(pid), cpu_end = process_cpu_ms(pid);
    w.gone = woke < 0 || woke_end < 0 || cpu_end < 0;
    w.wakeups = woke_end - woke;
    w.cpu_ms = cpu_end - cpu;
    return w;
}

// The figures of a program at rest over 8 s, and the limits between it and a program that polls
// or spins. The resting program's main thread wakes 8 to 55 times in 8 s (the caret, the list's
// timer, the window manager's events), a poll every 10 ms about 800 times, one every millisecond
// about 7 000 times; the count does not grow with the machine's load (the same 8 to 55 beside
// four times as many busy processes as cores). A resting thread is found running at fewer than
// 10 of some 380 looks, loaded or not; one that never sleeps (a zero timer, a loop that only lets
// events run) at nearly all of them, while it wakes no more often than a resting one.
constexpr int rest_ms = 8000;
constexpr int64_t rest_wakeups_max = 200;
inline bool at_rest(const Watch& w, int ms = rest_ms) {
    return !w.gone && w.wakeups * rest_ms < rest_wakeups_max * ms && 2 * w.running < w.looks;
}

// Watches the program until it rests (a second at rest; the operation's deferred work is done by
// then), giving up after 'settle_ms', then for 8 s.
inline Watch watch_at_rest(qint64 pid, int settle_ms = 60000) {
    const int64_t end = mono_ms() + settle_ms;
    for (;;) {
        const Watch second = watch(pid, 1000);
        if (second.gone) return second;
        if (at_rest(second, static_cast<int>(second.ms)) || mono_ms() > end) break;
    }
    return watch(pid, rest_ms);
}

// A state the program rests in: a short key (the benchmark's counters) and what it is.
struct State {
    const char* key;
    const char* text;
};
// A measure of the program at rest in the state; false ends the scenario there.
using Measure = std::function<bool(const State& state)>;
// What a scenario returns when the measure ended it.
inline std::string ended_at(const State& state) {
    return std::string("the measure ended the run at ") + state.text;
}

// ------------------------------------------------------------------ the way to the states

// Whether the window with the keys is a message box of the program: titled "Pelmora" like the
// main window, the operation window and the result window, but shorter than the first and
// taller than the other two.
inline bool message_active(const XSession& x) {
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

inline size_t shown(const XSession& x, const QString& pattern) {
    return x.window(pattern, 0).size();
}

// The program's low windows titled "Pelmora", shown or not: the operation window (from the first
// operation on) and the result window (made as it is first shown).
inline size_t low_windows(const XSession& x) {
    size_t n = 0;
    for (const QString& id : QString::fromStdString(x.xdo({"search", "--name", "^Pelmora$"}))
                                 .split('\n', Qt::SkipEmptyParts)) {
        const int h = x.geometry(id.toStdString()).height;
        n += h > 10 && h < 40;
    }
    return n;
}

// Whether the first operation is over, its result window showing beside the main window. While
// it runs, the operation window is the second window titled "Pelmora" on the screen (on a busy
// machine it shows long before the end), and the result window does not exist yet.
inline bool result_showing(const XSession& x) {
    return shown(x, "^Pelmora$") == 2 && low_windows(x) == 2;
}

// An own waypoint file of 100 000 waypoints, as the user's large lists are, written by this
// process with the program's own writer (its stores are left empty); false when it was not
// written.
inline bool large_file(const std::string& path) {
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
    const bool written = file_op_last.written;
    wayp_store_reset();
    wayp_list_attach_form1();
    return written;
}

// Started on a large own file: at rest with the read's result window showing, and with a dialog
// open over the list.
inline std::string after_large_read(XSession& x, const std::string& home, const Measure& rest) {
    const std::string wp = home + "/large.wp";
    if (!large_file(wp)) return "the large file was not written";
    if (!x.program_launch(home, "", {QString::fromStdString(wp)}))
        return "the program did not start";
    if (!XSession::wait_for([&] { return result_showing(x); }, 120000))
        return "the read's result window did not come";
    if (const State s{"result_window", "the read's result window showing"}; !rest(s))
        return ended_at(s);
    // F3 opens the search; where the result window holds the keys, the first one closes it.
    for (int i = 0; i < 3 && shown(x, "^Search$") == 0; ++i) {
        x.key("F3");
        XSession::wait_for([&] { return shown(x, "^Search$") == 1; }, 5000);
    }
    if (shown(x, "^Search$") != 1) return "no search";
    if (const State s{"search_open", "the search open over the list"}; !rest(s)) return ended_at(s);
    return "";
}

// The window manager stands still from before the end of a large read: the operation window and
// the result window are shown by the program but never mapped, as on a busy desktop where the
// manager is slow to put them up. Nothing in the program waits for them to appear. Once the
// manager goes on, they show and the program rests again.
inline std::string while_unmapped(XSession& x, const std::string& home, const Measure& rest) {
    const std::string wp = home + "/large.wp";
    if (!large_file(wp)) return "the large file was not written";
    if (!x.program_launch(home, "", {QString::fromStdString(wp)}))
        return "the program did not start";
    if (!XSession::wait_for([&] { return shown(x, "^Pelmora$") >= 1; }, 60000))
        return "the program showed no window";
    x.wm_pause(true);
    // The operation window and the result window exist once the read is over.
    if (!XSession::wait_for([&] { return low_windows(x) == 2; }, 120000))
        return "the read did not end";
    // Neither is mapped (nor the main window, where the start's splash was all that showed).
    if (shown(x, "^Pelmora$") > 1) return "the window manager mapped the read's windows";
    if (const State s{"unmapped", "the read over, its windows not mapped"}; !rest(s))
        return ended_at(s);
    x.wm_pause(false);
    if (!XSession::wait_for([&] { return result_showing(x); }, 60000))
        return "the read's result window did not come";
    if (const State s{"mapped_late", "the read's result window mapped late"}; !rest(s))
        return ended_at(s);
    return "";
}

// The program started on the sample track, with the drawing panel showing it and the read over
// (its result window beside the main window: the keys go back to the main window as the read
// ends); "" once it is.
inline std::string start_on_track(XSession& x, const std::string& home,
                                  const std::string& ini = "") {
    const std::string track = home + "/sample.t";
    write_all(track, read_all(PELMORA_BINARY_DIR "/data/sample.t"));
    if (!x.program_start(home, ini, {QString::fromStdString(track)}))
        return "the program did not start";
    if (x.window("^Map drawing$", 60000).empty()) return "no drawing panel";
    if (!XSession::wait_for([&] { return result_showing(x); }, 60000))
        return "the track read's result window did not come";
    return "";
}

// Gives the keys to the drawing panel; "" once it has them.
inline std::string panel_keys(XSession& x) {
    const std::vector<std::string> panel = x.window("^Map drawing$");
    if (panel.size() != 1) return "not one drawing panel but " + std::to_string(panel.size());
    x.xdo({"windowactivate", "--sync", QString::fromStdString(panel[0])});
    if (!XSession::wait_for([&] { return x.focused_name() == "Map drawing"; }, 10000))
        return "the keys stay with " + x.focused_name();
    return "";
}

// A track named on the command line is read by the drawing panel: at rest with its result
// window showing, and after the drawing of the map that the panel's default button starts.
inline std::string after_track_drawn(XSession& x, const std::string& home, const Measure& rest) {
    if (const std::string e = start_on_track(x, home); !e.empty()) return e;
    if (const State s{"panel_track_read", "the drawing panel with the track read"}; !rest(s))
        return ended_at(s);
    if (const std::string e = panel_keys(x); !e.empty()) return e;
    x.key("Return");
    if (x.window(" - Pelmora$", 60000).empty()) return "no map window";
    if (const State s{"map_drawn", "the map drawn"}; !rest(s)) return ended_at(s);
    return "";
}

// Waypoints read from a Garmin unit (F5), its questions answered with their default buttons: at
// rest with a question open and with the transfer's result window showing.
inline std::string after_download(XSession& x, const std::string& home, const Measure& rest) {
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"));
    if (!sim.ok()) return "the simulated unit did not start: " + sim.error_text();
    if (!x.program_start(home,
                         "Pr_act=Standard\r\nPr_0=Standard\r\nCOM1=" + sim.pty() +
                             "\r\n[Standard]\r\nPort=1\r\nGarmin=512 0 20 30 1024 0 0 6 0\r\n"))
        return "the program did not start";
    x.key("F5");
    // The unit's longer names, then whether to read its routes as well.
    int questions = 0;
    bool measured = true;
    const State question{"question_open", "a question of the transfer open"};
    const bool done = XSession::wait_for(
        [&] {
            if (!message_active(x)) return result_showing(x);
            if (++questions == 2) measured = rest(question);
            if (!measured) return true;
            x.key("Return");
            return false;
        },
        60000);
    if (!measured) return ended_at(question);
    if (!done) return "the download's result window did not come";
    if (questions < 2) return "the transfer asked " + std::to_string(questions) + " question(s)";
    if (const State s{"download_result", "the download's result window showing"}; !rest(s))
        return ended_at(s);
    return "";
}

// Whether the process holds the device open.
inline bool holds_open(qint64 pid, const std::string& device) {
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().toStdString() == device) return true;
    return false;
}

// The live position from an NMEA unit, started and stopped again in the drawing panel's receiver
// menu: the port is given back and the program rests.
inline std::string after_live_stopped(XSession& x, const std::string& home, const Measure& rest) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "250"});
    if (!sim.ok()) return "the simulated unit did not start: " + sim.error_text();
    const std::string started =
        start_on_track(x, home,
                       "Pr_act=Standard\r\nPr_0=Standard\r\nCOM1=" + sim.pty() +
                           "\r\n[Standard]\r\nPort=1\r\nGarmin=512 0 20 30 1024 1 0 6 0\r\n");
    if (!started.empty()) return started;
    if (const std::string e = panel_keys(x); !e.empty()) return "to start the live position: " + e;
    x.key("alt+g");
    x.key("l");
    // Whether the unit's track is added to the one read at the start: the default answer.
    if (x.window("^Add$", 15000).empty()) return "no question about the track";
    x.key("Return");
    const qint64 pid = x.program_pid();
    if (!XSession::wait_for([&] { return holds_open(pid, sim.pty()); }, 15000))
        return "the live position did not open the port";
    QTest::qWait(2000);
    if (const std::string e = panel_keys(x); !e.empty()) return "to stop the live position: " + e;
    x.key("alt+g");
    x.key("l");
    if (!XSession::wait_for([&] { return !holds_open(pid, sim.pty()); }, 15000))
        return "the live position did not stop";
    if (const State s{"live_stopped", "the live position stopped"}; !rest(s)) return ended_at(s);
    return "";
}

}  // namespace rest
