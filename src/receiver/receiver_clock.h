// The receiver's clock (Garmin date and time transfer, D600): setting the PC clock from it, and
// reading it as a receiver time for the live position.
#pragma once
#include <cstdint>
#include <string>

#include "frame/zeit.h"
#include "receiver/services.h"

// -1 once garmin_uhr found the PC clock right or set it in this run.
extern int16_t pc_clock_done;

// The receiver's time in seconds since 1989-12-31 00:00 UTC; 0 when it does not answer.
int32_t garmin_zeit();
// The date-time (day number, UTC) of a D600 record's data bytes; false when too short or invalid.
bool d600_decode(const std::string& data, double& t);

