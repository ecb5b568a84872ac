// The profile diagram on the map window's canvas: the band, the scaled x of every point, the
// axis labels and the value grid from the canvas record, the bars read back pixel by pixel, and
// the texts that stand in for a chart that cannot be drawn.
#include <algorithm>

#include "diag_fixture.h"
#include "frame/op_state.h"
#include "platform/helpers.h"
#include "waypoints/wayp_store.h"

namespace {

// 3.7 km with altitudes 500..900 m.
std::vector<TrackPoint> hill() {
    // Legs of 1000, 1000, 1000 and 700 m, with a time of 0 throughout, so only charts over the
    // distance can use these points.
    return {diag_point(0, 0, 500), diag_point(1000, 0, 600), diag_point(2000, 0, 900),
            diag_point(3000, 0, 700), diag_point(3700, 0, 800)};
}

// The limits come from the track itself: the lowest altitude, 500 m, sits on the axis and the
// highest, 900 m, touches the top of the band. The later pixel checks use the same range through
// y_of.
TEST_F(DiagTest, AltitudeOverDistanceHasItsBandScaleLabelsAndGrid) {
    load(hill());
    diag_zeichnen(0);
    EXPECT_FLOAT_EQ(diag_band[0], band_bottom);
    EXPECT_FLOAT_EQ(diag_band[1], band_top);
    EXPECT_FLOAT_EQ(diag_band[2], band_left);
    EXPECT_FLOAT_EQ(diag_band[3], band_right);
    // The total is in distance units, not metres: 3700 m divided by the fixture's dist_unit_m of
    // 1000.
    EXPECT_NEAR(diag_x_total, 3.7, 0.001);
    EXPECT_FLOAT_EQ(track_points[0].diag_x, band_left);
    EXPECT_FLOAT_EQ(track_points[4].diag_x, band_right);
    // Two of 3.7 km across a chart 260 mm wide put point 2 at about 150.5 mm.
    EXPECT_NEAR(track_points[2].diag_x, 10 + 2 / 3.7 * 260, 0.1);
    for (const TrackPoint& p : track_points) EXPECT_FLOAT_EQ(p.value, static_cast<float>(p.alt));

    // Every 0.5 km a label in the pattern "0.0", then the extent and the unit.
    std::vector<std::string> labels;
    for (const Rec& r : x_labels()) labels.push_back(r.text);
    const std::vector<std::string> expected = {"0.0", "0.5", "1.0", "1.5", "2.0",
                                               "2.5", "3.0", "3.5", "3.7"};
    // An ASSERT, because the loop below indexes both lists by the same i. The extent 3.7 has its
    // label although 3.5 stands only 0.2 km before it.
    ASSERT_EQ(labels.size(), expected.size());
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], localise(expected[i]));
    const std::vector<std::string> all = texts();
    EXPECT_NE(std::find(all.begin(), all.end(), "900  m"), all.end()) << "the top value and unit";
    EXPECT_NE(std::find(all.begin(), all.end(), "km"), all.end());
    for (const char* v : {"500", "600", "700", "800"})
        EXPECT_NE(std::find(all.begin(), all.end(), v), all.end()) << v;

    // Grid lines across the band at 600, 700, 800 and 900 m.
    std::vector<double> grid;
    // A grid line is told from other lines by running level from edge to edge of the band. The
    // lowest value, 500 m, coincides with the axis and gets none, hence four lines.
    for (const Rec& r : recs())
        if (r.kind == "line" && r.v[0] == band_left && r.v[2] == band_right && r.v[1] == r.v[3])
            grid.push_back(r.v[1]);
    ASSERT_EQ(grid.size(), 4u);
    // One step of 100 m is a quarter of the 33 mm band, so 600 m lies at 187.5 - 8.25 = 179.25 and
    // 900 m at 154.5.
    for (size_t i = 0; i < grid.size(); ++i)
        EXPECT_NEAR(grid[i], y_of(600 + 100.0 * static_cast<double>(i), 500, 900), 0.01);

    // The bars rise from the axis to the altitude: high just before the top point, low at the
    // start; the band is white above them.
    const double x2 = track_points[2].diag_x;
    // The tops slope between points. Half a millimetre before point 2 the leg from 600 to 900 m
    // has reached about 898 m, so 850 m is inside the bar; 5 mm after it the leg to 700 m has
    // dropped to about 886 m, so 895 m is already above it.
    EXPECT_TRUE(is_red(pixel(x2 - 0.5, y_of(850, 500, 900))));
    const double x1 = track_points[1].diag_x;
    EXPECT_TRUE(is_red(pixel(x1 - 1, y_of(550, 500, 900))));
    EXPECT_TRUE(is_white(pixel(band_left + 1, y_of(650, 500, 900))));
    EXPECT_TRUE(is_white(pixel(x2 + 5, y_of(895, 500, 900))));
}

