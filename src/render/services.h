// What the other subsystems use of the map rendering: the drawing pass that the operation window
// runs for "ZEI", its requester, and the requester of a track range redraw ("ZBE").
//
// The bodies in services.cpp are neutral (nothing drawn) until the drawing subsystem replaces
// them in place; every name here has exactly one definition in the library.
#pragma once
#include <cstdint>

// Requests a drawing pass: target 0 the map window, 1 the printer.
void zeich_zeichnen(int16_t target);
// Runner of "ZEI": the drawing pass. Polls abort_requested; -2 there asks it to start over.
void zeich_zeichnen_do(int16_t target);
// Requests the redraw of the track range first..last (mode as mark_bereich); dropped while the
// operation window is showing.
void zeich_bereich(int16_t mode, int32_t first, int32_t last);
