#include "files/services.h"

std::string datei_wahl;
std::string wayp_datei;
std::string wayp_format;
std::string track_datei;
std::string track_format;

void D_W_Lesen() {}
void D_W_Schreiben(const std::string&) {}
void D_T_Lesen_click() {}
void D_T_Schreiben(const std::string&) {}

bool Wayp_Datei_Speichern(int16_t) {
    return false;
}
bool track_datei_speichern(int16_t) {
    return false;
}
