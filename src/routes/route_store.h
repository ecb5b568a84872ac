// The route store: routes name their points by full waypoint name in "$"-terminated lists, with
// three parallel leg lists (speed, bearing correction, text of the leg arriving at each point).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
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
// The name as lists and headings show it: up to its first NUL, blanks trimmed.
std::string route_name_shown(const std::string& name16);
// Grows the store so that index i exists (new records have NUL names and empty lists).
void route_ensure(store_index i);
// The entries of a "$"-terminated list, read as feld_next reads them (an entry also ends at a
// CR, a LF after an end is dropped, an open last entry counts); linear in the list's length.
std::vector<std::string> dlist_split(const std::string& list);
// The same entries as views into the list (valid while the list is unchanged).
std::vector<std::string_view> dlist_views(std::string_view list);
// The entries, each followed by "$".
std::string dlist_join(const std::vector<std::string>& entries);
// Entry k of split leg list, "" beyond its end.
inline const std::string& dlist_at(const std::vector<std::string>& l, size_t k) {
    static const std::string none;
    return k < l.size() ? l[k] : none;
}
inline std::string_view dlist_at(const std::vector<std::string_view>& l, size_t k) {
    return k < l.size() ? l[k] : std::string_view();
}

// A route's four lists taken apart: entry k of s, c and t belongs to point k; entries of a leg
// list beyond the points (the final row's preset) are its surplus and stay at its end.
struct RoutePoints {
    std::vector<std::string> p, s, c, t;
    size_t points() const { return p.size(); }
};
RoutePoints route_lists_of(const RouteRecord& r);
// Writes the lists back: each leg list holds one entry per point (empty where it had none),
// then its surplus.
void route_lists_store(RouteRecord& r, const RoutePoints& l);
// The surplus of a leg list: its entries after the first n.
std::vector<std::string> dlist_surplus(const std::vector<std::string>& l, size_t n);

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
// A route's name as the tidying leaves it, whoever wrote it: 16 characters, the NULs of a name
// never set and every "_" made blanks, a name holding "<" or ">" (a name the route window gives
// for the time being) blanked, and a blank name of a route with points made 14 "-" and its
// number (index + 1, two digits).
std::string route_name_tidy(std::string name, store_index index, bool has_points);
// Tells the user the points that left the route of this name with their waypoints, which the
// insert left out (text 1642); nothing when there are none.
void route_left_out_show(const std::string& name, const std::vector<std::string>& points);
// Whether route 'later' repeats route 'earlier' as route_pruef reports it: the same points, and
// the same leg lists or none of its own (leg lists compared as route_pruef tidies them).
bool route_repeats(RouteRecord later, RouteRecord earlier);
// Inserts waypoints into the current route: mode 0 wayp_current, 1 the marked list rows.
void route_einfuegen(int16_t mode);
// Removes every point named full_name (exactly) from route r with its leg entries.
void route_remove_points(store_index r, const std::string& full_name);
// Renames every entry equal to old_full in route r; returns the number of entries changed.
int route_rename_points(store_index r, const std::string& old_full, const std::string& new_full);
// The route window's part (Routen*.cpp): closing it (hide, tidy, re-sort) and refilling its
// point table (only while the window is open).
void route_schliessen();
void Route_set_W_Liste(int16_t mode);
// The store as the program starts; the route windows are dropped.
void route_store_reset();
// The route windows (route window, chooser, selection dialog) dropped: the next use makes them
// anew (route_store_reset calls it).
void route_windows_reset();
