// The track and route phases on the map window's canvas: legs in their colours, breaks at
// pauses, clipping at the drawing's edge, the cells they enter for the labels, route markers,
// queued leg labels and the result messages.
#include "draw_fixture.h"
#include "render/draw_layers.h"
#include "render/label_place.h"
#include "render/line_colours.h"
#include "platform/dialogs.h"
#include "waypoints/wayp_delete.h"

namespace {
// Colour values carry red in the lowest byte and blue in the highest, so 0x0000FF is red, the
// reverse of the usual RGB notation.
constexpr int32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00, white = 0xFFFFFF;

// Appends to the track store without clearing it, so a second track in one test needs
// track_store_reset() first. pause_at is the index within pts of the point that gets the pause
// flag -1. With time0 left at 0 every point has time 0, which ColouringMessages relies on; with
// 600 the times would be 600, 660, 720.
void track_at(std::initializer_list<Position> pts, int16_t pause_at = -1, int32_t time0 = 0) {
    int k = 0;
    for (const Position& p : pts) {
        TrackPoint t;
        t.lat = p.lat;
        t.lon = p.lon;
        t.pause = k == pause_at ? int16_t(-1) : int16_t(0);
        t.time = time0 ? time0 + 60 * k : 0;
        track_append(t);
        ++k;
    }
}
}  // namespace

// Tracks are shown with Lfarbe_sel 0, so a leg's colour comes from its section and not from a
// measured value; tests that need speed colours set the mode themselves.
class TrackPhase : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        zeich_st_values.zeigen_t = 1;
        draw_opt.Lfarbe_sel = 0;
    }
};

TEST_F(TrackPhase, LegsTakeTheirColourAndMarkTheirCells) {
    const Position a = deg(48.01, 11.42), b = deg(48.015, 11.44), c = deg(48.02, 11.43);
    track_at({a, b, c});
    zeich_tracks(pass);
    const auto lines = of_kind(recs(), "line", red);
    ASSERT_EQ(lines.size(), 2u);
    float x = 0, y = 0;
    for (const Position& p : {a, b, c}) {
        xy(p, x, y);
        EXPECT_EQ(drawing_grid.get(nint(x), nint(y), 0), 1);
    }
    // line_colour holds a colour number, not one of the colour values above: 4 goes with the legs
    // recorded as red.
    EXPECT_EQ(track_points[1].line_colour, 4);
    EXPECT_NE(pass.sheet_content & 2, 0);
    EXPECT_EQ(pass.result_text, "");
    // The pixel half way along the first leg is red on the backing image.
    float xa, ya, xb, yb;
    xy(a, xa, ya);
    xy(b, xb, yb);
    const QImage img = map_canvas().backing();
    const QPointF m = map_canvas().to_px((xa + xb) / 2, (ya + yb) / 2);
    // The computed middle is cut to whole pixels and the line may fall beside it, so one red pixel
    // among the nine around it is enough.
    bool found = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            found = found || img.pixelColor(static_cast<int>(m.x()) + dx,
                                            static_cast<int>(m.y()) + dy) == QColor(255, 0, 0);
    EXPECT_TRUE(found);
}

// With the pause on the second a, the break holds through the repeated position and the step to c
// gets no line either. With it on the first point nothing lies before the pause, so both legs are
// drawn, the one from a to a included.
TEST_F(TrackPhase, APauseOnARepeatedPositionBreaksTheLineUpToTheNextPosition) {
    const Position a = deg(48.01, 11.42), c = deg(48.02, 11.43);
    track_at({a, a, c}, 1);
    zeich_tracks(pass);
    EXPECT_TRUE(of_kind(recs(), "line").empty());
    EXPECT_EQ(of_kind(recs(), "circle").size(), 2u);  // B (paused) and C
    // Both the store and the record have to be emptied, or the second half would count the points
    // and shapes of the first.
    track_store_reset();
    record.clear();
    track_at({a, a, c}, 0);
    zeich_tracks(pass);
    EXPECT_EQ(of_kind(recs(), "line").size(), 2u);
    EXPECT_EQ(of_kind(recs(), "circle").size(), 1u);  // only A
}

// A leg belongs to the point it leaves: the mark on point 2 leaves the leg from 1 to 2 red and
// colours only the one from 2 to 3.
TEST_F(TrackPhase, SectionColourStartsWithTheLegLeavingTheMark) {
    track_at({deg(48.005, 11.42), deg(48.01, 11.43), deg(48.015, 11.44), deg(48.02, 11.45)});
    track_points[2].section = 3;  // green from point 2 on
    zeich_tracks(pass);
    const auto lines = of_kind(recs(), "line");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, red);
    EXPECT_EQ(lines[1].colour, red);
    EXPECT_EQ(lines[2].colour, green);
}

