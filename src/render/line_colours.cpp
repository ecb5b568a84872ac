/*
 * Picks the colour number of a track point, from its section mark in mode 0, otherwise by
 * comparing a value such as its altitude with up to two thresholds. track_line_color gets the
 * value, parses changed threshold texts into bands and hands both to line_colour_step. The last
 * choice is kept in colour_state, so a result depends on the points before it: a walk must start
 * at n = 0, which rereads the texts and clears that state, and continue in track order.
 */
#include "render/line_colours.h"

#include <cmath>
#include <vector>

#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/draw_options.h"
#include "tracks/track_speed.h"
#include "tracks/track_store.h"

int16_t line_colour_mode = 0;
int16_t line_colour_levels[15];
std::string line_colour_thresholds[10];
std::string lfarbe_schwelle_text[2];

namespace {
LineColourState colour_state;

// The threshold bands parsed from the texts they were last read from; a text is parsed again only
// when it changed.
struct BandCache {
    // A fresh entry pairs "" with a default band, the same result lfarbe_band gives for "", so no
    // separate "not yet parsed" flag is needed.
    std::string text[2];
    ColourBand band[2];
};
BandCache band_cache;

// Indexed as mode + 5 * band, so a column belongs to one mode: mode 1 has 3, 5 and 4.
constexpr int16_t initial_levels[15] = {0, 3, 3, 3, 3,   // band 0: sections unused, then
                                        0, 5, 4, 7, 7,   // band 1
                                        0, 4, 6, 4, 4};  // band 2
const char* const initial_thresholds[10] = {"", "30", "500", "-5", "-5",
                                            "", "60", "",    "5",  "5"};
}  // namespace

void line_colour_defaults() {
    for (int i = 0; i < 15; ++i) line_colour_levels[i] = initial_levels[i];
    for (int i = 0; i < 10; ++i) line_colour_thresholds[i] = initial_thresholds[i];
}

void line_colours_reset() {
    line_colour_defaults();
    line_colour_mode = 0;
    lfarbe_schwelle_text[0] = lfarbe_schwelle_text[1] = "";
    colour_state = LineColourState{};
    band_cache = BandCache{};
}

ColourBand lfarbe_band(const std::string& text) {
    ColourBand b;
    std::string t = komma_punkt(trim_blanks(text));
    if (t.empty()) return b;
    b.on = true;
    // The band width follows the letter "h"; a second decimal comma (in the width) reads as a
    // point as well.
    std::string width;
    size_t h = t.find_first_of("hH");
    if (h != std::string::npos) {
        width = komma_punkt(t.substr(h + 1));
        t.resize(h);
    }
    // "30h4" gives the band 28 to 32.
    float c = static_cast<float>(val(t));
    float d = static_cast<float>(val(width));
    b.lo = c - d / 2;
    b.hi = c + d / 2;
    return b;
}

int16_t line_colour_step(LineColourState& st, int16_t mode, const int16_t levels[15],
                         const ColourBand& t0, const ColourBand& t1, const LineColourInput& in) {
    if (in.n == 0) st = LineColourState{};
    if (mode == 0) {
        // Section 1 alternates between 4 and 3, a higher section gives its number less one, and 0
        // keeps the colour reached so far.
        if (in.section == 1)
            st.akt = st.akt == 4 ? 3 : 4;
        else if (in.section > 1)
            st.akt = static_cast<int16_t>(in.section - 1);
        return st.akt;
    }
    // Returns before the state is touched, so the next point with a value continues from the last
    // band.
    if (in.value == track_value_none) return 0;
    const float v = in.value;
    // Inside the band neither branch runs and band1 keeps its level, so a value wavering around
    // the threshold does not flip the colour.
    if (t0.on) {
        if (v < t0.lo)
            st.band1 = levels[mode];
        else if (v > t0.hi)
            st.band1 = levels[mode + 5];
        st.akt = st.band1;
    }
    // band2 is updated below t1 too, so that a value entering the band from below keeps the middle
    // level. With "60h10" (55 to 65), 60 reached from 50 stays at the middle level, reached from
    // 70 at the upper one. Below t1.lo the choice made by t0 stands.
    if (t1.on) {
        if (v < t1.lo)
            st.band2 = levels[mode + 5];
        else if (v > t1.hi)
            st.band2 = levels[mode + 10];
        if (v >= t1.lo) st.akt = st.band2;
    }
    if (in.alt == track_alt_none && (mode == 2 || mode == 3)) st.akt = 0;
    if (in.time <= 0 && (mode == 1 || mode == 3)) st.akt = 0;
    return st.akt;
}

float line_colour_value(int16_t mode, int32_t n) {
    const TrackPoint& p = track_points[static_cast<size_t>(n)];
    if (mode == 2) {
        if (p.alt == track_alt_none) return track_value_none;
        return static_cast<float>(p.alt / alt_unit_m);
    }
    // The legs come from the track's kept leg lengths: a new view of an unchanged track
    // measures none of them again.
    const TrackSpeedValue r = track_speed_value(n, mode == 1 ? ' ' : mode == 3 ? 'V' : 'S');
    // At point 0 the value is used whatever its status.
    if (r.status == TrackSpeedValue::none && n > 0) return track_value_none;
    return r.value;
}

int16_t track_line_color(int32_t& n) {
    if (n == 0) lfarbe_schwelle_read();
    const int16_t mode = line_colour_mode;
    TrackPoint& p = track_points[static_cast<size_t>(n)];
    LineColourInput in{n, p.section, p.alt, p.time, 0};
    if (mode != 0) {
        in.value = line_colour_value(mode, n);
        // The value is also stored in the track point itself; mode 0 leaves the stored one alone.
        p.value = in.value;
    }
    // The threshold texts are read once per walk over the track.
    for (int k = 0; k < 2; ++k)
        if (band_cache.text[k] != lfarbe_schwelle_text[k]) {
            band_cache.text[k] = lfarbe_schwelle_text[k];
            band_cache.band[k] = lfarbe_band(band_cache.text[k]);
        }
    return line_colour_step(colour_state, mode, line_colour_levels, band_cache.band[0],
                            band_cache.band[1], in);
}

bool lfarbe_setting_invalid(int16_t mode, const int16_t levels[15], const std::string& t0,
                            const std::string& t1) {
    auto lv = [&](int k) { return levels[mode + 5 * k]; };
    if (lv(0) == lv(1) || trim_blanks(t0).empty()) return true;
    if (!trim_blanks(t1).empty()) {
        if (lv(0) == lv(2) || lv(1) == lv(2)) return true;
        if (val(komma_punkt(t0)) >= val(komma_punkt(t1))) return true;
    } else if (lv(1) == 7) {
        // Level 7 is accepted for the middle band only when a second threshold bounds it, as in
        // the defaults of mode 3 (3, 7, 4 with -5 and 5).
        return true;
    }
    return false;
}
