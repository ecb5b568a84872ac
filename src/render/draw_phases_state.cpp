#include "render/draw_phases.h"
#include "render/line_colours.h"

void draw_phases_reset() { line_colours_reset(); }
