// The receiver transfers that run inside the operation window: waypoints and proximity
// waypoints (G_W_lesen, G_W_schreiben), routes (G_R_Lesen, G_R_Schreiben). Each identifies the
// receiver first, shows its progress in op (anz and the ring) and its result in op2.
//
// A Garmin download acknowledges every packet with the id of the packet received last, collects
// the packets and decodes them after Xfer_Cmplt; an upload sends Records with the count and then
// one packet per item, each waiting for its ACK.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "receiver/services.h"
#include "routes/services.h"

// The drawing panel's option to split a downloaded track at long pauses and jumps (a section
// starts at a point 8 hours or more after the one before, or earlier, or 100 000 000
// semicircles away in latitude or longitude).
extern int16_t split_at_pauses;


// Runs a transfer as every transfer procedure runs: the log line, the Magellan body for a
// Magellan protocol (nothing while it is null), a run-time error shown with the procedure's name.
// An upload of a kind not chosen logs its line and ends.
void garmin_xfer_run(const char* event, const char* proc, void (*garmin_body)(),
                     void (*magellan_body)(), bool chosen = true);
// The count of a Records packet (its first two data bytes), 0 for a reply without them.
int garmin_records_count(const std::string& reply);
// Identifies the receiver (text 2658 while it runs); "" with text 1110 in op2 when none answers.
std::string xfer_ident();
// Identifies the receiver and asks it for one list (command in A010 numbering): shows the
// receiver and the count with 'status_text' and returns the announced count. Without a receiver
// (text 1110) or with nothing announced (the Records packet acknowledged, text 2670) it returns 0
// or less and the transfer ends.
int garmin_list_request(int command, int status_text, int data_pid);
// Acknowledges a Records packet that announced nothing, and the Xfer_Cmplt that follows it.
void garmin_xfer_none(int data_pid);
// Decodes the route packets of a download (headers, route points, links) in the receiver's
// route protocols, matching the points against the waypoints up to 'limit'; returns the number
// of route headers.
int garmin_routes_decode(const std::vector<std::string>& packets, int32_t limit);

// A track download under way: the next point starts a section (and carries the header's name).
struct GarminTrackDownload {
    bool pending_section = true;
    std::string pending_name;
    int sections = 0;
    int depth_mode = 0;  // 0 no depths, 1 at section starts, 2 at every point (D301)
};
// Depth mode of a track download from the [Main] key track_depth: "1" or "2" as above, any other
// text none.
int garmin_track_depth_mode(const std::string& key);
// Takes one received track packet: a point is appended to the track, a header opens a section.
// Returns the packet id to acknowledge, 0 for a packet that is neither.
int garmin_track_packet(const std::string& packet, GarminTrackDownload& d);

// The working state of the last download, for the tests: waypoint and proximity packets.
const std::vector<std::string>& garmin_last_packets();
