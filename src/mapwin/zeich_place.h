// The default size of the map window beside the drawing panel, for a screen where no place of
// the map window is stored.
#pragma once

// The drawing panel's width in twips without its frame: its client area and menu bar.
constexpr double zeich_st_width_tw = 5520;

// The map window's long side in twips when no usable one is stored: the screen's height, at
// most what the screen's width leaves beside the drawing panel (panel_tw wide with its frame)
// at the right edge, so that the two windows lie side by side and the panel's menu bar stays
// in sight; on a screen too narrow for both, the screen's height within its width. Pure.
double map_window_long_default(double screen_w_tw, double screen_h_tw, double panel_tw);
