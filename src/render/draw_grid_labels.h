// Arithmetic of the coordinate grid of the drawing: the step between grid lines at a scale, the
// start of the lines truncated to that step, the text of the next line, and the labels of the
// grids whose values count from a 100-km square (MGRS, British and Irish grids).
//
// Grid values travel as the texts of pos_to_text and koord_lesen, so that the lines are those of
// the coordinates the user reads: a grid value as kilometres with a decimal point ("512."), a
// degree value as the hemisphere letter and whole degrees, with minutes ("E012°34") or
// hundredths ("E012.34") when the step is below one degree. Texts are cp1252 ("°" is 0xB0).
// Everything here is pure.
#pragma once
#include <cstdint>
#include <string>

// Step between grid lines for position format F at scale 1:n with the grid density of the
// drawing properties: hundredths of a degree for F = 0, minutes for F = 1 and 2 (100 = one
// degree in both), kilometres for the grids.
int grid_step(int32_t n, int density, int format);
// Digits kept of a grid value at step s: 1 for 1; 2 for 2, 5, 10; 3 for 20, 50, 100.
int grid_digits(int step);

// A grid text (metres, or km with a point) truncated to a multiple of 10^(d-1) km, as km text.
std::string grid_start_grid(const std::string& text, int digits);
// A degree text cut to whole degrees; west and south starts move one degree outward
// ("W012°34.000'" gives "W013°"), so that the first line lies west or south of the view.
std::string grid_start_degree(const std::string& text, int format, bool latitude);
// The grid text after e at step s km: value + s, zero-padded to the digits e had before its
// point (one fewer when e is negative), followed by ".".
std::string grid_next_grid(const std::string& e, int step);
// The semicircles from one degree line to the next at step s (format F), nudge not included.
int32_t grid_degree_advance(int step, int format);
// A degree position text cut to its grid text: the first 7 characters, or for a step of one
// degree the first 4 and "°".
std::string grid_degree_text(const std::string& text, int step);
// Label of a grid value for formats 4, 8 and 9 ("510." gives "+5 10.", "-120." gives
// "-2 80."); other formats show the value text unchanged.
std::string grid_label_text(const std::string& value, int format);
// No latitude line at or beyond 85 degrees north (a text beginning "N 85").
bool grid_latitude_end(const std::string& text);
