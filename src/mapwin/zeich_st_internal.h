// Pieces of the drawing control panel shared between its source files.
#pragma once
#include <string>

class zeich_st;

// Refills the language-dependent lists (line colouring, diagram quantity and axis), keeping
// each list's index (an index below 0 becomes 0).
void zeich_st_lang_lists(class zeich_st* f);
// Fills the playback speed and recording interval lists.
void zeich_st_fill_speed_lists(class zeich_st* f);
// Shows the option frame of a layer when its condition holds (hover over the layer box and its
// click rule): 0 waypoints, 1 routes, 2 track, 3 diagram, 4 map.
void zeich_st_option_frame(class zeich_st* f, int layer);
// The brightness label's text for a value: text 5920 with "+3", "0", "-2".
std::string hell_text(int value);
