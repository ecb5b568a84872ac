// The main list: row texts, sort keys per criterion, headers, rebuild with marks and cancel.
#include "frame/op_state.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "test_support.h"
#include "tracks/track_store.h"
#include "wayp_fixture.h"

namespace {

class ListTest : public WaypRowsTest {
  protected:
    // Only stores the criterion's text. Rows already listed get their new keys from a later
    // wayp_sort_do or wayp_dist_all, so a test that calls this after inserting has to relist
    // before it reads column 7.
    void crit(int text) { wayp_choice.sort_text = res_text(text); }
    int row(int w) { return wayp_to_list_row(w); }
    // Looks the row up again on each call, so w stays the waypoint's index however the last sort
    // moved its row.
    std::string cell(int w, int col) { return wayp_rows().cell(row(w), col); }
};

WAYP_ROWS_KINDS(ListTest);

TEST_P(ListTest, NameKeyAndOrder) {
    ins(wp("AB-C-1", 0, 0), -1);
    ins(wp("aa", 1000000, 0), -1);
    end_batch(1);
    // Column 7 holds the sort key and column 0 the shown name, so upper case and the blanks in
    // place of "-" affect the order but not the display.
    EXPECT_EQ(cell(0, 7), "AB C 1 ");
    EXPECT_EQ(cell(0, 0), "AB-C-1");
    EXPECT_EQ(list_row_to_wayp(0), 1);  // "AA " sorts before "AB C 1 "
    EXPECT_EQ(wayp_rows().header(0), res_text(1650));
    EXPECT_EQ(wayp_rows().header(7), "Sort");
    // Each part between "-" and a blank, upper case as the list's text rules make it (here the
    // code page's accented letters too).
    const struct {
        const char* name;
        const char* key;
    } cases[] = {{"b-", "B "}, {"-\xFC", " \xDC "}, {"c--d", "C  D "}, {"e", "E "}};
    int32_t lat = 3000000;
    for (const auto& c : cases) {
        ins(wp(c.name, lat += 1000000, 0), -1);
        end_batch(1);
        // An empty part at the front or in the middle still adds its blank, so "c--d" gives two
        // blanks before "D". Nothing is added for the empty part after a final "-": "b-" ends in
        // one blank, not two.
        EXPECT_EQ(cell(wayp_last, 7), c.key) << c.name;
    }
}

TEST_P(ListTest, NearestCriteriaWithoutPartners) {
    ins(wp("A", 0, 0), -1);
    for (int c : {1080, 1100, 1090}) {
        crit(c);
        wayp_sort_do();
        EXPECT_EQ(cell(0, 4), "0.00") << c;
        // The key is the distance with five digits before the point and three after, followed by
        // the name key. The leading zeros make text order agree with numeric order, and the name
        // decides between equal distances.
        EXPECT_EQ(cell(0, 7), "00000.000A ") << c;
    }
}

TEST_P(ListTest, NearestOtherWaypoint) {
    crit(1080);
    ins(wp("A", 0, 0), -1);
    ins(wp("B", semi(0.01), 0), -1);  // 1.11 km
    // A was inserted while it had no partner; the relist measures it against B.
    wayp_sort_do();
    EXPECT_EQ(cell(0, 4), "1.11");
    EXPECT_EQ(cell(1, 7), "00001.113B ");
}

TEST_P(ListTest, ProximityCriterion) {
    crit(2340);
    // Values are in tenths: 125 shows as 12.5 and 20 as 2.0. Zero and negative values both count
    // as no proximity.
    int16_t prox[] = {0, -3, 125, 20};
    for (int i = 0; i < 4; ++i) {
        WaypointInput a = wp(std::string(1, char('A' + i)), 1000000 * i, 0);
        a.proximity = prox[i];
        ins(a, -1);
    }
    EXPECT_EQ(cell(0, 4), "-.-");
    EXPECT_EQ(cell(1, 4), "-.-");
    // The apostrophe sorts before the digits, so the key of a waypoint without a proximity
    // precedes those that start with a number.
    EXPECT_EQ(cell(0, 7), "'''A ");
    EXPECT_EQ(cell(2, 4), "12.5");
    EXPECT_EQ(cell(3, 4), "2.0");
    EXPECT_LT(row(2), row(3));  // the key is plain text: 12.5 before 2.0
    EXPECT_EQ(wayp_rows().header(4), "Prox");
}

TEST_P(ListTest, RouteNumbersCriterion) {
    crit(1450);
    ins(wp("A", 0, 0), -1);
    ins(wp("B", 1000000, 0), -1);
    for (int r = 0; r < 5; ++r) {
        route_ensure(r);
        // Point names each end in "$". Routes 1 and 4 contain A and are shown counted from one, as
        // "2,5"; the lower-case "a" in route 2 must not match, or the text would also hold a 3.
        routes[r].points = (r == 1 || r == 4) ? "X$A$" : r == 2 ? "X$a$" : "X$";
    }
    wayp_sort_do();
    EXPECT_EQ(cell(0, 4), "2,5");
    // The route list is right-aligned to 20 characters, here 17 blanks plus "2,5". A waypoint in
    // no route gets 20 hyphens instead, and as a blank sorts before "-", it comes after those in
    // routes.
    EXPECT_EQ(cell(0, 7), std::string(17, ' ') + "2,5A ");
    EXPECT_EQ(cell(1, 7), std::string(20, '-') + "B ");
    EXPECT_EQ(wayp_rows().header(4), res_text(1450));
}

TEST_P(ListTest, AltitudeColumnAndKey) {
    crit(2345);
    ins(wp("A", 0, 0), -1);
    WaypointInput b = wp("B", 1000000, 0);
    b.altitude = 0;
    ins(b, -1);
    EXPECT_EQ(cell(0, 2), " ");
    EXPECT_EQ(wayp_rows().tip(row(0), 2), "");
    // A has no altitude, and 999999 puts it behind every 16-bit height. B's real altitude of 0
    // becomes 032768, an offset that leaves room below it for negative heights without a minus
    // sign in the text.
    EXPECT_EQ(cell(0, 7), "999999A ");
    EXPECT_EQ(cell(1, 7), "032768B ");
    EXPECT_EQ(cell(1, 2), "0 ");
    EXPECT_EQ(wayp_rows().tip(row(1), 2), "0 m");
}

TEST_P(ListTest, OtherCriterionTextGivesEmptyKey) {
    wayp_choice.sort_text = "something else";
    ins(wp("A", 0, 0), -1);
    // Not even the name part is added when the text matches no criterion, and the header of column
    // 4 falls back to the distance unit.
    EXPECT_EQ(cell(0, 7), "");
    EXPECT_EQ(wayp_rows().header(4), "km");
}

TEST_P(ListTest, MarkedToTop) {
    wayp_choice.sort_oben = 1;
    ins(wp("A", 0, 0), -1);
    ins(wp("B", 1000000, 0), -1);
    wayp_rows().set_selected(row(1), true);
    wayp_sort_do();
    // By name alone A would come first; the mark outranks the key. While marked rows go to the
    // top, column 0 also carries a prefix that tells marked from unmarked rows.
    EXPECT_EQ(list_row_to_wayp(0), 1);
    EXPECT_EQ(cell(1, 0), "* B");
    EXPECT_EQ(cell(0, 0), "\xB7 A");
    EXPECT_TRUE(wayp_selected(1));
    EXPECT_FALSE(wayp_selected(0));
}

TEST_P(ListTest, BearingAndDistanceColumns) {
    ins(wp("REF", 0, 0), -1);
    ins(wp("N", semi(0.1), 0), -1);
    EXPECT_EQ(ref_point.name, "??????");  // the box was not blank: not taken
    ref_point = RefPointRecord{"REF", 0, 0};
    crit(2230);
    // The reference point was set directly, so the distances and bearings must be worked out again
    // before the columns are read.
    wayp_dist_all();
    EXPECT_EQ(cell(1, 4), "000\xB0  11.13");
    EXPECT_EQ(cell(1, 7), "000N ");
    crit(2220);
    wayp_sort_do();
    // 0.1 degree of latitude is about 11.132 km. The key keeps three decimals while the column
    // shows two, so the order is finer than the display.
    EXPECT_EQ(cell(1, 7), "00011.132N ");
    EXPECT_EQ(wayp_rows().tip(row(1), 4), "000\xB0  11.13");
}

TEST_P(ListTest, HeadersFollowSettings) {
    ins(wp("A", 0, 0), -1);
    symbol_set = 1;
    wayp_rows().set_column_width(3, 0);
    wayp_sort_do();
    EXPECT_EQ(wayp_rows().header(3), "Symb");
    EXPECT_EQ(wayp_rows().column_width(3), wayp_col_symbol_width);
    // A width other than zero survives the relist; the default is put in only where the column was
    // closed. Turning symbols off closes it again, whatever its width was.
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

TEST_P(ListTest, CancelledRebuildBuildsNamesOnly) {
    for (int i = 0; i < 3; ++i) ins(wp("W" + std::to_string(i), 1000000 * i, 0), -1);
    wayp_rows().set_selected(row(1), true);
    abort_requested = -1;
    wayp_sort_do();
    EXPECT_EQ(sort_hold, 1);
    EXPECT_EQ(wayp_rows().count(), 3);
    EXPECT_EQ(wayp_rows().cell(0, 7), "");
    // The names-only list drops the marks, unlike a completed rebuild, which carries them over.
    EXPECT_EQ(wayp_rows().selected_count(), 0);
    std::string h = res_text(2210);
    EXPECT_EQ(wayp_rows().header(0), feld_next(h, '|'));
    abort_requested = 0;
    wayp_sort_do();  // stays names-only until a criterion is chosen
    EXPECT_EQ(wayp_rows().cell(0, 7), "");
    // Withdrawing the cancel request was not enough, because sort_hold alone still kept the list
    // at names only. Clearing it here takes the place of choosing a criterion.
    sort_hold = 0;
    wayp_sort_do();
    EXPECT_EQ(wayp_rows().header(0), res_text(1650));
}

TEST_P(ListTest, RebuildKeepsMarksAndCount) {
    // Numbering from 10 to 21 gives every name two digits, so text order equals index order.
    for (int i = 0; i < 12; ++i) ins(wp("W" + std::to_string(10 + i), 1000000 * i, 0), -1);
    wayp_anz();
    EXPECT_EQ(wayp_choice.anz_text, " 12");
    wayp_rows().set_selected(row(3), true);
    wayp_anz();
    // A single mark leaves the plain total; with three marks the text becomes " 3 / 12".
    EXPECT_EQ(wayp_choice.anz_text, " 12");
    wayp_rows().set_selected(row(4), true);
    wayp_rows().set_selected(row(7), true);
    crit(2220);
    wayp_sort_do();
    // Marks belong to the waypoints, not to row positions, so they must hold after sorting by
    // another criterion.
    EXPECT_TRUE(wayp_selected(3) && wayp_selected(4) && wayp_selected(7));
    wayp_anz();
    EXPECT_EQ(wayp_choice.anz_text, " 3 / 12");
    EXPECT_EQ(wayp_marked_count, 3);
}

TEST_P(ListTest, SortComboEntries) {
    int sel;
    auto e = wayp_sort_combo_entries("", -1, sel);
    // Symbols, altitude column and receiver proximity are off here; each adds one entry below,
    // which makes 14.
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
    // The selection follows the text: 2260 stands at index 7 of the new list, although 3 was
    // passed in. A text that is no longer listed, passed with 20, selects the first entry.
    EXPECT_EQ(sel, 7);
    wayp_sort_combo_entries("gone", 20, sel);
    EXPECT_EQ(sel, 0);
}

TEST_P(ListTest, CommentDateAndSymbolKeys) {
    write_all(prog_dir() + "/SYMBOL_2.INI",
              read_all(std::string(PELMORA_SOURCE_DIR) + "/data/symbol_2.ins"));
    symbol_set = 1;
    WaypointInput a = wp("A", 0, 0, "Zeta");
    a.time = 123456;
    a.symbol = 256 + 2;  // Fuel, symbol only
    ins(a, -1);
    WaypointInput b = wp("B", 1000000, 0);
    b.symbol = 2 * 256 + 1;  // House, symbol and comment
    ins(b, -1);
    EXPECT_EQ(cell(0, 3), "'Fuel");
    EXPECT_EQ(wayp_rows().tip(row(0), 3), "'Fuel   Gas station");
    EXPECT_EQ(cell(1, 3), "\"House");
    crit(180);
    wayp_sort_do();
    EXPECT_EQ(cell(0, 7), " ZetaA ");
    EXPECT_EQ(cell(1, 7), "B ");  // an empty comment adds nothing
    crit(2260);
    wayp_sort_do();
    // The time is padded to eleven digits so that it sorts as a number; a waypoint without a time
    // gets all zeros and comes first.
    EXPECT_EQ(cell(0, 7), "00000123456A ");
    EXPECT_EQ(cell(1, 7), "00000000000B ");
    crit(2330);
    wayp_sort_do();
    EXPECT_EQ(cell(0, 7), "'Fuel   Gas stationA ");
    EXPECT_EQ(cell(1, 7), "\"House  HouseB ");
    EXPECT_LT(row(1), row(0));  // '"' sorts before "'"
    symbol_set = 0;
    wayp_sort_do();
    // The criterion is still the symbol, but with symbols off its part of the key is empty and
    // only the name remains.
    EXPECT_EQ(cell(0, 7), "A ");
    EXPECT_EQ(cell(0, 3), "");
}

TEST_P(ListTest, CoordinateCriteriaFollowTheFormat) {
    // A lies further north, B further east.
    ins(wp("A", semi(48.5), semi(7.25)), -1);
    ins(wp("B", semi(47.5), semi(9.75)), -1);
    std::string z, t1, t2;
    pos_to_text(Position{semi(48.5), semi(7.25)}, z, t1, t2, -1);
    EXPECT_EQ(z, "");
    EXPECT_EQ(cell(0, 5), t2 + "  " + t1);  // degrees: latitude first
    crit(930);                              // first coordinate: longitude
    wayp_sort_do();
    EXPECT_EQ(cell(0, 7), t1 + "A ");
    EXPECT_LT(row(0), row(1));
    crit(940);  // second coordinate: latitude
    wayp_sort_do();
    EXPECT_EQ(cell(0, 7), t2 + "A ");
    EXPECT_LT(row(1), row(0));
    geo_cur.posform = 3;  // UTM: zone, easting, northing
    pos_to_text(Position{semi(48.5), semi(7.25)}, z, t1, t2, -1);
    ASSERT_FALSE(z.empty());
    crit(960);
    wayp_sort_do();
    EXPECT_EQ(cell(0, 5), z + "  " + t1 + "  " + t2);
    EXPECT_EQ(cell(0, 7), z + "  " + t1 + "A ");
    crit(950);
    wayp_sort_do();
    EXPECT_EQ(cell(0, 7), z + "  " + t2 + "A ");
    // The zone leads the key, so northings are compared within one zone. Both longitudes, 7.25 and
    // 9.75, lie in zone 32, and B comes first as the more southerly.
    EXPECT_LT(row(1), row(0));
}

TEST_P(ListTest, NearestLegOfChosenRoutes) {
    crit(1090);
    ins(wp("S", 0, 0), -1);
    ins(wp("E", 0, semi(0.1)), -1);
    ins(wp("P", semi(0.01), semi(0.05)), -1);  // north of the middle of the leg S-E
    ins(wp("Q", semi(0.02), semi(0.05)), -1);
    route_ensure(0);
    routes[0].points = "S$X$E$";  // an unknown point does not break the leg
    sort_route_choice = "0";
    wayp_sort_do();
    // With no route taking part the distance is zero, not blank. After the choice changes to "1",
    // P is measured against the leg S-E.
    EXPECT_EQ(cell(2, 4), "0.00");  // route not chosen
    sort_route_choice = "1";
    wayp_sort_do();
    // The leg distance is the flat approximation of leg_abstand, which at these small angles
    // agrees with the sphere (1.113 km for 0.01 degrees of latitude).
    EXPECT_EQ(cell(2, 4), "1.11");
    EXPECT_EQ(cell(2, 7), "00001.113P ");
    EXPECT_EQ(cell(3, 4), "2.23");
    EXPECT_EQ(cell(0, 4), "0.00");  // on the leg
    EXPECT_LT(row(2), row(3));
    EXPECT_EQ(wayp_rows().header(4), "km");
}

TEST_P(ListTest, NearestTrackPoint) {
    crit(1100);
    // The track of the program's track store.
    for (double lat : {0.02, 1.0}) {
        TrackPoint p;
        p.lat = semi(lat);
        track_append(p);
    }
    ins(wp("A", 0, 0), -1);
    ins(wp("B", semi(0.99), 0), -1);
    end_batch(1);
    // A is nearest to the track point at 0.02 degrees, about 2.23 km away. B at 0.99 is 0.01
    // degrees from the one at 1.0, so its smaller key puts it first.
    EXPECT_EQ(cell(0, 4), "2.23");
    EXPECT_EQ(cell(1, 4), "1.11");
    EXPECT_EQ(cell(1, 7), "00001.113B ");
    EXPECT_LT(row(1), row(0));
}

}  // namespace
