/*
 * Computes the results of keystrokes, picture positions and sheet distances from the arguments
 * alone; nothing is kept between calls, so they may come in any order. The key filters rewrite
 * `key` in place, 0 meaning dropped. cal_border_items offers the items that cal_border_apply then
 * carries out, so both must keep the same numbering and the border order right, bottom, left, top.
 */
#include "mapwin/cal_rules.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/helpers.h"
#include "platform/runtime.h"

namespace {
constexpr int deg_sign = 0xB0;  // cp1252 degree sign
bool holds(const std::string& t, int c) {
    return t.find(static_cast<char>(c)) != std::string::npos;
}
}  // namespace

std::string num_text_short(float value) {
    std::string t = localise(format_num(value, "0.0"));
    // Cuts by position, so a decimal comma works as well as a point.
    if (t.size() >= 2 && t.back() == '0') t.resize(t.size() - 2);
    return t;
}

bool cal_key_filter(int posform, bool is_lat, const std::string& text, int sel_start, int& key) {
    // A blank right after a digit acts as a separator key, provided at least two characters
    // precede the caret.
    if (sel_start > 1 && static_cast<size_t>(sel_start) <= text.size() &&
        std::isdigit(static_cast<unsigned char>(text[static_cast<size_t>(sel_start) - 1])) &&
        key == ' ')
        key = '.';
    // Picks the first separator still missing anywhere in the text. In format 2, "48" gets the
    // degree sign, then come the minute mark, the point and finally the second mark.
    if (key == '.' || key == ',') {
        switch (posform) {
            case 0:
                key = holds(text, '.') ? deg_sign : '.';
                break;
            case 1:
                key = !holds(text, deg_sign) ? deg_sign : !holds(text, '.') ? '.' : '\'';
                break;
            case 2:
                key = !holds(text, deg_sign) ? deg_sign
                      : !holds(text, '\'')   ? '\''
                      : !holds(text, '.')    ? '.'
                                             : '"';
                break;
            default:
                key = '.';
        }
    }
    // Must precede the refusal below, so that a typed "o" is already E when the latitude box tests
    // it.
    static const char from[] = "ewoOns";
    static const char to[] = "EWEENS";
    if (key > 0 && key < 128) {
        const char* at = std::strchr(from, key);
        if (at != nullptr && key != 0) key = to[at - from];
    }
    if ((is_lat && (key == 'E' || key == 'W')) || (!is_lat && (key == 'N' || key == 'S'))) {
        key = 0;
        return true;
    }
    // Leaves codes from 128 up alone, among them the degree sign set above.
    if (key > 0 && key < 128) key = std::toupper(key);
    return false;
}

void cal_zone_key_filter(int& key) {
    if (key == ' ') key = 0;
    else if (key > 0 && key < 128) key = std::toupper(key);
}

int32_t cal_map_scale(double dist_unit_m, int32_t dpi, double scale) {
    int32_t n = clng(dist_unit_m * dpi * 39.3700787 / scale);
    // Halves go up: 12249 gives 12000, 12250 gives 12500.
    if (n >= 10000) n = 500 * static_cast<int32_t>(std::floor((n + 250.0) / 500.0));
    return n;
}

// Picture y grows upward. In a 1000 x 800 picture, (900, 100) lies in the right and bottom strips
// and sets bits 0, 1 and 4, which is 19.
uint32_t cal_border_items(double px, double py, double w, double h, const double b[4]) {
    const bool c0 = 0.7 * w < px && px < w;
    const bool c1 = 0 < py && py < 0.3 * h;
    const bool c2 = 0 < px && px < 0.3 * w;
    const bool c3 = 0.7 * h < py && py < h;
    const bool any = b[0] != 0 || b[1] != 0 || b[2] != 0 || b[3] != 0;
    const bool shown[13] = {c0,
                            c1,
                            c2,
                            c3,
                            c0 && c1,
                            c2 && c1,
                            c2 && c3,
                            c0 && c3,
                            b[0] != 0 && px >= w,
                            b[1] != 0 && py <= 0,
                            b[2] != 0 && px <= 0,
                            b[3] != 0 && py >= h,
                            any && (px <= 0 || px >= w || py <= 0 || py >= h)};
    uint32_t bits = 0;
    for (int i = 0; i < 13; ++i)
        if (shown[i]) bits |= 1u << i;
    return bits;
}

void cal_border_apply(int item, double px, double py, double b[4]) {
    if (item >= 0 && item <= 7) {
        // Even borders take x, odd ones y. Item 7 sets the top here and wraps to the right border
        // below.
        b[item % 4] = item % 2 == 0 ? px : py;
        if (item >= 4) {
            const int j = (item - 3) % 4;
            b[j] = j % 2 == 0 ? px : py;
        }
    } else if (item >= 8 && item <= 11) {
        b[item % 4] = 0;
    } else if (item == 12) {
        for (int k = 0; k < 4; ++k) b[k] = 0;
    }
}

float sheet_tenths(double v) {
    return static_cast<float>(round_even(v * 10) / 10);
}

float sheet_half_steps(double s) {
    // s = 1.3 gives 1.0, s = 0.2 gives -0.5.
    return static_cast<float>(std::floor(2 * (s - 0.25)) * 5 / 10);
}

bool release_is_drag(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y0 - y1;
    // Exactly 2 mm still counts as a click.
    return dx * dx + dy * dy > 4;
}

void margin_side(double x, double y, double margin_left, double area_width, double drawing_height,
                 double margin_bottom, double area_height, int& h, int& v) {
    const auto right = static_cast<float>(margin_left + area_width);
    // Drawing y grows downward, so the top bound is the smaller one.
    const auto top = static_cast<float>(drawing_height - margin_bottom - area_height);
    const auto bottom = static_cast<float>(drawing_height - margin_bottom);
    h = x < margin_left ? -1 : x > right ? 1 : 0;
    v = y < top ? 1 : y > bottom ? -1 : 0;
}
