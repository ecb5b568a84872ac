// The rules of the calibration panel and the map window's mouse gestures as pure functions,
// tested as tables without widgets; the windows only wire them.
#pragma once
#include <cstdint>
#include <string>

// A value with one decimal in the locale's form, the decimal part dropped when it is 0:
// 12 -> "12", 12.5 -> "12.5", 12.04 -> "12".
std::string num_text_short(float value);

// The key filter of a reference point's coordinate boxes. `key` is the typed character (cp1252
// code) and is replaced or set to 0 (dropped); the result tells whether the drop beeps.
// posform: the main window's position format (0..2 degree formats, 3 and above grids); is_lat:
// the latitude/northing box (refuses E and W), else the longitude/easting box (refuses N and S);
// text and sel_start: the box's text and caret before the key.
bool cal_key_filter(int posform, bool is_lat, const std::string& text, int sel_start, int& key);
// The zone box's filter: a blank is dropped, every other key upper case.
void cal_zone_key_filter(int& key);

// The map scale N of a calibration: metres per distance unit x dpi x 39.3700787 / picture
// pixels per distance unit, rounded, and from 10000 on to a multiple of 500.
int32_t cal_map_scale(double dist_unit_m, int32_t dpi, double scale);

// The border items 0..12 of the calibration popup for a press at picture pixel (px, py) of a
// W x H picture with the borders right, bottom, left, top (0 = none): bit i set = bord(i) shown.
uint32_t cal_border_items(double px, double py, double w, double h, const double borders[4]);
// The borders after bord(i) at the picture pixel (px, py): 0..3 set one, 4..7 set two, 8..11
// reset one, 12 reset all.
void cal_border_apply(int item, double px, double py, double borders[4]);

// A value in sheets rounded to tenths (ten times the value rounded half to even, divided by ten).
float sheet_tenths(double v);
// The sheet offset that zoom-to-scale chooses for a cursor s sheets (of the new scale) from the
// area's edge: a multiple of half a sheet that puts the cursor a quarter to three quarters in.
float sheet_half_steps(double s);
// A right release more than 2 mm from its press is a drag (d^2 > 4), else a click.
bool release_is_drag(double x0, double y0, double x1, double y1);
// The margin side of a drawing position: h -1 left of the area, +1 right of it; v +1 above it,
// -1 below it; 0 inside (strict comparisons; bounds in single precision).
void margin_side(double x, double y, double margin_left, double area_width,
                 double drawing_height, double margin_bottom, double area_height, int& h, int& v);
