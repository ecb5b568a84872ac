// The search for a free label place on the cost layer of the 1-mm grid, the grid entries of a
// placed label, and the line breaks of descriptions and track texts.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/label_place.h"

namespace {
// A bare two-layer grid for a drawing of w x h mm (cells -2 .. round(size + 2)).
struct TestGrid {
    int x_hi, y_hi;
    std::vector<int16_t> cost;
    std::vector<store_index> hit;
    TestGrid(int w, int h)
        : x_hi(w + 2), y_hi(h + 2),
          cost(static_cast<size_t>((x_hi + 3) * (y_hi + 3))),
          hit(static_cast<size_t>((x_hi + 3) * (y_hi + 3))) {}
    template <class Cell>
    GridCells<Cell> layer(std::vector<Cell>& v) {
        GridCells<Cell> g;
        g.step_x = y_hi + 3;
        g.step_y = 1;
        g.origin = v.data() + 2 * g.step_x + 2;
        g.x_hi = x_hi;
        g.y_hi = y_hi;
        return g;
    }
    GridLayer c() { return layer(cost); }
    HitLayer h() { return layer(hit); }
};

// The same grid with the busy bits the drawing grid keeps beside its cost layer.
struct BusyGrid : TestGrid {
    std::ptrdiff_t words;
    std::vector<uint64_t> bits;
    BusyGrid(int w, int h)
        : TestGrid(w, h), words((x_hi + 3 + 63) / 64),
          bits(static_cast<size_t>(words * (y_hi + 3))) {}
    GridLayer c() {
        GridLayer g = TestGrid::c();
        g.busy = BusyRows{bits.data(), words};
        return g;
    }
    void set(int x, int y, int16_t v) {
        TestGrid::c().at(x, y) = v;
        c().busy.mark(x, y);
    }
};
}  // namespace

TEST(LabelPlace, EmptyGridTakesTheFirstCandidateWithoutLeader) {
    TestGrid g(100, 60);
    LabelSpot s = label_search(g.c(), 50, 30, 10, 4, 4, 0, 60, false);
    EXPECT_TRUE(s.drawn);
    EXPECT_FALSE(s.left);
    EXPECT_EQ(s.distance, 0);
    EXPECT_FLOAT_EQ(s.bx, 51);
    EXPECT_FLOAT_EQ(s.by, 30);
}

TEST(LabelPlace, BlockedCandidatesAreSkippedInOrder) {
    // A symbol at a cell blocks every candidate whose box with its margin covers it.
    struct Case {
        std::vector<std::pair<int, int>> blocked;
        float bx, by;
        bool left;
    } cases[] = {
        {{{55, 31}}, 39, 30, true},                    // right blocked: left, top level
        {{{55, 32}}, 51, 26, false},                   // below-right blocked: right, bottom level
        {{{55, 31}, {45, 33}}, 39, 26, true},          // then left, bottom edge level
        {{{55, 29}, {45, 31}}, 50, 31, false},         // then below, left edge at the anchor
        {{{55, 31}, {45, 31}}, 50, 25, false},         // then above, left edge at the anchor
    };
    for (const Case& c : cases) {
        TestGrid g(100, 60);
        for (auto [x, y] : c.blocked) g.c().at(x, y) = 1000;
        LabelSpot s = label_search(g.c(), 50, 30, 10, 4, 4, 0, 60, false);
        ASSERT_TRUE(s.drawn);
        EXPECT_FLOAT_EQ(s.bx, c.bx);
        EXPECT_FLOAT_EQ(s.by, c.by);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.distance, 0);
    }
}

TEST(LabelPlace, TheAnchorsOwnRowAndColumnAreNotCounted) {
    TestGrid g(100, 60);
    for (int x = 0; x <= 100; ++x) g.c().at(x, 30) = 1000;
    for (int y = 0; y <= 60; ++y) g.c().at(50, y) = 1000;
    LabelSpot s = label_search(g.c(), 50, 30, 10, 4, 4, 0, 60, false);
    EXPECT_TRUE(s.drawn);
    EXPECT_EQ(s.distance, 0);
    EXPECT_FLOAT_EQ(s.bx, 51);
}

