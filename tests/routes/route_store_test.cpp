// Route store: reversed lists, palette, tidying and inserting waypoints.
#include "routes/route_store.h"

#include <gtest/gtest.h>

#include "app/op.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

// The entries of a "$"-terminated list, as copies and as views of the list: an entry also ends
// at a CR, a LF after an end is dropped, an open last entry counts.
TEST(RouteLists, EntriesEndAtDollarOrCarriageReturn) {
    struct Case {
        const char* list;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", {}},
        {"A$B$", {"A", "B"}},
        {"A$B", {"A", "B"}},
        {"$$", {"", ""}},
        {"A\r\nB$", {"A", "B"}},
        {"A$\nB$\n", {"A", "B"}},
        {"A\rB\r$", {"A", "B", ""}},
        {"NORD 1$S\xFC" "D$", {"NORD 1", "S\xFC" "D"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dlist_split(c.list), c.want) << c.list;
        const std::vector<std::string_view> v = dlist_views(c.list);
        EXPECT_EQ(std::vector<std::string>(v.begin(), v.end()), c.want) << c.list;
    }
}

class RouteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        route_store_reset();
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        route_names_unique = 0;
        limit_route_points = 30;
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        geo_cur.datum = 0;
    }
    RouteRecord& add(const std::string& name, const std::string& points) {
        route_ensure(route_last + 1);
        RouteRecord& r = routes[route_last];
        r.name = route_name16(name);
        r.points = points;
        return r;
    }
    // Waypoints of the given names, one batch, in this order.
    static void waypoints_of(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            WaypointInput in;
            in.name = n;
            in.lat = static_cast<int32_t>(n[0]) * 100000;
            wayp_insert(in, -1);
        }
        WaypointInput end;
        wayp_insert(end, 1);
    }
};

TEST(RouteList, DollarListe) {
    EXPECT_EQ(dollar_liste("A$B$C$"), "C$B$A$");
    EXPECT_EQ(dollar_liste(""), "");
    EXPECT_EQ(dollar_liste("$X$"), "X$$");
    // Reversing reads the fields as feld_next does: an open last field, carriage returns
    // ending a field and a line feed after an end dropped.
    for (const char* list : {"A$B", "A$$B$", "A\r\nB$", "A$\r\nB$", "A\rB\nC$", "\n$X", "$$$"}) {
        std::string rest = list, expected;
        while (!rest.empty()) expected = feld_next(rest, '$') + "$" + expected;
        EXPECT_EQ(dollar_liste(list), expected) << list;
    }
}

TEST(RouteList, Palette) {
    EXPECT_EQ(route_farbe(7), 0xFFFFFF);
    EXPECT_EQ(route_farbe(-1), 0xFFFFFF);
    EXPECT_EQ(route_farbe(0), 0xE0E0E0);
    EXPECT_EQ(route_farbe(4), 0x0000FF);
    EXPECT_EQ(route_default_colour(0), 2);
    EXPECT_EQ(route_default_colour(3), 1);
    EXPECT_EQ(route_default_colour(4), 2);
}

TEST_F(RouteTest, PruefNamesAndLegLists) {
    RouteRecord& a = add("MY_ROUTE", "A$");
    a.speeds = "12.50$30.00$";
    a.corrections = "$$$";
    add("x", "");
    add("<auto>", "B$");
    RouteRecord& never = add("", "C$");
    never.name = std::string(16, '\0');
    add("", "");  // neither name nor points: removed
    route_pruef();
    ASSERT_EQ(route_last, 3);
    EXPECT_EQ(routes[0].name, "MY ROUTE        ");
    EXPECT_EQ(routes[0].speeds, "$30.00$");
    EXPECT_EQ(routes[0].corrections, "");
    EXPECT_EQ(routes[2].name, "--------------03");
    EXPECT_EQ(routes[3].name, "--------------04");
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);  // the named route without points stays, with text 1750
    EXPECT_EQ(log[0].prompt, res_text(1750));
}

TEST_F(RouteTest, PruefRepeatsAndReversal) {
    add("ONE", "A$B$C$");
    add("TWO", "A$B$C$");
    add("THREE", "C$B$A$");
    add("FOUR", "C$B$A$");
    dialogs_expect_msg(id_ok);  // reversal, once
    dialogs_expect_msg(id_ok);  // repeats
    route_pruef();
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].prompt, res_text(1740, "ONE", "THREE"));
    // The message says what the user can do about the pairs.
    EXPECT_EQ(log[1].prompt, res_text(1760) + "\r\nTWO, ONE, FOUR, THREE\r\n" + res_text(1761));
}

