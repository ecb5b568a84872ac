// The best-map search: lists the calibrated maps of the folder of the current map's calibration
// file, reads each calibration (through a cache that lives for the whole run, keyed by the file,
// the position format, the datum and the projection), and with score_view drops the maps outside
// the map window's view and ranks the rest, best first (coverage of the view, or nearness of the
// map's centre to the extent's centre). The result is map_list / map_last.
#pragma once

void karte_best(bool score_view);
// Forgets the calibration cache (the program's start).
void karte_best_reset();
