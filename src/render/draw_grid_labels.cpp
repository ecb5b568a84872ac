#include "render/draw_grid_labels.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

int grid_step(int32_t n, int density, int format) {
    const double m = density > 2 ? n / 2.0 : static_cast<double>(n);
    int s;
    if (m > 1600000)
        s = 100;
    else if (m > 800000)
        s = (format == 1 || format == 2) ? 100 : 50;
    else if (m > 400000)
        s = 20;
    else if (m > 160000)
        s = 10;
    else if (m > 80000)
        s = 5;
    else if (m > 40000)
        s = 2;
    else
        s = 1;
    if (density > 1 && s == 2) s = 1;
    return s;
}

int grid_digits(int step) { return static_cast<int>(std::trunc(std::log10(step) + 1.9)); }

std::string grid_start_grid(const std::string& text, int digits) {
    size_t dot = text.find('.');
    // 1-based position of the point, or where the point of a km value would stand in metres.
    long p = dot != std::string::npos ? static_cast<long>(dot) + 1
                                      : static_cast<long>(text.size()) - 2;
    long keep = p - digits;
    if (keep < 0) keep = 0;
    std::string t = text.substr(0, static_cast<size_t>(std::min<long>(keep, static_cast<long>(text.size()))));
    t.append(static_cast<size_t>(digits - 1), '0');
    return t + ".";
}

std::string grid_start_degree(const std::string& text, int format, bool latitude) {
    const char mark = format == 0 ? '.' : '\xB0';
    size_t k = text.find(mark);
    std::string t = k == std::string::npos ? text : text.substr(0, k + 1);
    if (!t.empty() && (t[0] == (latitude ? 'S' : 'W'))) {
        double deg = val(t.substr(1));
        t = std::string(1, t[0]) + format_num(std::trunc(deg) + 1, latitude ? "00" : "000") + "\xB0";
    }
    return t;
}

std::string grid_next_grid(const std::string& e, int step) {
    size_t dot = e.find('.');
    int digits = static_cast<int>(dot == std::string::npos ? e.size() : dot);
    if (!e.empty() && e[0] == '-') --digits;
    double v = val(e) + step;
    std::string pic(static_cast<size_t>(std::max(digits, 1)), '0');
    return format_num(v, pic) + ".";
}

int32_t grid_degree_advance(int step, int format) {
    if (step == 100) return 11930465;
    return step * (format == 0 ? 119305 : 198841);
}

std::string grid_degree_text(const std::string& text, int step) {
    if (step == 100) return text.substr(0, 4) + "\xB0";
    return text.substr(0, 7);
}

std::string grid_label_text(const std::string& value, int format) {
    if (format != 4 && format != 8 && format != 9) return value;
    const double v = val(value);
    const size_t n = value.size();
    const std::string last3 = n >= 3 ? value.substr(n - 3) : value;
    const std::string head = n >= 3 ? value.substr(0, n - 3) : "";
    if (v >= 100) return "+" + head + " " + last3;
    if (v >= 0) return last3;
    double q = val(head);
    double r = std::fabs(val(last3));
    if (r == 0) {
        r = 100;
        q += 1;
    }
    return format_num(q - 1, "0") + " " + format_num(100 - r, "00") + ".";
}

bool grid_latitude_end(const std::string& text) { return text.rfind("N 85", 0) == 0; }