TEST_F(RouteTest, PruefInsideAnOperationHidesItsCancel) {
    add("R", "A$");
    std::string op_text;
    bool op_cancel_shown = true;
    {
        OpFake fake("W_O", [&](const std::string&) {
            route_pruef();
            op_text = op()->anz->Text();
            op_cancel_shown = op()->Abbr->isVisible();
        });
        op_request("W_O");
    }
    op2()->OK_Click();
    EXPECT_EQ(op_text, res_text(1741));
    EXPECT_FALSE(op_cancel_shown);
    op()->anz->SetText("");
    route_pruef();  // no operation running: nothing shown
    EXPECT_EQ(op()->anz->Text(), "");
}

TEST_F(RouteTest, PruefMakesSimilarNamesUnique) {
    route_names_unique = -1;
    add("HOME TO WORK A", "A$");
    add("X1", "B$");
    add("X2", "C$");
    add("X3", "D$");
    add("HOME TO WORK B", "E$");
    route_pruef();
    EXPECT_EQ(routes[0].name, "01HOME TO WORK A");
    EXPECT_EQ(routes[4].name, "05HOME TO WORK B");
}

TEST_F(RouteTest, InsertCopiesPresetEntries) {
    waypoints_of({"A", "B", "N"});
    RouteRecord& r = add("R", "A$B$");
    r.speeds = "$5.00$9.00$";  // a preset entry after the last point
    r.corrections = "$1$";
    r.texts = "$tb$";
    r.colour = 3;
    route_current = 0;
    route_point_current = 1;  // before B
    wayp_current = 2;
    route_einfuegen(0);
    EXPECT_EQ(r.points, "A$N$B$");
    EXPECT_EQ(r.speeds, "$5.00$5.00$9.00$");
    EXPECT_EQ(r.corrections, "$1$1$");
    EXPECT_EQ(r.texts, "$tb$tb$");
    EXPECT_EQ(route_point_current, 2);
    route_point_current = 3;  // the final row: takes the surplus entry, which stays
    route_einfuegen(0);
    EXPECT_EQ(r.points, "A$N$B$N$");
    EXPECT_EQ(r.speeds, "$5.00$5.00$9.00$9.00$");
    EXPECT_EQ(wayp_modified, -1);
}

TEST_F(RouteTest, InsertMarkedRowsIntoANewRoute) {
    waypoints_of({"C", "A", "B"});
    wayp_choice.sort_text = res_text(1650);  // rows by name
    wayp_sort_do();
    RouteRecord& r = add(res_text(1700), "");
    route_current = 0;
    route_point_current = 0;
    wayp_current = 0;
    WaypRows& rows = wayp_rows();
    for (int row = 0; row < rows.count(); ++row) rows.set_selected(row, true);
    wayp_anz();
    ASSERT_EQ(wayp_marked_count, 3);
    dialogs_expect_msg(id_cancel);  // insert the 3 marked waypoints?
    route_einfuegen(1);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(3252, str_int(3)));
    EXPECT_EQ(r.points, "");
    dialogs_expect_msg(id_ok);
    route_einfuegen(1);
    EXPECT_EQ(r.points, "A$B$C$");  // in the order of the list's rows
    EXPECT_EQ(r.speeds, "$$$");
    EXPECT_EQ(route_point_current, 3);
    EXPECT_EQ(r.name, route_name16("<" + res_text(1650) + "01?>"));
    EXPECT_EQ(r.colour, route_default_colour(0));
}

TEST_F(RouteTest, InsertIntoAFullRouteAsks) {
    waypoints_of({"A"});
    limit_route_points = 2;
    RouteRecord& r = add("R", "X$Y$");
    route_current = 0;
    route_point_current = 2;
    wayp_current = 0;
    dialogs_expect_msg(id_cancel);
    route_einfuegen(0);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(1730));
    EXPECT_EQ(r.points, "X$Y$");
    dialogs_expect_msg(id_ok);  // OK inserts all the same
    route_einfuegen(0);
    EXPECT_EQ(r.points, "X$Y$A$");
    wayp_current = -1;  // no current waypoint: text 2050, nothing changes
    dialogs_expect_msg(id_ok);
    route_einfuegen(0);
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(2050));
    EXPECT_EQ(r.points, "X$Y$A$");
    limit_route_points = 30;
}

}  // namespace
