// Receiver settings of the profile and the few services of other subsystems that the receiver
// link calls. The settings are declared here until the settings module of the application frame
// owns them; the services are hooks that the application installs at start-up (each has a safe
// default, so the link works alone, as in its tests).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Serial port number 1..8, 0 = none (profile key Port).
extern int16_t com_port;
// Profile key "Garmin": 0 Garmin, 1 Magellan 4800 baud, 2 Magellan 9600 baud.
extern int16_t transfer_protocol;
// 0 Garmin polling, 1 NMEA 4800 baud, 2 NMEA 9600 baud.
extern int16_t position_protocol;
extern int16_t limit_waypoints, limit_proximity, limit_routes, limit_route_points,
    limit_track_points, name_length_max, route_names_unique;
// Profile key Flags.
extern int16_t receiver_proximity, receiver_altitude, symbol_set, altitude_column_on;
// "Garmin" while transfer_protocol is 0, else "Magellan".
extern std::string receiver_brand;
// Set the PC clock from the receiver after a read (profile option).
extern int16_t pc_clock_option;
// Time zone texts of the current list and of home ("+1", "-5" ...).
extern std::string list_zone, home_zone;
// The value of position_protocol while the live position reads an NMEA receiver, else 0.
extern int16_t nmea_receive_on;

struct ReceiverHooks {
    // Writes the current profile's keys Flags, Units and "Garmin".
    std::function<void()> prof_schreiben;
    // Offset of list_zone at a date, as a fraction of a day (no message).
    std::function<double(double date)> time_zone_offset;
    // The waypoint store: number of waypoints and the name of waypoint i.
    std::function<int()> wayp_count;
    std::function<std::string(int)> wayp_name;
    // Shortens the stored waypoint names to n characters.
    std::function<void(int n)> wayp_names_shorten;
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

// Offset of a zone text at a date: the hooked time_zone_offset with 'zone' standing in for
// list_zone for the call.
double zone_offset_for(const std::string& zone, double date);
