// Line colours of the track: every point takes a route colour index (palette of route_farbe) by
// one of five colourings chosen in the drawing panel (Lfarbe_sel): 0 sections, 1 speed,
// 2 altitude, 3 vertical speed, 4 slope. For 1..4 the point's value is compared with two
// threshold texts; each threshold may carry a band ("30h10": centre 30, width 10) inside which
// the colour of the last band left stays, so that a value wandering around a threshold does not
// make the line flicker.
//
// The rule is a pure step (line_colour_step) over an explicit state; track_line_color is the
// wrapper that reads the track store and the panel's threshold boxes and keeps the state between
// calls. Callers walk the track once in ascending order starting at point 0.
#pragma once
#include <cstdint>
#include <string>

struct TrackPoint;

// Colouring in use (list index of Lfarbe_sel), set by lfarbe_legend and the track drawing.
extern int16_t line_colour_mode;
// Colour index of colouring c in band k (0 below, 1 between, 2 above) at c + 5 k.
extern int16_t line_colour_levels[15];
// First (c) and second (c + 5) threshold text of colouring c, as the profile keeps them.
extern std::string line_colour_thresholds[10];
// The built-in colour and threshold tables (a profile without them).
void line_colour_defaults();
// The built-in tables, colouring 0 and a fresh colour state (the program's start).
void line_colours_reset();

// A threshold read from its text: off when the trimmed text is empty; else the band lo..hi.
struct ColourBand {
    bool on = false;
    float lo = 0, hi = 0;
};
// "c" or "chd" (centre c, band width d); a decimal comma reads as a point; a part that is no
// number counts 0.
ColourBand lfarbe_band(const std::string& text);

// Colour state carried from point to point.
struct LineColourState {
    int16_t band1 = 4;  // colour held by the first threshold
    int16_t band2 = 4;  // colour held by the second threshold
    int16_t akt = 4;    // colour of the previous point
};

// The data of a point that the rule looks at.
struct LineColourInput {
    int32_t n = 0;         // point index (0 restarts the state)
    int16_t section = 0;   // section mark
    int16_t alt = -32768;  // metres; -32768 none
    int32_t time = 0;      // receiver time; 0 or less none
    float value = 0;       // compared quantity (-1e30 = none); unused in colouring 0
};

// One step of the colour rule; returns the colour index of the point, 0 when it has no value.
int16_t line_colour_step(LineColourState& st, int16_t mode, const int16_t levels[15],
                         const ColourBand& t0, const ColourBand& t1, const LineColourInput& in);

// The quantity of colouring mode at track point n (speed, altitude in the altitude unit,
// vertical speed, slope), -1e30 when the point has none.
float line_colour_value(int16_t mode, int32_t n);

// The threshold texts of the panel's boxes Lfarbe_schwelle(0) and (1) for the colouring in use;
// set by the panel when its boxes change (and by tests), read at every call of track_line_color.
extern std::string lfarbe_schwelle_text[2];

// Sets line_colour_mode from the panel's Lfarbe_sel and paints its three legend boxes Lfarbe_f in
// the colours of the colouring's bands.
void lfarbe_legend();

// Colour index of track point n (by reference as the callers hand it); writes the point's value.
int16_t track_line_color(int32_t& n);

// The setting cannot colour as asked (equal colours for adjacent bands, missing or misordered
// thresholds, a white middle band without a second threshold): the drawing then reports 5999.
bool lfarbe_setting_invalid(int16_t mode, const int16_t levels[15], const std::string& t0,
                            const std::string& t1);

// One bar of the profile diagram: a filled box from (x1, y1) to (x2, y2) in the map window's
// drawing colour and, on paper, in the printed diagram style (zeich_sizes[17]): 0 filled, 1
// shaded (lightened) with its top edge, 2 only the top edge, joined to the previous bar's top
// (y_prev) when connect is not 0, in the printer's track line width.
class DrawSurface;
void diag_bar(float x1, float y1, float x2, float y2, float y_prev, DrawSurface* paper,
              int32_t colour, int16_t connect);
