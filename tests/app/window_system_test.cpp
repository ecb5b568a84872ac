// The program in a real X server with a window manager (Xvfb and openbox), driven with xdotool as
// a user drives it: mouse clicks on the menus and buttons, keys on the window that holds the
// keyboard focus. What only a window manager shows: the menu keys after an operation window came
// and went, where the keyboard focus is after a drawing, and whether a window opens inside the
// screen. Skipped only where no X server can be started (CI installs Xvfb, openbox and xdotool).
//
// Where the program's menus and buttons lie inside its windows is taken from the same windows
// built here on the offscreen platform, in the same language and font.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "app/Form1.h"
#include "frame/lang.h"
#include "mapwin/zeich_st.h"
#include "platform/system.h"
#include "process_end.h"
#include "sim_process.h"
#include "test_support.h"
#include "x_session.h"

namespace {

using x_session::installed;
using x_session::WinGeometry;
using x_session::XSession;

class WindowSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only a machine that cannot start an X server skips; a missing window manager or
        // tool is a fault of the set-up (scripts/setup.sh installs them).
        if (!installed("Xvfb") || !x.x_start()) GTEST_SKIP() << "no X server could be started";
        for (const char* tool : {"openbox", "xdotool", "xwininfo", "xprop"})
            ASSERT_TRUE(installed(tool)) << tool << " is missing (scripts/setup.sh installs it)";
        ASSERT_TRUE(x.wm_start()) << "openbox did not come up: " << x.wm_state();
        // The windows as the program shows them in English, for the places of their controls.
        lang_index = 0;
        f = form1();
        lang_set_form(f);
        f->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (f) f->hide();
    }
    // The main window here as large as the program's, so that its controls lie where they do
    // there.
    void same_size(const WinGeometry& g) {
        f->resize(g.width, g.height);
        QApplication::processEvents();
    }
    // A point of a control of a window on the screen, the window's inside at 'win'.
    static QPoint on(const WinGeometry& win, const QWidget* w, QPoint in_w) {
        return QPoint(win.x, win.y) + w->mapTo(w->window(), in_w);
    }
    // File > Open (F6) with the sample in the home, typed into the chooser: the result window
    // (the smaller "Pelmora") once it shows, "" when none came.
    std::string open_sample() {
        write_all(home.file("sample.wp"), read_all(PELMORA_BINARY_DIR "/data/sample.wp"));
        x.key("F6");
        if (x.window("^Open waypoint file$", 15000).empty()) return {};
        x.xdo({"type", "--delay", "5", QString::fromStdString(home.file("sample.wp"))});
        x.key("Return");
        if (!XSession::wait_for([&] { return x.window("^Pelmora$", 0).size() == 2; }, 30000))
            return {};
        return x.smallest("^Pelmora$");
    }
    // The drawing panel here as large as the program's at 'panel'.
    static class zeich_st* panel_like(const WinGeometry& panel) {
        class zeich_st* p = zeich_st();
        lang_set_form(p);
        p->show();
        p->resize(panel.width, panel.height);
        QApplication::processEvents();
        return p;
    }
    XSession x;
    TempHome home;
    Form1* f = nullptr;
};

}  // namespace

// Edit > New list picked with the mouse runs the operation window for a moment; afterwards F3
// opens the search and F6 the file chooser each time, as at the start.
TEST_F(WindowSystem, MenuKeysWorkAfterANewListPickedWithTheMouse) {
    ASSERT_TRUE(x.program_start(home.path()));
    const std::optional<WinGeometry> main = x.largest("^Pelmora$");
    ASSERT_TRUE(main);
    same_size(*main);
    const std::string main_id = x.window_at(on(*main, f->menuBar(), QPoint(2, 2)));
    QMenuBar* bar = f->menuBar();
    const QRect edit = bar->actionGeometry(f->bbb->menuAction());
    f->bbb->ensurePolished();
    f->bbb->adjustSize();
    const QPoint menu_at = on(*main, bar, edit.bottomLeft() + QPoint(0, 1));
    const QPoint new_list = menu_at + f->bbb->actionGeometry(f->wayp_neu).center();
    struct Step {
        const char* key;
        QString window;
    };
    int round = 0;
    for (const Step& s :
         {Step{"F3", "^Search$"}, Step{"F6", "^Open waypoint file$"}, Step{"F3", "^Search$"},
          Step{"F3", "^Search$"}, Step{"F6", "^Open waypoint file$"}, Step{"F3", "^Search$"}}) {
        SCOPED_TRACE(++round);
        x.click(on(*main, bar, edit.center()));
        // On a busy machine the menu opens late: click its item only once it lies under the
        // mouse, not the main window.
        ASSERT_TRUE(XSession::wait_for(
            [&] {
                const std::string under = x.window_at(new_list);
                return !under.empty() && under != main_id;
            },
            15000))
            << "the Edit menu did not open";
        x.click(new_list);
        // The program took the click once its menu is gone from under the mouse; the key goes
        // to the main window once the operation window (also "Pelmora") has gone too.
        ASSERT_TRUE(XSession::wait_for([&] { return x.window_at(new_list) == main_id; }, 15000))
            << "the Edit menu stays open";
        ASSERT_TRUE(XSession::wait_for(
            [&] { return x.window("^Pelmora$", 0).size() == 1 && x.focused_name() == "Pelmora"; },
            15000))
            << x.focused_name();
        x.key(s.key);
        EXPECT_FALSE(x.window(s.window, 15000).empty()) << s.key << " did nothing";
        x.key("Escape");
        ASSERT_TRUE(XSession::wait_for([&] { return x.window(s.window, 0).empty(); }, 15000));
    }
}

