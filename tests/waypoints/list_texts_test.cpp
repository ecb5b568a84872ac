// Rows of the main list added in a batch get their texts when first read: every reader gets the
// texts the row had been built with at once, also after the waypoints were deleted and
// renumbered; a change of a setting the texts show lists every row again.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTest>
#include <tuple>

#include "app/settings_menus.h"
#include "frame/lang.h"
#include "geo/services.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "test_support.h"
#include "wayp_fixture.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_delete.h"

namespace {

class ListTextsBase : public WaypTest {
  protected:
    void TearDown() override {
        alt_unit = 0;
        units_set_tables();
        list_zone = "+0";
        home_zone = "+0";
        form1()->hide();
        WaypTest::TearDown();
    }
    // Waypoints that differ in every column: names, comments, altitudes, symbols, times and
    // proximities, around the reference point at the first.
    static void fill(int n) {
        for (int i = 0; i < n; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "W%04d", (i * 37) % 10000);
            WaypointInput in = wp(name, semi(47) + i * 20000, semi(8) + (i % 7) * 30000,
                                  i % 3 ? "Note " + std::to_string(i) : "");
            in.altitude = static_cast<int16_t>(i % 4 ? 100 * (i % 50) : -32768);
            in.time = i % 5 ? 86400 * 9000 + 3600 * i + 17 : 0;
            in.symbol = static_cast<int16_t>((i % 3) * 256 + i % 5);
            in.proximity = static_cast<int16_t>(i % 2 ? i : 0);
            wayp_insert(in, -1);
        }
        end_batch(1);
    }
    // Every row's cells and tool tips, by waypoint index (the row's key).
    static std::vector<std::vector<std::string>> texts() {
        WaypRows& rows = wayp_rows();
        std::vector<std::vector<std::string>> t(static_cast<size_t>(wayp_last + 1));
        for (int r = 0; r < rows.count(); ++r) {
            auto& row = t.at(static_cast<size_t>(list_row_to_wayp(r)));
            for (int c = 0; c < 8; ++c) row.push_back(rows.cell(r, c));
            for (int c = 0; c < 7; ++c) row.push_back(rows.tip(r, c));
        }
        return t;
    }
    // The texts of the rows built again at once, each from its record as it is now.
    static std::vector<std::vector<std::string>> texts_built_now() {
        for (int i = 0; i <= wayp_last; ++i) wayp_list_row_refresh(i);
        return texts();
    }
    static void use_symbols() {
        write_all(prog_dir() + "/SYMBOL_2.INI",
                  read_all(std::string(PELMORA_SOURCE_DIR) + "/data/symbol_2.ins"));
        symbol_set = 1;
        altitude_column_on = 1;
        receiver_proximity = 1;
    }
};

class ListTextsTest : public ListTextsBase, public ::testing::WithParamInterface<RowsKind> {
  protected:
    void SetUp() override {
        ListTextsBase::SetUp();
        attach_rows(GetParam());
    }
};

WAYP_ROWS_KINDS(ListTextsTest);

// For each sort criterion whose rows wait for their texts: what is read first is what building
// the row at once gives, cell by cell and tip by tip.
TEST_P(ListTextsTest, TextsReadLaterEqualTextsBuiltAtOnce) {
    use_symbols();
    fill(40);
    ref_point = RefPointRecord{waypoints[0].name, waypoints[0].lat, waypoints[0].lon};
    for (int crit : {1650, 180, 2345, 2330, 2220, 2230, 2260, 2340}) {
        SCOPED_TRACE(res_text(crit));
        wayp_choice.sort_text = res_text(crit);
        wayp_dist_all();
        const int64_t made = wayp_list_texts_made();
        const auto later = texts();
        EXPECT_EQ(wayp_list_texts_made() - made, 40);  // the relist made none of them
        EXPECT_EQ(later, texts_built_now());
        EXPECT_NE(later[1][4], "");
        EXPECT_NE(later[1][5], "");
    }
}

