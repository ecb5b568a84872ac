// The closing steps of a drawing pass: the track diagram, then on paper the test strip or the
// heading, the rule for sheets without content and the end of the print job; on the screen the
// offer of the overview when nothing of the content lies in the drawing, else the heading.
#pragma once
#include <cstdint>
#include <string>

class DrawingGrid;

// The heading with a closing "<###>" replaced by the scale text of 1:scale.
std::string heading_text(const std::string& headline, int32_t scale);
// The tenth of a W x H drawing (across in landscape, down in portrait) that holds the most: map
// cells, waypoint cells and label costs; the first of equal scores, 0 when all score 0.
int test_strip_choose(const DrawingGrid& grid, bool landscape, float w, float h);
