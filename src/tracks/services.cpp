#include "tracks/services.h"

// track_last and track_modified are the track store's (track_store.cpp).

void diag_zeichnen(int16_t) {}
void diag_cursor(float, int32_t, int16_t) {}

void Track_Garmin_lesen_Click() {}
