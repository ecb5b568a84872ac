/*
 * Holds the rules behind the waypoint dialogs and list: which character a typed key becomes, how
 * fields are prefilled, what captions and zone lists show, how marked waypoints are averaged and
 * how search text is matched. The functions keep no state between calls; the caller passes in the
 * field text, format number and caret and gets the result back by value, with side results in
 * reference parameters. Distance and proximity functions come in pairs, one reading a field and
 * one writing it, and both must use the same mm mode, scale and distance unit. The search folds
 * stored comments through the same filter that handles typed search keys.
 */
#include "waypoints/wdialog_rules.h"

#include <algorithm>
#include <cmath>

#include "frame/lang.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/uidx.h"

namespace {
// One byte in the single-byte character set used here, so a caret position is also an index into
// the text.
constexpr char kDeg = '\xB0';

bool has(const std::string& s, char c) {
    return s.find(c) != std::string::npos;
}
bool is_sep(char c) {
    return c == kDeg || c == '\'' || c == '"' || c == '.';
}
}  // namespace

// Returns the character to enter, or 0 with beep set when the key is refused. A point or comma
// becomes the next separator the format still lacks anywhere in the text: in format 2 "N48" gets
// the degree sign, then come the minute mark, the decimal point and finally the second mark.
// Format 0 is the reverse case, with the decimal point first and the degree sign after it.
char coord_key_filter(int format, bool is_lat, const std::string& text, int caret, char key,
                      bool& beep) {
    beep = false;
    // A blank after a digit closes the number as a separator would.
    if (caret > 1 && caret <= static_cast<int>(text.size()) && key == ' ') {
        char before = text[uidx(caret - 1)];
        if (before >= '0' && before <= '9') key = '.';
    }
    if (key == '.' || key == ',') {
        switch (format) {
            case 0:
                key = has(text, '.') ? kDeg : '.';
                break;
            case 1:
                key = !has(text, kDeg) ? kDeg : !has(text, '.') ? '.' : '\'';
                break;
            case 2:
                key = !has(text, kDeg)   ? kDeg
                      : !has(text, '\'') ? '\''
                      : !has(text, '.')  ? '.'
                                         : '"';
                break;
            default:
                key = '.';
                break;
        }
    }
    switch (key) {
        case 'e':
            key = 'E';
            break;
        case 'w':
            key = 'W';
            break;
        case 'o':
        case 'O':
            key = 'E';
            break;
        case 'n':
            key = 'N';
            break;
        case 's':
            key = 'S';
            break;
        default:
            break;
    }
    // Tested after the letters are mapped, so an "o" typed into a latitude is refused as E.
    if ((is_lat && (key == 'E' || key == 'W')) || (!is_lat && (key == 'N' || key == 'S'))) {
        beep = true;
        return 0;
    }
    return upper_char(key);
}

char zone_key_filter(char key) {
    if (key == ' ') return 0;
    return upper_char(key);
}

char name_key_filter(char key, char& first) {
    umlaut_ersatz(key, first);
    name_zeichen(key, false);
    return key;
}

// Once the last "$" in the comment is followed by a digit, blanks between them ignored, keys pass
// unchanged; "@" does so anywhere. Otherwise the umlaut replacement may yield two characters, the
// leading one in first.
char komm_key_filter(const std::string& comment, char key, char& first) {
    first = 0;
    if (key == '@') return key;
    size_t d = comment.rfind('$');
    if (d != std::string::npos) {
        size_t i = comment.find_first_not_of(' ', d + 1);
        if (i != std::string::npos && comment[i] >= '0' && comment[i] <= '9') return key;
    }
    umlaut_ersatz(key, first);
    return key;
}

char such_key_filter(char key, char& first) {
    first = 0;
    if (key == '@') return key;
    umlaut_ersatz(key, first);
    return key;
}

// Cuts both fields at the caret and completes the number begun there with zeros up to its next
// separator. With lat "N48°12.345'" and the caret at 2, the suffix is "0°", giving "N40°", and the
// longitude gets the same suffix. The suffix is read from the latitude alone, so fields of unequal
// length, whose digits would not line up, come back untouched. Behind a separator or a decimal
// point nothing is added.
PresetTexts preset_from_fields(int format, const std::string& lon, const std::string& lat,
                               int caret) {
    if (lat.size() != lon.size()) return {lon, lat};
    int c = caret;
    // No caret position counts as the end of the text, so the whole fields are kept.
    if (c <= 0) c = static_cast<int>(lon.size());
    c = std::min<int>(c, static_cast<int>(lat.size()));
    std::string suffix;
    if (format >= 0 && format <= 2 && c > 0) {
        if (!is_sep(lat[uidx(c - 1)]) && lat.substr(0, uidx(c)).find('.') == std::string::npos) {
            for (size_t i = uidx(c); i < lat.size(); ++i) {
                if (is_sep(lat[i])) {
                    suffix.push_back(lat[i]);
                    break;
                }
                suffix.push_back('0');
            }
        }
    }
    return {lon.substr(0, uidx(c)) + suffix, lat.substr(0, uidx(c)) + suffix};
}

