// The route store: routes name their points by full waypoint name in "$"-terminated lists, with
// three parallel leg lists (speed, bearing correction, text of the leg arriving at each point).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime.h"

struct RouteRecord {
    std::string name = std::string(16, '\0');  // always 16 characters; NULs while never set
    std::string points;                        // full waypoint names, each followed by "$"
    int16_t colour = 0;                        // 1..6; 0 = not chosen yet
    std::string speeds;                        // km/h "0.00"
    std::string corrections;                   // degrees
    std::string texts;
};

extern std::vector<RouteRecord> routes;
extern store_index route_last;  // -1 = no routes
extern store_index route_current;
extern store_index route_point_current;
extern int16_t route_window_open;  // -1 while the route window is shown
extern int16_t route_window_loaded;
extern int16_t route_list_drag;

// A route name kept at 16 characters: blank-filled or cut.
std::string route_name16(const std::string& name);
// Grows the store so that index i exists (new records have NUL names and empty lists).
void route_ensure(store_index i);
// True when the "$"-terminated list holds the entry (compared without regard to case).
bool route_list_has(const std::string& list, const std::string& entry);
// The same entries in reverse order.
std::string dollar_liste(std::string list);
// Palette colour value of an index (Windows order: red in the low byte).
int32_t route_farbe(int16_t index);
int16_t route_default_colour(int index);
void route_farbe_opt();
// Tidies every route after a reader and when the route window closes.
void route_pruef();
// Inserts waypoints into the current route: mode 0 wayp_current, 1 the marked list rows.
void route_einfuegen(int16_t mode);
// Removes every point named full_name (exactly) from route r with its leg entries.
void route_remove_points(store_index r, const std::string& full_name);
// Renames every entry equal to old_full in route r; returns the number of entries changed.
int route_rename_points(store_index r, const std::string& old_full, const std::string& new_full);
// The route window's part: closing it (hide, tidy, re-sort) and refilling its point table; until
// the route window exists, closing tidies the routes and the refill does nothing.
void route_schliessen();
void Route_set_W_Liste(int16_t mode);
void route_store_reset();
