#include "tracks/services.h"

// track_last and track_modified are the track store's (track_store.cpp).

int16_t live_position_on = 0;
int16_t play_state = 0;
float live_marker_x = -100, live_marker_y = 0, live_arrow_length = 0, live_heading = 0;
int16_t live_no_fix = 0, live_stop_requested = 0;
float diag_band[4] = {0, 0, 0, 0};

void mark_bereich(int16_t, int32_t, int32_t) {}
void diag_zeichnen(int16_t) {}
void diag_cursor(float, int32_t, int16_t) {}

void Track_Garmin_lesen_Click() {}
