/*
 * Holds the zone state shared by the object phases and resets it with colours, options and queued
 * labels.
 */
#include "render/draw_layers.h"
#include "render/draw_options.h"
#include "render/draw_phases.h"
#include "render/line_colours.h"

bool zone_split = false;
std::string grid_zone_text;

void draw_phases_reset() {
    line_colours_reset();
    draw_options_reset();
    label_queue_discard();
    zone_split = false;
    grid_zone_text.clear();
}
