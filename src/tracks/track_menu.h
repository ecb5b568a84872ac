// The drawing panel's track commands: the receiver menu's track read and send and the question
// before a track is replaced. Each stops a running live position first and hands the work to the
// operation window ("T_L", "T_S"); the track file commands of
// the file menu are the file side's (Track_Datei_lesen_Click, track_datei_speichern).
//
// The panel's title box track_titel holds the track's title that the file writers use; every key
// typed in it marks the track as changed (its wiring: mapwin/zeich_st_live.cpp).
#pragma once
#include <string>

// Offers to save a changed track before it is emptied (question 1060 naming its file, or
// "untitled" without one; a failed save shows 1070);
// false when the user cancelled or the save failed: the track then stays as it is.
bool track_save_offer();

// A new, empty track's title and file label ("" or "Man" for one drawn by hand), on the panel
// too; the track has no file yet.
void track_new_labels(const std::string& title, const std::string& file_label);

// Empties the track for one that comes from the receiver (its track log or the live
// position's recording): the new track belongs to no file and has no title yet, and the panel's
// title box and file label say so; a save asks for a file name.
void track_empty_unfiled();

// Send the track to the receiver ("T_S"). (The read, Track_Garmin_lesen_Click, serves the main
// window's receiver menu too and is declared with the services of the track subsystem.)
void Track_Garmin_Speichern_Click();
