// The map window's mouse gestures and popup commands: press, hover and drag, release, the
// waypoint and track gestures, the view commands (zoom, centre, margin pan, back) and the
// calibration popup. Positions are drawing millimetres.
#pragma once
#include <cstdint>

#include "geo/geo.h"

class zeich;

// Connects the entries of the map window's popup menus to their commands.
void zeich_menus_connect(zeich& z);

// The view that the back command restores (one step).
struct SavedView {
    Position extent_min, extent_max;
    float sheet_x = 0, sheet_y = 0;
    int16_t scale_mode = 0;
    int16_t quer = 2;
};
extern SavedView saved_view;
void zeich_save_view();

// Popup commands, also called directly by the release.
void m_zoom_Click(int index);
void m_pan_Click(int index);
void m_rand_Click(int index);
void m_wayp_Click(int index);
void m_nwp_Click();
void m_coord_copy_Click();
void m_edit_Click(int index);
void m_maus_Click(int index);
void pos_zeig_Click(int index);
void calp_Click(int j);
void bord_Click(int i);
void cal_pan_Click(int j);

// The track point under the mouse within 2 mm (of the point or of a leg at it), or -1.
int32_t zeich_nearest_trackpoint(float x, float y);

// The gesture state as the program starts.
void zeich_mouse_reset();
