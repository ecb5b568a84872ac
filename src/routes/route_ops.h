// The point operations of the route window on a route's four lists taken apart (RoutePoints):
// moving a block, reversing a block, removing marked points, inserting points with their leg
// entries; and the route clipboard text. Each keeps entry k of every leg list with point k and
// the leg lists' surplus (the final row's preset) at their end. Pure: no widgets, no store.
//
// Every operation is linear in the length of the route.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "routes/route_store.h"

// Moves the points from..to (inclusive) before point b (b = number of points: to the end) as a
// drop of dragged rows does; b inside the block leaves the order. Returns the block's new first
// index.
size_t route_lists_move(RoutePoints& l, size_t from, size_t to, size_t b);
// Reverses the points from..to (inclusive), each with its leg entries.
void route_lists_reverse(RoutePoints& l, size_t from, size_t to);
// Removes the points whose flag is set (marked[k] for point k; missing flags count as clear).
// Returns the index of the first removed point, -1 when none was removed.
long route_lists_remove(RoutePoints& l, const std::vector<bool>& marked);
// Inserts the names with their speed, correction and text entries before point at (at = number
// of points: after the last). s, k and t are made as long as names (cut, or empty entries).
void route_lists_insert(RoutePoints& l, size_t at, const std::vector<std::string>& names,
                        std::vector<std::string> s, std::vector<std::string> k,
                        std::vector<std::string> t);

// ---- The route clipboard text ----
// Body (after the header line): the waypoint lines (each ending CR LF), an empty line, the
// speed, correction and text lines of the copied points ("$"-terminated entries), the last
// without a line end.
std::string route_clip_body(const std::string& waypoint_lines, const std::vector<std::string>& s,
                            const std::vector<std::string>& k, const std::vector<std::string>& t);

// A route clipboard body read back: the waypoint lines (each still a TAB-separated line) and,
// when the text carries them, the three leg lists.
struct RouteClip {
    std::vector<std::string> lines;
    bool has_legs = false;
    std::vector<std::string> s, k, t;
};
// Splits a body as the paste reads it: lines up to an empty line or the end, then three fields
// cut at a TAB or a line end. Every waypoint line is checked (eight fields, whole numbers where
// numbers belong); leg lists whose entry counts differ from the number of waypoint lines make
// the text unusable. False with the reason in 'error' (its placeholders: the counts).
bool route_clip_parse(const std::string& body, RouteClip& out, std::string& error);
