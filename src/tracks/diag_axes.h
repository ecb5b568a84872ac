// The scales of the profile diagram, as pure functions of the extents: the step and number
// pattern of the distance axis, the step of the two time axes, the value grid, the texts of the
// value labels, and the ticks of the time-of-day axis.
//
// Units are those the diagram shows: distances in the user's distance unit, times in whole
// seconds (receiver time for the time of day), values in the quantity's unit (speed unit,
// altitude unit, altitude unit per minute, percent). Nothing here keeps state or reads a store.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Quantities of the diagram (diag_y_mode), numbered like the line colourings.
enum DiagQuantity : int16_t { diag_none = 0, diag_speed = 1, diag_alt = 2, diag_vspeed = 3, diag_slope = 4 };
// X axes (diag_x_mode).
enum DiagXAxis : int16_t { diag_by_distance = 1, diag_by_elapsed = 2, diag_by_clock = 3 };

// Distance axis: a step of 1, 2 or 5 times a power of ten, chosen so that the extent holds
// 2 to 10 steps (r = extent / 10^floor(log10 extent): below 2 a fifth, below 5 a half, else the
// power itself), and the format picture of its labels: "0." and one "0" per decimal the step
// needs (none from 1 up, one from 0.1, two below).
struct DiagDistStep {
    double step = 0;
    int decimals = 0;
    std::string pattern;
};
DiagDistStep diag_dist_step(double total);

// Time axes: the tick step in seconds for an extent of total seconds (10 s below a minute up
// to a day from two days on).
int32_t diag_time_step(double total);

// Value grid: a step of half, once or twice a power of ten (r below 2 a half, above 5 twice),
// and the multiples of it that lie above vmin and at most at vmax. Empty when vmax <= vmin.
double diag_value_step(double vmin, double vmax);
std::vector<double> diag_grid_values(double vmin, double vmax);

// The text of a value label: speed, vertical speed and slope by zahl_format with limit 20
// ("0.0" below 20), the altitude as a whole number; trimmed.
std::string diag_value_text(int16_t quantity, double v);
// The text of a grid line: the value floored (altitude rounded), trimmed; with a step below 1
// the value with the decimals of the step, so that neighbouring lines keep apart.
std::string diag_grid_text(int16_t quantity, double v, double step);
// The unit after the top label: the speed unit, the altitude unit, the altitude unit + "/min"
// or "%".
std::string diag_unit_text(int16_t quantity);
// A distance label in the step's pattern, with the user's decimal sign; a whole number keeps no
// bare trailing decimal point.
std::string diag_dist_text(double v, const DiagDistStep& s);
// "hh:mm" of a receiver time in the list time zone.
std::string diag_clock_text(int32_t t);

// The time-of-day ticks over a run of points given by their receiver times (0 or less: none)
// and their diagram x: the first tick lies at the first point with a time (its label shows that
// point's own time), each later one at the multiple of step that a point reaches or passes,
// placed between that point and the one before it by time; at most one tick per point.
struct DiagClockTick {
    size_t point = 0;   // index into the run
    double x = 0;       // diagram x
    int32_t label = 0;  // receiver time the label shows
};
std::vector<DiagClockTick> diag_clock_ticks(const std::vector<int32_t>& times,
                                            const std::vector<double>& xs, int32_t step);
