// The main window's waypoint list wiring: its list view, menu entries and boxes connected to the
// list commands of waypoints/list_commands.h.
#pragma once

// The Edit menu opens: paste and the clipboard test enabled as the clipboard holds waypoints.
void bbb_Click();
// Connects the list commands to the main window's controls and menu entries.
void list_commands_connect();
// Start-up: the connections above, before the choices are filled.
void wdialog_install();
