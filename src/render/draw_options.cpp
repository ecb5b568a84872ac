/*
 * Holds the one shared set of drawing options and restores its defaults.
 */
#include "render/draw_options.h"

DrawOptions draw_opt;

void draw_options_reset() { draw_opt = DrawOptions{}; }
