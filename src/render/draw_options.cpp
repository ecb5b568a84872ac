#include "render/draw_options.h"

#include "render/line_colours.h"

DrawOptions draw_opt;

void draw_options_read() {}
void lfarbe_schwelle_read() {}

void draw_options_reset() { draw_opt = DrawOptions{}; }
