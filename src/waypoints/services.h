// What the settings and the language switch ask of the waypoint list: distances again after a
// unit or profile change, the sort criteria refilled in the current language, names cut to a
// shorter receiver limit, and the list state they set. All are the waypoint list's own.
#pragma once
#include <cstdint>

extern int16_t wayp_modified;  // -1 while the list is changed and not saved
extern int16_t sort_hold;      // 0 full rows, 1 names only, 2 re-sorts ignored

// Distances from the reference point again, then the list re-sorted.
void wayp_dist_all();
// Refills Form1.sort for the current language and receiver and selects the previous choice.
void wayp_sort_combo_fill();
// Cuts every name longer than name_length_max; -1 silently, 0 with warning and result.
void wayp_names_shorten(int16_t mode);
// The same inside an operation of the operation window (a file written with shorter names):
// lets events run at most once a second and stops at the operation's Cancel, leaving the names
// not reached yet as they were; false then.
bool wayp_names_shorten_in_op(int16_t mode);
