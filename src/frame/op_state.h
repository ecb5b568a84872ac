// State of the operation window that the long operations read and write while they run.
#pragma once
#include <cstdint>
#include <string>

// -1 after the operation window's Cancel; cleared when an operation starts. Loops poll it.
extern int16_t abort_requested;
// Two "$"-terminated lists of waypoint names that the insert changed during a receiver
// download (old and new at the same place); emptied at the end of every operation.
extern std::string op_names_old;
extern std::string op_names_new;
