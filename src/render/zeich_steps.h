// The set-up steps of the drawing pass in their order (the pass runs them, see zeich_zeichnen.cpp):
// projection and map 0, the overview extent, paper and window shape, printer or heading, the
// drawing surface, the scales and the overview centring, the sheet scroll bars and the caption,
// and the map pictures. Each may end the pass (pass.leave) or ask for a restart in overview mode.
#pragma once
#include <string>

#include "render/zeich_pass.h"

// Projection choice, map 0 from its calibration file or as an uncalibrated picture.
void zeich_projektion(DrawPass& pass);
void zeich_karte0(DrawPass& pass);
// Overview mode: the extent of the chosen content, widened, limited to 90 degrees, corrected.
// Other modes: only the centre and the grid zone.
void zeich_gesamt(DrawPass& pass);
// Pen defaults, the projected extent size, orientation, paper and the map window's shape.
void zeich_papier(DrawPass& pass);
// Printing: printer choice and heading; screen: the heading font.
void zeich_drucker(DrawPass& pass);
// Millimetre scale, margins, diagram band, drawing grid, map area, cleared window.
void zeich_flaeche(DrawPass& pass);
// Overview and drawing scale, then in overview mode the centring of the content.
void zeich_massstab(DrawPass& pass);
// Sheet scroll bars and the map window caption.
void zeich_blatt_caption(DrawPass& pass);
// The map pictures: best maps, picture cache, brightness, drawn rectangles, grid layer 2.
void zeich_karten(DrawPass& pass);
// Forgets which unreadable pictures were reported (each is reported once per run).
void zeich_karten_reset();

// The projected size in metres of the extent's north-east corner from its south-west corner
// (zeich_papier computes it; the scales use it).
extern float extent_size_x, extent_size_y;
// The map window's caption (also while there is no window).
extern std::string zeich_caption;
void zeich_caption_set(const std::string& caption);

// The overview scale rounded to its step (100 below 2000, else 500): up in overview mode, to the
// nearest step otherwise.
int32_t overview_scale_round(double raw, bool overview);

// The paper surface of a printing pass: opened on the chosen printer by zeich_drucker, ended or
// killed by the pass's end step.
DrawSurface* zeich_paper();
void zeich_paper_open(class QPagedPaintDevice* device);
// The font name of the map window, taken on the first pass.
extern std::string map_font_name;
// Forgets the view of the last pass (the program's start).
void zeich_view_kept_reset();
// Ends the pass after text 5030: the position format cannot project the extent.
void zeich_no_projection(DrawPass& pass);
// The hourglass while the pass draws, and the default pointer again.
void pointer_wait();
void restore_pointer();
// The paper size of the profile key "Printer" (278.9 x 197.4 mm without it).
void paper_from_profile();
