// The drawing options in the current profile: prof_karte_lesen sets the panel's controls from
// the profile keys (running each control's rule), prof_karte_schreiben writes them back. Groups
// of check boxes are packed into one integer, one base-3 digit per box (0 clear, 1 ticked,
// 2 greyed), so that a key gives back exactly what was saved.
#include <QAction>
#include <array>
#include <optional>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_st.h"
#include "mapwin/zeich_st_internal.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "receiver/garmin_xfer.h"
#include "render/drawing_state.h"
#include "render/line_colours.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"

namespace {

// Digit of weight w of a packed value (each digit 0..2).
int digit(int value, int w) {
    return (value % (3 * w)) / w;
}

struct Packed {
    CheckBox* box;
    int weight;
};

std::vector<Packed> map_w(class zeich_st* f) {
    return {{f->zeigen_wm, 1},   {f->Zeigen_wn, 3},  {f->zeigen_wk, 9},    {f->zeigen_wc, 27},
            {f->zeigen_wkd, 81}, {f->Zeigen_ws, 243}, {f->zeigen_wss, 729}, {f->zeigen_wd, 2187}};
}
std::vector<Packed> map_r(class zeich_st* f) {
    return {{f->zeigen_rm, 1},  {f->zeigen_rn, 3},    {f->zeigen_rd, 9},  {f->zeigen_rs, 27},
            {f->zeigen_rz, 81}, {f->zeigen_rsum, 243}, {f->zeigen_rt, 729}};
}
std::vector<Packed> map_t(class zeich_st* f) {
    return {{f->zeigen_p, 1},     {f->zeigen_g, 3},   {f->quer_auto, 9},
            {f->quer, 27},        {f->zeigen_uhrp, 486}, {f->ueber, 1458},
            {f->zeigen_txt, 4374}};
}
std::vector<Packed> map_d(class zeich_st* f) {
    return {{f->zeigen_diag_p, 4},
            {f->zeigen_diag_w, 12},
            {f->zeigen_diag, 36},
            {f->zeigen_diag_zoom, 108}};
}
std::vector<Packed> map_k(class zeich_st* f) {
    return {{f->zeigen_k_b, 3}, {f->zeigen_k_w, 9}, {f->zeigen_k_best, 27}, {f->zeigen_k_best4, 81}};
}

void set_digits(int value, const std::vector<Packed>& boxes) {
    for (const Packed& p : boxes) p.box->SetValue(digit(value, p.weight));
}
int sum_digits(const std::vector<Packed>& boxes) {
    int s = 0;
    for (const Packed& p : boxes) s += p.box->Value() * p.weight;
    return s;
}

void set_index(ComboBox* b, int i) {
    if (b->ListCount() == 0) return;
    b->SetListIndex(std::clamp(i, 0, b->ListCount() - 1));
}

int ini_int(const std::string& key, int def) {
    return ini_lesen_int(profile_name, key, def);
}

// A damaged or hand-edited profile may hold values that no control takes. Such a value counts as
// a missing key: the options read after it are still read, and opening the panel works.

// A packed key: a negative value has no digits a check box takes.
int packed(const std::string& key, int def) {
    const int v = ini_int(key, def);
    return v < 0 ? def : v;
}

// A number of a settings text as a 16-bit setting, or nullopt beyond that range.
std::optional<int16_t> small(double v) {
    if (!(v > -32768.5 && v < 32767.5)) return std::nullopt;
    return cint(v);
}

// The 18 drawing sizes (element 10 stored negated) and the map projection of a Font_size text.
std::optional<std::array<int16_t, 19>> font_sizes(std::string fs) {
    std::array<int16_t, 19> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        const double v = val(feld_next(fs, ' '));
        auto n = small(i == 10 ? -v : v);
        if (!n) return std::nullopt;
        r[i] = *n;
    }
    return r;
}

void put(const std::string& key, const std::string& value) {
    ini_schreiben(profile_name, key, value);
}

const char* const default_font_size = "8 8 8 8 6 5 6 6 6 6 12 12 2 2 1 3 0 0";
}  // namespace

