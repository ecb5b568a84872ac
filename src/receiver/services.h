// What the other subsystems use of the receiver link: the transfers that the operation window
// runs ("W_L", "W_S", "R_L", "T_L", "T_S", "COM"), the PC clock from the receiver, and taking
// a new serial port from the settings.
//
// Transfers not built yet have neutral bodies in services.cpp, replaced in place by the link
// when it gets them; every name here has exactly one definition in the library.
#pragma once
#include <string>

// The live position polls a Garmin receiver for its position and clock and reads NMEA sentences
// from the receive slot in line mode.
#include "receiver/garmin_link.h"
#include "receiver/packet_codec.h"
#include "receiver/receiver_clock.h"
#include "receiver/rx_settings.h"

// Runners of the operation window. Each leaves the serial port open (the dispatcher closes it).
void G_W_lesen();      // "W_L": waypoints (and proximity waypoints) from the receiver
void G_R_Lesen();      // "R_L": routes from the receiver
void G_T_Lesen();      // "T_L": the track log, added to the track
void G_T_schreiben();  // "T_S": the track to the receiver
// "W_S", first part: waypoints chosen in selwp to the receiver. Returns whether the routes of the
// same operation may follow (a Magellan route names its waypoints only: not after waypoints
// that stopped midway).
bool G_W_schreiben();
// "W_S", second part: routes chosen in selwp to the receiver, given the first part's answer.
void G_R_Schreiben(bool routes_may_follow);
// "COM": tries the ports 8 down to 1 and keeps the first that answers in com_port.
void garmin_port_search();

// Sets the PC clock from the receiver; returns the line to show, or "".
std::string garmin_uhr();
// After a receiver read was requested: the PC clock from the receiver once per run, while the
// option is on; its line becomes the operation window's second line.
void pc_clock_step();
// The serial port follows com_port: an open port is closed, the next request opens the new one.
void garmin_port_set();
