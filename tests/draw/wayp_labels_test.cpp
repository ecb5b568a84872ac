// The waypoint phase and the label placement on the map window's canvas: dots, marked dots in
// red, the cells that answer clicks, labels beside their points with leaders, the second attempt
// and the overlap option.
#include "draw_fixture.h"
#include "render/draw_layers.h"
#include "render/label_place.h"
#include "waypoints/wayp_list.h"

class WaypPhase : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        zeich_st_values.zeigen_w = 1;
        zeich_st_values.zeigen_r = 0;
    }
};

TEST_F(WaypPhase, DotsLabelsAndClickCells) {
    add_waypoints({{"ALPHA", deg(48.01, 11.42)}, {"BRAVO", deg(48.03, 11.47)}});
    wayp_rows().set_selected(1, true);
    zeich_wayp(pass);
    float x = 0, y = 0;
    for (store_index i : {0, 1}) {
        wayp_xy(i, x, y);
        EXPECT_GE(drawing_grid.get(nint(x), nint(y), 0), 1000);  // its label's margin adds 1
        EXPECT_EQ(drawing_grid.get(nint(x) + 2, nint(y) - 2, 1), i + 1);
        EXPECT_EQ(waypoints[static_cast<size_t>(i)].draw_state, 0);
    }
    const int32_t marked = list_row_to_wayp(1);
    wayp_xy(marked, x, y);
    EXPECT_EQ(pixel(x, y), QColor(255, 0, 0));
    wayp_xy(1 - marked, x, y);
    EXPECT_EQ(pixel(x, y), QColor(0, 0, 0));
    // Each name stands 1 mm right of its point, top level with it; its box answers clicks.
    for (store_index i : {0, 1}) {
        wayp_xy(i, x, y);
        bool seen = false;
        for (const Rec& t : of_kind(recs(), "text"))
            if (t.text == waypoints[static_cast<size_t>(i)].name) {
                seen = true;
                EXPECT_NEAR(t.v[0], x + 1, 0.01);
                EXPECT_NEAR(t.v[1], y, 0.01);
            }
        EXPECT_TRUE(seen) << i;
        EXPECT_EQ(drawing_grid.get(nint(x + 4), nint(y + 1), 1), i + 1);
    }
    EXPECT_NE(pass.sheet_content & 2, 0);
    EXPECT_EQ(pass.labels_unplaced, 0);
}

// The label widths kept from pass to pass follow a renamed waypoint and a changed font: the
// label's box (its cells answer clicks) ends where the name ends in each pass.
TEST_F(WaypPhase, LabelBoxFollowsARenameAndAChangedFont) {
    add_waypoints({{"A", deg(48.02, 11.45)}});
    const int16_t keep = zeich_sizes[0];
    struct Step {
        const char* name;
        int16_t size;
    } steps[] = {{"A", 8}, {"ALPHA BRAVO CHARLIE", 8}, {"ALPHA BRAVO CHARLIE", 14}, {"A", 14},
                 {"A", 8}};
    for (const Step& st : steps) {
        waypoints[0].name = st.name;
        zeich_sizes[0] = st.size;
        drawing_grid.create(drawing_width_mm, drawing_height_mm);
        waypoints[0].draw_x = 0;
        DrawPass p;
        zeich_wayp(p);
        float x = 0, y = 0;
        wayp_xy(0, x, y);
        DrawSurface& s = map_canvas().surface();
        s.set_font_size(st.size);
        const double w = s.text_width(st.name);
        EXPECT_EQ(drawing_grid.get(nint(x + 1 + w), nint(y + 1), 1), 1) << st.name << " " << st.size;
        EXPECT_EQ(drawing_grid.get(nint(x + w + 4), nint(y + 1), 1), 0) << st.name << " " << st.size;
    }
    zeich_sizes[0] = keep;
}

TEST_F(WaypPhase, OnlyMarkedWaypointsWhenAsked) {
    add_waypoints({{"ALPHA", deg(48.01, 11.42)}, {"BRAVO", deg(48.03, 11.47)}});
    zeich_st_values.zeigen_wm = 1;
    zeich_wayp(pass);
    EXPECT_TRUE(of_kind(recs(), "circle").empty());
    EXPECT_TRUE(of_kind(recs(), "text").empty());
    EXPECT_EQ(pass.sheet_content, 0);
}