TEST_F(TrackPhase, LegsLeavingTheDrawingAreClippedAndGetNoRim) {
    zeich_st_values.zeigen_k = 1;
    zeich_st_values.zeigen_k_w = 1;
    track_at({deg(48.02, 11.42), deg(48.02, 12.5), deg(48.025, 11.43)});
    zeich_tracks(pass);
    EXPECT_TRUE(of_kind(recs(), "line", white).empty());
    const auto lines = of_kind(recs(), "line", red);
    ASSERT_EQ(lines.size(), 2u);
    // The first leg runs out over the right edge, so its end is cut to the drawing's width; the
    // second comes back in, so its start is. The point outside keeps colour number 0.
    EXPECT_FLOAT_EQ(static_cast<float>(lines[0].v[2]), drawing_width_mm);
    EXPECT_FLOAT_EQ(static_cast<float>(lines[1].v[0]), drawing_width_mm);
    EXPECT_EQ(track_points[1].line_colour, 0);
}

TEST_F(TrackPhase, ColouringMessages) {
    track_at({deg(48.01, 11.42), deg(48.015, 11.44)});
    draw_opt.Lfarbe_sel = 1;  // speed, but the track has no times
    lfarbe_schwelle_text[0] = "30";
    lfarbe_schwelle_text[1] = "60";
    zeich_tracks(pass);
    EXPECT_EQ(pass.result_text, res_text(6500));
    for (const Rec& l : of_kind(recs(), "line")) EXPECT_EQ(l.colour, 0);

    // A fresh pass for each case, so that a message from the one before cannot stand in
    // result_text. Here the thresholds descend, 60 before 30, which is reported as 5999.
    DrawPass bad;
    lfarbe_schwelle_text[0] = "60";
    lfarbe_schwelle_text[1] = "30";
    zeich_tracks(bad);
    EXPECT_EQ(bad.result_text, res_text(5999));

    DrawPass off;
    zeich_st_values.zeigen_t = 0;
    // A marker value: with tracks switched off the phase must return without touching the colour
    // mode.
    line_colour_mode = 3;
    record.clear();
    zeich_tracks(off);
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(off.result_text, "");
    EXPECT_EQ(line_colour_mode, 3);
}

class RoutePhase : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        zeich_st_values.zeigen_r = 1;
        add_waypoints({{"ALPHA", deg(48.01, 11.42)}, {"BRAVO", deg(48.015, 11.44)},
                       {"OTHER", deg(48.03, 11.47)}});
        route_ensure(0);
        routes[0].name = route_name16("TOUR");
        // Points, speeds, corrections and texts are parallel lists, each entry ended by $. The
        // second entries belong to BRAVO: speed 3 and the text "bridge", while ALPHA has speed 0
        // and no text.
        routes[0].points = "ALPHA$BRAVO$";
        routes[0].speeds = "0$3$";
        routes[0].corrections = "0$0$";
        routes[0].texts = "$bridge$";
        routes[0].colour = 3;
    }
};

TEST_F(RoutePhase, TwoPointsGiveTriangleLegAndEndSquare) {
    zeich_routen(pass);
    const auto r = recs();
    EXPECT_EQ(of_kind(r, "line", blue).size(), 4u);  // three sides of the triangle and the leg
    ASSERT_EQ(of_kind(r, "box").size(), 1u);
    float x = 0, y = 0;
    wayp_xy(1, x, y);
    const Rec box = of_kind(r, "box")[0];
    // The end square reaches 2 mm from its waypoint on each side checked.
    EXPECT_NEAR(box.v[0], x - 2, 0.01);
    EXPECT_NEAR(box.v[3], y + 2, 0.01);
    EXPECT_EQ(drawing_grid.get(nint(x), nint(y), 0), 1000);
    // draw_state 1 marks the waypoints a drawn route uses; OTHER is in no route and stays 0.
    EXPECT_EQ(waypoints[0].draw_state, 1);
    EXPECT_EQ(waypoints[1].draw_state, 1);
    EXPECT_EQ(waypoints[2].draw_state, 0);
    EXPECT_EQ(label_queue_count(), 0);
}

TEST_F(RoutePhase, LegLabelsAreQueuedAndPlacedWithTheWaypoints) {
    draw_opt.zeigen_rd = draw_opt.zeigen_rs = draw_opt.zeigen_rz = draw_opt.zeigen_rt = 1;
    draw_opt.zeigen_rn = 1;
    // The route phase only queues its labels; the texts are recorded when label_queue_flush places
    // them, so the count is checked before and after.
    zeich_routen(pass);
    EXPECT_EQ(label_queue_count(), 2);  // the leg label and the route name
    EXPECT_EQ(pass.result_text, "");
    label_queue_flush(pass);
    EXPECT_EQ(label_queue_count(), 0);
    bool leg = false, name = false, speed = false;
    for (const Rec& t : of_kind(recs(), "text")) {
        leg = leg || t.text.find("km 0") != std::string::npos;
        // rfind with position 0 tests for a prefix, so blanks filling the name up to 16 characters
        // do no harm.
        name = name || t.text.rfind("TOUR", 0) == 0;
        speed = speed || t.text == "3.0 km/h";
    }
    EXPECT_TRUE(leg);
    EXPECT_TRUE(name);
    EXPECT_TRUE(speed);
}

