// The search for a free label place on the cost layer of the 1-mm grid, the grid entries of a
// placed label, and the line breaks of descriptions and track texts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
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
    uint64_t epoch = 0;  // 0: the search keeps nothing of these bits
    GridLayer c() {
        GridLayer g = TestGrid::c();
        g.busy = BusyRows{bits.data(), words, epoch};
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
    // The same with an epoch: the search keeps the map of free box places between searches
    // (labels placed meanwhile only fill it) and skips the distances without one.
    std::mt19937 rnd(20261215);
    for (int round = 0; round < 11; ++round) {
        TestGrid plain(300, 200);
        BusyGrid busy(300, 200), kept(300, 200);
        kept.epoch = (uint64_t{1} << 40) + static_cast<uint64_t>(round);
        auto any = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
        // From round 6 on crowded: few boxes of a label's size find a free place at all, and
        // those lie far from most anchors.
        const int fills[] = {0, 400, 800, 1200, 1600, 2000, 3000, 4500, 6000, 9000, 24000};
        const int fill = fills[round];
        for (int k = 0; k < fill; ++k) {
            const int x = any(301), y = any(201);
            const int16_t v = any(3) == 0 ? 1 : 1000;
            plain.c().at(x, y) = v;
            busy.set(x, y, v);
            kept.set(x, y, v);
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
            const LabelSpot c = label_search(kept.c(), x, y, w, h, 3.5f, mode, 200, overlap);
            for (const LabelSpot* o : {&b, &c}) {
                ASSERT_EQ(a.drawn, o->drawn) << round << " " << k << " " << (o == &c);
                ASSERT_EQ(a.forced, o->forced);
                ASSERT_EQ(a.left, o->left);
                ASSERT_EQ(a.distance, o->distance);
                ASSERT_EQ(a.bx, o->bx);
                ASSERT_EQ(a.by, o->by);
                ASSERT_EQ(a.cx, o->cx);
                ASSERT_EQ(a.cy, o->cy);
            }
            if (a.drawn) {
                label_grid_enter(plain.c(), plain.h(), a.bx, a.by, w, h, k);
                label_grid_enter(busy.c(), busy.h(), b.bx, b.by, w, h, k);
                label_grid_enter(kept.c(), kept.h(), c.bx, c.by, w, h, k);
            }
        }
        for (int x = -2; x <= 302; ++x)
            for (int y = -2; y <= 202; ++y)
                ASSERT_EQ(busy.c().busy.test(x, y), busy.TestGrid::c().at(x, y) != 0) << x << "," << y;
    }
}

TEST(LabelPlace, AKeptMapOfFreePlacesFollowsTheGridsEpoch) {
    // Track cells everywhere but for one free spot and a corridor along the anchor's row (the
    // leader runs in it), searched in mode 2 (the search keeps its map of free places). Then the
    // spot is taken and another made free, as clearing cells does, with a new epoch: the search
    // must find the new spot, which the old map held busy.
    BusyGrid g(200, 100);
    g.epoch = (uint64_t{1} << 41) + 1;
    auto fill_except = [&](int x0) {
        for (int x = 0; x <= 200; ++x)
            for (int y = 0; y <= 100; ++y) {
                const bool free = (x >= x0 && x < x0 + 40 && y >= 46 && y < 56) ||
                                  (y >= 49 && y <= 51);
                g.TestGrid::c().at(x, y) = free ? 0 : 1;
                if (free)
                    g.c().busy.clear(x, y);
                else
                    g.c().busy.mark(x, y);
            }
    };
    const float x = 50.2f, y = 50.2f, w = 10.3f, h = 3.2f;
    fill_except(120);
    const LabelSpot first = label_search(g.c(), x, y, w, h, 3.5f, 2, 100, false);
    ASSERT_TRUE(first.drawn);
    EXPECT_FALSE(first.left);
    EXPECT_GE(first.bx, 120);
    fill_except(0);
    g.epoch += 1;
    const LabelSpot second = label_search(g.c(), x, y, w, h, 3.5f, 2, 100, false);
    ASSERT_TRUE(second.drawn);
    EXPECT_TRUE(second.left);
    // The same search without a kept map agrees.
    g.epoch = 0;
    const LabelSpot plain = label_search(g.c(), x, y, w, h, 3.5f, 2, 100, false);
    EXPECT_EQ(second.bx, plain.bx);
    EXPECT_EQ(second.by, plain.by);
    EXPECT_EQ(second.distance, plain.distance);
}

TEST(LabelPlace, AKeptMapFindsTheOneFreeBoxInEveryDirection) {
    // Track cells everywhere but for the box of direction k at distance d and three-cell wide
    // bands along the anchor's row, column and diagonals, where the leaders run and no box fits.
    // The search with a kept map of free places (modes 1 and 2) must find the box where the full
    // search finds it, and the map holds exactly one free place for it.
    // (Box sizes of 12 x 6 cells: the map's own steps of size, so that one place is free.)
    const float x = 100.3f, y = 80.3f, w = 9.3f, h = 3.2f;
    const int X = 100, Y = 80;
    for (int mode : {1, 2})
        for (int k = 0; k < 12; ++k)
            for (int d : {13, 38}) {
                const float r = static_cast<float>(d) + 1, l = -(w + 1 + static_cast<float>(d));
                const float up = -(h + static_cast<float>(d) + 1);
                const float offsets[12][2] = {{r, 0},  {r, -h},  {l, 0},  {l, -h},
                                              {0, r},  {-w, r},  {0, up}, {-w, up},
                                              {r, r},  {r, up},  {l, r},  {l, up}};
                const float bx = x + offsets[k][0], by = y + offsets[k][1];
                // The box's cells with their margin: bx - 1, bx, ... up to bx + w + 1 (and the
                // rows likewise), each in its nearest cell.
                auto in_box = [&](int cx, int cy) {
                    const auto c0 = static_cast<int>(std::nearbyint(bx - 1));
                    const auto r0 = static_cast<int>(std::nearbyint(by - 1));
                    return cx >= c0 && cx <= c0 + static_cast<int>(std::floor(w + 2)) &&
                           cy >= r0 && cy <= r0 + static_cast<int>(std::floor(h + 2));
                };
                BusyGrid g(200, 160);
                for (int cx = 0; cx <= 200; ++cx)
                    for (int cy = 0; cy <= 160; ++cy) {
                        const int dx = cx - X, dy = cy - Y;
                        const bool band = std::abs(dx) <= 1 || std::abs(dy) <= 1 ||
                                          std::abs(dx - dy) <= 1 || std::abs(dx + dy) <= 1;
                        if (!band && !in_box(cx, cy)) g.set(cx, cy, 1);
                    }
                const std::string what = "mode " + std::to_string(mode) + " k " +
                                         std::to_string(k) + " d " + std::to_string(d);
                const LabelSpot plain = label_search(g.c(), x, y, w, h, 3.5f, mode, 160, false);
                ASSERT_TRUE(plain.drawn) << what;
                ASSERT_EQ(plain.distance, d) << what;
                g.epoch = (uint64_t{1} << 42) + static_cast<uint64_t>(mode * 100 + k * 2 + d);
                const LabelSpot kept = label_search(g.c(), x, y, w, h, 3.5f, mode, 160, false);
                EXPECT_EQ(kept.drawn, plain.drawn) << what;
                EXPECT_EQ(kept.distance, plain.distance) << what;
                EXPECT_EQ(kept.bx, plain.bx) << what;
                EXPECT_EQ(kept.by, plain.by) << what;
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
