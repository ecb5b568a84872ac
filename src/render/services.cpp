#include "render/services.h"

#include "render/karte_best.h"
#include "render/karte_bild.h"
#include "render/zeich_steps.h"
#include "render/map_canvas.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"

void render_state_reset() {
    drawing_state_reset();
    zeich_prim_reset();
    zeich_st_values_reset();
    map_canvas_reset();
    karte_bild_reset();
    karte_best_reset();
    zeich_view_kept_reset();
    wgs_to_xy_reset();
    zeich_karten_reset();
    zeich_caption.clear();
    map_font_name.clear();
}
