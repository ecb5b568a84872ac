// A laid-out drawing for the render tests: a 280 x 190 mm map part with margins 10 and 5 mm at
// 1:50 000 over an extent near Munich, the default projection, and the datum table of data/.
#pragma once
#include <QWidget>
#include <memory>

#include "geo/geo.h"
#include "mapwin/services.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "render/services.h"

inline Position deg(double lat, double lon) {
    return {static_cast<int32_t>(lat / 180.0 * 2147483648.0),
            static_cast<int32_t>(lon / 180.0 * 2147483648.0)};
}

inline void datum_table_load() {
    if (datums.empty()) datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins");
    geo_cur.datum = datum_wgs84;
}

inline void layout_standard(int16_t mode = 2, int32_t scale = 50000) {
    datum_table_load();
    drawing_width_mm = 280;
    drawing_height_mm = 190;
    margin_left = 10;
    margin_bottom = 5;
    area_width = 260;
    area_height = 180;
    drawing_scale = scale;
    projection_mode = mode;
    extent_min = deg(48.0, 11.4);
    extent_max = deg(48.2, 11.7);
    extent_centre = {extent_min.lat / 2 + extent_max.lat / 2,
                     extent_min.lon / 2 + extent_max.lon / 2};
    sheet_x = sheet_y = 0;
    map_window_state = 1;
    drawing_grid.create(drawing_width_mm, drawing_height_mm);
    map_list.assign(1, MapRecord{});
    map_last = 0;
}

// A shown map window of the given size in pixels whose canvas is the map window's.
struct ShownMapWindow {
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    explicit ShownMapWindow(int px_w = 1058, int px_h = 718) {
        w->resize(px_w, px_h);
        zeich_form = w.get();
        w->show();
        map_window_state = 2;
        map_canvas().resize_px(px_w, px_h);
    }
    ~ShownMapWindow() { zeich_form = nullptr; }
};
