#include "files/services.h"

bool Wayp_Datei_Speichern(int16_t) {
    return false;
}
bool track_datei_speichern(int16_t) {
    return false;
}
