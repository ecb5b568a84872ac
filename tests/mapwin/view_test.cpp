// The view shared by the map window and the drawing panel, with real drawing passes: a zoom or a
// back chosen from the map window's popup survives the panel's next drawing; the calibration's
// drawing options reach the panel; the panel's scale, orientation, overview source and sheet
// controls.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "files/selfil.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/cal_panel.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_gestures.h"
#include "mapwin/zeich_st.h"
#include "mapwin/zeich_view.h"
#include "mapwin_fixture.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_st_link.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

class MapView : public testing::Test {
  protected:
    void SetUp() override {
        wgs84_datums();
        lang_index = 0;
        profile_name = "Standard";
        dist_unit_m = 1000;
        dist_unit_name = "km";
        geo_cur.posform = 0;
        karte_proj = 2;
        wayp_rows_attach(wayp_rows_memory());
        test_waypoint_add("BRIDGE", deg_pos(48.05, 11.45));
        test_waypoint_add("TOWER", deg_pos(48.15, 11.65));
        // The map window 800 pixels long, as on a screen 800 pixels high without a stored place:
        // a pixel of the drawing is the precision these tests allow.
        ini_schreiben("Main", "pos_map", "0 0 12000");
        zeich_akt_Click();
        f = zeich_st();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (auto* p = zeich_st_if_created()) p->hide();
        if (zeich_form) zeich_form->hide();
    }
    // The panel's draw button, clicked.
    void draw() {
        QTest::mouseClick(f->OK[0], Qt::LeftButton);
        QApplication::processEvents();
    }
    static QPoint px(double x_mm, double y_mm) {
        return map_canvas().to_px(x_mm, y_mm).toPoint();
    }
    // A right click at (x, y) mm on the map window choosing the entry `pick` of the popup.
    static void popup_choose(double x, double y, std::function<QAction*(zeich&)> pick) {
        zeich* z = zeich_win();
        QTimer::singleShot(0, [z, pick] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(m, nullptr);
            QAction* a = pick(*z);
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        });
        QTest::mouseClick(z, Qt::RightButton, {}, px(x, y));
    }
    static double area_mid_x() { return margin_left + area_width / 2.0; }
    static double area_mid_y() { return margin_bottom + area_height / 2.0; }
    class zeich_st* f = nullptr;
};

TEST_F(MapView, AZoomFromThePopupHoldsThroughThePanelsNextDrawing) {
    draw();
    ASSERT_EQ(massstab_akt(), 0);
    const int32_t overview = drawing_scale;
    ASSERT_GT(overview, 0);

    // About the first waypoint, so that the zoomed drawing still holds something.
    float x = 0, y = 0;
    wayp_xy(0, x, y);
    const double cx = x + 3, cy = y - 2;
    Position p;
    xy_to_wgs(static_cast<float>(cx), static_cast<float>(cy), p, 0);
    popup_choose(cx, cy, [](zeich& z) { return z.m_zoom[0]; });
    EXPECT_TRUE(f->Massstab_akt[2]->Value());
    EXPECT_EQ(zeich_st_values.massstab_akt, 2);
    const int32_t zoomed = drawing_scale;
    EXPECT_NEAR(static_cast<double>(zoomed) / overview, 0.5, 0.05);
    const Position min1 = extent_min, max1 = extent_max;
    EXPECT_NEAR((min1.lat + max1.lat) / 2.0, p.lat, 2000);
    EXPECT_NEAR((min1.lon + max1.lon) / 2.0, p.lon, 2000);

    draw();  // the panel's controls no longer undo the zoom
    EXPECT_EQ(massstab_akt(), 2);
    EXPECT_EQ(drawing_scale, zoomed);
    EXPECT_EQ(extent_min, min1);
    EXPECT_EQ(extent_max, max1);

    // Back returns to the overview, in the panel too, and the next drawing keeps it.
    popup_choose(area_mid_x(), area_mid_y(), [](zeich& z) { return z.m_zoom[5]; });
    EXPECT_TRUE(f->Massstab_akt[0]->Value());
    EXPECT_EQ(drawing_scale, overview);
    draw();
    EXPECT_EQ(drawing_scale, overview);
}

