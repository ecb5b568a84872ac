// State of the operation window that the long operations read and write while they run.
#pragma once
#include <cstdint>
#include <string>

// -1 after the operation window's Cancel; cleared when an operation starts. Loops poll it.
extern int16_t abort_requested;
// An operation of the operation window runs: its window, which offers Cancel, is the one window
// that takes the user's input meanwhile.
extern bool op_running;
// Two "$"-terminated lists of waypoint names that the insert changed during a receiver
// download (old and new at the same place); emptied at the end of every operation.
extern std::string op_names_old;
extern std::string op_names_new;
// No cancel pending, no renames noted.
void op_state_reset();
