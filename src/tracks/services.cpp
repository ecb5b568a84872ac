#include "tracks/services.h"

// track_last and track_modified are the track store's (track_store.cpp); the live position's
// state is live_pos.cpp's.

float diag_band[4] = {0, 0, 0, 0};

void diag_zeichnen(int16_t) {}
void diag_cursor(float, int32_t, int16_t) {}
