// The program's state as a fresh start has it, before the main window's load: the stores, the
// settings variables, the services' state, the operation codes and the windows' recorded states.
// The test programs call it before each test, so that every test passes in any order and all
// of them in one process.
#pragma once

void program_state_reset();
