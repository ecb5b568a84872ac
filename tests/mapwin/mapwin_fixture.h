// Shared set-up of the map window tests: a laid-out drawing near Munich (280 x 190 mm, margins
// 10 and 5 mm, 1:50 000) on WGS 84, generated map pictures and their calibration files.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "app/Form1.h"
#include "frame/lang.h"
#include "geo/geo.h"
#include "mapwin/cal_file.h"
#include "mapwin/services.h"
#include "render/drawing_state.h"
#include "test_support.h"
#include "waypoints/wayp_store.h"

inline Position deg_pos(double lat, double lon) {
    return {static_cast<int32_t>(std::lround(lat / 180.0 * 2147483648.0)),
            static_cast<int32_t>(std::lround(lon / 180.0 * 2147483648.0))};
}

inline void wgs84_datums() {
    if (datums.empty()) datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins");
    geo_cur.datum = datum_wgs84;
}

inline void layout_munich(int16_t mode) {
    wgs84_datums();
    drawing_width_mm = 280;
    drawing_height_mm = 190;
    margin_left = 10;
    margin_bottom = 5;
    area_width = 260;
    area_height = 180;
    drawing_scale = 50000;
    projection_mode = mode;
    extent_min = deg_pos(48.0, 11.4);
    extent_max = deg_pos(48.2, 11.7);
    extent_centre = {extent_min.lat / 2 + extent_max.lat / 2,
                     extent_min.lon / 2 + extent_max.lon / 2};
    sheet_x = sheet_y = 0;
    drawing_grid.create(drawing_width_mm, drawing_height_mm);
    map_list.assign(1, MapRecord{});
    map_last = 0;
}

// A map picture of w x h pixels: a white sheet with a grid every 100 pixels and a frame.
inline void picture_write(const std::string& path, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(0, 128, 0));
    for (int x = 0; x < w; x += 100) p.drawLine(x, 0, x, h);
    for (int y = 0; y < h; y += 100) p.drawLine(0, y, w, y);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(1, 1, w - 3, h - 3);
    p.end();
    img.save(QString::fromStdString(path));
}

// A waypoint entered as the waypoint dialog enters it (duplicate search, then appended); its index.
inline store_index test_waypoint_add(const std::string& name, const Position& p) {
    WaypointInput in;
    in.name = name;
    in.lat = p.lat;
    in.lon = p.lon;
    wayp_insert(in, 0);
    int16_t end = 2;
    wayp_insert(in, end);
    return wayp_last;
}

// The main window's language menu as the start-up fills it (English chosen): its entries come
// with the first load of the texts.
inline void language_menu_english() {
    Form1* f = form1();
    lang_menu_attach(f->m_lang, f->m_lang_sel[0], &f->m_lang_sel);
    res_text(11);
    ASSERT_GE(m_lang_sel().size(), 2u);
    m_lang_sel()[0]->trigger();
}
