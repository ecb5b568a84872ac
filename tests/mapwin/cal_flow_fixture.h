// The calibration flow fixture: a generated 1000 x 800 map picture in a temporary program
// folder, the layout near Munich, and a stand-in for the drawing pass that reads and fits map 0
// as the pass does; helpers click the picture and choose combo box entries with the mouse.
// One class for every test program file that includes it (outside an unnamed namespace).
#pragma once
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "files/selfil.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/cal_panel.h"
#include "mapwin/cal_rules.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin_fixture.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_st_link.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

class CalFlow : public testing::Test {
  protected:
    void SetUp() override {
        layout_munich(2);
        wayp_rows_attach(wayp_rows_memory());
        dist_unit_m = 1000;
        dist_unit_name = "km";
        picture = home.file("rhine.bmp");
        picture_write(picture, 1000, 800);
    }
    // Stands in for the drawing pass: the layout near Munich; map 0 read and fitted as the pass
    // does, an uncalibrated picture spread over the extent.
    void pass() {
        ++drawings;
        map_window_state = 2;
        map_canvas().resize_px(1120, 760);
        map_canvas().set_scale_mm(drawing_width_mm, drawing_height_mm);
        if (cal_state == 0) karte_cal_lesen("", 0);
        MapRecord& m = map_list[0];
        if (cal_state == 3) {
            float scale = 0;
            cal_set(cal_points[0], cal_points[1], scale, 0);
        } else {
            QImage img(QString::fromStdString(map_image_path));
            m.width = img.width();
            m.height = img.height();
            m.corner_ll = extent_min;
            m.corner_ur = extent_max;
            cal_state = 2;
            // Without a calibration only the picture is drawn.
            zeich_st_values.zeigen_w = zeich_st_values.zeigen_t = zeich_st_values.zeigen_g = 0;
        }
    }
    static QPoint px(double x_mm, double y_mm) {
        return {static_cast<int>(std::lround(x_mm * 4)), static_cast<int>(std::lround(y_mm * 4))};
    }
    // Clicks the map at a picture pixel and chooses an entry of the calibration popup.
    void click_picture(double pxl, double pyl, int item) {
        const MapRecord& m = map_list[0];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        wgs_to_xy(m.corner_ll, x0, y0, -1);
        wgs_to_xy(m.corner_ur, x1, y1, -1);
        const double x = x0 + (x1 - x0) * pxl / m.width, y = y0 + (y1 - y0) * pyl / m.height;
        zeich* z = zeich_win();
        QTimer::singleShot(0, [z, item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* a = z->calp[static_cast<size_t>(item)];
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        QTest::mouseClick(z, Qt::LeftButton, {}, px(x, y));
    }
    // Chooses an entry of a combo box by its text with the mouse.
    static void choose(QComboBox* c, const std::string& text) {
        const int i = c->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0);
        c->showPopup();
        QAbstractItemView* v = c->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(i, 0)).center());
    }
    // The calibrate command on a picture chosen in the file chooser.
    void calibrate(const std::string& path) {
        modal_expect<class selfil>([&](class selfil& d) {
            d.filnam->lineEdit()->setText(QString::fromStdString(path));
            QTest::mouseClick(d.OK[0], Qt::LeftButton);
        });
        karte_kalibrieren_Click();
    }
    store_index add_waypoint(const std::string& name, const Position& p) {
        return test_waypoint_add(name, p);
    }
    TempHome home;
    std::string picture;
    int drawings = 0;
    OpFake fake{"ZEI", [this](const std::string&) { pass(); }};
};

