// The waypoint dialog asked for again while it runs: from the main window's list, the map
// window's gestures and popups, the route window and the track popup. The open dialog keeps its
// record, no second modal loop starts, and its OK stores into the waypoint it was opened for.
#include <QPushButton>
#include <QTimer>

#include "../mapwin/mapwin_fixture.h"
#include "../routes/routes_fixture.h"
#include "mapwin/zeich.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "test_support.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"
#include "waypoints/WAYPOINT.h"

namespace {

class Reopen : public RoutesTest {
  protected:
    void SetUp() override {
        RoutesTest::SetUp();
        map_window_state = 2;
        geo_cur.posform = 0;
        format_datums.assign(11, "WGS 84");
        a = wpt("ALPHA", 48.10, 11.50);
        b = wpt("BRAVO", 48.12, 11.55);
        c = wpt("CHARLY", 48.14, 11.60);
        route("R", "ALPHA$BRAVO$");
        z = zeich_win();
        z->resize(1120, 760);
        z->showNormal();
        QApplication::processEvents();
        // The layout after the window is shown: a first showing may lay out a drawing of its
        // own. At 1:150 000 the three waypoints lie inside the drawing.
        layout_munich(2);
        drawing_scale = 150000;
        map_canvas().resize_px(1120, 760);
        map_canvas().set_scale_mm(drawing_width_mm, drawing_height_mm);
        drawing_grid.create(drawing_width_mm, drawing_height_mm);
        for (store_index i = 0; i <= wayp_last; ++i) {
            float x = 0, y = 0;
            wayp_xy(i, x, y);
            ASSERT_TRUE(x >= 0 && y >= 0 && nint(x) <= drawing_grid.x_max() &&
                        nint(y) <= drawing_grid.y_max())
                << "waypoint " << i << " at " << x << ", " << y << " mm";
            drawing_grid.hit(nint(x), nint(y)) = i + 1;
        }
        // Two points of a track, the first one current, for the track popup's new waypoint.
        track_points.assign(2, TrackPoint{});
        track_points[0].lat = semi(48.11);
        track_points[0].lon = semi(11.52);
        track_points[1].lat = semi(48.13);
        track_points[1].lon = semi(11.56);
        track_last = 1;
        route_insert_answer = id_no;  // a double click in the list edits
    }
    void TearDown() override {
        track_points.clear();
        track_last = -1;
        hover_waypoint = -1;
        route_insert_answer = 0;
        WAYPOINT_form().hide();
        RoutesTest::TearDown();
    }

  public:
    store_index a = -1, b = -1, c = -1;
    zeich* z = nullptr;
};

struct Route {
    const char* name;
    void (*open)(Reopen& t);
};

// Each asks for the dialog as the user would, with BRAVO or a new waypoint in view.
const Route routes_of_opening[] = {
    {"list edit button", [](Reopen&) { QTest::mouseClick(form1()->Edit_w[0], Qt::LeftButton); }},
    {"list new button", [](Reopen&) { QTest::mouseClick(form1()->Edit_w[1], Qt::LeftButton); }},
    {"list double click",
     [](Reopen&) {
         // On the open dialog's own row: the click before the double click makes it current.
         ListView* lv = form1()->Waypl2;
         int row = 0;
         while (row < lv->Count() - 1 && lv->Item(row)->Text() != "ALPHA") ++row;
         const QPoint p = lv->visualRect(lv->model()->index(row, 0)).center();
         QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, p);
     }},
    {"mean of the marked", [](Reopen&) { form1()->neu_mitt->trigger(); }},
    {"map double click",
     [](Reopen& t) {
         hover_waypoint = t.b;  // the waypoint under the mouse
         const QPointF at(300, 300);
         QMouseEvent dbl(QEvent::MouseButtonDblClick, at, t.z->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(t.z, &dbl);
     }},
    {"map popup edit",
     [](Reopen& t) {
         hover_waypoint = t.b;
         t.z->m_wayp[0]->trigger();
     }},
    {"map popup new waypoint", [](Reopen& t) { t.z->m_nwp->trigger(); }},
    {"route window open",
     [](Reopen&) {
         Routen& w = Routen_get();
         route_point_current = 1;
         w.m_w_open->trigger();
     }},
    {"track popup new waypoint", [](Reopen&) { zeich_pu_form().neu_WP[0]->trigger(); }},
};

TEST_F(Reopen, AnOpenDialogKeepsItsRecordWhateverAsksForItAgain) {
    QtMessageLog messages;
    QTest::mouseClick(form1()->Routen_akt, Qt::LeftButton);  // the route window, on route R
    ASSERT_TRUE(Routen_get().isVisible());
    for (const Route& r : routes_of_opening) {
        SCOPED_TRACE(r.name);
        const store_index last = wayp_last;
        modal_expect<WAYPOINT>([&](WAYPOINT& d) {
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            const QString title = d.windowTitle();
            ASSERT_EQ(from_q(d.nam->text()), "ALPHA");
            // The second request comes from inside the dialog's own loop, as a timer or a
            // receiver's data reaches the program while the dialog waits for the user.
            bool asked = false;
            QTimer::singleShot(0, &d, [&] {
                r.open(*this);
                asked = true;
            });
            while (!asked) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.windowTitle(), title);
            EXPECT_EQ(from_q(d.nam->text()), "ALPHA");
            EXPECT_EQ(wayp_current, a);
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            type(d.kom, "SEEN");
            QTest::mouseClick(d.OK, Qt::LeftButton);
        });
        wayp_current = a;
        QTest::mouseClick(form1()->Edit_w[0], Qt::LeftButton);
        EXPECT_EQ(modal_pending(), 0u);
        modal_reset();
        EXPECT_FALSE(WAYPOINT_form().isVisible());
        EXPECT_EQ(wayp_last, last);
        EXPECT_EQ(trim_blanks(waypoints[static_cast<size_t>(a)].comment), "SEEN");
        EXPECT_EQ(trim_blanks(waypoints[static_cast<size_t>(b)].name), "BRAVO");
        EXPECT_EQ(trim_blanks(waypoints[static_cast<size_t>(b)].comment), "");
        EXPECT_EQ(trim_blanks(waypoints[static_cast<size_t>(c)].comment), "");
        waypoints[static_cast<size_t>(a)].comment.clear();
    }
    EXPECT_EQ(QtMessageLog::with("Recursive call"), std::vector<std::string>{});
}

}  // namespace