// The drawing panel keeps the keyboard focus after its Draw button, over the main window; the
// map window opens inside the screen, also where its stored place would put it partly below.
TEST_F(WindowSystem, AfterDrawThePanelKeepsTheKeysAndTheMapLiesInsideTheScreen) {
    // A map window stored at 305 pixels from the top with a long side of 1000 pixels: it would
    // end below a screen 1000 pixels high.
    ASSERT_TRUE(x.program_start(home.path(), "pos_map=3420 4575 15000\r\n"));
    std::optional<WinGeometry> main = x.largest("^Pelmora$");
    ASSERT_TRUE(main);
    same_size(*main);
    // The sample read, then the drawing panel from the main window's button. The result window
    // closes by a key on its OK button.
    const std::string result = open_sample();
    ASSERT_FALSE(result.empty()) << "no result window after the read";
    x.xdo({"windowactivate", "--sync", QString::fromStdString(result)});
    ASSERT_TRUE(XSession::wait_for([&] { return x.focused_id() == result; }, 15000))
        << "the result window did not take the keys";
    x.key("Return");
    ASSERT_TRUE(XSession::wait_for([&] { return x.window("^Pelmora$", 0).size() == 1; }, 15000));
    x.click(on(*main, f->zeich_akt, f->zeich_akt->rect().center()));
    const std::vector<std::string> panel_id = x.window("^Map drawing$", 15000);
    ASSERT_EQ(panel_id.size(), 1u);
    const WinGeometry panel = x.geometry(panel_id[0]);
    class zeich_st* p = panel_like(panel);
    const QPoint draw = on(panel, p->OK[0], p->OK[0]->rect().center());
    const QPoint landscape = on(panel, p->quer, QPoint(6, p->quer->height() / 2));
    // Landscape twice, then portrait: a map as high as the screen.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (i == 2) x.click(landscape);
        x.click(draw);
        const std::vector<std::string> map = x.window(" - Pelmora$", 30000);
        ASSERT_EQ(map.size(), 1u);
        EXPECT_TRUE(XSession::wait_for([&] { return x.focused_name() == "Map drawing"; }, 10000))
            << "the keys go to " << x.focused_name();
        // The map window as this drawing leaves it: in portrait once higher than wide, and
        // read again while the window manager still moves it.
        WinGeometry m;
        std::array<int, 4> fr{};
        XSession::wait_for(
            [&] {
                m = x.geometry(map[0]);
                fr = x.frame(map[0]);
                return (i < 2 || m.height > m.width) && m.y - fr[2] >= 0 &&
                       m.y + m.height + fr[3] <= XSession::screen_h &&
                       m.x + m.width + fr[1] <= XSession::screen_w && m.x - fr[0] >= 0;
            },
            15000);
        if (i == 2) {
            EXPECT_GT(m.height, m.width) << "the portrait drawing did not come";
        }
        EXPECT_GE(m.y - fr[2], 0) << "the title bar is above the screen";
        EXPECT_LE(m.y + m.height + fr[3], XSession::screen_h) << "the map ends below the screen";
        EXPECT_LE(m.x + m.width + fr[1], XSession::screen_w);
        EXPECT_GE(m.x - fr[0], 0);
    }
    p->hide();
}

