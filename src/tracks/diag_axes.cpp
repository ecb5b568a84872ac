#include "tracks/diag_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace {
// 10 to the power of the integer part of log10(v), rounded down (v > 0): 0.35 gives 0.1.
double decade(double v) {
    return std::pow(10.0, std::floor(std::log10(v)));
}
}  // namespace

DiagDistStep diag_dist_step(double total) {
    DiagDistStep r;
    if (!(total > 0)) return r;
    const double s = decade(total);
    const double q = total / s;
    r.step = q < 2 ? s / 5 : q < 5 ? s / 2 : s;
    r.decimals = r.step >= 1 ? 0 : r.step >= 0.1 ? 1 : 2;
    r.pattern = "0." + std::string(static_cast<size_t>(r.decimals), '0');
    return r;
}

int32_t diag_time_step(double total) {
    static const struct {
        double below;
        int32_t step;
    } steps[] = {{60, 10},     {300, 30},     {600, 60},     {1800, 120},
                 {3600, 300},  {7200, 600},   {18000, 1800}, {36000, 3600},
                 {86400, 7200}, {172800, 14400}};
    for (const auto& s : steps)
        if (total < s.below) return s.step;
    return 86400;
}

double diag_value_step(double vmin, double vmax) {
    const double range = vmax - vmin;
    if (!(range > 0)) return 0;
    const double s = decade(range);
    const double q = range / s;
    return q < 2 ? s / 2 : q > 5 ? 2 * s : s;
}

std::vector<double> diag_grid_values(double vmin, double vmax) {
    std::vector<double> out;
    const double s = diag_value_step(vmin, vmax);
    if (s <= 0) return out;
    // Counted as whole steps, so that the values stay exact multiples of the step.
    const double tolerance = s * 1e-9;
    for (double k = std::floor(vmin / s) + 1; k * s <= vmax + tolerance; k += 1) {
        if (k * s <= vmin + tolerance) continue;
        out.push_back(k * s);
    }
    return out;
}

std::string diag_value_text(int16_t quantity, double v) {
    if (quantity == diag_alt) return trim_blanks(localise(format_num(v, "0")));
    return trim_blanks(zahl_format(v, 20));
}

std::string diag_grid_text(int16_t quantity, double v, double step) {
    // A step below 1 would give two lines the same whole-number label.
    if (step > 0 && step < 1)
        return trim_blanks(localise(format_num(v, step >= 0.1 ? "0.0" : "0.00")));
    if (quantity == diag_alt) return trim_blanks(format_num(v, "0"));
    return trim_blanks(format_num(std::floor(v + 1e-9), "0"));
}

std::string diag_unit_text(int16_t quantity) {
    switch (quantity) {
        case diag_speed:
            return speed_unit_name;
        case diag_alt:
            return alt_unit_name;
        case diag_vspeed:
            return alt_unit_name + "/min";
        default:
            return "%";
    }
}

std::string diag_dist_text(double v, const DiagDistStep& s) {
    std::string t = trim_blanks(format_num(v, s.pattern));
    if (!t.empty() && t.back() == '.') t.pop_back();
    return localise(t);
}

std::string diag_clock_text(int32_t t) {
    const DateParts d = date_split(zeit_datum(t));
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", d.hour % 100, d.minute % 100);
    return b;
}

std::vector<DiagClockTick> diag_clock_ticks(const std::vector<int32_t>& times,
                                            const std::vector<double>& xs, int32_t step) {
    std::vector<DiagClockTick> out;
    if (step <= 0 || xs.size() < times.size()) return out;
    int64_t next = 0;
    bool first = true;
    for (size_t j = 0; j < times.size(); ++j) {
        const int32_t t = times[j];
        if (t <= 0) continue;
        if (first) {
            next = static_cast<int64_t>(step) * (t / step);
            first = false;
            out.push_back({j, xs[j], t});
            next += step;
            continue;
        }
        if (t < next) continue;
        while (next + step <= t) next += step;
        double x = xs[j];
        if (j > 0 && times[j - 1] > 0 && t > times[j - 1]) {
            const double a = xs[j - 1], f = static_cast<double>(next - times[j - 1]) /
                                            static_cast<double>(t - times[j - 1]);
            x = a + std::clamp(f, 0.0, 1.0) * (xs[j] - a);
        }
        out.push_back({j, x, static_cast<int32_t>(next)});
        next += step;
    }
    return out;
}
