// Shared set-up of the waypoint tests: an empty store and route store, an in-memory main list,
// default units, and the duplicate dialog's answers given through the modal runner.
#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "app/Form1.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/listview.h"
#include "platform/modal.h"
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

// Clicks a check box or option button on its mark, as the user does (a click beside a short
// caption does not count).
inline void click_mark(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The duplicate dialog expected next: the script acts in it, then OK is clicked.
inline void expect_dup_script(std::function<void(einfueg_q&)> script) {
    modal_expect<einfueg_q>(std::move(script), "OK");
}
// The user picks option 'choice', ticks 'ohne' (and leaves 'nur' as 'nur') and, when 'name' is
// given, types that name over the proposed one.
inline void expect_dup(int choice, bool ohne = false, bool nur = false,
                       const char* name = nullptr) {
    std::string n = name ? name : "";
    bool has_name = name != nullptr;
    expect_dup_script([=](einfueg_q& f) {
        click_mark(f.wp_sel[choice]);
        if (ohne) {
            click_mark(f.ohne);
            if (!nur) click_mark(f.nur);
        }
        if (has_name) {
            f.nam->setFocus();
            f.nam->selectAll();
            QTest::keyClick(f.nam, Qt::Key_Delete);
            QTest::keyClicks(f.nam, QString::fromStdString(n));
        }
    });
}

class WaypTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wayp_store_reset();
        route_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        wayp_list_reset_headers();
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
    }
    void TearDown() override { wayp_rows_attach(wayp_rows_memory()); }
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
