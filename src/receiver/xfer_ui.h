// What a receiver transfer shows while it runs, besides the operation window's progress ring
// and result lines (app/services.h).
#pragma once
#include <string>

#include "app/services.h"

// op's progress text, painted at once: the transfer's next wait may not let events run soon.
void xfer_status(const std::string& text);
// The route download that a waypoint download runs in the same operation: the waypoint summary
// stays the first result line and the route result goes below it.
void xfer_routes_after_waypoints();
// A number as message texts give it: one blank before it when it is 0 or more.
std::string lead_blank(int n);
