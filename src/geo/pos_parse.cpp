// Position parsing: degree texts, grid numbers with their zone and square letters, the
// reference point "org" and map-millimetre offsets, into a WGS 84 position.
#include <cmath>

#include "geo/geo.h"
#include "geo/grid_tables.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace {

using namespace grid;

// A plain scan: these texts are a dozen characters long, shorter than a library search pays for.
size_t find_char(std::string_view s, char c) {
    for (size_t k = 0; k < s.size(); ++k)
        if (s[k] == c) return k;
    return std::string_view::npos;
}

std::string_view first_field(std::string_view text) {
    return text.substr(0, find_char(text, '\t'));
}

std::string_view trim_view(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool has_digit(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// A coordinate field that holds text but no digit is not a coordinate.
bool field_ok(const std::string& text) {
    std::string_view f = trim_view(first_field(text));
    return f.empty() || has_digit(f);
}

// An optional sign, digits, an optional decimal point, blanks around (and after the sign).
bool plain_number(std::string_view s) {
    std::string_view t = trim_view(s);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    while (i < t.size() && t[i] == ' ') ++i;  // "S 00" reads as "- 00"
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits = true;
        } else if (t[i] == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits;
}

int vb_mod(int a, int b) {
    return a % b;
}  // sign of the dividend, as the grids count

struct Parsed {
    double lat = 0, lon = 0;
    bool degree = false;
};

}  // namespace

double grad_lesen(const std::string& text, const std::string& letters) {
    // One working copy: the first field, trimmed, in capitals.
    std::string_view f = trim_view(first_field(text));
    std::string t(f.size(), ' ');
    for (size_t k = 0; k < f.size(); ++k) {
        const char c = f[k];
        t[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32)
               : static_cast<unsigned char>(c) >= 0x80 ? upper_char(c)
                                                        : c;
    }
    size_t h = find_char(t, letters[0]);
    if (h != std::string::npos) {
        t.erase(h, 1);
    } else {
        h = find_char(t, letters[1]);
        if (h != std::string::npos) {
            t.erase(h, 1);
            t.insert(t.begin(), '-');
        }
    }
    const size_t comma = find_char(t, ',');
    if (comma != std::string::npos) t[comma] = '.';
    const size_t len = t.size();
    size_t i;  // 1-based end of the degrees
    size_t deg = find_char(t, '\xB0');
    if (deg != std::string::npos) {
        i = deg + 1;
    } else {
        size_t k = 0;
        while (k < len && !(t[k] >= '0' && t[k] <= '9')) ++k;
        while (k < len && ((t[k] >= '0' && t[k] <= '9') || t[k] == '.')) ++k;
        i = k < len ? k + 1 : len;
    }
    double value;
    bool faulty = false;
    if (i > 1 && i < len) {
        double m = val(std::string_view(t).substr(i)) / 60;
        size_t j = find_char(t, '\'');
        if (j != std::string::npos && j + 1 > 1 && j + 1 < len)
            m += val(std::string_view(t).substr(j + 1)) / 3600;
        if (!t.empty() && t[0] == '-') m = -m;
        std::string_view head = std::string_view(t).substr(0, i - 1);
        faulty = !plain_number(head);
        value = val(head) + m;
    } else {
        value = val(t);
    }
    const double limit = letters == "EW" ? 180 : 90;
    if (faulty || std::fabs(value) > limit) geo_beep();
    return value * grad_faktor;
}

int32_t gitter_zahl(const std::string& text, int digits) {
    std::string t(first_field(trim_view(text)));
    const size_t comma = find_char(t, ',');
    if (comma != std::string::npos) t[comma] = '.';
    if (find_char(t, '.') != std::string::npos) return clng(val(t) * 1000);
    t = trim_blanks(t);
    int k = digits - static_cast<int>(t.size()) + (val(t) < 0 ? 1 : 0);
    if (k > 0) t.append(static_cast<size_t>(k), '0');
    return clng(val(t));
}

int32_t dist_feld(const std::string& text, int32_t scale) {
    size_t tab = find_char(text, '\t');
    if (tab == std::string::npos) return 0;
    std::string f = trim_blanks(text.substr(tab + 1));
    if (f.empty()) return 0;
    return clng(val(f) * scale / 1000);
}

int32_t dist_feld(const std::string& text) {
    return dist_feld(text, scale_denominator);
}

int lambert_zone_number(const std::string& zone) {
    const double v = std::trunc(val(zone));
    return v >= 1 && v <= 4 ? static_cast<int>(v) : 0;
}

int mgrs_col_index(const std::string& zone) {
    if (zone.size() < 4) return 0;
    return vb_mod(pos_in(mgrs_letters, zone[3]) - 1, 8) + 1;
}

int16_t mgrs_row_offset(const std::string& zone) {
    if (zone.size() < 4) return 0;
    const int z = cint(val(zone.substr(0, 2)));
    const std::string& rows = (z % 2 != 0) ? mgrs_rows_odd : mgrs_rows_even;
    const int r = vb_mod(pos_in(rows, zone.size() > 4 ? zone[4] : '\0') - 1, 20);
    const int lower =
        cint((pos_in(utm_bands, zone.size() > 2 ? zone[2] : '\0') - 11) * 8.855 - 4.4225);
    int off = r - 100;
    while (off < lower) off += 20;
    return static_cast<int16_t>(off);
}

bool koord_lesen(const GeoChoice& ch, const std::string& zone_in, const std::string& east_in,
                 const std::string& north_in, Position& pos, int format, int datum) {
    if (datum == -1) datum = ch.datum;
    if (format == -1) format = ch.posform;
    if (datum < 0 || static_cast<size_t>(datum) >= datums.size()) return false;
    if (format < 0 || format > 10 + static_cast<int>(user_grids.size())) return false;
    const DatumRecord& d = datums[static_cast<size_t>(datum)];

    // The caller's texts are read in place; only the reference point makes texts of its own.
    std::string zone = zone_in, east_org, north_org;
    const std::string* east_p = &east_in;
    const std::string* north_p = &north_in;
    if (zone == "org") {
        // The fixed point of each format: zone text (nullptr keeps the caller's) and the
        // prefixes put in front of the east and north texts.
        struct Org {
            const char *zone, *east, *north;
        };
        static const Org orgs[11] = {
            {nullptr, "0", "0"}, {nullptr, "0", "0"},       {nullptr, "0", "0"},
            {"31N", "05", "0"},  {"31N", "05", "0"},        {nullptr, "35", "0"},
            {nullptr, "6", "2"}, {"2", "06", "22"},         {"SO", "0", "0"},
            {"R", "0", "0"},     {nullptr, "251", "602315"}};
        if (format <= 10) {
            const Org& o = orgs[format];
            if (o.zone) zone = o.zone;
            east_org = o.east + east_in;
            north_org = o.north + north_in;
        } else {
            const UserGrid& g = user_grids[static_cast<size_t>(format - 11)];
            east_org = format_num(g.false_easting, "0000000") + east_in;
            double fn = g.false_northing + (g.lat_origin < -45 ? 5000000.0 : 0.0);
            north_org = format_num(fn, "0000000") + north_in;
        }
        east_p = &east_org;
        north_p = &north_org;
    }
    const std::string& east = *east_p;
    const std::string& north = *north_p;
    if (!field_ok(east) || !field_ok(north)) return false;

    try {
        double lat = 0, lon = 0;
        auto sum_f = [](long long v) {
            if (v < INT32_MIN || v > INT32_MAX) throw Fault("Overflow");
            return static_cast<float>(v);
        };
        switch (format) {
            case 0:
            case 1:
            case 2:
                lon = grad_lesen(east, "EW");
                lat = grad_lesen(north, "NS");
                // Beyond a pole or beyond 180 degrees the shift would fold the value back onto
                // another place: the text beeped and is not taken as a position.
                if (std::fabs(lat / grad_faktor) > 90 || std::fabs(lon / grad_faktor) > 180)
                    return false;
                break;
            case 3:
            case 4: {
                if (zone.size() < 2 || pos_in(mgrs_letters, zone[1]) > 0) zone = "0" + zone;
                const double zn = val(zone.substr(0, 2));
                if (zn != std::floor(zn) || zn < 1 || zn > 60) return false;
                const float cm = static_cast<float>(zn * 6 - 183);
                long long e, n;
                if (format == 3) {
                    bool south = zone.size() < 3 ||
                                 southern_bands.find(upper_char(zone[2])) != std::string::npos;
                    e = static_cast<long long>(gitter_zahl(east, 7)) - utm_fe + dist_feld(east);
                    n = static_cast<long long>(gitter_zahl(north, 7)) + dist_feld(north) -
                        (south ? utm_fn_south : 0);
                } else {
                    if (zone.size() >= 4) {
                        // "?" is the band the formatting writes south of 80 degrees.
                        if (zone.size() < 5 ||
                            (pos_in(utm_bands, zone[2]) == 0 && zone[2] != '?') ||
                            pos_in(mgrs_letters, zone[3]) == 0)
                            return false;
                        const std::string& rows =
                            static_cast<int>(zn) % 2 != 0 ? mgrs_rows_odd : mgrs_rows_even;
                        if (pos_in(rows, zone[4]) == 0) return false;
                    }
                    e = static_cast<long long>(gitter_zahl(east, 5)) +
                        mgrs_col_index(zone) * 100000LL - utm_fe + dist_feld(east);
                    n = static_cast<long long>(gitter_zahl(north, 5)) +
                        mgrs_row_offset(zone) * 100000LL + dist_feld(north);
                }
                tm_inverse(d, static_cast<float>(sum_f(e) / utm_k0),
                           static_cast<float>(sum_f(n) / utm_k0), cm, lat, lon);
                break;
            }
            case 5: {
                const float cm = static_cast<float>(3 * val(east.substr(0, 1)));
                long long e =
                    static_cast<long long>(gitter_zahl(east.empty() ? "" : east.substr(1), 6)) -
                    gk_fe + dist_feld(east);
                long long n = static_cast<long long>(gitter_zahl(north, 7)) + dist_feld(north);
                tm_inverse(d, sum_f(e), sum_f(n), cm, lat, lon);
                break;
            }
            case 6: {
                long long e =
                    static_cast<long long>(gitter_zahl(east, 6)) - swiss_fe + dist_feld(east);
                long long n =
                    static_cast<long long>(gitter_zahl(north, 6)) - swiss_fn + dist_feld(north);
                swiss_inverse(d, sum_f(e), sum_f(n), lat, lon);
                break;
            }
            case 7: {
                double zv = val(zone);
                int z = (zv == 1 || zv == 3 || zv == 4) ? static_cast<int>(zv) : 2;
                const LambertZone& lz = lambert_zones[z - 1];
                long long e = static_cast<long long>(gitter_zahl(east, 7)) -
                              static_cast<long long>(lz.fe) + dist_feld(east);
                long long n = static_cast<long long>(gitter_zahl(north, 7)) -
                              static_cast<long long>(lz.fn) + dist_feld(north);
                LambertParams lp = lambert_params(lz);
                lambert_inverse(static_cast<int16_t>(datum), ch.extent_min, ch.extent_max, sum_f(e),
                                sum_f(n), lon, lat, lp.lat0, lp.phi1, lp.phi2, lp.lon0);
                break;
            }
            case 8:
            case 9: {
                std::string z = upper(zone);
                long long le = 0, ln = 0;
                if (format == 8) {
                    if (z.size() < 2) return false;
                    int i = pos_in(squares_500, z[0]) - 1;
                    int j = pos_in(squares_100, z[1]) - 1;
                    if (i < 0 || j < 0) return false;
                    le = (i % 2) * 500000LL + (j % 5) * 100000LL;
                    ln = (i / 2) * 500000LL + (j / 5) * 100000LL;
                } else {
                    if (z.empty()) return false;
                    int j = pos_in(squares_100, z[0]) - 1;
                    if (j < 0) return false;
                    le = (j % 5) * 100000LL;
                    ln = (j / 5) * 100000LL;
                }
                const TmGrid& g = format == 8 ? british_grid : irish_grid;
                long long e = static_cast<long long>(gitter_zahl(east, 5)) -
                              std::llround(g.fe_km * 1000) + dist_feld(east) + le;
                long long n = static_cast<long long>(gitter_zahl(north, 5)) -
                              std::llround(g.fn_km * 1000) + dist_feld(north) + ln;
                const float nn =
                    static_cast<float>(sum_f(n) / g.k0 + meridian_arc_inv(d, g.lat0 * grad_faktor));
                const float ee = static_cast<float>(sum_f(e) / g.k0);
                tm_inverse(d, ee, nn, g.cm, lat, lon);
                break;
            }
            case 10: {
                long long e =
                    static_cast<long long>(gitter_zahl(east, 7)) - nzmg_fe + dist_feld(east);
                long long n =
                    static_cast<long long>(gitter_zahl(north, 7)) - nzmg_fn + dist_feld(north);
                nzmg_to_geo(sum_f(e), sum_f(n), lon, lat);
                break;
            }
            default: {
                const UserGrid& g = user_grids[static_cast<size_t>(format - 11)];
                long long e = static_cast<long long>(gitter_zahl(east, 7)) - g.false_easting +
                              dist_feld(east);
                long long n = static_cast<long long>(gitter_zahl(north, 7)) - g.false_northing +
                              dist_feld(north);
                const double k0 = g.scale_factor;
                const float nn = static_cast<float>(
                    sum_f(n) / k0 + meridian_arc_inv(d, g.lat_origin * grad_faktor));
                const float ee = static_cast<float>(sum_f(e) / k0);
                tm_inverse(d, ee, nn, g.central_meridian, lat, lon);
            }
        }
        if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
        Position p = datum_to_wgs(d, lat, lon);
        if (format <= 2) {
            // A move by zero lands on the start exactly: only real offsets take the sphere.
            const double u = ch.dist_unit_m;
            double m = dist_feld(east);
            if (m != 0) dist_to_wgs_dir(static_cast<float>(m / u), 90, p, p, u);
            m = dist_feld(north);
            if (m != 0) dist_to_wgs_dir(static_cast<float>(m / u), 0, p, p, u);
        }
        if (p.lat > (1 << 30) || p.lat < -(1 << 30)) return false;
        pos = p;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool koord_lesen(const std::string& zone, const std::string& east, const std::string& north,
                 Position& pos, int16_t format, int16_t datum) {
    return koord_lesen(geo_cur, zone, east, north, pos, format, datum);
}
