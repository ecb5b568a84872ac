// What the settings ask of the coordinate code: it formats and measures with its own copy of the
// unit and grid options (geo_cur), which follows the settings after each change.
#pragma once

// Copies dist_unit_m and grid_dot_km of the settings into geo_cur.
void geo_options_sync();
