// What the other subsystems use of the file exchange: the current waypoint and track files, the
// file chosen in the file chooser, the runners of the file operations that the operation window
// dispatches ("W_O", "W_C", "T_O", "T_C") and the two save requesters that the shutdown, the list
// clearing and the track commands call.
//
// The bodies in services.cpp are neutral (nothing read, nothing saved) until the file operation
// frame replaces them in place; every name here has exactly one definition in the library.
#pragma once
#include <cstdint>
#include <string>

extern std::string datei_wahl;    // the path chosen in the file chooser ("" = cancelled)
extern std::string wayp_datei;    // current waypoint/route file ("" = none)
extern std::string wayp_format;   // format key of that file
extern std::string track_datei;   // current track file ("" = none)
extern std::string track_format;  // format key of that file
extern std::string track_titel;       // title of the track (the drawing panel's title box)
extern std::string track_file_label;  // text of the drawing panel's file label filnam

// Runners of the operation window; the option letters are the code's text after its name.
void D_W_Lesen();                                // "W_O": reads datei_wahl into the stores
void D_W_Schreiben(const std::string& letters);  // "W_C": op.akt "OK" when written
void D_T_Lesen_click();                          // "T_O": adds datei_wahl to the track
void D_T_Schreiben(const std::string& letters);  // "T_C": op.akt "OK" when written

// The name by which the questions before a replace or the end name the current file: its file
// name, or "untitled" (text 1061) for a list or track without a file of its own.
std::string file_title_asked(const std::string& path);

// Save requesters: mode 0 saves to the current file (through the chooser when there is none),
// 1 always asks. True exactly when the file was written.
bool Wayp_Datei_Speichern(int16_t mode);
bool track_datei_speichern(int16_t mode);