std::string offset_sign_fix(const std::string& text) {
    if (text.empty() || text[0] == '+' || text[0] == '-') return text;
    return "+" + text;
}

std::string zone_halt_text(int format, const std::string& zone, const std::string& lon,
                           bool zone_fixed, bool& shown) {
    shown = true;
    std::string t = res_text(4240);
    std::string cap;
    if (format == 5) {
        int s = static_cast<int>(val(lon.substr(0, 1)));
        // The literal is split after \xB1 because a hex escape takes in every hex digit that
        // follows, and the 1 of "1.5" would become part of it. Zone 4 gives 12° ±1.5° here; zone
        // 32 gives 9° ±3° in the branch below.
        cap = t + " " + std::to_string(s) + " : " + std::to_string(3 * s) +
              "\xB0 \xB1"
              "1.5\xB0";
    } else if (format == 3 || format == 4) {
        int s = static_cast<int>(val(zone.substr(0, 2)));
        cap = t + " " + std::to_string(s) + " : " + std::to_string(6 * s - 183) +
              "\xB0 \xB1"
              "3\xB0";
    } else if (format == 7) {
        const int s = lambert_zone_number(zone);
        static const char* names[] = {" Nord", " Centrale", " Sud", " Corse"};
        if (s >= 1 && s <= 4)
            cap = t + " " + std::to_string(s) + names[s - 1];
        else
            cap = t + " 2?";
    } else {
        shown = false;
        return "";
    }
    if (zone_fixed) cap = res_text(4290, cap);
    return cap;
}

// Averages positions by weight. A negative time holds minus the sum of a day start and a weight,
// so -864120 means day start 864000 and weight 120; other times weigh 1. Below a total weight of 2
// only weight and spread are set and ok stays as it was, which also keeps the divisions from a
// zero total.
MeanResult wayp_mean(const std::vector<MeanInput>& marked,
                     const std::function<double(int32_t, int32_t, int32_t, int32_t)>& dist_units) {
    MeanResult r;
    if (marked.empty()) return r;
    const MeanInput& first = marked[0];
    int64_t a = 0;  // total weight
    int64_t c = 0;  // weight of the positions with an altitude
    int64_t s = 0;  // latest start of day
    double lat_sum = 0, dlon_sum = 0, alt_sum = 0;
    for (const MeanInput& w : marked) {
        int64_t h = w.time < 0 ? (-static_cast<int64_t>(w.time)) % 86400 : 1;
        if (&w != &first && dist_units(w.lat, w.lon, first.lat, first.lon) > 1.0) r.spread = true;
        a += h;
        // 2147483647 stands for "no time" and has no day.
        if (w.time != 2147483647) {
            int64_t day = std::llabs(static_cast<int64_t>(w.time) / 86400) * 86400;
            s = std::max(s, day);
        }
        lat_sum += static_cast<double>(w.lat) * static_cast<double>(h);
        // Longitude difference from the first waypoint, taken the short way round, so that
        // positions on both sides of 180 degrees meet at their shared meridian.
        int64_t d = static_cast<int64_t>(w.lon) - first.lon;
        // From 179° to -179° the plain difference is -358°; adding a full circle makes it 2°, so
        // the mean lands on 180° and not near 0°.
        if (d >= (int64_t{1} << 31)) d -= int64_t{1} << 32;
        if (d < -(int64_t{1} << 31)) d += int64_t{1} << 32;
        dlon_sum += static_cast<double>(d) * static_cast<double>(h);
        if (w.alt != -32768) {
            alt_sum += static_cast<double>(w.alt) * static_cast<double>(h);
            c += h;
        }
    }
    r.weight = static_cast<int32_t>(std::min<int64_t>(a, INT32_MAX));
    if (a <= 1) return r;
    r.ok = true;
    r.lat = clng(lat_sum / static_cast<double>(a));
    int64_t lon = static_cast<int64_t>(first.lon) +
                  static_cast<int64_t>(round_even(dlon_sum / static_cast<double>(a)));
    // First longitude plus mean difference can pass 180°, so it is wrapped in 64 bits before
    // narrowing to int32_t.
    if (lon >= (int64_t{1} << 31)) lon -= int64_t{1} << 32;
    if (lon < -(int64_t{1} << 31)) lon += int64_t{1} << 32;
    r.lon = static_cast<int32_t>(lon);
    // The day start stays below 2^31 - 86400 so that the weight can be added.
    s = std::min<int64_t>(s, (INT32_MAX / 86400 - 1) * int64_t{86400});
    // Capped below 86400, the weight cannot spill into the day part, and a later averaging gets it
    // back with the modulo above.
    r.time = static_cast<int32_t>(-(std::min<int64_t>(a, 86000) + s));
    r.alt_weight = static_cast<int32_t>(std::min<int64_t>(c, INT32_MAX));
    if (c > 0) r.alt_m = alt_sum / static_cast<double>(c);
    return r;
}