// A batch makes no row's texts; the first read of any cell or tip makes that row's, once, and
// finding, ordering and marking rows reads none.
TEST_P(ListTextsTest, BatchMakesTextsOnlyWhenRead) {
    const int64_t made = wayp_list_texts_made();
    fill(300);
    EXPECT_EQ(wayp_list_texts_made(), made);
    WaypRows& rows = wayp_rows();
    const int r = rows.row_of_key("I7");
    rows.set_selected(r, true);
    EXPECT_EQ(rows.key_at(r), "I7");
    EXPECT_EQ(rows.cell(r, 7), "W0259 ");  // the sort key was there from the start
    wayp_anz();
    EXPECT_EQ(wayp_list_texts_made(), made);
    EXPECT_EQ(rows.tip(r, 1), "note 7");
    EXPECT_EQ(rows.cell(r, 0), "W0259");
    EXPECT_EQ(wayp_list_texts_made(), made + 1);
}

// The shown list paints the rows in sight and no others, with their texts and tool tips.
class ShownListTest : public ListTextsTest {};
INSTANTIATE_TEST_SUITE_P(Rows, ShownListTest, ::testing::Values(RowsKind::view), rows_kind_name);

TEST_P(ShownListTest, PaintMakesTheRowsInSight) {
    fill(3000);
    const int64_t made = wayp_list_texts_made();
    form1()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1()));
    ListView* lv = form1()->Waypl2;
    lv->viewport()->repaint();
    const int64_t painted = wayp_list_texts_made() - made;
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, 300);
    const QModelIndex first = lv->model()->index(lv->TopRow(), 0);
    const int w = list_row_to_wayp(lv->TopRow());
    EXPECT_EQ(from_q(first.data(Qt::DisplayRole).toString()), waypoints[w].name);
    EXPECT_EQ(from_q(first.siblingAtColumn(1).data(Qt::ToolTipRole).toString()),
              lower(waypoints[w].comment));
}

// Deleting waypoints renumbers the keys of the rows after them: a row read afterwards shows its
// own waypoint, and the deleted ones are gone.
TEST_P(ListTextsTest, RenumberedRowsShowTheirOwnWaypoint) {
    fill(30);
    const std::vector<std::string> before = names();
    for (const char* k : {"I3", "I11", "I12"}) wayp_rows().select_key(k, true);
    wayp_loesch(-2);
    ASSERT_EQ(wayp_last, 26);
    ASSERT_EQ(wayp_rows().count(), 27);
    for (int r = 0; r < wayp_rows().count(); ++r) {
        const WaypointRecord& w = waypoints[list_row_to_wayp(r)];
        EXPECT_EQ(wayp_rows().cell(r, 0), w.name);
        EXPECT_EQ(wayp_rows().tip(r, 1), lower(w.comment));
        EXPECT_NE(w.name, before[3]);
        EXPECT_NE(w.name, before[11]);
    }
}

// The relists that follow a moved reference point or another altitude unit give every row,
// read or not, the texts of the new setting.
TEST_P(ListTextsTest, RelistAfterReferencePointAndUnitChange) {
    fill(20);
    wayp_choice.sort_text = res_text(2220);
    ref_point = RefPointRecord{waypoints[0].name, waypoints[0].lat, waypoints[0].lon};
    wayp_dist_all();
    const auto near_first = texts();
    ref_point = RefPointRecord{waypoints[5].name, waypoints[5].lat, waypoints[5].lon};
    wayp_dist_all();
    const auto near_fifth = texts();
    EXPECT_EQ(near_fifth[5][4], "0" + std::string(1, locale_decimal()) + "00");
    EXPECT_NE(near_fifth[0][4], near_first[0][4]);
    EXPECT_EQ(near_fifth, texts_built_now());

    alt_unit = 1;  // feet, and the relist the unit's menu entry brings
    units_set_tables();
    wayp_dist_all();
    const auto feet = texts();
    EXPECT_EQ(feet[1][8 + 2], "328 " + alt_unit_name);
    EXPECT_EQ(feet, texts_built_now());
}

