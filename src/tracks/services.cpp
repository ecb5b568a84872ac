#include "tracks/services.h"

// track_last and track_modified are the track store's (track_store.cpp); the live position's
// state is live_pos.cpp's.
