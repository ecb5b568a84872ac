// The main window's command front ends: the File and receiver menus, the two buttons and file
// drops. Each protects unsaved data with a question, asks what to do, prepares the chooser and
// hands the work to the operation window; what follows the operation (the PC clock line) is done
// here too.
#pragma once
#include <string>
#include <vector>

#include "app/startup.h"  // Wayp_Datei_lesen_Click, the pending files

class Form1;

// Connects the menu entries, the buttons and the drop targets (the window, Rahmen1, Waypl2).
void form1_menus_connect(Form1* f);

void Wayp_Datei_Speich_Click(int index);  // 0 save, 1 save as
void druck_Click();
void Wayp_Garmin_lesen_Click();
void R_Garmin_Lesen_Click();
void Wayp_Garmin_Speichern_Click();
void Routen_akt_Click();
// The drawing panel's track open command (the file chooser in mode "T_O"), which the panel runs
// when it becomes active with a track file handed over (track_file_pending).
void Track_Datei_lesen_Click();

// ---- Rules of file drops (pure) ----
// Drop effect for the dragged file list: 1 (copy) when the first file ends in ".wp" or ".t"
// (any case), else 0.
int drop_effect(const std::vector<std::string>& files);
// What a drop hands on: the first file only, to the waypoint or the track pending file.
void drop_take(const std::vector<std::string>& files, std::string& wayp_pending,
               std::string& track_pending);
// Whether sending to a Magellan receiver warns that a chosen route uses waypoints that are not
// sent. route_names: the full names of each route taken; row_marked(name): -1 when no list row
// has that full name, else 1 marked / 0 not.
bool send_route_warning(bool routes_chosen, bool magellan, bool waypoints_chosen,
                        bool only_marked, const std::vector<std::vector<std::string>>& routes,
                        int (*row_marked)(const std::string&));
