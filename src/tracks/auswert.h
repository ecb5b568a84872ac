// The evaluation of the current track point or of the marked range, printed into the box Ausw of
// the Edit Track frame, with the updates of the frame's controls and menus and of the map's
// cross-hair and diagram cursor that follow it. Every change of the current point, the range or
// the track ends in a call of auswert.
#pragma once
#include <cstdint>

extern int16_t track_edit_on;  // -1 while the Edit Track frame is open (editing on), else 0
extern int16_t auswert_busy;   // -1 while auswert runs; turns nested calls away

// Evaluates and refreshes the Edit Track frame; does nothing while editing is off or while it
// already runs.
void auswert();

// Resets the evaluation state (start-up; tests).
void auswert_reset();
