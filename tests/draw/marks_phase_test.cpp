// Time marks, milestones and track texts drawn beside the track: marks entered as obstacles,
// labels placed off the line, texts broken into two lines.
#include "draw_fixture.h"
#include "render/draw_layers.h"
#include "render/draw_marks.h"

class MarksPhase : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        zeich_st_values.zeigen_t = 1;
        // One point a minute from 10:07 to 11:12 UTC, eastward 20 m a minute.
        for (int k = 0; k <= 65; ++k) {
            TrackPoint p;
            const Position q = deg(48.01, 11.42 + 0.00027 * k);
            p.lat = q.lat;
            p.lon = q.lon;
            p.time = 857347200 + (10 * 60 + 7 + k) * 60;  // 2017-03-01
            track_append(p);
        }
        // The colour the track phase of the same pass gives every point.
        for (auto& p : track_points) p.line_colour = 4;
    }
    std::vector<Rec> texts() const { return of_kind(recs(), "text"); }
};

TEST_F(MarksPhase, TimeMarksAtTheRoundTimesAndTheEnds) {
    draw_opt.zeigen_zeit = 1;
    draw_opt.zeit_feld = "30";
    zeich_zeitmarken(pass);
    const auto t = texts();
    ASSERT_EQ(t.size(), 4u);
    const char* minutes[] = {":07", ":30", ":00", ":12"};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(t[k].text.substr(2), minutes[k]) << t[k].text;
    // Each mark is a circle in the point's colour and an obstacle for later labels.
    const auto marks = of_kind(recs(), "circle", 0x0000FF);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_GE(drawing_grid.get(nint(static_cast<float>(marks[1].v[0])),
                               nint(static_cast<float>(marks[1].v[1])), 0),
              1000);
}

TEST_F(MarksPhase, MilestonesEveryHalfKilometre) {
    draw_opt.zeigen_meil = 1;
    draw_opt.meil_feld = "0,5";
    zeich_zeitmarken(pass);
    const auto t = texts();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.front().text, "0.0 km");
    EXPECT_EQ(t[1].text, "0.5");
    EXPECT_NE(t.back().text.find(" km"), std::string::npos);
}

TEST_F(MarksPhase, EmptyMilestoneIntervalSwitchesThemOff) {
    draw_opt.zeigen_meil = 1;
    draw_opt.meil_feld = "";
    zeich_zeitmarken(pass);
    EXPECT_TRUE(record.empty());
}

TEST_F(MarksPhase, TrackTextsInTwoLinesWithoutMark) {
    draw_opt.zeigen_txt = 1;
    track_points[20].text = "Crossing the river at the old bridge";
    zeich_zeitmarken(pass);
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "Crossing the river");
    EXPECT_EQ(t[1].text, "at the old bridge");
    EXPECT_TRUE(of_kind(recs(), "circle").empty());
}
