#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "mapwin/zeich.h"
#include "render/zeich_st_link.h"
#include "render_fixture.h"
#include "test_support.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

namespace {

// The map window of the program draws a calibrated map with the track and waypoints over it at
// 1:25 000; the window shows the map under the track (PELMORA_SHOTS keeps its picture).
TEST(MapWindowDrawing, TheMapWindowShowsTheMapUnderTheTrackAndWaypoints) {
    datum_table_load();
    geo_cur.posform = 0;
    karte_proj = 2;
    zeich* z = zeich_win();
    z->resize(1100, 780);
    z->show();
    map_window_state = 2;
    waypoints.assign(3, WaypointRecord{});
    const char* names[] = {"NORTH", "MIDDLE", "SOUTH"};
    for (int i = 0; i < 3; ++i) {
        WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        w.name = names[i];
        const Position p = deg(48.06 - 0.02 * i, 11.45 + 0.03 * i);
        w.lat = p.lat;
        w.lon = p.lon;
    }
    wayp_last = 2;
    track_points.clear();
    for (int i = 0; i <= 200; ++i) {
        TrackPoint p;
        const Position q = deg(48.02 + 0.04 * i / 200.0 + 0.005 * std::sin(i / 10.0), 11.44 + 0.1 * i / 200.0);
        p.lat = q.lat;
        p.lon = q.lon;
        track_points.push_back(p);
    }
    track_last = 200;
    ZeichStValues& st = zeich_st_values;
    st.zeigen_w = st.zeigen_t = 1;
    st.massstab_akt = 1;
    st.massstab_feld = "1 : 25 000";
    st.quer = 1;
    extent_min = deg(48.0, 11.4);
    extent_max = deg(48.08, 11.6);
    zeich_zeichnen(0);
    // A picture of green and yellow stripes over the middle of the drawing.
    TempHome home;
    QImage pic(300, 150, QImage::Format_RGB32);
    pic.fill(QColor(200, 230, 200));
    QPainter pp(&pic);
    for (int x = 0; x < 300; x += 40) pp.fillRect(x, 0, 20, 150, QColor(240, 240, 170));
    pp.end();
    const std::string file = home.file("stripes.bmp");
    pic.save(QString::fromStdString(file), "BMP");
    MapRecord& m = map_list[0];
    m.width = 300;
    m.height = 150;
    xy_to_wgs(40, 150, m.corner_ll, 0);
    xy_to_wgs(240, 40, m.corner_ur, 0);
    m.image_file = map_image_path = file;
    cal_points[0] = {0, 0, m.corner_ll.lat, m.corner_ll.lon, ""};
    cal_points[1] = {300, 150, m.corner_ur.lat, m.corner_ur.lon, ""};
    cal_state = 3;
    calibrating = -1;
    st.zeigen_k = 1;
    zeich_zeichnen(0);
    const QImage shown = map_canvas().composed();
    ui_shot(z, "render_map_window");
    // Map colours inside the picture's rectangle, white outside it.
    const QPoint inside = map_canvas().to_px(50, 140).toPoint();
    const QColor c = shown.pixelColor(inside);
    EXPECT_TRUE(c == QColor(200, 230, 200) || c == QColor(240, 240, 170));
    EXPECT_EQ(shown.pixelColor(map_canvas().to_px(20, 170).toPoint()), QColor(Qt::white));
    EXPECT_EQ(z->windowTitle().toStdString(), "1 : 25 000 - Pelmora");
    z->hide();
}

}  // namespace
