// What the receiver link uses of the settings state (owned by the frame services), the live
// position's line-mode switch.
#pragma once
#include <cstdint>
#include <string>

#include "frame/settings.h"
// The receiver commands called from the menu wait for the receiver under BusyCursor.
#include "platform/system.h"

// The value of position_protocol while the live position reads an NMEA receiver, else 0. Read by
// the receive handler; set by the live position.
extern int16_t nmea_receive_on;


// Offset of a zone text at a UTC date, as a day fraction: time_zone_offset with 'zone' standing
// in for list_zone for the call.
double zone_offset_for(const std::string& zone, double date);
