#include "render/services.h"

void zeich_zeichnen(int16_t) {}
void zeich_zeichnen_do(int16_t) {}
void zeich_bereich(int16_t, int32_t, int32_t) {}

int32_t drawing_scale = 0;
int16_t drawing_busy = 0;
int16_t margin_left = 0, margin_bottom = 0, area_width = 0, area_height = 0;
float sheet_x = 0, sheet_y = 0;
int16_t diag_y_mode = 0;

void track_point_xy(int32_t, float& x, float& y) {
    x = -1e20f;
    y = 0;
}
void view_extent(int32_t& lat_span, int32_t& lon_span) {
    lat_span = lon_span = 0;
}
void zeich_mark_pos(float, float, int16_t, int32_t, int16_t) {}