void prof_karte_lesen() {
    class zeich_st* f = zeich_st();
    // 1. Best maps.
    // 0, and a count that no 16-bit number holds, mean the default.
    const int k_max = ini_int("K_MAX", 4);
    best_map_count = k_max == 0 || k_max < INT16_MIN || k_max > INT16_MAX
                         ? int16_t{4}
                         : static_cast<int16_t>(k_max);
    f->zeigen_k_best4->SetCaption(res_text(5926, std::to_string(best_map_count)));
    // 2. Track splitting.
    split_at_pauses = ini_lesen(profile_name, "tracks_split") == "0" ? 0 : -1;
    f->tr_split->setChecked(split_at_pauses != 0);
    // 3. Best-map placement.
    if (ini_lesen("Main", "map_options") == "yes") {
        std::string v = ini_lesen(profile_name, "map_flags");
        auto f0 = small(val(feld_next(v, ' ')));
        auto f1 = small(val(v));
        best_map_flags[0] = f0 && f1 ? *f0 : int16_t{0};
        best_map_flags[1] = f0 && f1 ? *f1 : int16_t{0};
        f->best_plac[0]->setChecked(best_map_flags[0] != 0);
        f->best_plac[1]->setChecked(best_map_flags[1] != 0);
    }
    // 4. Waypoints, routes, tracks.
    set_digits(packed("Map_w", 93), map_w(f));
    set_digits(packed("Map_r", 3), map_r(f));
    int t = packed("Map_t", 135) % 13122;
    cursor_display_mode = static_cast<int16_t>(digit(t, 81));
    f->zeigen_uhr[(t % 486) / 243 == 1 ? 1 : 0]->SetValue(true);
    set_digits(t, map_t(f));
    // 5. Diagram.
    int d = packed("Map_d", 0);
    set_digits(d, map_d(f));
    set_index(f->zeigen_diag_x, digit(d, 324));
    set_index(f->zeigen_diag_y, d / 972);
    f->Rahmen_diag->hide();
    set_ctl_back_color(f->zeigen_diag, back_colour);
    // 6. The map window's popup and cursor label follow the mode.
    if (zeich* z = zeich_if_loaded()) z->pos_zeig_show();
    // 7. Speed labels and map.
    f->zeigen_mg->SetValue(packed("Map_t2", 135) % 3);
    set_digits(packed("Map_k", 135) % 243, map_k(f));
    // 8. Brightness: set through the minimum so that its rule runs.
    int bri = ini_int("Map_bri", 0);
    if (bri >= f->Hell->Min() && bri <= f->Hell->Max()) {
        f->Hell->SetValue(f->Hell->Min());
        f->Hell->SetValue(bri);
    }
    // 9. Playback speed and recording interval.
    set_index(f->play_speed, ini_int("Map_play", 2));
    set_index(f->rec_interv, ini_int("Map_rec", 3));
    // 10. Time marks and milestones.
    std::string vals = ini_lesen(profile_name, "Map_vals");
    std::string zeit = feld_next(vals, ' ');
    const double zeit_on = val(feld_next(vals, ' '));
    std::string meil = feld_next(vals, ' ');
    const double meil_on = val(feld_next(vals, ' '));
    if (!zeit.empty()) f->zeit_feld->SetText(zeit);
    if (zeit_on == 0 || zeit_on == 1) f->zeigen_zeit->SetValue(zeit_on == 1 ? 1 : 0);
    if (!meil.empty()) f->meil_feld->SetText(meil);
    if (meil_on == 0 || meil_on == 1) f->zeigen_meil->SetValue(meil_on == 1 ? 1 : 0);
    // 11. Line colouring.
    std::string levels = ini_lesen(profile_name, "Map_levels");
    std::array<std::string, 10> thresholds;
    std::array<int16_t, 15> colours{};
    bool levels_read = !levels.empty();
    int c = 0;
    if (levels_read) {
        const double criterion = val(feld_next(levels, ','));
        c = criterion >= 0 && criterion < 5 ? static_cast<int>(criterion) : 0;
        for (size_t k = 1; k <= 4 && levels_read; ++k) {
            thresholds[k] = feld_next(levels, ',');
            thresholds[k + 5] = feld_next(levels, ',');
            for (size_t band = 0; band < 3; ++band) {
                auto n = small(val(feld_next(levels, ',')));
                if (!n) levels_read = false;  // a colour no index holds: as without the key
                colours[k + 5 * band] = n.value_or(0);
            }
        }
    }
    if (levels_read) {
        for (size_t k = 1; k <= 4; ++k) {
            line_colour_thresholds[k] = thresholds[k];
            line_colour_thresholds[k + 5] = thresholds[k + 5];
            for (size_t band = 0; band < 3; ++band)
                line_colour_levels[k + 5 * band] = colours[k + 5 * band];
        }
        // Choosing the criterion puts its thresholds into the boxes and paints the legend.
        f->Lfarbe_sel->SetListIndex(c);
        lfarbe_legend();
        f->Lfarbe_schwelle[0]->SetText(line_colour_thresholds[c]);
        f->Lfarbe_schwelle[1]->SetText(line_colour_thresholds[c + 5]);
    } else {
        line_colours_reset();
    }
    // 12. Drawing properties.
    const std::string fs = ini_lesen(profile_name, "Font_size");
    auto sizes = font_sizes(fs.empty() ? default_font_size : fs);
    if (!sizes) sizes = font_sizes(default_font_size);  // a size no setting holds
    for (size_t i = 0; i < 18; ++i) zeich_sizes[i] = (*sizes)[i];
    karte_proj = (*sizes)[18];
    // 13. Print heading.
    print_head_settings = ini_lesen(profile_name, "Print_head");
    if (print_head_settings.empty()) print_head_settings = "A";
    // 14. Menu checks.
    for (int i = 0; i < 5; ++i)
        if (f->zeich_pu->g_mitt[i]) f->zeich_pu->g_mitt[i]->setChecked(i == speed_filter);
    for (size_t i = 0; i < 3; ++i) f->st_sel[i]->setChecked(static_cast<int>(i) == window_raise_mode);
    f->st_sel[4]->setChecked(window_raise_edit != 0);
}

