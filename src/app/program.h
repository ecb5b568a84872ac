// The program's run from the application's set-up to its end, shared by the executable and by
// the test host that process tests start (tests/host): both run exactly these steps.
#pragma once

// The application's name and user interface font; closing the last window does not end the
// program (the main window's shutdown does, and op2 or another window left up does not keep it
// running). Called once the QApplication exists.
void program_init();
// Shows the main window and runs its start-up (Form_Load). False when the program ends inside
// the start-up (a second start handed over, or Datum.ini missing): the caller then ends it
// without running the event loop.
bool program_start();
// What ends every run: the single-instance listener stops and the log file closes.
void program_end();
