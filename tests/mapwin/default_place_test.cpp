// Where the drawing panel and the map window open when no place is stored: side by side on the
// screen, the panel at its right edge with its menu bar in sight, the map window beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>

#include "mapwin/services.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_place.h"
#include "mapwin/zeich_st.h"
#include "platform/twips.h"
#include "test_support.h"

namespace {

struct Screen {
    int width, height;  // pixels
};

class DefaultLongSide : public ::testing::TestWithParam<Screen> {};

// The panel is 5520 twips wide inside and a few pixels more with its frame.
TEST_P(DefaultLongSide, LeavesRoomForThePanelAndFitsTheScreen) {
    const Screen s = GetParam();
    const double sw = s.width * 15.0, sh = s.height * 15.0, panel = zeich_st_width_tw + 120;
    const double l = map_window_long_default(sw, sh, panel);
    EXPECT_LE(l, sh);
    EXPECT_LE(l * 0.707, sh);
    EXPECT_LE(l + panel, sw) << "the map window reaches over the panel";
    // As large as that leaves: the screen's height where the width has room.
    EXPECT_GE(l, std::min(sh, sw - panel - 240));
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultLongSide,
                         ::testing::Values(Screen{1024, 768}, Screen{800, 600}, Screen{1280, 1024},
                                           Screen{1600, 1000}, Screen{1920, 1080},
                                           Screen{1366, 768}),
                         [](const auto& i) {
                             return std::to_string(i.param.width) + "x" +
                                    std::to_string(i.param.height);
                         });

// A wide screen keeps the map window as high as the screen, as before.
TEST(DefaultLongSide, AWideScreenGivesTheScreensHeight) {
    EXPECT_EQ(map_window_long_default(1600 * 15.0, 1000 * 15.0, 5640), 15000);
    EXPECT_EQ(map_window_long_default(1920 * 15.0, 1080 * 15.0, 5640), 16200);
}

// The two windows as they open on this screen without stored places: both inside it, and the
// map window clear of the panel's menu bar.
TEST(DefaultPlaces, PanelAndMapWindowLieSideBySideInsideTheScreen) {
    TempHome home;
    class zeich_st* p = zeich_st();
    p->show();
    QApplication::processEvents();
    zeich* z = zeich_win();
    z->show();
    QApplication::processEvents();
    const QRect screen = QApplication::primaryScreen()->geometry();
    const QRect panel = p->frameGeometry(), map = z->frameGeometry();
    SCOPED_TRACE(testing::Message()
                 << "screen " << screen.width() << "x" << screen.height() << ", panel at "
                 << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height()
                 << ", map at " << map.x() << "," << map.y() << " " << map.width() << "x"
                 << map.height());
    EXPECT_TRUE(screen.contains(map));
    // The panel's place is taken at its load from its width then; shown, it may come out a few
    // pixels wider under another style.
    EXPECT_TRUE(screen.adjusted(0, 0, 8, 0).contains(panel));
    const QRect bar(p->menuBar()->mapToGlobal(QPoint(0, 0)), p->menuBar()->size());
    EXPECT_FALSE(map.intersects(bar)) << "the map window covers the panel's menu bar";
    z->hide();
    p->hide();
}

}  // namespace
