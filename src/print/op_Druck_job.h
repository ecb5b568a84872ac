// The state of one list print job ("DRU") shared by the waypoint list and the route lists: the
// document, the layout unit u (width of "B"), the line height, the page end and the route break,
// the counts, the progress clock, the page heading and the progress step with its cancel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "print/printer.h"

constexpr double druck_left_margin = 15;

// Thrown by a progress step when the user cancelled; the job takes its cancel path.
struct DruckCancelled {};

struct DruckJob {
    PrintDoc& doc;
    double u = 0, line = 0, page_end = 0, route_break = 0;
    store_index printed = 0;         // waypoints
    store_index routes_printed = 0;  // route lists
    int64_t clock = 0;           // time of the last progress refresh (ms)

    // New page with its heading: the page number and one empty line.
    void new_page();
    // The waypoint list's progress step at list row 'row': bar, text, events, cancel.
    void progress(int row);
    // The route lists' progress step: full bar, text, events, cancel.
    void route_progress();
    // Ends the line; the next one starts at the left margin.
    void line_end();
};

// Descriptions are printed in lower case.
std::string druck_lower(std::string s);
// The text in lines no wider than 'width' (mm) in the document's font: broken at blanks, a word
// longer than the width cut where it reaches it. At least one line (empty for an empty text).
std::vector<std::string> druck_wrap(const PrintDoc& d, std::string text, double width);

// The lists, printed into the job.
void druck_wayp_list(DruckJob& j, int fmt);
void druck_routes(DruckJob& j, int fmt);
