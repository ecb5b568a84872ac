#include "render/services.h"

#include "frame/op.h"
#include "platform/text.h"

void zeich_zeichnen(int16_t target) {
    op_request("ZEI" + std::to_string(target));
    if (!op2()->anz_text().empty()) {
        op2()->show();
        last_op_kind = 3;
    }
}

void zeich_zeichnen_do(int16_t) {}

void zeich_bereich(int16_t mode, int32_t first, int32_t last) {
    if (op()->isVisible()) return;
    op_request("ZBE " + std::to_string(mode) + " " + std::to_string(first) + " " +
               std::to_string(last));
}

void route_zeichnen(int16_t, int32_t) {}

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
