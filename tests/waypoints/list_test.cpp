// The main list: row texts, sort keys per criterion, headers, rebuild with marks and cancel.
#include "app/op_state.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "wayp_fixture.h"

namespace {

class ListTest : public WaypTest {
  protected:
    void crit(int text) { wayp_choice.sort_text = res_text(text); }
    int row(int w) { return wayp_to_list_row(w); }
    std::string cell(int w, int col) { return wayp_rows().cell(row(w), col); }
};

TEST_F(ListTest, NameKeyAndOrder) {
    ins(wp("AB-C-1", 0, 0), -1);
    ins(wp("aa", 1000000, 0), -1);
    end_batch(1);
    EXPECT_EQ(cell(0, 7), "AB C 1 ");
    EXPECT_EQ(cell(0, 0), "AB-C-1");
    EXPECT_EQ(list_row_to_wayp(0), 1);  // "AA " sorts before "AB C 1 "
    EXPECT_EQ(wayp_rows().header(0), res_text(1650));
    EXPECT_EQ(wayp_rows().header(7), "Sort");
}

TEST_F(ListTest, NearestCriteriaWithoutPartners) {
    ins(wp("A", 0, 0), -1);
    for (int c : {1080, 1100, 1090}) {
        crit(c);
        wayp_sort_do();
        EXPECT_EQ(cell(0, 4), "0.00") << c;
        EXPECT_EQ(cell(0, 7), "00000.000A ") << c;
    }
}

TEST_F(ListTest, NearestOtherWaypoint) {
    crit(1080);
    ins(wp("A", 0, 0), -1);
    ins(wp("B", semi(0.01), 0), -1);  // 1.11 km
    wayp_sort_do();
    EXPECT_EQ(cell(0, 4), "1.11");
    EXPECT_EQ(cell(1, 7), "00001.113B ");
}

TEST_F(ListTest, ProximityCriterion) {
    crit(2340);
    int16_t prox[] = {0, -3, 125, 20};
    for (int i = 0; i < 4; ++i) {
        WaypointInput a = wp(std::string(1, char('A' + i)), 1000000 * i, 0);
        a.proximity = prox[i];
        ins(a, -1);
    }
    EXPECT_EQ(cell(0, 4), "-.-");
    EXPECT_EQ(cell(1, 4), "-.-");
    EXPECT_EQ(cell(0, 7), "'''A ");
    EXPECT_EQ(cell(2, 4), "12.5");
    EXPECT_EQ(cell(3, 4), "2.0");
    EXPECT_LT(row(2), row(3));  // the key is plain text: 12.5 before 2.0
    EXPECT_EQ(wayp_rows().header(4), "Prox");
}

TEST_F(ListTest, RouteNumbersCriterion) {
    crit(1450);
    ins(wp("A", 0, 0), -1);
    ins(wp("B", 1000000, 0), -1);
    for (int r = 0; r < 5; ++r) {
        route_ensure(r);
        routes[r].points = (r == 1 || r == 4) ? "X$a$" : "X$";
    }
    wayp_sort_do();
    EXPECT_EQ(cell(0, 4), "2,5");
    EXPECT_EQ(cell(0, 7), std::string(17, ' ') + "2,5A ");
    EXPECT_EQ(cell(1, 7), std::string(20, '-') + "B ");
    EXPECT_EQ(wayp_rows().header(4), res_text(1450));
}

TEST_F(ListTest, AltitudeColumnAndKey) {
    crit(2345);
    ins(wp("A", 0, 0), -1);
    WaypointInput b = wp("B", 1000000, 0);
    b.altitude = 0;
    ins(b, -1);
    EXPECT_EQ(cell(0, 2), " ");
    EXPECT_EQ(wayp_rows().tip(row(0), 2), "");
    EXPECT_EQ(cell(0, 7), "999999A ");
    EXPECT_EQ(cell(1, 7), "032768B ");
    EXPECT_EQ(cell(1, 2), "0 ");
    EXPECT_EQ(wayp_rows().tip(row(1), 2), "0 m");
}

TEST_F(ListTest, OtherCriterionTextGivesEmptyKey) {
    wayp_choice.sort_text = "something else";
    ins(wp("A", 0, 0), -1);
    EXPECT_EQ(cell(0, 7), "");
    EXPECT_EQ(wayp_rows().header(4), "km");
}

TEST_F(ListTest, MarkedToTop) {
    wayp_choice.sort_oben = 1;
    ins(wp("A", 0, 0), -1);
    ins(wp("B", 1000000, 0), -1);
    wayp_rows().set_selected(row(1), true);
    wayp_sort_do();
    EXPECT_EQ(list_row_to_wayp(0), 1);
    EXPECT_EQ(cell(1, 0), "* B");
    EXPECT_EQ(cell(0, 0), "\xB7 A");
    EXPECT_TRUE(wayp_selected(1));
    EXPECT_FALSE(wayp_selected(0));
}

TEST_F(ListTest, BearingAndDistanceColumns) {
    ins(wp("REF", 0, 0), -1);
    ins(wp("N", semi(0.1), 0), -1);
    EXPECT_EQ(ref_point.name, "??????");  // the box was not blank: not taken
    ref_point = RefPointRecord{"REF", 0, 0};
    crit(2230);
    wayp_dist_all();
    EXPECT_EQ(cell(1, 4), "000\xB0  11.13");
    EXPECT_EQ(cell(1, 7), "000N ");
    crit(2220);
    wayp_sort_do();
    EXPECT_EQ(cell(1, 7), "00011.132N ");
    EXPECT_EQ(wayp_rows().tip(row(1), 4), "000\xB0  11.13");
}

TEST_F(ListTest, HeadersFollowSettings) {
    ins(wp("A", 0, 0), -1);
    symbol_set = 1;
    wayp_rows().set_column_width(3, 0);
    wayp_sort_do();
    EXPECT_EQ(wayp_rows().header(3), "Symb");
    EXPECT_EQ(wayp_rows().column_width(3), 500);
    wayp_rows().set_column_width(3, 900);
    dist_unit = 1;
    dist_unit_name = "mi";
    wayp_sort_do();
    EXPECT_EQ(wayp_rows().header(4), "mi");
    EXPECT_EQ(wayp_rows().column_width(3), 900);
    symbol_set = 0;
    wayp_sort_do();
    EXPECT_EQ(wayp_rows().column_width(3), 0);
    EXPECT_EQ(wayp_rows().header(3), "");
}

TEST_F(ListTest, CancelledRebuildBuildsNamesOnly) {
    for (int i = 0; i < 3; ++i) ins(wp("W" + std::to_string(i), 1000000 * i, 0), -1);
    wayp_rows().set_selected(row(1), true);
    abort_requested = -1;
    wayp_sort_do();
    EXPECT_EQ(sort_hold, 1);
    EXPECT_EQ(wayp_rows().count(), 3);
    EXPECT_EQ(wayp_rows().cell(0, 7), "");
    EXPECT_EQ(wayp_rows().selected_count(), 0);
    std::string h = res_text(2210);
    EXPECT_EQ(wayp_rows().header(0), feld_next(h, '|'));
    abort_requested = 0;
    wayp_sort_do();  // stays names-only until a criterion is chosen
    EXPECT_EQ(wayp_rows().cell(0, 7), "");
    sort_hold = 0;
    wayp_sort_do();
    EXPECT_EQ(wayp_rows().header(0), res_text(1650));
}

TEST_F(ListTest, RebuildKeepsMarksAndCount) {
    for (int i = 0; i < 12; ++i) ins(wp("W" + std::to_string(10 + i), 1000000 * i, 0), -1);
    wayp_anz();
    EXPECT_EQ(wayp_choice.anz_text, " 12");
    wayp_rows().set_selected(row(3), true);
    wayp_anz();
    EXPECT_EQ(wayp_choice.anz_text, " 12");
    wayp_rows().set_selected(row(4), true);
    wayp_rows().set_selected(row(7), true);
    crit(2220);
    wayp_sort_do();
    EXPECT_TRUE(wayp_selected(3) && wayp_selected(4) && wayp_selected(7));
    wayp_anz();
    EXPECT_EQ(wayp_choice.anz_text, " 3 / 12");
    EXPECT_EQ(wayp_marked_count, 3);
}

TEST_F(ListTest, SortComboEntries) {
    int sel;
    auto e = wayp_sort_combo_entries("", -1, sel);
    EXPECT_EQ(e.size(), 11u);
    EXPECT_EQ(e[6], res_text(930));
    symbol_set = 1;
    altitude_column_on = -1;
    receiver_proximity = -1;
    geo_cur.posform = 4;
    e = wayp_sort_combo_entries(res_text(2260), 3, sel);
    std::vector<std::string> want;
    for (int n : {1650, 2330, 180, 2345, 2220, 2230, 1080, 2260, 960, 950, 1450, 1090, 1100, 2340})
        want.push_back(res_text(n));
    EXPECT_EQ(e, want);
    EXPECT_EQ(sel, 7);
    wayp_sort_combo_entries("gone", 20, sel);
    EXPECT_EQ(sel, 0);
}

}  // namespace
