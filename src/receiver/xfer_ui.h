// What a receiver transfer shows while it runs: the operation window's text line and progress
// ring, and the result window's lines. Thin wrappers over op and op2.
#pragma once
#include <string>

void xfer_status(const std::string& text);  // op.anz
void xfer_progress(double fraction);        // op's ring
void xfer_face_clear();                     // a new list starts its ring afresh
void xfer_result(const std::string& text);  // op2.anz
void xfer_result2(const std::string& text); // op2.anz2, op2 grown to show it
std::string xfer_result_text();             // what op2.anz shows now
// The route download that a waypoint download runs in the same operation: the waypoint summary
// stays the first result line and the route result goes below it.
void xfer_routes_after_waypoints();
// A number as message texts give it: one blank before it when it is 0 or more.
std::string lead_blank(int n);
// Holds the main list's change handlers quiet for the life of the object.
struct WaypListBusy {
    WaypListBusy();
    ~WaypListBusy();
    WaypListBusy(const WaypListBusy&) = delete;
    WaypListBusy& operator=(const WaypListBusy&) = delete;
};
