// State that the object phases of the drawing pass hand on to each other within one pass: the
// common grid zone of the drawing and whether its extent spans several zones (fixed by the sheet
// phase, read by the grid and the info line).
#pragma once
#include <cstdint>
#include <string>

extern bool zone_split;             // the extent's centre and corners lie in different zones
extern std::string grid_zone_text;  // zone text of the extent's centre in the position format

// Length of the scale bar in distance units at scale 1:n and the start of its label ("1 ").
void scale_bar_length(int32_t n, float& length, std::string& label);

// State of the object phases as the program starts (line colour tables, label queue, options).
void draw_phases_reset();