// In mm mode the text is a length on the map: 20 mm at 1:50000 is 1000 m, divided by the unit's
// metres. The number passes through float, so it keeps only single precision.
double polar_dist_units(const std::string& text, bool mm_mode, int32_t scale, double dist_unit_m) {
    float d = static_cast<float>(val(komma_punkt(text)));
    if (mm_mode) return static_cast<double>(d) * scale / 1000.0 / dist_unit_m;
    return d;
}

int dist_range_colour(const std::string& text, bool mm_mode, int32_t scale) {
    double v = val(text);
    // Millimetres times scale over a million are kilometres on the ground, so in mm mode the
    // limits 100 and 1000 apply to kilometres.
    if (mm_mode) v = v * scale / 1000000.0;
    if (v >= 1000) return 2;
    if (v >= 100) return 1;
    return 0;
}

std::string polar_dist_text(double d, bool mm_mode, int32_t scale, double dist_unit_m) {
    if (mm_mode) return format_num(d * dist_unit_m * 1000.0 / scale, "0");
    return dist_format(d);
}

// The result is in 100 m steps and unrounded: 4 mm at 1:50000 is 200 m, so 2. prox_text turns 2
// back into 4.
double prox_units_from_text(const std::string& text, bool mm_mode, int32_t scale,
                            double dist_unit_m) {
    double v = val(komma_punkt(text));
    if (mm_mode) return v * scale / 100000.0;
    return dist_unit_m * v / 100.0;
}

std::string prox_text(int prox_value, bool mm_mode, int32_t scale, double dist_unit_m) {
    double k = prox_value / 10.0;
    if (mm_mode) return format_num(k / scale * 1000000.0, "0");
    return format_num(k / dist_unit_m * 1000.0, "0.0");
}

// Index 0 is the automatic choice. For formats 3 and 4 the index equals the zone number, while
// format 5 starts at zone 0, so its index is one higher.
ZoneList zone_list_for_format(int format) {
    ZoneList z;
    if (format == 3 || format == 4 || format == 5) {
        z.entries.push_back("Zone auto");
        int from = format == 5 ? 0 : 1, to = format == 5 ? 5 : 60;
        for (int i = from; i <= to; ++i) z.entries.push_back("Zone " + std::to_string(i));
        z.selected = 0;
    } else if (format == 7) {
        z.entries = {"Zone auto", "Zone 1", "Zone 2 \xE9td", "Zone 3", "Zone 4"};
        z.selected = 2;
    }
    return z;
}

// Swaps a criterion that does not suit the format for its counterpart, 960 with 930 and 950 with
// 940; 0 means there is nothing to swap.
int sort_criterion_for_format(int format, int text_number) {
    if (format <= 2) {
        if (text_number == 960) return 930;
        if (text_number == 950) return 940;
    } else {
        if (text_number == 930) return 960;
        if (text_number == 940) return 950;
    }
    return 0;
}

int column_criterion(int column, int format, bool current_is_first) {
    switch (column) {
        case 1:
        case 8:
            return 1650;
        case 2:
            return 180;
        case 3:
            return 2345;
        case 4:
            return 2330;
        case 5:
            return 2220;
        case 6:
            // Column 6 has two criteria per format group, the same pairs as in
            // sort_criterion_for_format; current_is_first selects the second one.
            if (format > 2) return current_is_first ? 950 : 960;
            return current_is_first ? 940 : 930;
        case 7:
            return 2260;
        default:
            return 0;
    }
}

std::string such_fold(std::string_view text) {
    std::string r;
    r.reserve(text.size());
    for (char c : text) {
        char first = 0;
        const char k = such_key_filter(c, first);
        if (first) r += first;
        r += k;
    }
    return r;
}

// An empty search text matches whatever is searched. With at_start, a text shorter than the search
// text simply fails to match.
bool such_match(const std::string& name, const std::string& comment, const std::string& s,
                bool at_start, bool in_names, bool in_comments) {
    auto test = [at_start](std::string_view t, std::string_view what) {
        return at_start ? t.substr(0, what.size()) == what : t.find(what) != std::string::npos;
    };
    if (in_names && test(name, s)) return true;
    if (!in_comments) return false;
    if (test(comment, s)) return true;
    // Comments come from files and receivers as they were written, in any case, while the search
    // text is typed in capitals: the comment is compared as it would stand typed. Its name tag
    // belongs to the full name and is compared as it stands.
    const size_t tag =
        !comment.empty() && comment[0] == '@' ? std::min<size_t>(4, comment.size()) : 0;
    const std::string folded = comment.substr(0, tag) + such_fold(comment.substr(tag));
    return test(folded, such_fold(s));
}
