// Shared set-up of the waypoint tests: an empty store and route store, an in-memory main list,
// default units and a scripted duplicate dialog that fails the test when shown unexpectedly.
#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "app/Form1.h"
#include "app/lang.h"
#include "app/op_state.h"
#include "app/settings.h"
#include "app/zeit.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/listview.h"
#include "routes/route_store.h"
#include "waypoints/einfueg_q.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

inline int32_t semi(double deg) {
    return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180));
}

inline WaypointInput wp(const std::string& name, int32_t lat, int32_t lon,
                        const std::string& comment = "") {
    WaypointInput in;
    in.name = name;
    in.comment = comment;
    in.lat = lat;
    in.lon = lon;
    return in;
}

// Where the rows of the main list live in a test: the in-memory list, or the main window's real
// list view (which folds case, sorts and holds its rows during an update on its own).
enum class RowsKind { memory, view };
inline std::string rows_kind_name(const ::testing::TestParamInfo<RowsKind>& i) {
    return i.param == RowsKind::view ? "view" : "memory";
}
// Puts the rows on the chosen list; the list's settings still come from wayp_choice.
inline void attach_rows(RowsKind k) {
    if (k == RowsKind::memory) {
        wayp_rows_attach(wayp_rows_memory());
        return;
    }
    ListView* lv = form1()->Waypl2;
    lv->Clear();
    wayp_rows_attach(wayp_rows_view(lv));
}

class WaypTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wayp_store_reset();
        route_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        wayp_list_reset_headers();
        wayp_list_controls(WaypListControls{});
        wayp_sort_progress(WaypSortProgress{});
        sort_hold = 0;
        abort_requested = 0;
        op_names_old.clear();
        op_names_new.clear();
        name_length_max = 6;
        symbol_set = 0;
        receiver_proximity = 0;
        altitude_column_on = 0;
        dist_unit = 0;
        dist_unit_name = "km";
        dist_unit_m = 1000;
        geo_cur.dist_unit_m = 1000;
        lang_index = 0;
        symb_reset();
        wayp_choice = WaypListChoice{res_text(1650), 0, "??????", ""};
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        datum_wgs84 = 0;
        geo_cur.datum = 0;
        geo_cur.posform = 0;
        geo_cur.zone = 0;
        einfueg_q_reset();
        einfueg_q_on_unexpected([] { ADD_FAILURE() << "duplicate dialog shown unexpectedly"; });
    }
    void TearDown() override {
        EXPECT_EQ(einfueg_q_pending(), 0u) << "scripted duplicate answers left over";
        einfueg_q_reset();
        wayp_rows_attach(wayp_rows_memory());
    }
    // Inserts with a mode and returns the input as it came back.
    static WaypointInput ins(WaypointInput in, int16_t mode = -1) {
        wayp_insert(in, mode);
        return in;
    }
    static std::string end_batch(int16_t mode) {
        WaypointInput in;
        wayp_insert(in, mode);
        return in.comment;
    }
    // The rows' keys in row order, as waypoint indexes.
    static std::vector<int> row_order() {
        std::vector<int> o;
        for (int r = 0; r < wayp_rows().count(); ++r) o.push_back(list_row_to_wayp(r));
        return o;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> n;
        for (int i = 0; i <= wayp_last; ++i) n.push_back(waypoints[i].name);
        return n;
    }
};

// The same tests on both kinds of rows.
class WaypRowsTest : public WaypTest, public ::testing::WithParamInterface<RowsKind> {
  protected:
    void SetUp() override {
        WaypTest::SetUp();
        attach_rows(GetParam());
    }
    bool on_view() const { return GetParam() == RowsKind::view; }
};
#define WAYP_ROWS_KINDS(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Rows, Suite,                                                    \
                             ::testing::Values(RowsKind::memory, RowsKind::view), rows_kind_name)
