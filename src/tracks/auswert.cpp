#include "tracks/auswert.h"

int16_t track_edit_on = 0;
int16_t auswert_busy = 0;

void auswert() {
    if (track_edit_on == 0 || auswert_busy != 0) return;
}

void auswert_reset() {
    track_edit_on = 0;
    auswert_busy = 0;
}