TEST_F(RoutePhase, LegsStayWhenTheWaypointNamesAreCutToTheReceiversLength) {
    // A receiver (or profile) with six-character names cuts the stored names; the route still
    // reaches its points, so its legs and markers are drawn.
    name_length_max = 10;
    add_waypoints({{"HOCHALM1", deg(48.02, 11.43)}, {"HOCHALM2", deg(48.025, 11.45)}});
    routes[0].points = "ALPHA$HOCHALM1$HOCHALM2$";
    // Lowered only after the eight-character names are stored. Cut to six, both would be HOCHAL,
    // so the second becomes HOCHA2, and the route's point list has to follow.
    name_length_max = 6;
    dialogs_expect_msg(id_ok);  // the warning before the first cut name
    wayp_names_shorten(0);
    dialogs_take_log();
    EXPECT_EQ(routes[0].points, "ALPHA$HOCHAL$HOCHA2$");
    zeich_routen(pass);
    const auto r = recs();
    EXPECT_EQ(of_kind(r, "line", blue).size(), 5u);  // three sides of the triangle, two legs
    // The middle point's circle, drawn again over the leg that ends there.
    const auto circles = of_kind(r, "circle", blue);
    ASSERT_EQ(circles.size(), 2u);
    float x = 0, y = 0;
    wayp_xy(3, x, y);
    for (const Rec& c : circles) EXPECT_NEAR(c.v[0], x, 0.01);
    EXPECT_EQ(of_kind(r, "box").size(), 1u);            // the end square
    for (int i = 3; i <= 4; ++i) EXPECT_EQ(waypoints[static_cast<size_t>(i)].draw_state, 1);
}

// The durations need at least one speed; with the fixture's speed of 3 the same option gives no
// message.
TEST_F(RoutePhase, DurationsWithoutAnySpeedReport5090) {
    routes[0].speeds = "0$0$";
    draw_opt.zeigen_rd = 1;
    zeich_routen(pass);
    EXPECT_EQ(pass.result_text, res_text(5090));
}

TEST_F(RoutePhase, UnselectedRoutesAreLeftOut) {
    zeich_st_values.zeigen_rm = 1;
    zeich_st_values.routen_m_selected = {false};
    zeich_routen(pass);
    EXPECT_TRUE(of_kind(recs(), "line").empty());
    EXPECT_EQ(waypoints[0].draw_state, 0);
    // The surface's line width has to be back at 1 even when no route was drawn.
    EXPECT_EQ(map_canvas().surface().draw_width, 1);
}

TEST_F(RoutePhase, RepaintOutsideThePassErasesAndRedrawsOnlyTheLegs) {
    route_current = 0;
    route_zeichnen(0, -1);
    route_zeichnen(1, 1);
    const auto lines = of_kind(recs(), "line");
    // One line from each call: the first paints the leg white, the second restores it in the
    // route's blue. The triangle's sides would raise the count.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, white);
    EXPECT_EQ(lines[1].colour, blue);
    EXPECT_TRUE(of_kind(recs(), "box").empty());
    EXPECT_TRUE(of_kind(recs(), "circle").empty());
}

TEST_F(RoutePhase, ASheetShowingOnlyARouteHasContent) {
    // Both points far outside, the leg across the drawing.
    waypoints[0].lat = deg(48.02, 11.0).lat;
    waypoints[0].lon = deg(48.02, 11.0).lon;
    waypoints[1].lat = deg(48.02, 12.0).lat;
    waypoints[1].lon = deg(48.02, 12.0).lon;
    // A draw_x of 0 has the drawing position computed again; otherwise the moved waypoints could
    // be drawn from their old places.
    for (auto& w : waypoints) w.draw_x = 0;
    zeich_routen(pass);
    EXPECT_NE(pass.sheet_content & 2, 0);
    DrawPass beside;
    // Now both ends lie west of the drawing, at 11.0 and 11.1 degrees, so the leg never crosses it
    // and the sheet counts as empty.
    waypoints[1].lat = deg(48.02, 11.1).lat;
    waypoints[1].lon = deg(48.02, 11.1).lon;
    for (auto& w : waypoints) w.draw_x = 0;
    zeich_routen(beside);
    EXPECT_EQ(beside.sheet_content, 0);
}
