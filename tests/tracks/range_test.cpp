// Range commands of the range menu, the rectangle selection and the section chooser.
#include <QTest>

#include "platform/modal.h"
#include "render/services.h"
#include "track_fixture.h"
#include "tracks/mark_click.h"

namespace {

class TrackRange : public TrackTest {
  protected:
    // On the button's indicator: a click in the middle of a wide option button misses its label.
    static void click_option(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
};

TEST_F(TrackRange, RunListNamesFirstAndLastOfEachRun) {
    auto runs = [](int32_t last, std::vector<int> in) {
        return track_runs(
            last, [&](int32_t i) { return std::find(in.begin(), in.end(), i) != in.end(); });
    };
    EXPECT_EQ(runs(50, {}), "");
    EXPECT_EQ(runs(50, {7}), "7 7 ");
    EXPECT_EQ(runs(50, {10, 11, 12, 40, 41}), "10 12 40 41 ");
    EXPECT_EQ(runs(5, {4, 5}), "4 5") << "a run reaching the end has no blank after it";
}

TEST_F(TrackRange, StretchBetweenBreaksAroundThePoint) {
    // Breaks (pause flags) at 3 and 7 of 0..9.
    for (int i = 0; i < 10; ++i) track_append(tp(i, 0, 0, i == 3 || i == 7 ? -1 : 0));
    struct Case {
        int32_t p, from, to, want_from, want_to;
    };
    for (Case c :
         {Case{5, 0, 0, 3, 6}, Case{3, 0, 0, 3, 6}, Case{8, 0, 0, 7, 9}, Case{1, 0, 0, 0, 2},
          // a range before p grows forward to p's stretch
          Case{8, 0, 2, 0, 9},
          // p before the range: the range grows backwards, its end stays
          Case{1, 7, 9, 0, 9}}) {
        int32_t f = c.from, t = c.to;
        track_range_around(c.p, false, f, t);
        EXPECT_EQ(f, c.want_from) << "p " << c.p;
        EXPECT_EQ(t, c.want_to) << "p " << c.p;
    }
}

TEST_F(TrackRange, EndsAtTheCurrentPointAndTidying) {
    straight(10);
    open_frame();
    track_set_point(6);
    mark_click(0);
    EXPECT_EQ(track_range_from, 6);
    EXPECT_EQ(track_range_to, 9) << "no end yet: the end becomes the last point";
    track_set_point(3);
    mark_click(1);
    // 6..3 tidied by entry 1: the start becomes 0.
    EXPECT_EQ(track_range_from, 0);
    EXPECT_EQ(track_range_to, 3);
    track_set_point(3);
    mark_click(0);
    EXPECT_EQ(track_range_from, 0) << "equal ends become 0, 0";
    EXPECT_EQ(track_range_to, 0);
    mark_click(4);
    EXPECT_EQ(track_range_to, 9);
}

TEST_F(TrackRange, TwoRunsOfARectangleGiveTwoChooserLines) {
    // Points 10..20 and 40..45 inside the rectangle: their drawing x is their index in mm.
    for (int i = 0; i < 50; ++i) {
        TrackPoint p = tp(i, 1000 + 10 * i);
        track_append(p);
        track_points[static_cast<size_t>(i)].draw_x = static_cast<float>(i);
        track_points[static_cast<size_t>(i)].draw_y =
            (i >= 10 && i <= 20) || (i >= 40 && i <= 45) ? 5 : 50;
    }
    // track_point_xy belongs to the drawing; its neutral form knows no places, so the test
    // marks through the run list the chooser gets.
    SelTrack& f = SelTrack_form();
    modal_expect<SelTrack>(
        [](SelTrack& d) {
            ASSERT_EQ(d.Tracklist->ListCount(), 2);
            EXPECT_TRUE(d.Tracklist->Selected(0));
            EXPECT_EQ(track_range_from, 10);
            EXPECT_EQ(track_range_to, 20);
            EXPECT_FALSE(d.incl->isVisible());
            QTest::mouseClick(d.alle, Qt::LeftButton);
            EXPECT_EQ(track_range_from, 10);
            EXPECT_EQ(track_range_to, 45);
            EXPECT_TRUE(d.incl->isVisible());
        },
        "OK");
    f.Tracklist->Clear();
    f.Tracklist->AddItem(res_text(5522, "1"));
    f.Tracklist->AddItem(res_text(5522, "2"));
    f.sequence->SetCaption("10 20 40 45 ");
    f.Tracklist->SetSelected(0, true);
    f.Tracklist->SetListIndex(0);
    SelTrack_show();
    EXPECT_EQ(modal_pending(), 0u);
}

TEST_F(TrackRange, ChooserWithoutRunListMarksNothing) {
    straight(10);
    SelTrack& f = SelTrack_form();
    f.sequence->SetCaption("");
    f.Tracklist->AddItem("x");
    track_range_from = 2;
    track_range_to = 5;
    f.Tracklist->SetSelected(0, true);
    EXPECT_EQ(track_range_from, 2);
    EXPECT_EQ(track_range_to, 5);
}

TEST_F(TrackRange, EvaluationChoiceShowsAndHidesTheRange) {
    straight(10);
    zeich_pu& f = open_frame();
    click_option(f.ausw_sel[1]);
    EXPECT_EQ(track_range_from, 0) << "no range: the range choice marks the whole track";
    EXPECT_EQ(track_range_to, 9);
    click_option(f.ausw_sel[0]);
    EXPECT_EQ(track_range_to, -9) << "the point choice hides the range";
    click_option(f.ausw_sel[1]);
    EXPECT_EQ(track_range_to, 9) << "and the range choice shows it again";
    EXPECT_TRUE(f.ausw_sel[1]->Value());
}

}  // namespace
