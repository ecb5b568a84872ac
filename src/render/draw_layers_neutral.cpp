// Neutral object phases: nothing is drawn. Each body goes when its phase is built in its own file.
#include "render/draw_layers.h"
#include "render/services.h"

void zeich_blatt(DrawPass&) {}
void zeich_gitter(DrawPass&) {}
void zeich_info(DrawPass&) {}
void zeich_tracks(DrawPass&) {}
void zeich_routen(DrawPass&) {}
void zeich_wayp(DrawPass&) {}
void zeich_zeitmarken(DrawPass&) {}
void zeich_druck(DrawPass&) {}
void label_queue_discard() {}
void route_zeichnen(int16_t, int32_t) {}
