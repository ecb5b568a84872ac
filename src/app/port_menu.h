// The main window's serial port menu and receiver commands: each port entry names the device it
// stands for, choosing one makes it the port and identifies the receiver there, "Search..." runs
// the port search; the receiver menu's properties and power-off entries.
#pragma once
#include <string>

class Form1;

// Caption of port entry n (1..8): "COM&n" and, when the port maps to a device, that device.
std::string menu_com_caption(int n);
// Refreshes the captions of the port entries (devices come and go, [Main] COM<n> may change).
void menu_com_captions(Form1& f);
// The port menu command, index 1..8 a port, 9 the search.
void menu_com_Click(int index);
// Connects the port entries (captions refreshed whenever the menu opens) and the receiver
// menu's gar_ident and gar_off.
void port_menu_connect(Form1& f);
