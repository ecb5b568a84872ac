// Delete commands and the one-step undo.
#include "tracks/loesch.h"

#include "track_fixture.h"

namespace {

// Runs the delete commands through loesch() with the frame open and checks which points remain and
// where the flags of the dropped ones go. A test builds a track, sets a range or a current point,
// queues the answer to the confirmation, calls loesch() with a command number and inspects the
// global points. Command 7 takes back the last deletion from a single copy of the track, and the
// state of its menu entry shows whether that copy can still be used.
class TrackDelete : public TrackTest {
  protected:
    // The frame has to be open because the delete commands do nothing while editing is off. The
    // base set-up comes first so that the frame opens on the fixture's fresh state.
    void SetUp() override {
        TrackTest::SetUp();
        open_frame();
    }
    // Times differ from point to point in these tests, so the list shows which points survived and
    // in what order. track_last is an index, hence the inclusive bound; a negative value gives an
    // empty list.
    static std::vector<int32_t> times() {
        std::vector<int32_t> v;
        for (int32_t i = 0; i <= track_last; ++i)
            v.push_back(track_points[static_cast<size_t>(i)].time);
        return v;
    }
    // Both ends belong to the range, so 1..6 means six points.
    static void range(int32_t a, int32_t b) {
        track_range_from = a;
        track_range_to = b;
    }
    // Points with times t0, t1, ... one metre apart.
    static void timed(std::vector<int32_t> ts) {
        for (size_t i = 0; i < ts.size(); ++i) track_append(tp(static_cast<double>(i), ts[i]));
    }
};

TEST_F(TrackDelete, SingleCurrentPointCarriesItsPauseOnward) {
    straight(10);
    track_points[5].pause = -1;
    track_set_point(5);
    // The answer must be queued before loesch(), which asks for confirmation during the call.
    dialogs_expect_msg(id_ok);
    loesch(0);
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(4810, " 1"));
    EXPECT_EQ(track_last, 8);
    // The old point 6 has moved down to index 5 and takes over the pause of the deleted one.
    EXPECT_EQ(track_points[5].time, 1006);
    EXPECT_EQ(track_points[5].pause, -1);
    EXPECT_EQ(get_punkt_index(), 5);
    EXPECT_TRUE(zeich_pu_form().loesch[7]->isEnabled());
}

// Deleting 6 points leaves a break only if one of them had a pause, while 7 points leave a break
// in any case, as the gap has become too long to join.
TEST_F(TrackDelete, StretchOfSevenAlwaysBreaksSixOnlyCarriesFlags) {
    struct Case {
        int32_t to;
        int16_t pause_in_stretch, want;
    };
    for (Case c : {Case{6, 0, 0}, Case{6, -1, -1}, Case{7, 0, -1}}) {
        // Each case starts from an empty store, since the case before has shortened the track.
        track_store_reset();
        straight(12);
        track_points[3].pause = c.pause_in_stretch;
        range(1, c.to);  // 6 or 7 points
        dialogs_expect_msg(id_ok);
        loesch(0);
        // The first point after the stretch is now at index 1; for 1..6 that is the old point 7
        // with time 1007.
        EXPECT_EQ(track_points[1].time, 1000 + c.to + 1);
        EXPECT_EQ(track_points[1].pause, c.want) << "range 1.." << c.to;
        EXPECT_LT(track_range_to, 0) << "the range is hidden afterwards";
    }
}

// Section colours alternate from mark to mark, so two deleted marks cancel out. One deleted mark
// must move on to the next point, or the colours behind it would swap.
TEST_F(TrackDelete, OddSectionMarksKeepTheColourAlternation) {
    for (int marks : {1, 2}) {
        track_store_reset();
        straight(10);
        track_points[3].section = 1;
        if (marks == 2) track_points[4].section = 1;
        range(2, 5);
        dialogs_expect_msg(id_ok);
        loesch(0);
        EXPECT_EQ(track_points[2].section, marks == 1 ? 1 : 0) << marks << " marks";
    }
}