TEST(LabelPlace, LeaderMayCrossTrackCellsUpToItsDistance) {
    TestGrid g(100, 60);
    for (auto [x, y] : {std::pair{49, 29}, {51, 29}, {49, 31}, {51, 31}}) g.c().at(x, y) = 1;
    LabelSpot s = label_search(g.c(), 50, 30, 10, 4, 4, 1, 60, false);
    ASSERT_TRUE(s.drawn);
    EXPECT_EQ(s.distance, 2);
    EXPECT_FLOAT_EQ(s.bx, 53);
    EXPECT_FLOAT_EQ(s.by, 30);
    EXPECT_FLOAT_EQ(s.cx, 53);
    EXPECT_FLOAT_EQ(s.cy, 30);
}

TEST(LabelPlace, SymbolsAroundTheAnchorLeaveNoPlaceButAForcedOne) {
    TestGrid g(100, 60);
    for (auto [x, y] : {std::pair{49, 29}, {51, 29}, {49, 31}, {51, 31}}) g.c().at(x, y) = 1000;
    EXPECT_FALSE(label_search(g.c(), 50, 30, 10, 4, 4, 0, 60, false).drawn);
    EXPECT_FALSE(label_search(g.c(), 50, 30, 10, 4, 4, 1, 60, true).drawn);
    EXPECT_FALSE(label_search(g.c(), 50, 30, 10, 4, 4, 2, 60, false).drawn);
    LabelSpot s = label_search(g.c(), 50, 30, 10, 4, 4, 2, 60, true);
    EXPECT_TRUE(s.drawn);
    EXPECT_TRUE(s.forced);
    EXPECT_FLOAT_EQ(s.bx, 51);
    EXPECT_FLOAT_EQ(s.by, 30);
}

TEST(LabelPlace, MarginMayTouchButNotPassTheGridLimits) {
    // xmax is 100: a box of 10 mm right of x = 88 ends its margin at 100.
    TestGrid g(100, 60);
    LabelSpot at_edge = label_search(g.c(), 88, 30, 10, 4, 4, 0, 60, false);
    EXPECT_FALSE(at_edge.left);
    LabelSpot beyond = label_search(g.c(), 88.5f, 30, 10, 4, 4, 0, 60, false);
    EXPECT_TRUE(beyond.left);
    EXPECT_FLOAT_EQ(label_search(g.c(), 50, 1, 10, 4, 4, 0, 60, false).by, 1);
    LabelSpot below = label_search(g.c(), 50, 0.9f, 10, 4, 4, 0, 60, false);
    EXPECT_FLOAT_EQ(below.bx, 50);  // the margin above the first four candidates leaves the grid
    EXPECT_FLOAT_EQ(below.by, 1.9f);
}

TEST(LabelPlace, NoCandidateTriedStandsOnTheAnchor) {
    TestGrid g(20, 10);
    LabelSpot s = label_search(g.c(), 5, 5, 3, 2, 12, 2, 10, false);
    EXPECT_TRUE(s.drawn);
    EXPECT_FLOAT_EQ(s.bx, 5);
    EXPECT_FLOAT_EQ(s.by, 5);
}

TEST(LabelPlace, DistancesGrowByAboutAThird) {
    // A 21-mm block of track cells (the anchor's row and column left free): every box must stand
    // outside it and its leader crosses 20 cells, so the first distance of 20 or more wins.
    TestGrid g(300, 200);
    for (int x = 140; x <= 160; ++x)
        for (int y = 90; y <= 110; ++y)
            if (x != 150 && y != 100) g.c().at(x, y) = 1;
    LabelSpot s = label_search(g.c(), 150, 100, 5, 3, 3, 1, 200, false);
    ASSERT_TRUE(s.drawn);
    EXPECT_EQ(s.distance, 22);  // 0 1 2 3 4 5 6 8 10 13 17 22
    EXPECT_FLOAT_EQ(s.bx, 173);
    EXPECT_FLOAT_EQ(s.by, 100);
}

TEST(LabelPlace, PlacedLabelEntersCostAndHitCells) {
    TestGrid g(100, 60);
    // A waypoint index beyond 16 bits answers clicks as itself.
    label_grid_enter(g.c(), g.h(), 10, 20, 3, 2, 70000);
    int cells = 0;
    for (int x = -2; x <= 102; ++x)
        for (int y = -2; y <= 62; ++y)
            if (g.c().at(x, y)) {
                ++cells;
                EXPECT_GE(x, 9);
                EXPECT_LE(x, 14);
                EXPECT_GE(y, 20);
                EXPECT_LE(y, 23);
                EXPECT_EQ(g.h().at(x, y), 70001);
            }
    EXPECT_EQ(cells, 6 * 4);
    label_grid_enter(g.c(), g.h(), 0, 58, 3, 2, -1);  // clipped at the edges, no hit entries
    EXPECT_EQ(g.c().at(0, 58), 1);
    EXPECT_EQ(g.c().at(0, 61), 0);
    EXPECT_EQ(g.h().at(0, 58), 0);
}

