// Removing waypoints from the store: deleting one or the marked ones (with the route points that
// name them), emptying the whole list, cutting every name to the receiver's name length.
#pragma once
#include <cstdint>
#include <string>

// index >= 0 deletes that waypoint after asking; -1 every marked row after asking; -2 every
// marked row without any question or message.
void wayp_loesch(int32_t& index);
inline void wayp_loesch(int32_t&& index) {
    int32_t i = index;
    wayp_loesch(i);
}
// The names a deletion asks about: the marked names (index < 0) until 140 characters, then
// " ...", or the name of waypoint index.
std::string wayp_loesch_text(int32_t index);
// Empties the list and the routes after offering to save a changed list; false when the user
// cancelled or the save failed (nothing was cleared).
bool wayp_list_clear(int16_t no_redraw);
// Cuts every name longer than name_length_max; -1 silently, 0 with warning and result. The
// routes' point lists take the new names. Linear in the number of waypoints, however many share
// a cut form. (wayp_names_shorten_in_op in services.h: the same with Cancel.)
void wayp_names_shorten(int16_t mode);
// 0 when wayp_current is a valid index; otherwise text 2050 and -1.
int16_t wayp_check_current();

