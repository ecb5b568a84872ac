#include "tracks/services.h"

int32_t track_last = -1;
int16_t track_modified = 0;

void mark_bereich(int16_t, int32_t, int32_t) {}
