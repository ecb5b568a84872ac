// The main window's position format, zone and datum choices: the zone list of each format, the
// default datum of a format, the coordinate sort criteria, and one rebuild of the list for each
// change.
#pragma once
#include <cstdint>

// A format change hides the map window and ends a running calibration (mapwin/services.h).
extern int16_t zone_previous;  // zone index of the last zone click; -1 after the list emptied

void posform_click();
void zone_Click();
void Datum_Click();