// The map window of a first drawing lies inside the screen, title bar and borders too, and keeps
// the proportions of its landscape paper (a window cut only in height would cut the profile
// diagram's axis at its foot), wherever its stored place and size would put it.
TEST_F(WindowSystem, TheFirstDrawingPlacesTheMapWindowInsideTheScreen) {
    struct Case {
        const char* what;
        const char* pos_map;  // left and top in twips, long side in twips
    };
    for (const Case& c : {Case{"1000 pixels long at 305 pixels from the top", "3420 4575 15000"},
                          Case{"as wide as the screen at its top left corner", "0 0 24000"}}) {
        SCOPED_TRACE(c.what);
        TempHome h;
        const std::string track = h.file("sample.t");
        write_all(track, read_all(PELMORA_BINARY_DIR "/data/sample.t"));
        // The track named on the command line opens in the drawing panel.
        ASSERT_TRUE(x.program_start(h.path(), std::string("pos_map=") + c.pos_map + "\r\n",
                                    {QString::fromStdString(track)}));
        const std::vector<std::string> panel_id = x.window("^Map drawing$", 30000);
        ASSERT_EQ(panel_id.size(), 1u);
        // The panel settles where the window manager puts it: two readings a moment apart agree.
        WinGeometry panel = x.geometry(panel_id[0]);
        ASSERT_TRUE(XSession::wait_for(
            [&] {
                const WinGeometry before = panel;
                QTest::qWait(200);
                panel = x.geometry(panel_id[0]);
                return panel.x == before.x && panel.y == before.y && panel.width == before.width &&
                       panel.height == before.height;
            },
            15000));
        class zeich_st* p = panel_like(panel);
        x.click(on(panel, p->zeigen_diag, QPoint(6, p->zeigen_diag->height() / 2)));
        x.click(on(panel, p->OK[0], p->OK[0]->rect().center()));
        p->hide();
        const std::vector<std::string> map = x.window(" - Pelmora$", 30000);
        ASSERT_EQ(map.size(), 1u);
        WinGeometry m;
        std::array<int, 4> fr{};
        auto inside = [&] {
            m = x.geometry(map[0]);
            fr = x.frame(map[0]);
            return m.x - fr[0] >= 0 && m.y - fr[2] >= 0 &&
                   m.x + m.width + fr[1] <= XSession::screen_w &&
                   m.y + m.height + fr[3] <= XSession::screen_h;
        };
        XSession::wait_for(inside, 10000);
        SCOPED_TRACE(testing::Message() << "the map's inside " << m.width << " x " << m.height
                                        << " at " << m.x << ", " << m.y);
        EXPECT_GE(m.y - fr[2], 0) << "the title bar is above the screen";
        EXPECT_LE(m.y + m.height + fr[3], XSession::screen_h) << "the map ends below the screen";
        EXPECT_GE(m.x - fr[0], 0);
        EXPECT_LE(m.x + m.width + fr[1], XSession::screen_w);
        EXPECT_NEAR(m.height, m.width * 197.4 / 278.9, 4);
        x.program_stop();
    }
}

// A click into the reference point box with no waypoint chosen says so once: the box keeps the
// focus that the closed message gives back without asking again, and the main window answers
// its keys (F3 opens the search).
TEST_F(WindowSystem, TheReferencePointMessageComesOnceAndTheKeysGoOn) {
    ASSERT_TRUE(x.program_start(home.path()));
    const std::optional<WinGeometry> main = x.largest("^Pelmora$");
    ASSERT_TRUE(main);
    same_size(*main);
    const std::vector<std::string> before = x.window("^Pelmora$", 0);
    ASSERT_EQ(before.size(), 1u);
    const std::string main_id = before[0];
    x.click(on(*main, f->refp, QPoint(8, f->refp->height() / 2)));
    // Every window of the program is titled "Pelmora", the message and the box's list too.
    const auto others = [&] {
        std::vector<std::string> ids = x.window("^Pelmora$", 0);
        ids.erase(std::remove(ids.begin(), ids.end(), main_id), ids.end());
        return ids;
    };
    std::vector<std::string> message;
    ASSERT_TRUE(XSession::wait_for([&] { return (message = others()).size() == 1; }, 15000))
        << "no message";
    x.key("Return");
    ASSERT_TRUE(XSession::wait_for(
        [&] {
            const std::vector<std::string> now = others();
            return std::find(now.begin(), now.end(), message[0]) == now.end();
        },
        15000))
        << "the message stays";
    // The click goes on into the box once the message is answered and opens its list (shown on
    // the screen or not, as the pointer grab goes): Escape closes it. The message must not come
    // again.
    x.key("Escape");
    ASSERT_TRUE(XSession::wait_for([&] { return others().empty(); }, 15000))
        << "a window stays over the main window";
    x.key("F3");
    EXPECT_FALSE(x.window("^Search$", 15000).empty()) << "the message came back";
    x.key("Escape");
}

