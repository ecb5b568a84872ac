// A list of more than 65 536 waypoints on the map window and on paper: the drawing pass enters
// waypoint numbers into the map's hit grid as store indexes, so that resting the mouse on a
// waypoint far beyond 16 bits names that very waypoint, a drag moves it and no other, and the
// printed list counts every waypoint.
#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "app/Form1.h"
#include "app/Form1_list.h"
#include "app/Form1_menus.h"
#include "app/op.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_st.h"
#include "mapwin_fixture.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "platform/text.h"
#include "print/printer.h"
#include "print_script.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "routes/selwp.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_list.h"

namespace {

constexpr store_index many = 70001;

std::string name_of(store_index i) {
    return "W" + std::to_string(i);
}

// 70 001 waypoints far away in the South Atlantic, each with its row in the list.
class ManyWaypoints : public testing::Test {
  protected:
    void SetUp() override {
        lang_index = 0;
        wgs84_datums();
        geo_cur.posform = 0;
        wayp_rows_attach(wayp_rows_memory());
        waypoints.assign(static_cast<size_t>(many), WaypointRecord{});
        WaypRows& rows = wayp_rows();
        for (store_index i = 0; i < many; ++i) {
            WaypointRecord& w = waypoints[static_cast<size_t>(i)];
            w.name = name_of(i);
            const Position p = deg_pos(-30 + (i % 250) * 0.01, -20 + (i / 250) * 0.01);
            w.lat = p.lat;
            w.lon = p.lon;
            rows.add("I" + std::to_string(i), {w.name}, {});
        }
        wayp_last = many - 1;
    }
    void TearDown() override {
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
    }
};

// The same list drawn on the map window with three of its waypoints near Munich.
class ManyOnTheMap : public ManyWaypoints {
  protected:
    void SetUp() override {
        ManyWaypoints::SetUp();
        // Three waypoints in the view: 4 464 (what a 16-bit cell makes of 70 000), 40 000 (a
        // negative number in 16 bits) and 70 000, each some 70 mm from the next.
        for (auto [i, lon] : {std::pair{4464, 11.47}, {40000, 11.55}, {70000, 11.63}}) {
            WaypointRecord& w = waypoints[static_cast<size_t>(i)];
            const Position p = deg_pos(48.1, lon);
            w.lat = p.lat;
            w.lon = p.lon;
        }
        extent_min = deg_pos(48.0, 11.4);
        extent_max = deg_pos(48.2, 11.7);
        // The panel as a zoom by mouse leaves it: waypoints alone, the view near Munich.
        zeich_akt_Click();
        panel = zeich_st();
        for (CheckBox* b : {panel->zeigen_t, panel->zeigen_r, panel->zeigen_k, panel->zeigen_g,
                            panel->zeigen_diag})
            b->SetValue(0);
        panel->zeigen_w->SetValue(1);
        panel->Massstab_akt[2]->SetValue(true);
        // The map window 800 pixels long, as on a screen 800 pixels high without a stored place:
        // a pixel of the drawing is the precision these tests allow.
        ini_schreiben("Main", "pos_map", "0 0 12000");
        z = zeich_win();
        // A click on the panel's Draw button.
        QTest::mouseClick(panel->OK[0], Qt::LeftButton);
        ASSERT_EQ(drawing_busy, 0);
        z->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(z));
        ASSERT_EQ(map_window_state, 2);
    }
    void TearDown() override {
        z->wp_popup->hide();
        op2()->OK_Click();
        ManyWaypoints::TearDown();
    }
    QPointF at(store_index i) const {
        float x = 0, y = 0;
        wayp_xy(i, x, y);
        return map_canvas().to_px(x, y);
    }
    // The mouse comes to rest on waypoint i; the first line of the hover label, "" when none.
    std::string rest_on(store_index i) {
        z->wp_popup->hide();
        const QPointF p = at(i) + QPointF(1, 1);
        QMouseEvent move(QEvent::MouseMove, p, z->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(z, &move);
        if (!QTest::qWaitFor([this] { return z->wp_popup->isVisible(); }, 3000)) return "";
        const std::string t = z->wp_popup->Caption();
        return t.substr(0, t.find('\n'));
    }
    class zeich_st* panel = nullptr;
    zeich* z = nullptr;
};

// A group of 40 000 rows, more than a 16-bit size holds, is marked from the current waypoint on.
TEST_F(ManyWaypoints, AGroupOfFortyThousandRowsIsMarked) {
    list_commands_connect();
    wayp_current = 10;
    dialogs_expect_input("40000");
    form1()->mark_g->trigger();
    const WaypRows& rows = wayp_rows();
    EXPECT_EQ(rows.selected_count(), 40000);
    EXPECT_FALSE(rows.selected(9));
    EXPECT_TRUE(rows.selected(10));
    EXPECT_TRUE(rows.selected(40009));
    EXPECT_FALSE(rows.selected(40010));
}

TEST_F(ManyOnTheMap, HoverDragAndPrintReachTheWaypointBeyondSixteenBits) {
    // The label names the waypoint under the mouse, also where 16 bits would wrap or turn
    // negative.
    for (store_index i : {4464, 70000, 40000}) {
        EXPECT_EQ(rest_on(i), name_of(i));
        EXPECT_EQ(hover_waypoint, i);
    }

    // A drag of waypoint 70 000 by 15 mm to the east moves it, after the question naming it.
    const Position before_4464{waypoints[4464].lat, waypoints[4464].lon};
    const QPointF from = at(70000) + QPointF(1, 1);
    const QPointF to = from + QPointF(15 * map_canvas().px_per_mm_x(), 0);
    Position target;
    xy_to_wgs(static_cast<float>(to.x() / map_canvas().px_per_mm_x()),
              static_cast<float>(to.y() / map_canvas().px_per_mm_y()), target, 0);
    dialogs_expect_msg(id_yes);
    QTest::mousePress(z, Qt::LeftButton, {}, from.toPoint());
    QMouseEvent move(QEvent::MouseMove, to, z->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(z, &move);
    QTest::mouseRelease(z, Qt::LeftButton, {}, to.toPoint());
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].prompt.find("W70000"), std::string::npos) << asked[0].prompt;
    EXPECT_NEAR(waypoints[70000].lat, target.lat, 3000);  // a pixel is about 7 000 units
    EXPECT_NEAR(waypoints[70000].lon, target.lon, 3000);
    EXPECT_EQ(waypoints[4464].lat, before_4464.lat);
    EXPECT_EQ(waypoints[4464].lon, before_4464.lon);

    // The printed list counts all 70 001 waypoints.
    const std::string pdf = prog_file("many.pdf");
    modal_expect<selwp>([](selwp& d) { d.ausw_w->SetValue(1); }, "OK");
    expect_print_choice_pdf(pdf);
    static bool connected = false;  // the start-up connects the menus once
    if (!connected) form1_menus_connect(form1());
    connected = true;
    form1()->druck->trigger();
    const std::string result = from_q(op2()->anz->text());
    const size_t digits = result.find_first_of("0123456789");
    ASSERT_NE(digits, std::string::npos) << result;
    const std::string pages = result.substr(digits, result.find(',', digits) - digits);
    EXPECT_EQ(result, res_text(2655, pages, "70001", "0"));
    EXPECT_GT(std::atoi(pages.c_str()), 500);
}

}  // namespace
