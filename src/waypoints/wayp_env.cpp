#include "waypoints/wayp_env.h"

#include <cmath>

#include "platform/runtime.h"

int16_t name_length_max = 6;
int16_t symbol_set = 0;
int16_t receiver_proximity = 0;
int16_t altitude_column_on = 0;
int16_t dist_unit = 0;
std::string dist_unit_name = "km";
double dist_unit_m = 1000;
std::string alt_unit_name = "m";
double alt_unit_m = 1;
int16_t lang_index = 0;
int32_t back_colour = 0xE0FFFF;

namespace {
constexpr double semicircle_rad = M_PI / 2147483648.0;
constexpr double earth_r = 6378137.0;

// Central angle and initial course (radians) from origin to target.
void sphere(int32_t lat_t, int32_t lon_t, int32_t lat_o, int32_t lon_o, double& ang,
            double& course) {
    double p1 = lat_o * semicircle_rad, p2 = lat_t * semicircle_rad;
    double dl = (static_cast<double>(lon_t) - lon_o) * semicircle_rad;
    double a = std::sin((p2 - p1) / 2), b = std::sin(dl / 2);
    double h = a * a + std::cos(p1) * std::cos(p2) * b * b;
    ang = 2 * std::asin(std::min(1.0, std::sqrt(h)));
    course = std::atan2(std::sin(dl) * std::cos(p2),
                        std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
}
}  // namespace

void get_dist_dir(int32_t lat_t, int32_t lon_t, int32_t lat_o, int32_t lon_o, float& dist,
                  int16_t& bearing) {
    double ang, course;
    sphere(lat_t, lon_t, lat_o, lon_o, ang, course);
    dist = static_cast<float>(ang * earth_r / dist_unit_m);
    double deg = course * 180 / M_PI;
    if (deg < 0) deg += 360;
    int b = static_cast<int>(std::lround(deg));
    bearing = static_cast<int16_t>(b >= 360 ? b - 360 : b);
}

double leg_abstand(int32_t lat_end, int32_t lon_end, int32_t lat_start, int32_t lon_start,
                   int32_t lat_p, int32_t lon_p) {
    double d13, c13, d12, c12;
    sphere(lat_p, lon_p, lat_start, lon_start, d13, c13);
    sphere(lat_end, lon_end, lat_start, lon_start, d12, c12);
    double xt = std::asin(std::sin(d13) * std::sin(c13 - c12));
    double at = std::acos(std::max(-1.0, std::min(1.0, std::cos(d13) / std::cos(xt))));
    double d;
    if (std::cos(c13 - c12) < 0) {
        d = d13;  // before the start
    } else if (at > d12) {
        double d23, c23;
        sphere(lat_p, lon_p, lat_end, lon_end, d23, c23);
        d = d23;  // beyond the end
    } else {
        d = std::fabs(xt);
    }
    return d * earth_r / dist_unit_m;
}

std::string zeit_status(int32_t t) {
    if (t == 0 || t == 2147483647) return "-";
    return t < 0 ? "Mean" : "Time";
}

std::string zeit_text(int32_t t, bool date_only) {
    if (t == 0 || t == 2147483647) return "";
    int32_t a = t < 0 ? -t : t;
    double day = date_serial(1989, 12, 31) + a / 86400.0;
    DateParts p = date_split(day);
    char buf[40];
    if (date_only || a % 86400 <= 1)
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
    else
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year,
                      p.hour, p.minute, p.second);
    return buf;
}

PosTexts wayp_pos_texts(int32_t lat, int32_t lon) {
    PosTexts p;
    double la = lat * 180.0 / 2147483648.0, lo = lon * 180.0 / 2147483648.0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%c%.5f\xB0", la < 0 ? 'S' : 'N', std::fabs(la));
    p.t2 = buf;
    std::snprintf(buf, sizeof buf, "%c%.5f\xB0", lo < 0 ? 'W' : 'E', std::fabs(lo));
    p.t1 = buf;
    return p;
}
