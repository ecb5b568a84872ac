// Track store: current point clamping, scroll scaling, range state and the writers' rules.
#include <gtest/gtest.h>

#include "mapwin/services.h"
#include "tracks/auswert.h"
#include "tracks/track_store.h"

namespace {

// Exercises a track held in global variables that outlive a test: the point array, the index of
// its last point, the current point, the scroll values and a range. The tests append points or set
// those globals directly, call the store's functions and read the globals back. track_set_point is
// the central call, since it clamps the index and also brings the scroll step and maximum up to
// date. The fixture empties the store before each of its tests, while the plain tests at the end
// reset it themselves.
class TrackStore : public ::testing::Test {
  protected:
    void SetUp() override {
        track_store_reset();
        auswert_reset();
    }
    // Numbering restarts at 0 on each call, so a second batch repeats the coordinates of the
    // first.
    static void points(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            TrackPoint p;
            p.lat = i * 1000;
            p.lon = -i * 1000;
            track_append(p);
        }
    }
};

TEST_F(TrackStore, StartsWithoutTrackAndOneElement) {
    EXPECT_EQ(track_last, -1);
    // The array keeps one element even with track_last at -1, so current point 0 has an element
    // behind it. Take the track's length from track_last, not from size().
    EXPECT_EQ(track_points.size(), 1u);
    EXPECT_EQ(get_punkt_index(), 0);
    EXPECT_EQ(track_index_step, 1);
    EXPECT_EQ(track_range_from, 0);
    EXPECT_EQ(track_range_to, 0);
    EXPECT_EQ(track_modified, 0);
}

TEST_F(TrackStore, SetPointClampsToTheTrack) {
    track_set_point(3);
    EXPECT_EQ(get_punkt_index(), 0) << "no track: the current point is 0";
    points(10);
    struct Case {
        int32_t in, want;
    };
    for (Case c : {Case{40, 9}, Case{-5, 0}, Case{4, 4}, Case{9, 9}, Case{0, 0}}) {
        track_set_point(c.in);
        EXPECT_EQ(get_punkt_index(), c.want) << "index " << c.in;
    }
}

struct ScrollCase {
    int32_t points;
    int16_t step;
    int32_t max;
};
class TrackScroll : public TrackStore, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TrackScroll, StepAndMaximumFollowTheTrackLength) {
    const ScrollCase& c = GetParam();
    // Sets the length directly instead of appending, so both globals must change together: the
    // last index is one below the array size.
    track_last = c.points - 1;
    track_points.resize(static_cast<size_t>(c.points));
    track_set_point(0);
    EXPECT_EQ(track_index_step, c.step);
    // The table fits step = last / 32000 + 1 in whole numbers and maximum = last / step + 1,
    // rounded. For 100000 points, 99999 / 32000 + 1 gives step 4, and 99999 / 4 + 1 = 25000.75
    // gives 25001.
    EXPECT_EQ(track_scroll_max, c.max);
    EXPECT_EQ(track_scroll_last, track_last);
    EXPECT_LE(track_scroll_max, 32001);
}
INSTANTIATE_TEST_SUITE_P(
    Table, TrackScroll,
    ::testing::Values(ScrollCase{2, 1, 2}, ScrollCase{10, 1, 10}, ScrollCase{32000, 1, 32000},
                      ScrollCase{32001, 2, 16001},
                      // 63999 / 2 + 1 = 32000.5: the half goes to the even 32000
                      ScrollCase{64000, 2, 32000}, ScrollCase{64001, 3, 21334},
                      ScrollCase{100000, 4, 25001}),
    [](const ::testing::TestParamInfo<ScrollCase>& i) {
        // Test names must be unique within the suite, so two rows with the same point count would
        // clash.
        return "points_" + std::to_string(i.param.points);
    });

TEST_F(TrackStore, RescalesOnlyWhenTheLengthChanged) {
    points(40000);
    track_set_point(5);
    ASSERT_EQ(track_index_step, 2);
    // A foreign change of the step stays until the track's length changes.
    track_index_step = 7;
    track_set_point(6);
    EXPECT_EQ(track_index_step, 7);
    // One more point makes 40001, which is enough to replace the 7 with the computed step 2.
    points(1);
    track_set_point(6);
    EXPECT_EQ(track_index_step, 2);
}

TEST_F(TrackStore, RangeIsActiveOnlyInsideTheTrack) {
    struct Case {
        int32_t from, to, last;
        bool active;
    };
    // Active means 0 <= from < to <= last. A single point (9..9), an end past the track (2..10),
    // negated ends and an empty track (last = -1) all fail.
    for (Case c : {Case{0, 5, 9, true}, Case{3, 9, 9, true}, Case{0, 0, 9, false},
                   Case{9, 9, 9, false}, Case{2, 10, 9, false}, Case{-3, -9, 9, false},
                   Case{0, -5, 9, false}, Case{-1, -1, 9, false}, Case{0, 1, -1, false}}) {
        EXPECT_EQ(track_range_active(c.from, c.to, c.last), c.active)
            << c.from << ".." << c.to << " of " << c.last;
    }
}