// With odd points set further out, the track runs back and forth at 0, 200, 200, 600, 400 and 1000
// m. At 60 s a leg this gives speeds of 12, 0, 24, 12 and 36 km/h, and the standstill leg 1-2 has
// no width over the distance.
TEST_F(DiagTest, BarsTakeTheColourOfTheSectionTheyBelongTo) {
    diag_y_mode = diag_speed;
    std::vector<TrackPoint> pts;
    for (int i = 0; i < 6; ++i) pts.push_back(diag_point(100.0 * i * (1 + i % 2), 1000 + 60 * i));
    load(pts);
    // Set after load, which gives every point colour 4.
    track_points[3].line_colour = 2;  // a section in route colour 2 starts at point 3
    diag_zeichnen(0);
    // The route colour carries red in its lowest byte, so the channels are unpacked in that order
    // for QColor.
    const int32_t bgr = route_farbe(2);
    const QColor green(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
               std::abs(a.blue() - b.blue()) < 30;
    };
    // Both samples lie in the middle of a leg and half a millimetre above the axis, where even the
    // lower bar of 12 km/h reaches. The bar of a leg takes the colour of the point the leg starts
    // from.
    const double mid34 = (track_points[3].diag_x + track_points[4].diag_x) / 2;
    const double mid23 = (track_points[2].diag_x + track_points[3].diag_x) / 2;
    EXPECT_TRUE(near(pixel(mid34, band_bottom - 0.5), green)) << "the bar after the mark";
    EXPECT_TRUE(is_red(pixel(mid23, band_bottom - 0.5))) << "the bar before it";
}

TEST_F(DiagTest, APointWithoutAltitudeIsBridgedFromTheLastOneWithIt) {
    std::vector<TrackPoint> pts = hill();
    // This also removes the 900 m peak, so the chart now ends at 800 m and the checks below use
    // 500 to 800.
    pts[2].alt = track_alt_none;  // 500, 600, -, 700, 800
    load(pts);
    diag_zeichnen(0);
    EXPECT_EQ(track_points[2].value, track_value_none);
    // Under point 2 the bridge from 600 (point 1) to 700 (point 3) stands at about 650.
    const double x = track_points[2].diag_x;
    // On this scale 640 m lies about 1 mm below the bridge and 665 m about 1.6 mm above it, so a
    // gap or a bar drawn down to the axis would fail one of the two checks.
    EXPECT_TRUE(is_red(pixel(x, y_of(640, 500, 800))));
    EXPECT_TRUE(is_white(pixel(x, y_of(665, 500, 800))));
}

// A pause is marked on the point that ends the leg. Left out, its 1000 m are missing from the
// total and its two points share one x.
TEST_F(DiagTest, PausesTakeNoWidthUnlessCounted) {
    std::vector<TrackPoint> pts = hill();
    pts[3].pause = -1;  // the leg 2-3 is a pause
    load(pts);
    diag_zeichnen(0);
    EXPECT_NEAR(diag_x_total, 2.7, 0.001);
    EXPECT_FLOAT_EQ(track_points[3].diag_x, track_points[2].diag_x);

    // The same points are laid out afresh by the second call. With the pause counted, its leg
    // takes 1000 / 3700 of 260 mm, about 70 mm.
    zeich_st_values.zeigen_diag_p = 1;
    diag_zeichnen(0);
    EXPECT_NEAR(diag_x_total, 3.7, 0.001);
    EXPECT_GT(track_points[3].diag_x, track_points[2].diag_x + 50);
}

