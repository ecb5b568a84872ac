// Range and point evaluation, and speed, vertical speed and slope at a point.
#include "track_fixture.h"
#include "tracks/track_speed.h"

namespace {

// Checks the figures computed for a track range and for a single point, as returned values and as
// lines printed in the frame's evaluation box. Tests of the printed text fill the global track
// points, open the frame, then either set track_range_from and track_range_to and call auswert(),
// or call track_set_point(). The text is read back and matched against res_text(), mostly by the
// beginning of a line. The speed tests call track_speed_at() directly, with a string that selects
// the quantity going in and carries a note coming out.
class TrackEval : public TrackTest {
  protected:
    // rfind() with position 0 can match at the start of the line only, so a text further along
    // does not count. An empty start would match the first line.
    static bool has_line(const std::vector<std::string>& lines, const std::string& start) {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    // Gives the first line with that beginning, or "" if there is none, in which case a later
    // find() for a non-empty text fails as well.
    static std::string line_of(const std::vector<std::string>& lines, const std::string& start) {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0) return l;
        return "";
    }
};

// One altitude profile with its expected totals. The totals are 32 bits wide because a sum of
// 16-bit altitudes can pass 32767, as the 60000 of the last table row does.
struct DeadBand {
    const char* name;
    std::vector<int16_t> alts;
    // Descent is zero or negative. In climb_after_dip, 100 to 98 gives -2 and 98 to 110 gives 12,
    // while the 3 up to 103 is not counted.
    int32_t ascent, descent, min, max;
};
class TrackDeadBand : public TrackEval, public ::testing::WithParamInterface<DeadBand> {};

// A change against the current trend counts once it exceeds 5: after 10 the fall to 5 is not
// enough, the fall to 4 is, and it then counts in full as -6.
TEST_P(TrackDeadBand, ClimbsAndDescentsPassTheBand) {
    const DeadBand& c = GetParam();
    // The points lie one metre apart and carry time 0, so the altitude figures must not depend on
    // times.
    for (size_t i = 0; i < c.alts.size(); ++i)
        track_append(tp(static_cast<double>(i), 0, c.alts[i]));
    TrackRangeStats s = track_range_stats(0, track_last);
    EXPECT_EQ(s.ascent, c.ascent);
    EXPECT_EQ(s.descent, c.descent);
    EXPECT_EQ(s.alt_min, c.min);
    EXPECT_EQ(s.alt_max, c.max);
}
INSTANTIATE_TEST_SUITE_P(
    Table, TrackDeadBand,
    ::testing::Values(
        DeadBand{"climb_after_dip", {100, 103, 98, 104, 110}, 12, -2, 98, 110},
        DeadBand{"small_wobble_then_drop", {200, 204, 203, 196}, 0, -4, 196, 204},
        DeadBand{"rising_then_falling_six", {0, 6, 10, 5, 4}, 10, -6, 0, 10},
        DeadBand{"rising_ignores_five_down", {0, 6, 1, 7}, 7, 0, 0, 7},
        DeadBand{"beyond_16_bit_steps", {-30000, 30000, -30000}, 60000, -60000, -30000, 30000}),
    [](const ::testing::TestParamInfo<DeadBand>& i) { return std::string(i.param.name); });

TEST_F(TrackEval, RangeFiguresCountPausesTimesAndDuplicates) {
    // 0..5 with a pause at 3 (gap 200 s: a short pause), duplicates 0/1 and 4/5.
    load({tp(0, 1000), tp(0, 1010), tp(100, 1020), tp(200, 1220, track_alt_none, -1), tp(300, 1230),
          tp(300, 1240)});
    TrackRangeStats s = track_range_stats(0, 5);
    EXPECT_EQ(s.pauses, 1);
    EXPECT_EQ(s.short_pauses, 1);
    EXPECT_EQ(s.duplicates, 3) << "from 0 the first pair counts twice";
    // 1240 - 1000 = 240 s, less the 200 s of the pause before point 3.
    EXPECT_EQ(s.moving_time, 40);
    EXPECT_EQ(s.first_time, 1000);
    EXPECT_EQ(s.last_time, 1240);
    EXPECT_NEAR(s.total, 0.3, 0.001);
    // In kilometres: the 100 m leg that leads to the pause point 3 is in the total but not in the
    // moving distance.
    EXPECT_NEAR(s.moving, 0.2, 0.001);
    // From point 1 the pair 0/1 is outside the range, which leaves 4/5.
    EXPECT_EQ(track_range_stats(1, 5).duplicates, 1);
}

TEST_F(TrackEval, RangeWithoutTimesShowsNoDurationAndItsNotes) {
    straight(5);
    // straight() gives the points times, so they are cleared before the evaluation; 0 stands for
    // no time.
    for (auto& p : track_points) p.time = 0;
    zeich_pu& f = open_frame();
    track_range_from = 0;
    track_range_to = 4;
    auswert();
    auto lines = f.Ausw->Lines();
    EXPECT_FALSE(has_line(lines, res_text(4490))) << f.Ausw->Text();
    EXPECT_FALSE(has_line(lines, res_text(3210)));
    EXPECT_TRUE(has_line(lines, res_text(4540)));
    EXPECT_TRUE(has_line(lines, res_text(4560)));
    // Evaluating a range also switches the choice in the frame to the range option.
    EXPECT_TRUE(f.ausw_sel[1]->Value());
}

TEST_F(TrackEval, TimesRunningBackwardsAreReported) {
    // Only the step from 200 to 150 runs backwards. The ends, 100 and 300, are in order, so
    // comparing them alone would miss it.
    load({tp(0, 100), tp(10, 200), tp(20, 150), tp(30, 300)});
    zeich_pu& f = open_frame();
    track_range_from = 0;
    track_range_to = 3;
    auswert();
    auto lines = f.Ausw->Lines();
    EXPECT_TRUE(has_line(lines, res_text(4550)));
    EXPECT_TRUE(has_line(lines, res_text(4560)));
    EXPECT_FALSE(has_line(lines, res_text(4490)));
}

TEST_F(TrackEval, SameRangeAgainPrintsNothingNew) {
    straight(5);
    zeich_pu& f = open_frame();
    track_range_from = 1;
    track_range_to = 3;
    auswert();
    // Kept before Cls() empties the box, for the comparison with the longer range at the end.
    std::string first = f.Ausw->Text();
    f.Ausw->Cls();
    // Moving the point triggers an evaluation, but the range is still 1..3, so the box stays
    // empty.
    track_set_point(2);
    EXPECT_EQ(f.Ausw->Text(), "") << "the memo keeps the earlier range text";
    track_range_to = 4;
    auswert();
    EXPECT_NE(f.Ausw->Text(), "");
    EXPECT_NE(f.Ausw->Text(), first);
}

TEST_F(TrackEval, FirstPointHasNoLegAndNoMotion) {
    load({tp(0, 1000, 500), tp(100, 1010, 510)});
    zeich_pu& f = open_frame();
    track_set_point(0);
    auto lines = f.Ausw->Lines();
    ASSERT_GE(lines.size(), 3u);
    // The label is padded to 24 characters so that the value starts in column 25; the label must
    // not be longer than that. Points are shown counted from 1, so index 0 appears as "1".
    EXPECT_EQ(lines[0], res_text(4570) + std::string(24 - res_text(4570).size(), ' ') +
                            res_text(4580, "1", "2"));
    EXPECT_EQ(lines[1].substr(0, res_text(4590).size()), res_text(4590)) << "no empty line";
    EXPECT_EQ(lines[2], res_text(4620));
    EXPECT_FALSE(has_line(lines, res_text(3210)));
    EXPECT_TRUE(f.Pause->Value() == 2 && f.Abschnitt->Value() == 2);
    // Nothing lies behind point 0, so the backward button is off while the forward one stays on.
    EXPECT_FALSE(f.first[0]->isEnabled());
    EXPECT_TRUE(f.first[1]->isEnabled());
    EXPECT_FALSE(f.mark[1]->isEnabled());
}

TEST_F(TrackEval, CoincidingPointIsHighlightedAndCounted) {
    load({tp(0, 1000), tp(0, 1010), tp(5, 1020)});
    zeich_pu& f = open_frame();
    track_set_point(1);
    auto lines = f.Ausw->Lines();
    EXPECT_NE(lines[0].find("(0.0 m  10 s)"), std::string::npos) << lines[0];
    EXPECT_EQ(f.Ausw->Highlighted(0), "0.0 m");
    EXPECT_TRUE(f.loesch[5]->isEnabled());
    // The single pair 0/1 is shown as 2, the same double count that track_range_stats() gives from
    // point 0.
    EXPECT_EQ(f.loesch[5]->text().toStdString(), res_text(4681, " 2"));
}

TEST_F(TrackEval, LastPointAndPauseStatusLines) {
    load({tp(0, 1000), tp(10, 1100, track_alt_none, -1, 1), tp(20, 1050, track_alt_none, -1)});
    zeich_pu& f = open_frame();
    track_set_point(1);
    auto lines = f.Ausw->Lines();
    // Section start and pause of 100 s on one highlighted line.
    std::string status = line_of(lines, res_text(4660));
    // The pause of 1100 - 1000 = 100 s shows as 0:01, so the 40 s over the full minute are
    // dropped.
    EXPECT_NE(status.find(res_text(4630) + " 0:01"), std::string::npos) << f.Ausw->Text();
    EXPECT_FALSE(has_line(lines, res_text(3210))) << "a section start has no motion lines";
    track_set_point(2);
    // Lines() was copied into a local variable, so it must be read again after the point has
    // moved.
    lines = f.Ausw->Lines();
    EXPECT_TRUE(has_line(lines, res_text(4650) + "     " + res_text(4640))) << f.Ausw->Text();
    f.handz->SetValue(2);
    auswert();
    EXPECT_FALSE(has_line(f.Ausw->Lines(), res_text(4650)));
}

TEST_F(TrackEval, SpeedWindowStopsAtTheStartAndAtSections) {
    // One metre a second, 1 s apart.
    straight(30);
    std::string k;
    // The string is both input and output: "" asks for speed, "V" for vertical speed, "S" for
    // slope. The call overwrites it with its note, so it is set afresh before each call.
    k = "";
    track_speed_at(0, k);
    EXPECT_EQ(k, res_text(4775));
    k = "";
    track_speed_at(1, k);
    EXPECT_EQ(k, res_text(4775)) << "the 1 s window of point 1 reaches point 0";
    k = "";
    EXPECT_NEAR(track_speed_at(5, k), 3.6, 0.05);  // 1 m in semicircles rounds by 0.6 %
    EXPECT_EQ(k, " " + res_text(4770, "1", "s"));
    // A section start limits the window like the start of the track: the 1 s window of point 11
    // reaches back to point 10.
    track_points[10].section = 1;
    k = "";
    track_speed_at(11, k);
    EXPECT_EQ(k, res_text(4775));
    // This setting widens the window to 10 s, so at point 25 it spans 15 to 25 and stays clear of
    // the section start at 10.
    speed_filter = 1;
    k = "";
    EXPECT_NEAR(track_speed_at(25, k), 3.6, 0.05);
    EXPECT_EQ(k, " " + res_text(4770, "10", "s")) << "a window of exactly 10 s is complete";
    // The window now ends at point 21, the last one with a time on the way back from 25, which
    // leaves 4 s.
    track_points[20].time = 0;
    k = "";
    track_speed_at(25, k);
    EXPECT_EQ(k, " " + res_text(4770, "4", "s")) << "a point without time shortens the window";
    // Without a time at the point itself there is no window: the note is empty and the text falls
    // back to zero.
    track_points[25].time = 0;
    k = "";
    track_speed_at(25, k);
    EXPECT_EQ(k, "");
    EXPECT_EQ(track_speed_text(25, ""), "0.0 km/h");
}

TEST_F(TrackEval, VerticalSpeedAndSlopeNeedAltitudes) {
    // 10 m apart, 10 s apart, 1 m climb a point: 10 % slope, 6 m/min.
    for (int i = 0; i < 10; ++i) track_append(tp(10.0 * i, 1000 + 10 * i, static_cast<int16_t>(i)));
    std::string k = "V";
    EXPECT_NEAR(track_speed_at(5, k), 6, 0.001);
    k = "S";
    EXPECT_NEAR(track_speed_at(5, k), 10, 0.05);
    EXPECT_EQ(track_speed_text(5, "S").substr(0, 6), "10.0  ") << "two blanks before %";
    // Point 4 is the other end of the window of point 5, so one missing altitude is enough to lose
    // the slope and its note.
    track_points[4].alt = track_alt_none;
    k = "S";
    track_speed_at(5, k);
    EXPECT_EQ(k, "");
}

}  // namespace