void prof_karte_schreiben() {
    // A panel never loaded in this run holds only its design values: the profile keeps its own.
    class zeich_st* f = zeich_st_if_created();
    if (!f) return;
    put("K_MAX", str_int(best_map_count));
    put("tracks_split", str_int(split_at_pauses));
    if (ini_lesen("Main", "map_options") == "yes")
        put("map_flags", str_int(best_map_flags[0]) + " " + str_int(best_map_flags[1]));
    put("Map_w", str_int(sum_digits(map_w(f))));
    put("Map_r", str_int(sum_digits(map_r(f))));
    put("Map_t", str_int(sum_digits(map_t(f)) + cursor_display_mode * 81 +
                         (f->zeigen_uhr[1]->Value() ? 243 : 0)));
    put("Map_d", str_int(sum_digits(map_d(f)) + std::max(0, f->zeigen_diag_x->ListIndex()) * 324 +
                         std::max(0, f->zeigen_diag_y->ListIndex()) * 972));
    put("Map_t2", str_int(f->zeigen_mg->Value()));
    put("Map_k", str_int(sum_digits(map_k(f))));
    put("Map_bri", str_int(f->Hell->Value()));
    put("Map_play", str_int(f->play_speed->ListIndex()));
    put("Map_rec", str_int(f->rec_interv->ListIndex()));
    // An empty interval would shift the fields on reading; "0" draws the same (0 or less is
    // one minute for the time marks, no milestones for the distance).
    std::string zeit = f->zeit_feld->Text(), meil = f->meil_feld->Text();
    if (zeit.find_first_not_of(' ') == std::string::npos) zeit = "0";
    if (meil.find_first_not_of(' ') == std::string::npos) meil = "0";
    put("Map_vals", zeit + str_int(f->zeigen_zeit->Value()) + " " + meil +
                        str_int(f->zeigen_meil->Value()));
    std::string levels = std::to_string(std::max(0, f->Lfarbe_sel->ListIndex())) + ",";
    for (int c = 1; c <= 4; ++c) {
        levels += line_colour_thresholds[c] + "," + line_colour_thresholds[c + 5] + ",";
        for (int band = 0; band < 3; ++band)
            levels += std::to_string(line_colour_levels[c + 5 * band]) + ",";
    }
    put("Map_levels", levels);
    std::string fs;
    for (size_t i = 0; i < 18; ++i)
        fs += " " + std::to_string(i == 10 ? -zeich_sizes[i] : zeich_sizes[i]);
    fs += " " + std::to_string(karte_proj);
    put("Font_size", fs);
    put("Print_head", print_head_settings);
    put("st_options2", str_int(speed_filter + 5 * window_raise_mode + (window_raise_edit ? 15 : 0)));
}
