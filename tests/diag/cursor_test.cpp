// The diagram cursor follows the current track point through real events: the Edit Track
// frame's slider and a click into the diagram band of the map window move the point, and the
// cursor line stands at the point's diagram x, from the band's top to the window's bottom.
#include <QTest>

#include "diag_fixture.h"
#include "mapwin/zeich.h"
#include "tracks/zeich_pu.h"

namespace {

class DiagCursor : public DrawTest {
  protected:
    zeich* z = nullptr;
    void SetUp() override {
        DrawTest::SetUp();
        diag_pass_layout();
        z = zeich_win();
        z->show();
        map_window_state = 2;
        zeich_pu_form().Edit_t_Click();
        zeich_zeichnen_do(0);
        ASSERT_EQ(diag_y_mode, diag_alt);
    }
    void TearDown() override {
        zeich_pu_destroy();
        zeich_win_reset();
        zeich_form = nullptr;
        DrawTest::TearDown();
    }
    // The cursor stands at point i.
    static void expect_cursor_at(int32_t i) {
        const OverlayLine& l = map_canvas().mark_d;
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        EXPECT_TRUE(l.visible);
        EXPECT_FLOAT_EQ(static_cast<float>(l.x1), p.diag_x);
        EXPECT_FLOAT_EQ(static_cast<float>(l.x2), p.diag_x);
        EXPECT_FLOAT_EQ(static_cast<float>(l.y1), diag_band[1]);
        EXPECT_DOUBLE_EQ(l.y2, map_canvas().surface().scale_height());
        EXPECT_EQ(l.colour, route_farbe(p.line_colour));
    }
};

TEST_F(DiagCursor, TheSliderMovesTheCursorWithThePoint) {
    track_set_point(4);
    expect_cursor_at(4);
    ScrollBar* sb = zeich_pu_form().punkt_index;
    QTest::mouseClick(sb, Qt::LeftButton, {}, QPoint(sb->width() - 4, sb->height() / 2));
    ASSERT_EQ(get_punkt_index(), 5);
    expect_cursor_at(5);
    EXPECT_GT(track_points[5].diag_x, track_points[4].diag_x);
}

TEST_F(DiagCursor, AClickInTheBandPicksThePointUnderIt) {
    track_set_point(0);
    // Halfway from point 11 to point 12, so that the click's rounding to a whole pixel stays
    // between them whatever the window's size.
    const float x = (track_points[11].diag_x + track_points[12].diag_x) / 2;
    const QPointF px = map_canvas().to_px(x, (diag_band[0] + diag_band[1]) / 2);
    QTest::mouseClick(z, Qt::LeftButton, {}, px.toPoint());
    EXPECT_EQ(get_punkt_index(), 12);
    expect_cursor_at(12);
}

TEST_F(DiagCursor, WithoutADiagramTheCursorStaysHidden) {
    zeich_st_values.zeigen_diag = 0;
    zeich_zeichnen_do(0);
    EXPECT_EQ(diag_y_mode, 0);
    track_set_point(7);
    EXPECT_FALSE(map_canvas().mark_d.visible);
}

TEST_F(DiagCursor, ShowMoveAndHide) {
    const OverlayLine& l = map_canvas().mark_d;
    zeich_sizes[14] = 3;
    diag_cursor(50, -1, 0);
    EXPECT_TRUE(l.visible);
    EXPECT_EQ(l.colour, 0xFF0000) << "blue when no colour is given";
    EXPECT_EQ(l.width, 3) << "the track's line width on screen";
    diag_cursor(80, 0x00FF00, -1);  // only moved: shown as it was, in its colour
    EXPECT_DOUBLE_EQ(l.x1, 80);
    EXPECT_TRUE(l.visible);
    EXPECT_EQ(l.colour, 0xFF0000);
    diag_cursor(-1, -1, 0);
    EXPECT_FALSE(l.visible);
    diag_cursor(60, -1, -1);  // moved while hidden: stays hidden
    EXPECT_DOUBLE_EQ(l.x1, 60);
    EXPECT_FALSE(l.visible);
    z->hide();
    diag_cursor(30, -1, 0);
    EXPECT_DOUBLE_EQ(l.x1, 60) << "nothing while the map window is hidden";
}

}  // namespace
