// The receiver's clock (Garmin date and time transfer, D600): setting the PC clock from it, and
// reading it as a receiver time for the live position.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frame/zeit.h"
#include "receiver/services.h"

// -1 once garmin_uhr found the PC clock right or set it in this run.
extern int16_t pc_clock_done;

// The receiver's time in seconds since 1989-12-31 00:00 UTC; 0 when it does not answer.
int32_t garmin_zeit();
// The date-time (day number, UTC) of a D600 record's data bytes; false when too short or invalid.
bool d600_decode(const std::string& data, double& t);

struct ClockHooks {
    // The PC's local date and time now, as a day number.
    std::function<double()> pc_now;
    // Sets the PC's local date and time; false with a reason when it cannot (no privilege).
    std::function<bool(double day_number, std::string& error)> pc_set;
};
ClockHooks& clock_hooks();
