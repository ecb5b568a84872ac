#include "files/services.h"

#include "frame/op.h"

std::string datei_wahl;
std::string wayp_datei;
std::string wayp_format;
std::string track_datei;
std::string track_format;

void D_W_Lesen() {}
void D_W_Schreiben(const std::string&) {}
void D_T_Lesen_click() {}
void D_T_Schreiben(const std::string&) {}

namespace {
// Saves to the current file through the operation window; a list without a file (or "save as")
// needs the file chooser, which is not there yet.
bool save_through_op(int16_t mode, const std::string& file, const char* code) {
    if (mode != 0 || file.empty()) return false;
    datei_wahl = file;
    op_request(code);
    return op()->akt_text() == "OK";
}
}  // namespace

bool Wayp_Datei_Speichern(int16_t mode) {
    return save_through_op(mode, wayp_datei, "W_C");
}
bool track_datei_speichern(int16_t mode) {
    return save_through_op(mode, track_datei, "T_C");
}
