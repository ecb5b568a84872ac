// The best-map search: lists the calibrated maps of the folder of the current map's calibration
// file (every ".cal" file of the folder, whatever else the folder holds), reads each calibration
// through a cache that lives for the whole run (keyed by the file, its size and time of change,
// the position format, the datum and the projection), and with score_view drops the maps outside
// the map window's view and ranks the rest, best first: by the share of the view they cover, or
// with best_map_flags[0] by the nearness of their centre to the extent's centre. The result is
// map_list / map_last (-1 when no map of the folder is left). Progress shows on the operation
// window; a cancel returns at once with every listed map, unscored.
#pragma once
#include <vector>

#include "render/drawing_state.h"

void karte_best(bool score_view);

// The ranking alone: scores maps[0..] against the view sw..ne (outside ones get cal_file ""
// and score 0), sorts them best first (equal scores keep their order) and returns the index of
// the last map that touches the view (-1 none). maps keeps at least one element.
store_index karte_best_rank(std::vector<MapRecord>& maps, const Position& sw, const Position& ne,
                            bool by_centre, const Position& centre);

// Forgets the calibration cache (the program's start).
void karte_best_reset();