TEST_F(MapView, ZoomToTheFieldsScaleSetsTheSheetBarsThePanelShows) {
    draw();
    const int32_t overview = drawing_scale;
    const int32_t n = overview / 5 / 1000 * 1000;
    ASSERT_GT(n, 1000);
    f->Massstab_feld->setFocus();
    f->Massstab_feld->selectAll();
    QTest::keyClicks(f->Massstab_feld, QString::fromStdString(massstab_text(n)));
    EXPECT_EQ(scale_denominator, n);
    float x = 0, y = 0;
    wayp_xy(1, x, y);
    popup_choose(x - 2, y + 2, [](zeich& z) { return z.m_zoom[2]; });
    EXPECT_TRUE(f->Massstab_akt[1]->Value());
    EXPECT_EQ(drawing_scale, n);
    EXPECT_TRUE(f->blatt_x->isVisible());
    EXPECT_GT(sheet_x, 0);
    EXPECT_EQ(f->blatt_x->Value(), static_cast<int>(std::lround(sheet_x * 10)));
    EXPECT_EQ(f->blatt_x_num->Caption(), localise(num_text(sheet_x + 1)));
    const float sx = sheet_x;
    draw();
    EXPECT_EQ(drawing_scale, n);
    EXPECT_EQ(sheet_x, sx);
}

TEST_F(MapView, TheCalibrationsDrawingOptionsReachThePanel) {
    TempHome home;
    const std::string picture = home.file("valley.bmp");
    picture_write(picture, 1000, 800);
    f->zeigen_r->SetValue(1);
    modal_expect<class selfil>([&](class selfil& d) {
        d.filnam->lineEdit()->setText(QString::fromStdString(picture));
        QTest::mouseClick(d.OK[0], Qt::LeftButton);
    });
    karte_kalibrieren_Click();
    ASSERT_EQ(calibrating, -1);
    EXPECT_EQ(f->zeigen_r->Value(), 0);
    EXPECT_EQ(f->zeigen_k->Value(), 1);
    EXPECT_EQ(f->gesamt_w->Value(), 0);
    EXPECT_EQ(f->gesamt_k->Value(), 1);
    EXPECT_TRUE(f->Massstab_akt[0]->Value());
    // The drawing read them back from the panel: the map alone makes the overview.
    EXPECT_EQ(zeich_st_values.gesamt_w, 0);
    EXPECT_EQ(zeich_st_values.gesamt_k, 1);
    // Unticking the waypoints in the calibration panel reaches the panel and the drawing.
    CalPanel* c = cal_panel();
    QTest::mouseClick(c->zeigen_cal_w, Qt::LeftButton, {}, QPoint(6, c->zeigen_cal_w->height() / 2));
    EXPECT_EQ(f->zeigen_w->Value(), 0);
    EXPECT_EQ(zeich_st_values.zeigen_w, 0);
    calibration_end();
}

// A language switch renames the windows from the language file; the map window keeps the scale
// of the drawing it shows in its caption.
TEST_F(MapView, ALanguageSwitchKeepsTheScaleInTheMapWindowsCaption) {
    draw();
    ASSERT_NE(zeich_form, nullptr);
    const QString caption = zeich_form->windowTitle();
    ASSERT_TRUE(caption.startsWith("1 : ")) << caption.toStdString();
    for (int lang : {1, 0}) {
        lang_index = static_cast<int16_t>(lang);
        lang_set_forms();
        EXPECT_EQ(zeich_form->windowTitle().toStdString(), caption.toStdString()) << lang;
    }
    EXPECT_EQ(f->windowTitle().toStdString(), res_text(5540));  // the panel takes its new name
}

// The first drawing of a session offers the print of what it drew: the values the pass hands back
// to the panel (the orientation it took, the overview's source) are no change of the user's.
TEST_F(MapView, TheFirstDrawingOffersItsPrint) {
    draw();
    EXPECT_TRUE(f->OK[1]->isVisible());
    draw();
    EXPECT_TRUE(f->OK[1]->isVisible());
}

}  // namespace
