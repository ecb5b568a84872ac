// The program at rest: started in a real X server with a window manager (Xvfb and openbox) and
// left alone after a long operation, it uses no processor. The measure is the processor time the
// process used (from /proc/<pid>/stat), not the wall time, so that a loaded machine neither hides
// a busy wait nor makes a resting program look busy. Skipped only where no X server can be
// started (CI installs Xvfb, openbox and xdotool).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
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
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

bool installed(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

bool wait_for(const std::function<bool()>& ok, int ms) {
    const int64_t end = mono_ms() + ms;
    while (!ok()) {
        if (mono_ms() > end) return false;
        QTest::qWait(100);
    }
    return true;
}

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

// An X server with openbox on a display of its own and the program started in it.
class RestSession {
  public:
    bool start_x() {
        xvfb_.start("Xvfb",
                    {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(5000)) return false;
        QByteArray out;
        const int64_t end = mono_ms() + 10000;
        while (mono_ms() < end && !out.contains('\n') && xvfb_.state() == QProcess::Running) {
            xvfb_.waitForReadyRead(100);
            out += xvfb_.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (!ok || xvfb_.state() != QProcess::Running) return false;
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", QString(":%1").arg(n));
        wm_.setProcessEnvironment(env_);
        wm_.start("openbox", {"--sm-disable"});
        return wm_.waitForStarted(5000) && wait_for([&] { return xdo_ok({"get_desktop"}); }, 10000);
    }
    ~RestSession() {
        for (QProcess* p : {&program_, &wm_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(3000);
        }
    }
    // The program in English with the file named, or on an empty list (the chooser cancelled).
    void program_start(const std::string& home, const QStringList& args) {
        write_all(home + "/pelmora.ini", "[Main]\r\nLang3= 0\r\n");
        QProcessEnvironment env = env_;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("PELMORA_HOME", QString::fromStdString(home));
        env.remove("PELMORA_TEST_ANSWERS");
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(QStringLiteral(PELMORA_BINARY_DIR "/pelmora"), args);
        ASSERT_TRUE(program_.waitForStarted(10000));
    }
    bool xdo_ok(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start("xdotool", args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    std::string xdo(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput().toStdString();
    }
    // How many shown windows have a title matching the pattern.
    size_t shown(const QString& pattern) const {
        const QString out =
            QString::fromStdString(xdo({"search", "--onlyvisible", "--name", pattern}));
        return static_cast<size_t>(out.split('\n', Qt::SkipEmptyParts).size());
    }
    // Whether the window with the keys is a message box of the program: titled "Pelmora" like
    // the main window, the operation window and the result window, but shorter than the first
    // and taller than the other two.
    bool message_active() const {
        const QString id = QString::fromStdString(xdo({"getactivewindow"})).trimmed();
        if (id.isEmpty() || xdo({"getwindowname", id}) != "Pelmora\n") return false;
        const QString geo = QString::fromStdString(xdo({"getwindowgeometry", "--shell", id}));
        for (const QString& line : geo.split('\n'))
            if (line.startsWith("HEIGHT=")) {
                const int h = line.mid(7).toInt();
                return h > 40 && h < 250;
            }
        return false;
    }
    void key(const char* k) const {
        xdo({"key", k});
        QTest::qWait(300);
    }
    // Processor time the program used over 8 s once it has settled (a second with less than
    // 20 ms, within 30 s: deferred work of the operation is done by then); -1 when it never did.
    int64_t busy_ms_at_rest() const {
        const qint64 pid = program_.processId();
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
        return cpu_ms(pid) - before;
    }
    bool running() const { return program_.state() == QProcess::Running; }

  private:
    QProcessEnvironment env_;
    QProcess xvfb_, wm_, program_;
};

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
        if (!installed("Xvfb") || !x.start_x()) GTEST_SKIP() << "no X server could be started";
        for (const char* tool : {"openbox", "xdotool"})
            ASSERT_TRUE(installed(tool)) << tool << " is missing (scripts/setup.sh installs it)";
    }
    // Less than 2 % of a core over the 8 s measured. A program at rest still blinks the text
    // caret of the box that holds the keys (about 1 % of a core in the Debug build beside a list
    // of 100 000 rows); a wait that polls takes tens of percent.
    void expect_rest(const char* state) {
        ASSERT_TRUE(x.running()) << state;
        const int64_t ms = x.busy_ms_at_rest();
        EXPECT_GE(ms, 0) << state;
        EXPECT_LT(ms, 160) << state << ": " << ms << " ms of processor time in 8 s left alone";
    }
    RestSession x;
    TempHome home;
};

}  // namespace

// Started on a large own file: at rest with the read's result window showing, and with a dialog
// open over the list.
TEST_F(Rest, AfterALargeReadWithItsResultWindowAndWithADialogOpen) {
    const std::string wp = home.file("large.wp");
    large_file(wp);
    x.program_start(home.path(), {QString::fromStdString(wp)});
    // The main window and the result window, both titled "Pelmora".
    ASSERT_TRUE(wait_for([&] { return x.shown("^Pelmora$") == 2; }, 120000))
        << "the read's result window did not come";
    expect_rest("the read's result window showing");
    // F3 opens the search; where the result window holds the keys, the first one closes it.
    for (int i = 0; i < 3 && x.shown("^Search$") == 0; ++i) {
        x.key("F3");
        wait_for([&] { return x.shown("^Search$") == 1; }, 5000);
    }
    ASSERT_EQ(x.shown("^Search$"), 1u) << "no search";
    expect_rest("the search open over the list");
}

// A track named on the command line is read by the drawing panel: at rest with its result
// window showing.
TEST_F(Rest, AfterATrackReadInTheDrawingPanel) {
    const std::string track = home.file("sample.t");
    write_all(track, read_all(PELMORA_BINARY_DIR "/data/sample.t"));
    x.program_start(home.path(), {QString::fromStdString(track)});
    ASSERT_TRUE(wait_for([&] { return x.shown("^Open waypoint file$") == 1; }, 60000));
    x.key("Escape");
    ASSERT_TRUE(wait_for([&] { return x.shown("^Map drawing$") == 1; }, 60000));
    expect_rest("the drawing panel with the track read");
}

// After the message about a damaged own file read at the start, the first F7 opens the save: the
// keys are with the main window, not with the result window shown beside it.
TEST_F(Rest, AfterTheMessageAboutADamagedFileTheFirstF7Saves) {
    const std::string cut = home.file("cut.wp");
    write_all(cut, read_all(PELMORA_BINARY_DIR "/data/sample.wp").substr(0, 300));
    x.program_start(home.path(), {QString::fromStdString(cut)});
    // The message over the main window, holding the keys (under load the operation window may
    // show first, with the same title).
    ASSERT_TRUE(wait_for([&] { return x.message_active(); }, 60000)) << "no message";
    x.key("Return");
    ASSERT_TRUE(wait_for([&] { return x.shown("^Pelmora$") == 2; }, 30000));  // and the result
    x.key("F7");
    EXPECT_TRUE(wait_for([&] { return x.shown("^Save waypoints and routes$") == 1; }, 15000))
        << "the first F7 did not open the save";
}
