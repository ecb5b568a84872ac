#include "render/services.h"

#include "frame/op.h"
#include "platform/text.h"
#include "render/map_canvas.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"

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

void render_state_reset() {
    drawing_state_reset();
    zeich_prim_reset();
    zeich_st_values_reset();
    map_canvas_reset();
}
