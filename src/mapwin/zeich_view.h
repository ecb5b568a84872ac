// The view the map window shares with the drawing control panel: the scale mode, the orientation,
// the overview sources and the sheet scroll bars live in the panel's controls once the panel
// exists (before that, in the drawing's copy zeich_st_values). Setting them from the program runs
// the control's rule as the user's change would, so a change made on the map window (zoom, pan,
// back) or by the calibration reaches the panel and the next drawing reads it back unchanged.
#pragma once
#include <cstdint>
#include <string>

#include "mapwin/zeich_st.h"
#include "render/zeich_st_link.h"

// A check box of the drawing panel set from the program: the drawing's copy, and the panel's box
// (whose click rule runs) while the panel exists.
void panel_box_set(CheckBox* zeich_st::*box, int16_t ZeichStValues::*field, int16_t value);

// Wires the reactions of the panel's frame Rahmen4 (scale mode, scale field, orientation, overview
// sources, sheet bars), of the best-map options and menu entries and of the map title boxes; the
// scale field starts at the program's scale.
void zeich_view_wire(class zeich_st* f);

// The best-map count from the answer of its question: rounded (halves to even), an answer that is
// no 16-bit number keeps `old`, then held within 2..20.
int16_t best_map_count_answer(const std::string& answer, int16_t old);