// Points lie 100 m apart and both ends of the range belong to it, so points 10 to 20 make ten
// legs, 1.0 km in all and 26 mm each. Points outside get the x of -1 that stands for no place in
// the chart.
TEST_F(DiagTest, ZoomedToTheMarkedRangeTheChartSpansOnlyTheRange) {
    std::vector<TrackPoint> pts;
    for (int i = 0; i <= 30; ++i) pts.push_back(diag_point(100.0 * i, 0, static_cast<int16_t>(400 + 7 * i)));
    load(pts);
    track_range_from = 10;
    track_range_to = 20;
    zeich_st_values.zeigen_diag_zoom = 1;
    diag_zeichnen(0);
    EXPECT_NEAR(diag_x_total, 1.0, 0.001);
    for (int32_t i = 0; i <= 30; ++i) {
        const float x = track_points[static_cast<size_t>(i)].diag_x;
        if (i < 10 || i > 20)
            EXPECT_EQ(x, -1) << i;
        else
            EXPECT_NEAR(x, 10 + (i - 10) * 26.0, 0.05) << i;
    }
}

// On this axis the total is in seconds, counted from the first point's time: 7500 - 5000 = 2500.
// The end label drops the odd seconds, 41 min 40 s becoming 0:41, and is written although the 0:40
// tick is close by.
TEST_F(DiagTest, ElapsedTimeIsLabelledEveryFiveMinutesOver2500Seconds) {
    diag_x_mode = diag_by_elapsed;
    load({diag_point(0, 5000, 500), diag_point(500, 6000, 520), diag_point(900, 7500, 510)});
    diag_zeichnen(0);
    EXPECT_EQ(diag_x_total, 2500);
    std::vector<std::string> labels;
    for (const Rec& r : x_labels()) labels.push_back(r.text);
    const std::vector<std::string> expected = {"0:00", "0:05", "0:10", "0:15", "0:20",
                                               "0:25", "0:30", "0:35", "0:40", "0:41"};
    EXPECT_EQ(labels, expected);
    const std::vector<std::string> all = texts();
    EXPECT_NE(std::find(all.begin(), all.end(), "hh:mm"), all.end());
}

TEST_F(DiagTest, TimeOfDayTicksFollowTheClock) {
    diag_x_mode = diag_by_clock;
    // Whole days plus a time of day, so the clock reads 10:07:30 in the list zone UTC. The later
    // points follow 16 min 40 s and 41 min 40 s after it.
    const int32_t t0 = 1000 * 86400 + 10 * 3600 + 7 * 60 + 30;  // 10:07:30
    load({diag_point(0, t0, 500), diag_point(500, t0 + 1000, 520), diag_point(900, t0 + 2500, 510)});
    diag_zeichnen(0);
    std::vector<std::string> labels;
    for (const Rec& r : x_labels()) labels.push_back(r.text);
    // The end label first, then the ticks: the first point's own time, and at each later point
    // the last five-minute mark it reached (10:24:10 reaches 10:20, 10:49:10 reaches 10:45).
    const std::vector<std::string> expected = {"10:49", "10:07", "10:20", "10:45"};
    // x_labels keeps the order of recording and does not sort by x, so this comparison also fixes
    // the order in which the labels are drawn.
    EXPECT_EQ(labels, expected);
}

