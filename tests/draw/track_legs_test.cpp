// The speed colours of the track phase with the leg lengths kept from one drawing to the next:
// every way the track changes between two drawings gives the colours of a track measured afresh.
#include <functional>

#include "draw_fixture.h"
#include "render/draw_layers.h"
#include "render/line_colours.h"
#include "tracks/track_speed.h"

namespace {

// 41 points 10 s apart on legs of about 70 m eastwards: 25 km/h, blue below the thresholds of
// 30 and 60 km/h (the filter's window of 1 s takes one leg).
void slow_track() {
    for (int k = 0; k <= 40; ++k) {
        TrackPoint t;
        const Position p = deg(48.02, 11.41 + 0.00094 * k);
        t.lat = p.lat;
        t.lon = p.lon;
        t.time = 500000000 + 10 * k;
        track_append(t);
    }
}

std::vector<int16_t> colours() {
    std::vector<int16_t> c;
    for (int32_t k = 0; k <= track_last; ++k)
        c.push_back(track_points[static_cast<size_t>(k)].line_colour);
    return c;
}

struct TrackChange {
    const char* name;
    std::function<void()> change;
    // A point whose colour the change makes red (above 60 km/h), -1 for none.
    int32_t turns_red;
};

class KeptLegs : public DrawTest, public ::testing::WithParamInterface<TrackChange> {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        zeich_st_values.zeigen_t = 1;
        draw_opt.Lfarbe_sel = 1;
        lfarbe_schwelle_text[0] = "30";
        lfarbe_schwelle_text[1] = "60";
        speed_filter = 0;
    }
    std::vector<int16_t> draw() {
        DrawPass p;
        zeich_tracks(p);
        return colours();
    }
};

const TrackChange track_changes[] = {
    {"a_point_moved",
     [] {
         // 0.4 km further east: the legs into and out of point 20 take 150 km/h.
         track_points[20].lon += deg(0, 0.0054).lon;
     },
     21},
    {"a_point_deleted",
     [] {
         // Point 20 gone: the leg from 19 to the old 21 is twice as long in the same 10 s.
         track_points.erase(track_points.begin() + 20);
         --track_last;
         for (int32_t k = 20; k <= track_last; ++k) track_points[static_cast<size_t>(k)].time -= 10;
     },
     -1},
    {"a_point_inserted",
     [] {
         // A point 1 km north between 19 and 20 (5 s after 19): its legs take about 700 km/h.
         TrackPoint t = track_points[19];
         t.lat += deg(0.009, 0).lat;
         t.time += 5;
         track_points.insert(track_points.begin() + 20, t);
         ++track_last;
     },
     20},
    {"points_appended",
     [] {
         TrackPoint t = track_points[static_cast<size_t>(track_last)];
         t.lon += deg(0, 0.02).lon;  // 1.5 km in 10 s
         t.time += 10;
         track_append(t);
     },
     41},
    {"a_track_read_in_its_place",
     [] {
         // The same number of points and times, legs three times as long.
         for (int32_t k = 0; k <= track_last; ++k)
             track_points[static_cast<size_t>(k)].lon = deg(48.02, 11.41 + 0.00282 * k).lon;
     },
     30},
    {"the_distance_unit_changed",
     [] {
         // Miles for distances, km/h for speeds: the same speeds, with legs measured in miles.
         dist_unit_m = 1609.344f;
         geo_cur.dist_unit_m = dist_unit_m;
         dist_unit_name = "mi";
     },
     -1},
};

TEST_P(KeptLegs, TheNextDrawingColoursAsATrackMeasuredAfresh) {
    slow_track();
    const std::vector<int16_t> before = draw();
    ASSERT_EQ(before[10], 3);  // blue: 25 km/h
    GetParam().change();
    const std::vector<int16_t> after = draw();
    // The same track with nothing kept.
    track_legs_reset();
    const std::vector<int16_t> fresh = draw();
    EXPECT_EQ(after, fresh);
    if (GetParam().turns_red >= 0) {
        EXPECT_EQ(before[static_cast<size_t>(std::min(GetParam().turns_red, track_last - 1))], 3);
        EXPECT_EQ(after[static_cast<size_t>(GetParam().turns_red)], 4);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayTheTrackChanges, KeptLegs, ::testing::ValuesIn(track_changes),
                         [](const ::testing::TestParamInfo<TrackChange>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(DrawTest, ANewViewMeasuresNoLegAgainAndAMovedPointItsTwoLegs) {
    zeich_st_values.zeigen_t = 1;
    draw_opt.Lfarbe_sel = 1;
    lfarbe_schwelle_text[0] = "30";
    lfarbe_schwelle_text[1] = "60";
    slow_track();
    DrawPass first;
    zeich_tracks(first);
    const std::vector<int16_t> c1 = colours();
    const int64_t measured = track_legs_measured();
    EXPECT_EQ(measured, 39);  // every leg but the first, which no speed window reaches
    // A new view: the drawing positions computed afresh, the legs taken as they are.
    extent_min.lon -= deg(0, 0.01).lon;
    for (int32_t k = 0; k <= track_last; ++k) track_points[static_cast<size_t>(k)].draw_x = 0;
    DrawPass second;
    zeich_tracks(second);
    EXPECT_EQ(colours(), c1);
    EXPECT_EQ(track_legs_measured(), measured);
    track_points[20].lat += deg(0.001, 0).lat;
    DrawPass third;
    zeich_tracks(third);
    EXPECT_EQ(track_legs_measured(), measured + 2);
}

}  // namespace
