#include "render/services.h"

void zeich_zeichnen(int16_t) {}
void zeich_zeichnen_do(int16_t) {}
void zeich_bereich(int16_t, int32_t, int32_t) {}