// The list time zone menu lists the rows again: every row, read before the choice or not, shows
// its time in the new zone; while the home zone's message borrows the list zone, the rows keep
// the list's.
TEST_P(ListTextsTest, ZoneChoiceShowsEveryRowInTheNewZone) {
    list_zone = "+0";
    fill(10);
    const std::string listed = zeit_text(waypoints[1].time, false);
    const int r = wayp_rows().row_of_key("I1");
    std::string during;
    dialogs_expect_msg(id_ok);
    dialogs_while_next_msg([&] { during = wayp_rows().tip(r, 6); });
    Zeit_Z_Click(4);  // +10
    dialogs_take_log();
    EXPECT_EQ(during, listed);
    dialogs_expect_msg(id_ok);
    Zeit_LZ_Click(4);
    dialogs_take_log();
    ASSERT_NE(zeit_text(waypoints[1].time, false), listed);
    for (int k = 1; k < 10; ++k) {
        const int rk = wayp_rows().row_of_key("I" + std::to_string(k));
        EXPECT_EQ(wayp_rows().tip(rk, 6), zeit_text(waypoints[k].time, false)) << k;
    }
}

// A setting that a row's texts show, changed the way the user changes it: every row shows the
// new setting, whether it was read before the change or first after it, as a row built anew
// shows it.
struct SettingChange {
    const char* name;
    void (*before)();  // what the list is set to before its rows are made
    void (*change)();
    int field;  // a text of the first rows that the change alters (cells 0..7, then tool tips)
};

class RowsFollowSettings
    : public ListTextsBase,
      public ::testing::WithParamInterface<std::tuple<SettingChange, RowsKind>> {
  protected:
    void SetUp() override {
        ListTextsBase::SetUp();
        attach_rows(std::get<1>(GetParam()));
    }
    void TearDown() override {
        if (lang_index != 0) m_lang_sel_Click(0);
        grid_dot_km = -1;
        geo_options_sync();
        geo_cur.posform = 0;
        ListTextsBase::TearDown();
    }
};

const SettingChange kSettingChanges[] = {
    {"ListZoneMenu", [] {},
     [] {
         dialogs_expect_msg(id_ok);
         Zeit_LZ_Click(4);
         dialogs_take_log();
     },
     8 + 6},
    {"GridValuesMenu",
     [] {
         grid_dot_km = -1;  // UTM in kilometres with a point, then in metres
         geo_options_sync();
         geo_cur.posform = 3;
     },
     [] { dotyes_Click(); }, 5},
    {"LanguageMenu", [] { form1(); }, [] { m_lang_sel_Click(1); }, 8 + 6},
    {"AltitudeUnitMenu", [] {}, [] { einh_alt_Click(1); }, 8 + 2},
};

TEST_P(RowsFollowSettings, RowsReadBeforeAndAfterTheChangeAgree) {
    const SettingChange& c = std::get<0>(GetParam());
    c.before();
    fill(20);
    WaypRows& rows = wayp_rows();
    // Half of the rows shown before the change (every other one, the first among them).
    for (int r = 0; r < rows.count(); r += 2) rows.cell(r, 0);
    const auto before = texts();
    c.change();
    const auto after = texts();
    int changed = 0;
    for (size_t k = 0; k < 4; ++k)
        changed +=
            after[k][static_cast<size_t>(c.field)] != before[k][static_cast<size_t>(c.field)];
    EXPECT_GT(changed, 0) << "the change shows in no row";
    EXPECT_EQ(after, texts_built_now());
}

INSTANTIATE_TEST_SUITE_P(Menus, RowsFollowSettings,
                         ::testing::Combine(::testing::ValuesIn(kSettingChanges),
                                            ::testing::Values(RowsKind::memory, RowsKind::view)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) == RowsKind::view ? "View" : "Memory");
                         });

}  // namespace