TEST_F(TrackStore, HidingNegatesBothEndsOnlyWhileTheEndIsPositive) {
    points(10);
    track_range_from = 0;
    track_range_to = 5;
    track_range_hide();
    EXPECT_EQ(track_range_from, 0);
    // A start of 0 has no negative form, so only the sign of the end shows that 0..5 is hidden.
    EXPECT_EQ(track_range_to, -5);
    EXPECT_FALSE(track_range_active());
    track_range_hide();  // already hidden: stays
    EXPECT_EQ(track_range_to, -5);
    track_range_from = 3;
    track_range_to = 9;
    track_range_hide();
    EXPECT_EQ(track_range_from, -3);
    EXPECT_EQ(track_range_to, -9);
}

TEST_F(TrackStore, AppendClearsTheCachesAndKeepsTheArrayExact) {
    TrackPoint p;
    p.lat = 5;
    p.draw_x = 12;
    p.value = 3;
    p.line_colour = 4;
    EXPECT_EQ(track_append(p), 0);
    EXPECT_EQ(track_append(p), 1);
    EXPECT_EQ(track_last, 1);
    EXPECT_EQ(track_points.size(), 2u);
    EXPECT_EQ(track_points[1].lat, 5);
    EXPECT_EQ(track_points[1].draw_x, 0.0f);
    EXPECT_EQ(track_points[1].value, 0.0f);
    EXPECT_EQ(track_points[1].line_colour, 0);
    track_clear();
    EXPECT_EQ(track_last, -1);
    // Only a lower bound: clearing may leave old elements in place, and the next append drops
    // them.
    EXPECT_GE(track_points.size(), 1u);
    track_set_point(5);
    EXPECT_EQ(get_punkt_index(), 0);
    // A new track over the old one's elements: they go, and the new point is the one appended.
    p.lat = 9;
    p.text = "new";
    EXPECT_EQ(track_append(p), 0);
    EXPECT_EQ(track_points.size(), 1u);
    EXPECT_EQ(track_points[0].lat, 9);
    EXPECT_EQ(track_points[0].text, "new");
    EXPECT_EQ(track_points[0].draw_x, 0.0f);
}

// Room made for a reader's points (a block large enough for huge pages among the sizes) takes
// them without moving the track, and keeps the points already there.
TEST_F(TrackStore, ReservedRoomTakesThePointsWithoutMovingTheTrack) {
    for (int32_t more : {10, 200000}) {
        track_store_reset();
        points(3);
        track_reserve(static_cast<size_t>(more));
        // Taken after the reserve, which may itself move the array; only the appends that follow
        // must leave the address alone.
        const TrackPoint* data = track_points.data();
        points(more);
        EXPECT_EQ(track_points.data(), data) << more;
        EXPECT_EQ(track_last, 2 + more);
        EXPECT_EQ(track_points[2].lat, 2000) << more;
        EXPECT_EQ(track_points[static_cast<size_t>(track_last)].lon, -(more - 1) * 1000) << more;
    }
}

}  // namespace

namespace {

TEST(TrackMeanTime, CountsMeasurementGroupsAndHasNoTimeWithoutTimes) {
    track_store_reset();
    // Day 400 of the receiver's count: two visits an hour apart, then a point without time.
    const int32_t day = 400 * 86400;
    // A group runs from its first point, not from the previous one: +1599 is 1499 s after +100 and
    // still belongs, while +1600 is 1500 s after it and opens the next group.
    for (int32_t t : {day + 100, day + 700, day + 1599, day + 1600, day + 5300, 0}) {
        TrackPoint p;
        p.time = t;
        track_append(p);
    }
    // The result is the negated day less the group count: three groups give -34560000 - 3 =
    // -34560003. The point without time adds no group.
    EXPECT_EQ(track_mean_time(0, 5), -day - 3) << "groups start at +100, +1600 and +5300";
    EXPECT_EQ(track_mean_time(0, 2), -day - 1);
    EXPECT_EQ(track_mean_time(5, 5), 0) << "no time, not a date at the epoch";
    track_store_reset();
}

}  // namespace

namespace {

TEST(TrackSetPoint, RestartsTheBlinkCycleOfTheObjectLayer) {
    track_store_reset();
    TrackPoint p;
    track_append(p);
    blink_objects[0] = 1;
    // The current point is already 0, so the counter goes back to 3 even when the index does not
    // change.
    track_set_point(0);
    EXPECT_EQ(blink_objects[0], 3);
    blink_objects[0] = 0;
    track_set_point(0);
    EXPECT_EQ(blink_objects[0], 0) << "a layer that is off stays off";
    track_store_reset();
}

}  // namespace
