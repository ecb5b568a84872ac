// What the receiver link uses of the settings state (owned by the application frame) and the few
// services of other subsystems that it calls through hooks. The hooks have safe defaults, so the
// link works alone, as in its tests; the windows that own the services install them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frame/settings.h"

// The value of position_protocol while the live position reads an NMEA receiver, else 0. Read by
// the receive handler; set by the live position.
extern int16_t nmea_receive_on;

struct ReceiverHooks {
    // Writes the current profile's keys Flags, Units and "Garmin" (prof_schreiben).
    std::function<void()> prof_schreiben;
    // The waypoint store: number of waypoints and the name of waypoint i.
    std::function<int()> wayp_count;
    std::function<std::string(int)> wayp_name;
    // Status line of the operation window (op.anz).
    std::function<void(const std::string&)> op_status;
    // After OK of the receiver properties: re-sort hold and combo refill, the waypoint list's
    // symbol, altitude and name columns; 'symbol_changed' asks for a re-sort.
    std::function<void(bool symbol_changed)> properties_applied;
    // The receiver menus follow receiver_brand and transfer_protocol.
    std::function<void()> receiver_menu_update;
    // Closes the main window (its usual shutdown offers to save changed data).
    std::function<void()> main_window_close;
};
ReceiverHooks& receiver_hooks();

// Offset of a zone text at a UTC date, as a day fraction: time_zone_offset with 'zone' standing
// in for list_zone for the call.
double zone_offset_for(const std::string& zone, double date);

// The hourglass pointer for the life of the object (the receiver commands called from the menu
// wait for the receiver with it).
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
