// The drawing panel's options that the object phases read besides those of zeich_st_values
// (zeich_st_link.h): waypoint, route and track label choices, the line colouring, the time-mark
// and milestone intervals and the overlap option. draw_options_read takes them from the panel's
// controls at the start of the object phases; without a panel they stay as set (tests set them).
#pragma once
#include <cstdint>
#include <string>

struct DrawOptions {
    // Waypoint labels: Zeigen_ws, Zeigen_wn (2 by display mode), zeigen_wk (2 by display mode),
    // zeigen_wc, zeigen_wkd, zeigen_wd.
    int16_t Zeigen_ws = 0, Zeigen_wn = 1, zeigen_wk = 0, zeigen_wc = 0, zeigen_wkd = 0;
    int16_t zeigen_wd = 0;
    // Route labels: zeigen_rd, zeigen_rs, zeigen_rz, zeigen_rsum, zeigen_rt, zeigen_rn.
    int16_t zeigen_rd = 0, zeigen_rs = 0, zeigen_rz = 0, zeigen_rsum = 0, zeigen_rt = 0;
    int16_t zeigen_rn = 0;
    // Track: zeigen_p (single points), time marks, clock (0) or elapsed (1) times, elapsed
    // times with pauses, milestones, milestones with speed, track texts.
    int16_t zeigen_p = 0, zeigen_zeit = 0, zeigen_uhr = 0, zeigen_uhrp = 0, zeigen_meil = 0;
    int16_t zeigen_mg = 0, zeigen_txt = 0;
    std::string zeit_feld = "30";  // time-mark interval, minutes
    std::string meil_feld = "1";   // milestone interval, distance units
    int16_t Lfarbe_sel = 0;        // line colouring 0..4
    int16_t ueber = 0;             // labels may overlap
    bool OK_leer_visible = false;  // the "print empty sheets" box is shown
    bool calibrating = false;
};
extern DrawOptions draw_opt;

void draw_options_reset();
