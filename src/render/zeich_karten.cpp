#include "render/karte_best.h"
#include "render/zeich_steps.h"

void karte_best(bool) {}
void karte_best_reset() {}
void zeich_karten(DrawPass&) {}
