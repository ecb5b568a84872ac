// The main window's position format, zone and datum choices: the zone list of each format, the
// default datum of a format, the coordinate sort criteria, and one rebuild of the list for each
// change.
#pragma once
#include <cstdint>
#include <functional>

// The map window and a running calibration, which a format change ends.
struct PosformHooks {
    std::function<int()> map_window_state;
    std::function<void()> map_window_hide;  // map_window_state := 0, the window hidden
    std::function<bool()> calibrating;
    std::function<void()> calibration_end;  // cross-hair and calibration frame hidden
};
extern PosformHooks posform_hooks;
extern int16_t zone_previous;  // zone index of the last zone click; -1 after the list emptied

void posform_click();
void zone_Click();
void Datum_Click();