TEST_F(DiagTest, WaypointMarksReplaceTheAxisLabels) {
    zeich_st_values.zeigen_diag_w = 1;
    load(hill());
    WaypointRecord w;
    w.name = "SUMMIT";
    // 150 m north of point 2.
    const TrackPoint near = diag_point(2000);
    // Metres to radians by the earth's radius, then to the semicircle units of the stored
    // latitude.
    w.lat = near.lat + static_cast<int32_t>(150.0 / earth_radius_m / semicircle_rad);
    w.lon = near.lon;
    waypoints = {w};
    // The highest used index, not a count. It is set by hand here, and again below, because the
    // list is assigned directly.
    wayp_last = 0;
    diag_zeichnen(0);
    const std::vector<Rec> labels = x_labels();
    ASSERT_EQ(labels.size(), 1u) << "no distance labels, one mark";
    EXPECT_EQ(labels[0].text, "SUMMIT");
    // A mark's text starts 1 mm to the right of its point.
    EXPECT_NEAR(labels[0].v[0], track_points[2].diag_x + 1, 0.01) << "at the nearest point";

    // Of two waypoints near the same points the one of lower index is marked, even the farther.
    WaypointRecord nearer = w;
    nearer.name = "NEARER";
    nearer.lat = near.lat;
    // Ten metres east of point 2 against 150 m for SUMMIT, so choosing by distance would give the
    // other name.
    nearer.lon = diag_point(2010).lon;
    waypoints = {w, nearer};
    wayp_last = 1;
    // The record grows with every drawing; without this the first SUMMIT label would be counted
    // again.
    record.clear();
    diag_zeichnen(0);
    ASSERT_EQ(x_labels().size(), 1u);
    EXPECT_EQ(x_labels()[0].text, "SUMMIT");
}

// Text 6502 leads in every case and the reasons follow it, two of them when speed is asked for
// over a time axis and the points have no times. A time of 0 counts as none.
TEST_F(DiagTest, AChartThatCannotBeDrawnSaysWhy) {
    struct Case {
        const char* what;
        int16_t quantity, axis;
        std::vector<TrackPoint> points;
        std::vector<int> texts;
    };
    const Case cases[] = {
        {"speeds 12 and 12", diag_speed, diag_by_distance,
         {diag_point(0, 1000), diag_point(200, 1060), diag_point(400, 1120)},
         {6502, 6503}},
        {"altitude by time without times", diag_alt, diag_by_elapsed,
         {diag_point(0, 0, 500), diag_point(200, 0, 600)},
         {6502, 4540}},
        {"speed by time without times", diag_speed, diag_by_clock,
         {diag_point(0), diag_point(200)},
         {6502, 4540, 6503}},
        {"one point", diag_slope, diag_by_distance, {diag_point(0, 0, 500)}, {6502, 6504}},
        {"one timed point", diag_alt, diag_by_clock, {diag_point(0, 5000, 500)}, {6502, 6504}},
    };
    for (const Case& c : cases) {
        // load appends, so the points of the case before must go first.
        track_store_reset();
        record.clear();
        diag_y_mode = c.quantity;
        diag_x_mode = c.axis;
        load(c.points);
        diag_zeichnen(0);
        std::vector<std::string> want;
        for (int n : c.texts) want.push_back(res_text(n));
        // The whole list is compared, so a stray axis label or unit beside the messages fails too.
        EXPECT_EQ(texts(), want) << c.what;
        for (const Rec& r : recs())
            EXPECT_FALSE(r.kind == "fbox" && r.colour == route_farbe(4)) << c.what << ": a bar";
        for (const TrackPoint& p : track_points)
            EXPECT_EQ(p.diag_x, -1) << c.what << ": no place in a chart";
    }
}

TEST_F(DiagTest, ACancelledDrawingLeavesTheBandAlone) {
    load(hill());
    abort_requested = -1;
    diag_zeichnen(0);
    EXPECT_TRUE(record.empty());
    // The untouched 0, not the -1 of a chart that failed: the call returns before it resets any
    // point's place.
    EXPECT_EQ(track_points[4].diag_x, 0) << "no point was placed";
}

TEST_F(DiagTest, NothingHappensWithoutADiagram) {
    // The quantity alone switches the diagram off; the track loaded here would otherwise give a
    // full chart.
    diag_y_mode = 0;
    load(hill());
    diag_zeichnen(0);
    EXPECT_TRUE(record.empty());
}

}  // namespace
