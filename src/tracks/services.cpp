#include "tracks/services.h"

// track_last and track_modified are the track store's (track_store.cpp).

void mark_bereich(int16_t, int32_t, int32_t) {}
