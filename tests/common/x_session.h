// An X server with a window manager (Xvfb and openbox) on a display of its own, the program
// started in it, and the tools a test drives it with as a user does (xdotool, xwininfo, xprop).
// Tests running side by side each get their own display.
#pragma once

#include <signal.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "process_end.h"
#include "test_support.h"

namespace x_session {

inline bool installed(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

struct WinGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // the inside (client) of the window, on the screen
};

// An X server with openbox on a display of its own, and the program started in it.
class XSession {
  public:
    static constexpr int screen_w = 1600, screen_h = 1000;

    // The X server on a display it chooses free itself (tests running side by side each get
    // their own); false when none comes up.
    bool x_start() {
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                             QString("%1x%2x24").arg(screen_w).arg(screen_h), "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(5000)) return false;
        QByteArray out;
        const int64_t end = mono_ms() + 10000;
        while (mono_ms() < end && !out.contains('\n') && xvfb_.state() == QProcess::Running) {
            xvfb_.waitForReadyRead(100);
            out += xvfb_.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (ok && xvfb_.state() == QProcess::Running) display_ = QString(":%1").arg(n);
        return !display_.isEmpty();
    }

    // openbox on that display, running once it answers for the desktops (xdotool fails before).
    // Now and then openbox cannot open a display that its X server reported ready (seen about
    // twice in a hundred sessions started side by side on a busy machine): that server is ended
    // and another one started, three times at the most.
    bool wm_start() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                failed_ = wm_state();
                end(wm_);
                end(xvfb_);
                display_.clear();
                if (!x_start()) return false;
            }
            env_ = QProcessEnvironment::systemEnvironment();
            env_.insert("DISPLAY", display_);
            wm_.setProcessEnvironment(env_);
            wm_.start("openbox", {"--sm-disable"});
            if (wm_.waitForStarted(5000) &&
                wait_for(
                    [&] { return wm_.state() == QProcess::NotRunning || xdo_ok({"get_desktop"}); },
                    10000) &&
                wm_.state() == QProcess::Running)
                return true;
        }
        return false;
    }
    // What the window manager and the X server are doing, for a message when it did not come up
    // (with what the servers tried before said).
    std::string wm_state() {
        const auto said = [](QProcess& p) {
            return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())
                .trimmed()
                .toStdString();
        };
        std::string s = "display " + display_.toStdString() + "; openbox ";
        s += wm_.state() == QProcess::Running ? "running"
                                              : "ended with " + std::to_string(wm_.exitCode());
        s += " (said: " + said(wm_) + "); Xvfb ";
        s += xvfb_.state() == QProcess::Running ? "running" : "ended";
        s += " (said: " + said(xvfb_) + ")";
        return failed_.empty() ? s : failed_ + "; then " + s;
    }

    ~XSession() {
        wm_pause(false);
        for (QProcess* p : {&program_, &wm_, &xvfb_}) end(*p);
    }
    // Stops the window manager where it stands, or lets it go on: while it stands, the windows
    // the program shows are not mapped (the manager never answers their map requests).
    void wm_pause(bool stop) {
        if (wm_.state() != QProcess::Running || stop == wm_paused_) return;
        ::kill(static_cast<pid_t>(wm_.processId()), stop ? SIGSTOP : SIGCONT);
        wm_paused_ = stop;
    }

    // Starts the program in English with 'args' on its command line; 'ini' is added to section
    // [Main] of its settings file. Returns once the process runs.
    bool program_launch(const std::string& home, const std::string& ini = "",
                        const QStringList& args = {}) {
        write_all(home + "/pelmora.ini", "[Main]\r\nLang3= 0\r\n" + ini);
        QProcessEnvironment env = env_;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("PELMORA_HOME", QString::fromStdString(home));
        env.remove("PELMORA_TEST_ANSWERS");
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(QStringLiteral(PELMORA_BINARY_DIR "/pelmora"), args);
        return program_.waitForStarted(10000);
    }
    // Starts the program as program_launch does, on an empty waypoint list (the chooser of the
    // start is cancelled). With a file named on the command line the start is over once the
    // chooser is cancelled (a track then opens in the drawing panel).
    bool program_start(const std::string& home, const std::string& ini = "",
                       const QStringList& args = {}) {
        if (!program_launch(home, ini, args)) return false;
        if (window("^Open waypoint file$", 30000).empty()) return false;
        key("Escape");
        return !args.empty() || wait_for([&] { return focused_name() == "Pelmora"; }, 20000);
    }
    bool program_running() const { return program_.state() == QProcess::Running; }
    qint64 program_pid() const { return program_.processId(); }
    // Ends the program (its windows go; the X server and openbox stay for the next start).
    void program_stop() { end(program_); }

    // A tool of the X server with the arguments; its standard output.
    std::string tool(const char* program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput().toStdString();
    }
    std::string xdo(const QStringList& args) const { return tool("xdotool", args); }
    bool xdo_ok(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start("xdotool", args);
        return process_ended(p, 10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    // Ids of the shown windows whose title matches the pattern, waiting up to ms for one.
    std::vector<std::string> window(const QString& pattern, int ms = 5000) const {
        std::vector<std::string> ids;
        wait_for(
            [&] {
                ids.clear();
                const QString out =
                    QString::fromStdString(xdo({"search", "--onlyvisible", "--name", pattern}));
                for (const QString& id : out.split('\n', Qt::SkipEmptyParts))
                    ids.push_back(id.toStdString());
                return !ids.empty();
            },
            ms);
        return ids;
    }
    // The inside of the window on the screen (xwininfo: xdotool counts the frame in twice).
    WinGeometry geometry(const std::string& id) const {
        WinGeometry g;
        const QString out = QString::fromStdString(tool("xwininfo", {"-id", to_q(id)}));
        auto field = [&](const char* name) {
            const auto m = QRegularExpression(QString(name) + ":\\s+(-?\\d+)").match(out);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        g = {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
             field("Height")};
        return g;
    }
    // The frame the window manager put around it: left, right, top, bottom.
    std::array<int, 4> frame(const std::string& id) const {
        const QString out =
            QString::fromStdString(tool("xprop", {"-id", to_q(id), "_NET_FRAME_EXTENTS"}));
        const auto m = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(out);
        if (!m.hasMatch()) return {0, 0, 0, 0};
        return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                m.captured(4).toInt()};
    }
    // The smallest shown window of that title: the result window beside the main window.
    std::string smallest(const QString& pattern) const {
        std::string best;
        int best_area = 0;
        for (const std::string& id : window(pattern)) {
            const WinGeometry g = geometry(id);
            if (best.empty() || g.width * g.height < best_area) {
                best = id;
                best_area = g.width * g.height;
            }
        }
        return best;
    }
    // What the screen shows inside 'g', read from the X server's root window (null where it
    // cannot be read). Not through xwd -root: it puts the windows of each colormap together on
    // its own and gives a Qt window that lies over another of the program black.
    QImage screen_pixels(const WinGeometry& g) const {
        xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
        QImage out;
        if (!xcb_connection_has_error(c) && g.width > 0 && g.height > 0) {
            const xcb_setup_t* setup = xcb_get_setup(c);
            const xcb_screen_t* scr = xcb_setup_roots_iterator(setup).data;
            int bits = 0;
            for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
                if (f.data->depth == scr->root_depth) bits = f.data->bits_per_pixel;
            xcb_get_image_reply_t* r = xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, scr->root, static_cast<int16_t>(g.x),
                              static_cast<int16_t>(g.y), static_cast<uint16_t>(g.width),
                              static_cast<uint16_t>(g.height), ~0u),
                nullptr);
            // 24 bits of colour in 32-bit pixels, lowest byte first: Qt's RGB32 in memory.
            const int bytes = r ? xcb_get_image_data_length(r) : 0;
            if (r && scr->root_depth == 24 && bits == 32 &&
                setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
                bytes >= g.width * g.height * 4)
                out = QImage(xcb_get_image_data(r), g.width, g.height, g.width * 4,
                             QImage::Format_RGB32)
                          .copy();
            free(r);
        }
        xcb_disconnect(c);
        return out;
    }
    // The largest shown window of that title (the main window and the result window are both
    // titled "Pelmora").
    std::optional<WinGeometry> largest(const QString& pattern) const {
        std::optional<WinGeometry> best;
        for (const std::string& id : window(pattern)) {
            const WinGeometry g = geometry(id);
            if (!best || g.width * g.height > best->width * best->height) best = g;
        }
        return best;
    }
    std::string focused_id() const {
        std::string n = xdo({"getwindowfocus"});
        while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
        return n;
    }
    std::string focused_name() const {
        std::string n = xdo({"getwindowfocus", "getwindowname"});
        while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
        return n;
    }
    // (No mousemove --sync: it waits for a move, and the mouse may already stand there.)
    void click(QPoint at) const {
        xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(150);
        xdo({"click", "1"});
        QTest::qWait(400);
    }
    // The window under the mouse once it stands at 'at'.
    std::string window_at(QPoint at) const {
        const QString out = QString::fromStdString(
            xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.05",
                 "getmouselocation", "--shell"}));
        const auto m = QRegularExpression("WINDOW=(\\d+)").match(out);
        return m.hasMatch() ? m.captured(1).toStdString() : std::string();
    }
    void key(const char* k) const {
        xdo({"key", k});
        QTest::qWait(300);
    }
    static bool wait_for(const std::function<bool()>& ok, int ms) {
        const int64_t end = mono_ms() + ms;
        while (!ok()) {
            if (mono_ms() > end) return false;
            QTest::qWait(100);
        }
        return true;
    }

  private:
    static QString to_q(const std::string& s) { return QString::fromStdString(s); }
    static void end(QProcess& p) {
        if (p.state() == QProcess::NotRunning) return;
        p.terminate();
        process_end(p, 10000);
    }
    QString display_;
    std::string failed_;  // what the servers that openbox could not open said
    QProcessEnvironment env_;
    QProcess xvfb_, wm_, program_;
    bool wm_paused_ = false;
};

}  // namespace x_session
