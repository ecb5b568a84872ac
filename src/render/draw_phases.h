// The drawing pass's phases that put the content on the map: sheet lines and proximity circles,
// the coordinate grid, the info line with scale bar and north arrow, tracks, routes, waypoints
// with their labels, time marks, milestones and track texts, and the closing print steps.
#pragma once

// State of these phases as the program starts (line colour tables, label queue).
void draw_phases_reset();