// After 5..9 no point follows that could take over a break, and the points before the range must
// not receive one.
TEST_F(TrackDelete, DeletingTheEndChangesNoFlags) {
    straight(10);
    range(5, 9);
    dialogs_expect_msg(id_ok);
    loesch(0);
    EXPECT_EQ(track_last, 4);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(track_points[static_cast<size_t>(i)].pause, 0);
}

TEST_F(TrackDelete, CancelRestoresExactlyAndDisablesUndo) {
    // Altitude, pause, section and text differ between points, and the flagged ones (4, 6, 7) lie
    // inside the deleted range, so a field lost in the copy would show.
    for (int i = 0; i < 10; ++i)
        track_append(tp(i, 100 + i, static_cast<int16_t>(i * 3), i == 4 ? -1 : 0, i == 6 ? 3 : 0,
                        i == 7 ? "seven" : ""));
    // A marker value: it tells points that were put back from points that were never touched.
    for (auto& p : track_points) p.draw_x = 5;
    std::vector<TrackPoint> was = track_points;
    range(2, 8);
    dialogs_expect_msg(id_cancel);
    loesch(0);
    // Stops the test here if the count is wrong, as the loop below would read past the end.
    ASSERT_EQ(track_last, 9);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(track_points[i].lat, was[i].lat);
        EXPECT_EQ(track_points[i].lon, was[i].lon);
        EXPECT_EQ(track_points[i].time, was[i].time);
        EXPECT_EQ(track_points[i].alt, was[i].alt);
        EXPECT_EQ(track_points[i].pause, was[i].pause);
        EXPECT_EQ(track_points[i].section, was[i].section);
        EXPECT_EQ(track_points[i].text, was[i].text);
        EXPECT_EQ(track_points[i].draw_x, 0.0f) << "restored points are placed afresh";
    }
    // Cancelling has already used the copy, so there is nothing left to undo.
    EXPECT_FALSE(zeich_pu_form().loesch[7]->isEnabled());
    EXPECT_EQ(track_modified, -1);
}

TEST_F(TrackDelete, OutsideTheRangeKeepsOnlyTheRange) {
    straight(10);
    // The dropped start has just 3 points, too few to force a break by length, so the pause found
    // later must come from this flag.
    track_points[1].pause = -1;
    range(3, 6);
    dialogs_expect_msg(id_ok);
    loesch(1);
    EXPECT_EQ(times(), (std::vector<int32_t>{1003, 1004, 1005, 1006}));
    EXPECT_EQ(track_points[0].pause, -1) << "the break of the dropped start goes to the range";
    EXPECT_EQ(get_punkt_index(), 0);
}

TEST_F(TrackDelete, ShortPausesUnder300sAreCleared) {
    // Pause flags at 1 (299 s), 2 (300 s), 3 (no time), 4 (time before its predecessor's).
    timed({1000, 1299, 1599, 0, 5000});
    for (int i = 1; i <= 4; ++i) track_points[static_cast<size_t>(i)].pause = -1;
    dialogs_expect_msg(id_ok);
    loesch(4);
    // Only point 1 counts: 1299 - 1000 = 299 s is below the limit, while 1599 - 1299 = 300 s is
    // not.
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(4820, " 1"));
    EXPECT_EQ(track_points[1].pause, 0) << "299 s";
    EXPECT_EQ(track_points[2].pause, -1) << "300 s";
    EXPECT_EQ(track_points[3].pause, -1) << "no time";
    EXPECT_EQ(track_points[4].pause, -1) << "5000 - 0 is no short pause";
    dialogs_expect_msg(id_ok);
    // Command 3 clears the pauses whatever their length, including those that command 4 left.
    loesch(3);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(track_points[static_cast<size_t>(i)].pause, 0);
}

