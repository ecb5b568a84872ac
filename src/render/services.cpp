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