TEST(LabelPlace, BusyBitsFindTheSamePlacesAsTheCells) {
    // A crowded map made at random (symbols, track cells, labels entered as they are placed):
    // every search over the busy bits ends where the search over the cells ends. Anchors on whole
    // and half millimetres put candidate edges on cell boundaries and the anchor's own row and
    // column inside the boxes.
    std::mt19937 rnd(20261215);
    for (int round = 0; round < 6; ++round) {
        TestGrid plain(300, 200);
        BusyGrid busy(300, 200);
        auto any = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
        for (int k = 0; k < 400 * round; ++k) {
            const int x = any(301), y = any(201);
            const int16_t v = any(3) == 0 ? 1 : 1000;
            plain.c().at(x, y) = v;
            busy.set(x, y, v);
        }
        for (int k = 0; k < 1500; ++k) {
            const float steps[] = {0.0f, 0.5f, 0.25f, 0.37f};
            const float x = static_cast<float>(any(300)) + steps[any(4)];
            const float y = static_cast<float>(any(200)) + steps[any(4)];
            const float w = static_cast<float>(any(40)) + steps[any(4)];
            const float h = static_cast<float>(1 + any(8)) + steps[any(4)];
            const int mode = any(3);
            const bool overlap = any(2) == 1;
            const LabelSpot a = label_search(plain.c(), x, y, w, h, 3.5f, mode, 200, overlap);
            const LabelSpot b = label_search(busy.c(), x, y, w, h, 3.5f, mode, 200, overlap);
            ASSERT_EQ(a.drawn, b.drawn) << round << " " << k;
            ASSERT_EQ(a.forced, b.forced);
            ASSERT_EQ(a.left, b.left);
            ASSERT_EQ(a.distance, b.distance);
            ASSERT_EQ(a.bx, b.bx);
            ASSERT_EQ(a.by, b.by);
            ASSERT_EQ(a.cx, b.cx);
            ASSERT_EQ(a.cy, b.cy);
            if (a.drawn) {
                label_grid_enter(plain.c(), plain.h(), a.bx, a.by, w, h, k);
                label_grid_enter(busy.c(), busy.h(), b.bx, b.by, w, h, k);
            }
        }
        for (int x = -2; x <= 302; ++x)
            for (int y = -2; y <= 202; ++y)
                ASSERT_EQ(busy.c().busy.test(x, y), busy.TestGrid::c().at(x, y) != 0) << x << "," << y;
    }
}

TEST(LabelPlace, ACellCoveredByVeryManyLabelsStaysOccupied) {
    // Forced labels piled on one spot: the count stops at the top of its range instead of turning
    // negative, which would read as room for the next label.
    BusyGrid g(100, 60);
    for (int k = 0; k < 40000; ++k) label_grid_enter(g.c(), g.h(), 10, 20, 3, 2, -1);
    EXPECT_EQ(g.TestGrid::c().at(11, 21), 32767);
    EXPECT_FALSE(label_search(g.c(), 10, 21, 2, 1, 1, 0, 60, false).drawn);
}

TEST(LabelPlace, DescriptionsSplitNearTheMiddle) {
    EXPECT_EQ(label_split_description("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(label_split_description("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHI\tJKLMNOPQRST");
    // Blanks at 4, 9, 12, 16 and 22 of 26 characters: the split takes the one at 12.
    EXPECT_EQ(label_split_description("abc defg hi jkl mnopq rstu"), "abc defg hi\tjkl mnopq rstu");
    // A blank among the first five characters never serves.
    EXPECT_EQ(label_split_description("ab cdefghijklmnopqrstuvwx"),
              "ab cdefghij\tklmnopqrstuvwx");
}

TEST(LabelPlace, TrackTextsBreakNearTheTwentiethCharacter) {
    EXPECT_EQ(label_split_track_text("short text"), "short text");
    EXPECT_EQ(label_split_track_text("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"),
              "ABCDEFGHIJKLMNOPQRST\tUVWXYZabcd");
    EXPECT_EQ(label_split_track_text("Crossing the river at the old bridge"),
              "Crossing the river\tat the old bridge");
    EXPECT_EQ(label_split_track_text("abcdefghijklmnopqrstu vwx"), "abcdefghijklmnopqrstu\tvwx");
}