TEST_F(TrackDelete, EverySecondPointGivesMeansOfPairs) {
    for (int i = 0; i < 10; ++i) track_append(tp(i * 10, 100 + 2 * i, static_cast<int16_t>(i)));
    track_points[3].alt = track_alt_none;
    track_points[4].text = "A";
    track_points[5].text = "B";
    track_points[7].pause = -1;
    std::vector<TrackPoint> was = track_points;
    dialogs_expect_msg(id_ok);
    loesch(6);
    ASSERT_EQ(track_last, 4);
    for (size_t k = 0; k < 5; ++k) {
        const TrackPoint &a = was[2 * k], &b = was[2 * k + 1];
        EXPECT_EQ(track_points[k].time, (a.time + b.time) / 2) << k;
        // The mean is rounded to a whole coordinate, so it may be off by half a unit. The cast to
        // double keeps the sum of two 32-bit values from overflowing.
        EXPECT_NEAR(track_points[k].lon, (static_cast<double>(a.lon) + b.lon) / 2, 0.5001);
    }
    EXPECT_EQ(track_points[0].alt, 0) << "mean of 0 and 1 rounds half to even";
    EXPECT_EQ(track_points[1].alt, track_alt_none) << "one altitude missing";
    EXPECT_EQ(track_points[2].text, "AB");
    // The pause was on point 7, the second of its pair, and passes to the merged point.
    EXPECT_EQ(track_points[3].pause, -1);
}

TEST_F(TrackDelete, EverySecondPointFromAnOddStartLeavesThePointBefore) {
    straight(10);
    range(3, 8);
    dialogs_expect_msg(id_ok);
    loesch(6);
    // 0, 1, 2 untouched; 3 stays alone; 4/5 and 6/7 merged; 8 dropped; 9 stays.
    ASSERT_EQ(track_last, 6);
    // Pairs start at even indices: 2/3 would reach before the range and 8/9 beyond it. The means
    // 1004.5 and 1006.5 become 1004 and 1006.
    EXPECT_EQ(times(), (std::vector<int32_t>{1000, 1001, 1002, 1003, 1004, 1006, 1009}));
}

TEST_F(TrackDelete, DuplicatesKeepOneOfEachRunAndPassFlagsOn) {
    // 0, 1, 1, 1, 2, 3, 3 (positions in metres); a section mark on the third 1.
    for (double m : {0, 1, 1, 1, 2, 3, 3}) track_append(tp(m));
    track_points[2].pause = -1;
    track_points[3].section = 2;
    dialogs_expect_msg(id_ok);
    loesch(5);
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(4810, " 3"));
    // Two of the three points at 1 m and one of the two at 3 m go, leaving 0, 1, 2, 3.
    ASSERT_EQ(track_last, 3);
    // Index 2 is now the point at 2 m, the first one behind the dropped duplicates.
    EXPECT_EQ(track_points[2].pause, -1) << "the flags of the dropped points go to the next";
    EXPECT_EQ(track_points[2].section, 2);
    // A track whose first two points coincide keeps one of them.
    track_store_reset();
    for (double m : {5, 5, 6}) track_append(tp(m));
    dialogs_expect_msg(id_ok);
    loesch(5);
    EXPECT_EQ(track_last, 1);
}

TEST_F(TrackDelete, UndoAfterTheTrackGrewOnlyBeeps) {
    straight(5);
    range(1, 2);
    dialogs_expect_msg(id_ok);
    loesch(0);
    // Three points were left of five, so three more make six, and the copy of five no longer fits
    // the track.
    for (double m : {50, 60, 70}) track_append(tp(m));  // one more point than the copy holds
    long beeps = track_beep_count();
    loesch(7);
    EXPECT_EQ(track_beep_count(), beeps + 1);
    // The refused undo must leave the grown track as it is and give up the copy.
    EXPECT_EQ(track_last, 5);
    EXPECT_FALSE(zeich_pu_form().loesch[7]->isEnabled());
}

TEST_F(TrackDelete, UndoRestoresAndNothingRunsWhileEditingIsOff) {
    straight(8);
    dialogs_expect_msg(id_ok);
    loesch(6);
    ASSERT_EQ(track_last, 3);
    // Undo runs without a confirmation, so no answer is queued. With no range set, the halving
    // before it covered the whole track.
    loesch(7);
    EXPECT_EQ(times(), (std::vector<int32_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}));
    zeich_pu_form().schliess_pu_Click();
    // Closing the frame switched editing off, so the command returns without asking and the eight
    // points stay.
    loesch(6);
    EXPECT_EQ(track_last, 7);
}

}  // namespace