// The result of a file read shows on the screen where the operation window was, over the main
// window's top right corner: its blue face, the light cyan ground of the result line and the
// line's text, painted at once and not left black or showing what lies below.
TEST_F(WindowSystem, TheResultOfAReadShowsOverTheMainWindow) {
    ASSERT_TRUE(x.program_start(home.path()));
    const std::string result = open_sample();
    ASSERT_FALSE(result.empty()) << "no result window after the read";
    const std::optional<WinGeometry> main = x.largest("^Pelmora$");
    ASSERT_TRUE(main);
    WinGeometry g;
    struct Count {
        int blue = 0, cyan = 0, black = 0, dark = 0;
    } n;
    const auto shown = [&] {
        g = x.geometry(result);
        const QImage img = x.screen_pixels(g);
        n = {};
        for (int row = 0; row < img.height(); ++row)
            for (int col = 0; col < img.width(); ++col) {
                const QRgb p = img.pixel(col, row);
                const int r = qRed(p), gr = qGreen(p), b = qBlue(p);
                n.blue += r == 0 && gr == 0 && b == 255;
                n.cyan += r == 192 && gr == 255 && b == 255;
                n.black += p == qRgb(0, 0, 0);
                n.dark += r < 128 && gr < 128 && b < 128;
            }
        const int area = std::max(1, g.width * g.height);
        return n.blue * 4 > area && n.cyan > 200 && n.dark > 20 && n.black * 4 < area;
    };
    EXPECT_TRUE(XSession::wait_for(shown, 15000))
        << "the result window (" << g.width << " x " << g.height << " at " << g.x << ", " << g.y
        << ") shows " << n.blue << " blue, " << n.cyan << " light cyan, " << n.black
        << " black and " << n.dark << " dark pixels";
    // It lies over the main window, at its top right.
    EXPECT_LT(g.x, main->x + main->width);
    EXPECT_GT(g.x + g.width, main->x + main->width - 40);
    EXPECT_LT(std::abs(g.y - main->y), 80);
}

// The user reads a file, puts the result away with Esc and opens the next file: the result
// window goes as with its OK, and the list was not changed, so the file chooser comes at once
// with no question whether to save the list.
TEST_F(WindowSystem, EscOnTheResultOfAReadPutsItAwayAndTheNextOpenAsksNothing) {
    ASSERT_TRUE(x.program_start(home.path()));
    const std::string result = open_sample();
    ASSERT_FALSE(result.empty()) << "no result window after the read";
    ASSERT_TRUE(XSession::wait_for([&] { return x.focused_name() == "Pelmora"; }, 15000))
        << x.focused_name();
    x.key("Escape");
    EXPECT_TRUE(XSession::wait_for([&] { return x.window("^Pelmora$", 0).size() == 1; }, 15000))
        << "the result window stays up after Esc";
    x.key("F6");
    EXPECT_FALSE(x.window("^Open waypoint file$", 15000).empty())
        << "no file chooser: the program asks " << x.focused_name();
    x.key("Escape");
}

// Garmin > Receiver properties picked a second time while the unit's answer to the first is still
// on its way (a unit that sends its product data 3 s after its ACK): the second pick waits until
// the unit has answered, and then finds the properties window up, which takes it. The unit is
// asked once, and the window that comes is the one that names it.
TEST_F(WindowSystem, AReceiverCommandPickedAgainWhileTheUnitAnswersStartsNoSecondOne) {
    const std::string dump = home.file("gpsim.dump");
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"), {"--late-reply", "3000"},
                   dump);
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(x.program_start(home.path(), "COM1=" + sim.pty() +
                                                 "\r\nPr_act=Standard\r\nPr_0=Standard\r\n"
                                                 "[Standard]\r\nPort= 1\r\n"));
    // The product request in the unit's record of the line.
    const auto asked = [&] {
        const std::string d = read_all(dump);
        int n = 0;
        for (size_t p = d.find("RAW 10 FE 00 02 10 03"); p != std::string::npos;
             p = d.find("RAW 10 FE 00 02 10 03", p + 1))
            ++n;
        return n;
    };
    x.key("alt+g");
    x.key("p");
    ASSERT_TRUE(XSession::wait_for([&] { return read_all(dump).find("LATE REPLY") != std::string::npos; },
                                   30000))
        << "the unit was not asked";
    // Picked again while the unit holds its answer back.
    x.key("alt+g");
    x.key("p");
    ASSERT_FALSE(x.window("^Receiver properties", 30000).empty()) << "no properties window";
    // Whatever the second pick could start has had time to show.
    QTest::qWait(2000);
    EXPECT_EQ(x.window("^Receiver properties", 0).size(), 1u);
    x.key("Return");
    EXPECT_TRUE(XSession::wait_for([&] { return x.window("^Receiver properties", 0).empty(); },
                                   15000))
        << "a second properties window followed the first";
    EXPECT_EQ(asked(), 1) << read_all(dump);
    EXPECT_TRUE(x.program_running());
}