TEST_F(WaypPhase, CrowdedLabelsCountAndOverlapOnYellow) {
    // A hundred waypoints 1 mm apart: the dots inside the block leave their labels no place.
    for (int k = 0; k < 100; ++k) {
        WaypointInput in;
        in.name = "W" + std::to_string(k);
        const Position p = deg(48.02 + 0.000225 * (k / 10), 11.45 + 0.000336 * (k % 10));
        in.lat = p.lat;
        in.lon = p.lon;
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
    zeich_wayp(pass);
    EXPECT_GT(pass.labels_unplaced, 0);
    const int32_t unplaced = pass.labels_unplaced;
    DrawPass again;
    draw_opt.ueber = 1;
    record.clear();
    drawing_grid.create(drawing_width_mm, drawing_height_mm);
    for (auto& w : waypoints) w.draw_x = 0;
    zeich_wayp(again);
    // Forced labels enter the grid too, so later ones find even less room.
    EXPECT_GE(again.labels_unplaced, unplaced);
    EXPECT_EQ(of_kind(recs(), "fbox", 0x00FFFF).size(),
              static_cast<size_t>(again.labels_unplaced));
}

TEST_F(DrawTest, LabelWithTwoDescriptionLinesAndLeftAlignment) {
    const float x = 100, y = 100;
    // Free: right of the point, name then the two lines in the smaller font.
    EXPECT_EQ(wayp_label_place("CAMP", "first line\tsecond", x, y, 0, 4, nullptr), -1);
    auto texts = of_kind(recs(), "text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(texts[0].v[0], 101, 0.01);
    EXPECT_EQ(texts[1].text, "first line");
    EXPECT_GT(texts[1].v[1], texts[0].v[1]);
    EXPECT_GT(texts[2].v[1], texts[1].v[1]);
    EXPECT_EQ(drawing_grid.get(102, 101, 1), 5);
    EXPECT_EQ(map_canvas().surface().font_size(), 8);

    // Right side blocked: the box stands left, every line right-aligned at x - 1.
    record.clear();
    drawing_grid.create(drawing_width_mm, drawing_height_mm);
    for (int yy = 90; yy <= 115; ++yy) drawing_grid.cost_set(105, yy, 1000);
    EXPECT_EQ(wayp_label_place("CAMP", "first line\tsecond", x, y, 0, -1, nullptr), -1);
    texts = of_kind(recs(), "text");
    ASSERT_EQ(texts.size(), 3u);
    DrawSurface& s = map_canvas().surface();
    s.set_font_size(8);
    const double right = texts[0].v[0] + s.text_width("CAMP");
    EXPECT_NEAR(right, x - 1, 0.01);
    s.set_font_size(zeich_sizes[4]);
    EXPECT_NEAR(texts[2].v[0] + s.text_width("second"), x - 1, 0.01);
    s.set_font_size(8);
}

TEST_F(DrawTest, LabelOffThePointGetsABlackLeader) {
    const float x = 100, y = 100;
    for (int xx = 95; xx <= 105; ++xx)
        for (int yy = 95; yy <= 105; ++yy)
            if (xx != 100 && yy != 100) drawing_grid.cost_set(xx, yy, 1);
    EXPECT_EQ(wayp_label_place("FAR", "", x, y, 1, -1, nullptr), -1);
    const auto lines = of_kind(recs(), "line", 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(lines[0].v[0]), x);
    EXPECT_FLOAT_EQ(static_cast<float>(lines[0].v[1]), y);
}

TEST_F(DrawTest, EmptyLabelDrawsNothing) {
    EXPECT_EQ(wayp_label_place("", "", 100, 100, 0, 3, nullptr), 0);
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(drawing_grid.get(101, 100, 0), 0);
}

TEST_F(DrawTest, QueueDiscardAndCancelledFlush) {
    label_queue("A", "", 50, 50, 0xFF0000);
    label_queue("", "", 50, 50, 0);  // nothing to queue
    label_queue("B", "", 60, 60, 0x00FF00);
    EXPECT_EQ(label_queue_count(), 2);
    label_queue_discard();
    EXPECT_EQ(label_queue_count(), 0);
    label_queue("A", "", 50, 50, 0xFF0000);
    label_queue_flush(pass);
    EXPECT_EQ(label_queue_count(), 0);
    EXPECT_EQ(of_kind(recs(), "text").size(), 1u);
    EXPECT_EQ(map_canvas().surface().fore_colour, 0xFF0000);
}
