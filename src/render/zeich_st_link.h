// The drawing control panel's settings as the drawing reads and writes them, in one place: the
// pass takes them from the panel's controls at its start (zeich_st_read) and hands its changes
// back (zeich_st_write: boxes it unticks, the scale mode, the sheet scroll bars, the visibility
// of the print button, the sheet controls and the overlap option, the titles). Without a panel
// the values stay as set here (the tests set them directly).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZeichStValues {
    // Check boxes: value 1 = ticked (some also 2).
    int16_t zeigen_k = 0, zeigen_k_w = 0, zeigen_k_best = 0, zeigen_k_best4 = 0, zeigen_k_b = 0;
    int16_t zeigen_w = 1, zeigen_wm = 0, zeigen_r = 0, zeigen_rm = 0, zeigen_t = 1, zeigen_g = 0;
    int16_t zeigen_diag = 0;
    // Diagram options: zoomed to the marked range, pauses counted on the x axis, waypoint marks.
    int16_t zeigen_diag_zoom = 0, zeigen_diag_p = 0, zeigen_diag_w = 0;
    int16_t gesamt_w = 1, gesamt_wm = 0, gesamt_r = 0, gesamt_t = 1, gesamt_k = 0;
    int16_t handz = 0, OK_alle = 0, OK_leer = 0;
    // Routes selected in Routen_m (one entry per row; fewer rows than routes may be shown).
    std::vector<bool> routen_m_selected;
    int16_t massstab_akt = 0;             // 0 overview, 1 fixed scale, 2 zoom and pan
    std::string massstab_feld = "1 : 50 000";
    int16_t quer = 2;                     // 0 portrait, 1 landscape, 2 automatic
    bool quer_enabled = true;
    int16_t zeigen_diag_y = 0, zeigen_diag_x = 0;  // list indexes
    int16_t hell = 0;                     // brightness -2..9
    int32_t blatt_x = 0, blatt_y = 0;     // sheet offset in tenths of a sheet
    int32_t blatt_x_max = 0, blatt_y_max = 0;
    // Visibility the pass sets.
    bool sheet_controls_visible = false;  // blatt_x, blatt_y, their labels, OK_alle
    bool ueber_visible = false;           // labels may overlap
    bool print_button_visible = true;     // OK(1)
    // Texts the pass sets.
    std::string karte_titel2, karte_titel3, best4_caption;
};
extern ZeichStValues zeich_st_values;

// Reading the panel into these values and writing them back: mapwin/services.h.

// Back to the values above.
void zeich_st_values_reset();
