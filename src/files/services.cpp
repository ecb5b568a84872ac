#include "files/services.h"

#include "frame/op.h"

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
