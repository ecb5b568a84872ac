// A list of 70 000 waypoints, past every index a 16-bit number can hold (32 767 and 65 535),
// edited through every dialog: a new waypoint, the duplicate dialog from the waypoint dialog's
// OK, the search, the mean of marked waypoints and the deletion. Each must reach the waypoint it
// names, not one 65 536 below it.
#include <QTest>

#include "platform/modal.h"
#include "waypoints/such.h"
#include "waypoints/wayp_delete.h"
#include "wdialog_support.h"

namespace {

constexpr store_index kCount = 70000;

std::string name_of(store_index i) {
    char n[8];
    std::snprintf(n, sizeof n, "W%05d", static_cast<int>(i));
    return n;
}
// Positions about 190 m apart, each in its own position cell.
int32_t lat_of(store_index i) {
    return semi(30.0) + (i / 300) * 20000;
}
int32_t lon_of(store_index i) {
    return semi(5.0) + (i % 300) * 20000;
}

class BigList : public WdialogTest {
  protected:
    void SetUp() override {
        WdialogTest::SetUp();
        geo_cur.posform = 0;
        for (store_index i = 0; i < kCount; ++i) {
            WaypointInput in = wp(name_of(i), lat_of(i), lon_of(i));
            wayp_insert(in, -1);
        }
        end_batch(1);
        ASSERT_EQ(wayp_last, kCount - 1);
    }
    static store_index find(const std::string& name) {
        return wayp_find_name(name, "", -1, wayp_last);
    }
    static void unmark_all() { wayp_rows().unselect_all(); }
    static void mark(store_index i) { wayp_rows().set_selected(wayp_to_list_row(i), true); }
};

TEST_F(BigList, EveryDialogReachesTheWaypointItNames) {
    // A new waypoint: stored at index 70 000 with what was typed.
    std::string z, e, n;
    pos_to_text(Position{semi(10.5), semi(11.5)}, z, e, n, -1);
    geo_cur.coord_preset_lon = e;
    geo_cur.coord_preset_lat = n;
    geo_cur.coord_preset_zone = z;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        type(d.nam, "NEWONE");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(1);
    ASSERT_EQ(wayp_last, kCount);
    EXPECT_EQ(waypoints[kCount].name, "NEWONE");
    EXPECT_EQ(find("NEWONE"), kCount);
    EXPECT_LT(dist_m(waypoints[kCount].lat, waypoints[kCount].lon, semi(10.5), semi(11.5)), 1.5);

    // The duplicate dialog: W69000 renamed to W65540 compares with W65540 (not W00004), and
    // "take the new one" deletes W65540 only.
    const store_index edited = 69000, other = 65540;
    wayp_current = edited;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        type(d.nam, "W65540");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    expect_dup_script([](einfueg_q& f) {
        std::string old_desc = from_q(f.beschr_a->text());
        EXPECT_NE(old_desc.find("W65540"), std::string::npos) << old_desc;
        EXPECT_EQ(old_desc.find("W00004"), std::string::npos) << old_desc;
        click_mark(f.wp_sel[1]);
    });
    dialogs_expect_msg(id_ok);  // deleting the old W65540, should it ask
    Edit_w_Click(0);
    dialogs_take_log();
    EXPECT_EQ(wayp_last, kCount - 1);
    store_index now = find("W65540");
    ASSERT_GE(now, 0);
    EXPECT_EQ(waypoints[now].lat, lat_of(edited));
    EXPECT_EQ(waypoints[now].lon, lon_of(edited));
    EXPECT_EQ(wayp_find_name("W65540", "", now, wayp_last), -1);
    EXPECT_EQ(find("W69000"), -1);
    EXPECT_EQ(waypoints[other - 65536].name, "W00004");
    EXPECT_EQ(find("W00004"), other - 65536);

    // The search marks and makes current the waypoint it finds.
    unmark_all();
    wayp_current = -1;
    modal_expect<such>([](such& s) {
        s.stext->clear();
        type(s.stext, "W68123");
        s.Anf[0]->setChecked(true);
        s.nam[0]->setChecked(true);
        s.mark->setChecked(false);
        QTest::mouseClick(s.OK, Qt::LeftButton);
    });
    suchen_Click();
    dialogs_take_log();
    store_index hit = find("W68123");
    ASSERT_GE(hit, 65536);
    EXPECT_EQ(wayp_current, hit);
    EXPECT_TRUE(wayp_selected(hit));
    EXPECT_FALSE(wayp_selected(hit - 65536));
    EXPECT_EQ(wayp_rows().selected_count(), 1);

    // The mean of two marked waypoints beyond 65 535 lies between them.
    unmark_all();
    store_index a = find("W66000"), b = find("W66001");
    mark(a);
    mark(b);
    modal_expect<WAYPOINT>([](WAYPOINT& d) { QTest::mouseClick(d.OK, Qt::LeftButton); });
    neu_mitt_Click();
    dialogs_take_log();
    ASSERT_EQ(wayp_last, kCount);
    const WaypointRecord& m = waypoints[kCount];
    EXPECT_LT(dist_m(m.lat, m.lon, lat_of(66000), lon_of(66000) + 10000), 1.5);
    EXPECT_EQ(-m.time % 86400, 2);

    // Deleting one waypoint by index, then two marked rows: the right ones go, and the rows'
    // keys still name their records.
    store_index gone = find("W67890");
    dialogs_expect_msg(id_ok);
    wayp_loesch(gone);
    dialogs_take_log();
    EXPECT_EQ(find("W67890"), -1);
    EXPECT_EQ(waypoints[gone - 65536].name, name_of(gone - 65536));
    unmark_all();
    mark(find("W65536"));
    mark(find("W65537"));
    dialogs_expect_msg(id_ok);
    wayp_loesch(-1);
    dialogs_take_log();
    EXPECT_EQ(find("W65536"), -1);
    EXPECT_EQ(find("W65537"), -1);
    EXPECT_EQ(find("W00000"), 0);
    EXPECT_EQ(find("W00001"), 1);
    EXPECT_EQ(wayp_rows().count(), wayp_last + 1);
    for (store_index i : {store_index{0}, store_index{65536}, store_index{65537}, wayp_last}) {
        store_index r = wayp_rows().row_of_key("I" + std::to_string(i));
        ASSERT_GE(r, 0) << i;
        EXPECT_EQ(wayp_rows().cell(r, 0), waypoints[i].name);
    }
}

}  // namespace
