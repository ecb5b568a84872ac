// Map projections of the grids: transverse Mercator (series form, forward and inverse), the
// Swiss oblique conformal projection, the Lambert conformal conic with two standard parallels
// and the New Zealand Map Grid (complex polynomials of its published definition).
//
// Accuracy: the transverse Mercator series stop at the fourth power of the longitude
// difference; they agree with an exact projection to a few centimetres within 3 degrees of the
// central meridian. Intermediate values are held in single precision where the grids always
// held them, which limits a round trip to about a metre.
#include <cmath>

#include "frame/comlog.h"
#include "geo/geo.h"
#include "geo/grid_tables.h"
#include "geo/lon_wrap.h"
#include "platform/runtime.h"
#include "platform/system.h"

namespace {

constexpr double pi = geo_pi;
constexpr double half_pi = 1.570796326794895;
constexpr double quarter_pi = pi / 4;

float rect_radius(const DatumRecord& d) {
    const double n = d.n;
    return static_cast<float>((static_cast<double>(d.a) + d.b) / 2 *
                              (1 + n * n / 4 + n * n * n * n / 64));
}

const DatumRecord& current_datum() {
    int16_t i = geo_cur.datum;
    if (i < 0 || static_cast<size_t>(i) >= datums.size()) throw Fault("Subscript out of range");
    return datums[static_cast<size_t>(i)];
}

double vpow(double x, double y) {
    double r = std::pow(x, y);
    if (std::isnan(r)) throw Fault("Invalid procedure call or argument");
    return r;
}

}  // namespace

namespace {
void tm_series_fill(DatumRecord& d) {
    const double n = d.n;
    const float r = rect_radius(d);
    d.tm_fwd.r = r;
    d.tm_fwd.beta = static_cast<float>(-1.5 * n + 9.0 / 16 * n * n * n - 3.0 / 32 * std::pow(n, 5));
    d.tm_fwd.gamma = static_cast<float>(15.0 / 16 * n * n - 15.0 / 32 * std::pow(n, 4));
    d.tm_inv.r = r;
    d.tm_inv.beta =
        static_cast<float>(1.5 * n - 27.0 / 32 * n * n * n + 269.0 / 512 * std::pow(n, 5));
    d.tm_inv.gamma = static_cast<float>(21.0 / 16 * n * n - 55.0 / 32 * std::pow(n, 4));
}
}  // namespace

// ---- Transverse Mercator ----

double meridian_arc(const DatumRecord& d, double lat0) {
    const TmSeries& s = d.tm_fwd;
    return static_cast<double>(s.r) *
           (lat0 + s.beta * std::sin(2 * lat0) + s.gamma * std::sin(4 * lat0));
}

void tm_forward(const DatumRecord& d, double lat, double lon, float cm, double& y, double& x) {
    // Every trigonometric value of the latitude from its one sine and cosine (the tangent and
    // the sines of twice and four times it agree with their own calls to an ulp or two, metres
    // times 1e-12 here): a position text costs one call instead of four.
    double sl = 0, cl = 0;
    ::sincos(lat, &sl, &cl);
    const double s2 = 2 * sl * cl, c2 = (cl - sl) * (cl + sl);
    const TmSeries& s = d.tm_fwd;
    const double arc = static_cast<double>(s.r) * (lat + s.beta * s2 + s.gamma * (2 * s2 * c2));
    const double eta2 = static_cast<double>(d.e2s) * cl * cl;
    const float t = static_cast<float>(sl / cl);
    // The longitude difference the short way round: 180 degrees east lies in zone 1.
    double dl = lon - cm * grad_faktor;
    if (dl > pi) dl -= 2 * pi;
    if (dl < -pi) dl += 2 * pi;
    const float l = static_cast<float>(dl);
    const double a = d.a, b = d.b;
    const float nu = static_cast<float>(a * a / (b * std::sqrt(1 + eta2)));
    const double lc = static_cast<double>(l) * cl;
    const double T = t, NU = nu;
    y = arc + (T / 2) * NU * lc * lc +
        (T / 24) * NU * lc * lc * lc * lc * (5 - T * T + 9 * eta2 + 4 * eta2 * eta2);
    x = NU * lc + (NU / 6) * lc * lc * lc * (1 - T * T + eta2);
}

void tm_forward(double lat, double lon, float cm, double& y, double& x) {
    tm_forward(current_datum(), lat, lon, cm, y, x);
}

float meridian_arc_inv(const DatumRecord& d, double lat0) {
    // The inverse grids take the latitude of origin without the n^4 term of gamma.
    const double n = d.n;
    const float gamma0 = static_cast<float>(15.0 / 16 * n * n);
    return static_cast<float>(
        static_cast<double>(d.tm_fwd.r) *
        (lat0 + d.tm_fwd.beta * std::sin(2 * lat0) + gamma0 * std::sin(4 * lat0)));
}

void tm_inverse(const DatumRecord& d, float e, float n, float cm, double& lat, double& lon) {
    const TmSeries& s = d.tm_inv;
    const float mu = static_cast<float>(static_cast<double>(n) / s.r);
    const float phif =
        static_cast<float>(mu + s.beta * std::sin(2.0 * mu) + s.gamma * std::sin(4.0 * mu));
    const double cf = std::cos(static_cast<double>(phif));
    const float eta2 = static_cast<float>(static_cast<double>(d.e2s) * cf * cf);
    const float t = static_cast<float>(std::tan(static_cast<double>(phif)));
    const double a = d.a, b = d.b;
    const float nu = static_cast<float>(a * a / (b * std::sqrt(1.0 + eta2)));
    const double E = e, T = t, NU = nu, H = eta2;
    lon = cm * grad_faktor + E / (NU * cf) +
          (-1 - 2 * T * T - H) * E * E * E / (6 * NU * NU * NU * cf);
    lat = phif + (T / 2) / (NU * NU) * (-1 - H) * E * E +
          (T / 24) / (NU * NU * NU * NU) *
              (5 + 3 * T * T + 6 * H - 6 * T * T * H - 3 * H * H - 9 * T * T * H * H) * E * E * E *
              E;
}

// ---- Swiss oblique conformal projection ----

namespace {

constexpr float swiss_phi0 = 0.81947404f;
constexpr double swiss_lam0 = 0.1298452241;

SwissConstants swiss_constants(const DatumRecord& d) {
    SwissConstants c;
    const double phi0 = swiss_phi0;
    const double e2s = d.e2s;
    c.e = static_cast<float>(std::sqrt(static_cast<double>(d.e2)));
    c.alpha = static_cast<float>(std::sqrt(1 + e2s * std::pow(std::cos(phi0), 4)));
    c.b0 = static_cast<float>(arcsin(std::sin(phi0) / c.alpha));
    const double es = c.e * std::sin(phi0);
    c.k = static_cast<float>(std::tan(quarter_pi + c.b0 / 2.0) /
                             std::pow(std::tan(quarter_pi + phi0 / 2), c.alpha) *
                             std::pow((1 + es) / (1 - es), c.alpha * c.e / 2.0));
    const double a = d.a, b = d.b;
    c.r = static_cast<float>((a * a / b) / (1 + e2s * std::cos(phi0) * std::cos(phi0)));
    c.sin_b0 = std::sin(static_cast<double>(c.b0));
    c.cos_b0 = std::cos(static_cast<double>(c.b0));
    return c;
}

}  // namespace

void swiss_forward(const DatumRecord& d, double lat, double lon, double& e, double& n) {
    const SwissConstants& c = d.swiss;
    const double es = c.e * std::sin(lat);
    const double s = std::pow(std::tan(quarter_pi + lat / 2), c.alpha) *
                     std::pow((1 - es) / (1 + es), c.alpha * c.e / 2.0) * c.k;
    const float u = static_cast<float>(2 * std::atan(s) - half_pi);
    const float v = static_cast<float>(c.alpha * (lon - swiss_lam0));
    const float ub =
        static_cast<float>(arcsin(c.cos_b0 * std::sin(u) - c.sin_b0 * std::cos(u) * std::cos(v)));
    const float vb = static_cast<float>(
        std::atan(std::sin(v) / (c.sin_b0 * std::tan(u) + c.cos_b0 * std::cos(v))));
    e = static_cast<double>(c.r) * vb + grid::swiss_fe;
    n = static_cast<double>(c.r) * std::log(std::tan(quarter_pi + ub / 2.0)) + grid::swiss_fn;
}

void swiss_inverse(const DatumRecord& d, float e, float n, double& lat, double& lon) {
    const SwissConstants& c = d.swiss;
    const float bb =
        static_cast<float>(2 * std::atan(std::exp(n / static_cast<double>(c.r))) - half_pi);
    const float lb = static_cast<float>(static_cast<double>(e) / c.r);
    const float b = static_cast<float>(
        arcsin(c.cos_b0 * std::sin(bb) + c.sin_b0 * std::cos(bb) * std::cos(lb)));
    const float l = static_cast<float>(
        std::atan(std::sin(lb) / (c.cos_b0 * std::cos(lb) - c.sin_b0 * std::tan(bb))));
    double phi = b;
    for (int i = 0; i < 10; ++i) {
        const float s = static_cast<float>(c.e * std::sin(phi));
        const float bphi = static_cast<float>(
            2 * (std::atan(c.k * std::pow((1.0 - s) / (1.0 + s), c.alpha * c.e / 2.0) *
                           std::pow(std::tan(quarter_pi + phi / 2), c.alpha)) -
                 quarter_pi));
        if (std::fabs(bphi - b) < 3e-7f) break;
        phi = b + phi - bphi;
    }
    lat = phi;
    lon = l / static_cast<double>(c.alpha) + swiss_lam0;
}

// ---- Lambert conformal conic ----

namespace {

float lam_t(double phi, float e) {
    const double s = e * std::sin(phi);
    return static_cast<float>(std::tan(quarter_pi - phi / 2) / vpow((1 - s) / (1 + s), e / 2.0));
}

// atanh(s) / s from s^2 for |s| < 0.1, by its series to s^17: less than two units in the last
// place of a double. Grouped so that few multiplications wait for each other.
double atanh_ratio(double s2) {
    const double s4 = s2 * s2, s8 = s4 * s4;
    return (1.0 + s2 * (1.0 / 3)) + s4 * ((1.0 / 5) + s2 * (1.0 / 7)) +
           s8 * (((1.0 / 9) + s2 * (1.0 / 11)) + s4 * ((1.0 / 13) + s2 * (1.0 / 15)) +
                 s8 * (1.0 / 17));
}

// lam_t for the projection of every position, from one sine and cosine and without pow, which
// took half the conic's time per point. tan(pi/4 - phi/2) is cos phi / (1 + sin phi), taken as
// (1 - sin phi) / cos phi in the south where that has no cancellation; ((1 - s) / (1 + s))^(e/2)
// is exp(-e atanh s), both by their series: |s| = e |sin phi| stays below 0.1 on every ellipsoid
// of the datum table, where atanh to s^17 and exp to y^7 leave less than two units in the last
// place of a double. The float result is lam_t's but for one unit in its last place in a few
// points in a million; larger eccentricities take lam_t itself.
float lam_t_point(double phi, float e) {
    const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
    const double s = e * sin_phi;
    if (!(std::fabs(s) < 0.1)) return lam_t(phi, e);
    const double t0 = sin_phi >= 0 ? cos_phi / (1 + sin_phi) : (1 - sin_phi) / cos_phi;
    const double y = -static_cast<double>(e) * s * atanh_ratio(s * s);
    const double y2 = y * y, y4 = y2 * y2;
    const double factor =
        (1.0 + y) + y2 * (0.5 + y * (1.0 / 6)) +
        y4 * (((1.0 / 24) + y * (1.0 / 120)) + y2 * ((1.0 / 720) + y * (1.0 / 5040)));
    return static_cast<float>(t0 / factor);
}

// Sine and cosine of an angle up to a little over a right angle, for the drawing's cone, which
// takes both of one angle twice per position. x = A + v with A = j pi/128 the nearest multiple
// (|v| <= pi/256) and sin, cos of A from a table of the library's own values; sin v and cos v by
// their series to v^7 and v^6, whose remainders stay below 10^-22. The table's angles are the
// doubles j * (pi/128) themselves, so that v = x - A is exact and the result is the addition
// theorem rounded twice: within an ulp or two of the library's sin and cos, at a fifth of the
// cost of sincos. Larger angles go to the library.
struct SinCosTable {
    static constexpr int half = 64;
    static constexpr double step = pi / 128;
    double a[2 * half + 1], s[2 * half + 1], c[2 * half + 1];
    SinCosTable() {
        for (int j = -half; j <= half; ++j) {
            const double x = j * step;
            a[j + half] = x;
            s[j + half] = std::sin(x);
            c[j + half] = std::cos(x);
        }
    }
};

const SinCosTable& sincos_table() {
    static const SinCosTable tab;
    return tab;
}

// i: the table entry the angle was taken from, -1 where the library gave it.
void sincos_near(double x, double& sx, double& cx, int& i) {
    const SinCosTable& tab = sincos_table();
    const double q = x * (1 / SinCosTable::step);
    if (!(std::fabs(q) < SinCosTable::half)) {
        ::sincos(x, &sx, &cx);
        i = -1;
        return;
    }
    // Rounded to the nearest j by truncating a positive number.
    i = static_cast<int>(q + (SinCosTable::half + 0.5));
    const double v = x - tab.a[i], v2 = v * v;
    const double sv = v + v * v2 * ((-1.0 / 6) + v2 * ((1.0 / 120) + v2 * (-1.0 / 5040)));
    const double cv_1 = v2 * ((-0.5) + v2 * ((1.0 / 24) + v2 * (-1.0 / 720)));
    // cos v - 1 kept apart: added to 1 first it would lose the bits of the small term.
    sx = tab.s[i] + (tab.s[i] * cv_1 + tab.c[i] * sv);
    cx = tab.c[i] + (tab.c[i] * cv_1 - tab.s[i] * sv);
}

void sincos_near(double x, double& sx, double& cx) {
    int i = 0;
    sincos_near(x, sx, cx, i);
}

// Isometric latitude, -ln t(phi): atanh(sin phi) - e atanh(e sin phi). The first term as
// ln((1 + sin phi) / (1 - sin phi)) / 2, which errs by no more than a unit of 10^-16 rad near the
// equator and costs a third of atanh's log1p; the second by its series where e sin phi stays below
// 0.1 (every ellipsoid of the datum table).
double iso_lat(double phi, double e) {
    double sin_phi = 0, cos_phi = 0;
    sincos_near(phi, sin_phi, cos_phi);
    const double conformal = 0.5 * std::log((1 + sin_phi) / (1 - sin_phi));
    const double s = e * sin_phi;
    if (!(std::fabs(s) < 0.1)) return conformal - e * std::atanh(s);
    return conformal - e * s * atanh_ratio(s * s);
}

// sin(n dl) / n, which is dl on the cylinder (n = 0).
double cone_sin(double n, double dl) {
    return n == 0 ? dl : std::sin(n * dl) / n;
}

// e^g - 1 with g = -n (psi - psi0) of the drawing's cone at the latitude whose sine and cosine
// came from entry i of the sine table, without a logarithm or an exponential: the cone keeps
// e^g - 1 and the ellipsoid term at the table's latitudes A_i (129 values, made again when the
// cone changes), and the rest is the difference to A_i. With s = sin phi and s_i = sin A_i,
//   psi - psi_i = atanh(d) - e (atanh(e s) - atanh(e s_i)),  d = (s - s_i) / (1 - s s_i),
// where |phi - A_i| <= pi/256 gives |d| <= 0.078 up to 80.9 degrees of latitude, and
//   e^g - 1 = (e^g_i - 1) + e^g_i expm1(-n (psi - psi_i)),
// whose argument stays below 0.08: both by their series, atanh to d^17 and expm1 to w^10 (less
// than 10^-17 left out). False where the position lies beyond those latitudes or the ellipsoid's
// eccentricity beyond the series: the caller takes the logarithm and exponential then.
struct ConeTable {
    double n = 0, psi0 = 0, e = -1;
    double em1[2 * SinCosTable::half + 1], ecc[2 * SinCosTable::half + 1];
};

constexpr int cone_table_reach = 57;  // entries from the equator: 80.2 degrees

bool cone_em1(const LambertConstants& c, double s, int i, double& em1) {
    if (i < SinCosTable::half - cone_table_reach || i > SinCosTable::half + cone_table_reach ||
        !(c.de < 0.1))
        return false;
    static ConeTable t;
    const SinCosTable& tab = sincos_table();
    if (t.n != c.dn || t.psi0 != c.dpsi0 || t.e != c.de) {
        t.n = c.dn;
        t.psi0 = c.dpsi0;
        t.e = c.de;
        for (int j = SinCosTable::half - cone_table_reach;
             j <= SinCosTable::half + cone_table_reach; ++j) {
            const double sj = tab.s[j], es = c.de * sj;
            t.ecc[j] = c.de * es * atanh_ratio(es * es);
            const double psi = 0.5 * std::log((1 + sj) / (1 - sj)) - t.ecc[j];
            t.em1[j] = std::expm1(-c.dn * (psi - c.dpsi0));
        }
    }
    const double sj = tab.s[i];
    const double d = (s - sj) / (1 - s * sj), es = c.de * s;
    const double dpsi = d * atanh_ratio(d * d) - (c.de * es * atanh_ratio(es * es) - t.ecc[i]);
    const double w = -c.dn * dpsi, w2 = w * w, w4 = w2 * w2;
    // expm1(w) / w to w^9.
    const double x =
        (1.0 + w * (1.0 / 2)) + w2 * ((1.0 / 6) + w * (1.0 / 24)) +
        w4 * (((1.0 / 120) + w * (1.0 / 720)) + w2 * ((1.0 / 5040) + w * (1.0 / 40320)) +
              w4 * (1.0 / 362880 + w * (1.0 / 3628800)));
    em1 = t.em1[i] + (1 + t.em1[i]) * (w * x);
    return true;
}

// The drawing's cone: with g = -n (psi - psi0) the position's radius is rho = k0 e^g / n, so
//   x = rho sin(theta) = k0 e^g sin(n dl) / n
//   y = rho0 - rho cos(theta) = -k0 expm1(g) / n + k0 e^g 2 sin^2(n dl / 2) / n,
// in which nothing large cancels; n = 0 leaves the Mercator cylinder of scale m(phi1).
void marker_forward(const LambertConstants& c, double lat, double lon, double& x, double& y) {
    // The short way round from the central meridian, which may lie beyond 180 degrees.
    double dl = lon - c.dlon0;
    if (dl > pi || dl < -pi) dl = lon_wrap_rad(dl);
    double s = 0, cs = 0, em1 = 0;
    int i = -1;
    sincos_near(lat, s, cs, i);
    double xx = 0, yy = 0;
    if (c.dn == 0 || !cone_em1(c, s, i, em1)) {
        const double dpsi = iso_lat(lat, c.de) - c.dpsi0;
        xx = c.dk0 * dl;
        yy = c.dk0 * dpsi;
        // e^g - 1 errs by a unit of 10^-16 times k0 / n: under a millimetre for |n| > 10^-6;
        // flatter cones take expm1, which costs twice as much.
        const double g = -c.dn * dpsi;
        em1 = std::fabs(c.dn) > 1e-6 ? std::exp(g) - 1 : std::expm1(g);
    }
    if (c.dn != 0) {
        const double k = c.dk0 * (1 + em1);
        const double h = c.dn * dl / 2;
        double sh = 0, ch = 0;
        sincos_near(h, sh, ch);
        // Multiplied by 2 / n instead of divided by n: an ulp apart, a third of the time.
        xx = k * sh * ch * c.dq;
        yy = (k * sh * sh - c.dk0 * em1 / 2) * c.dq;
    }
    xx -= c.x_ref;
    if (!std::isfinite(xx) || !std::isfinite(yy)) throw Fault("Overflow");
    x = xx;
    y = yy;
}

// Back from the drawing's cone: k sin(theta) = n X and k cos(theta) = k0 - n y give theta and,
// with (k / k0)^2 = 1 + z, z = n (n (X^2 + y^2) / k0 - 2 y) / k0, the isometric latitude
// psi = psi0 - ln(1 + z) / (2 n); the latitude follows by iteration.
void marker_inverse(const LambertConstants& c, float xf, float yf, double& lon, double& lat) {
    const double n = c.dn, k0 = c.dk0, X = xf + c.x_ref, y = yf;
    const double zr = (n * (X * X + y * y) / k0 - 2 * y) / k0;
    const double z = n * zr;
    if (!(z > -1)) throw Fault("Invalid procedure call or argument");
    const double dpsi = -zr / 2 * (z == 0 ? 1 : std::log1p(z) / z);
    const double dl = n == 0 ? X / k0 : std::atan2(n * X, k0 - n * y) / n;
    const double psi = c.dpsi0 + dpsi;
    double phi = 2 * std::atan(std::exp(psi)) - half_pi;
    for (int i = 0; i < 15; ++i) {
        const double prev = phi;
        phi = 2 * std::atan(std::exp(psi + c.de * std::atanh(c.de * std::sin(phi)))) - half_pi;
        if (std::fabs(phi - prev) < 1e-12) break;
    }
    if (!std::isfinite(phi) || !std::isfinite(dl))
        throw Fault("Invalid procedure call or argument");
    lat = phi;
    lon = dl + c.dlon0;
}

// Parameters from the drawn extent for the origin marker; false for an empty extent.
// The extent runs east from its west edge, across the 180th meridian too.
bool lambert_extent(const Position& mn, const Position& mx, float& lat0, float& phi1, float& phi2,
                    float& lon0, float& west, float& north) {
    if (mx.lat <= mn.lat || mx.lon == mn.lon) return false;
    const double S = mn.lat * semicircle_rad, W = mn.lon * semicircle_rad;
    const double N = mx.lat * semicircle_rad,
                 E = W + static_cast<double>(lon_east(mn.lon, mx.lon)) * semicircle_rad;
    lat0 = static_cast<float>(S);
    phi1 = static_cast<float>(0.8 * S + 0.2 * N);
    phi2 = static_cast<float>(0.2 * S + 0.8 * N);
    lon0 = static_cast<float>(W / 2 + E / 2);
    west = static_cast<float>(W);
    north = static_cast<float>(N);
    return true;
}

// The cone constants; north is the extent's northern edge (the reference parallel of a southern
// cone with the origin marker). Throws on parameters that give no cone.
void lambert_constants(LambertConstants& c, const DatumRecord& d, float north) {
    const float e = static_cast<float>(std::sqrt(static_cast<double>(d.e2)));
    auto m = [&](double phi) {
        const double s = std::sin(phi);
        return static_cast<float>(std::cos(phi) / std::sqrt(1 - static_cast<double>(d.e2) * s * s));
    };
    const float m1 = m(c.phi1), m2 = m(c.phi2);
    const float t1 = lam_t(c.phi1, e), t2 = lam_t(c.phi2, e), t0 = lam_t(c.lat0, e);
    const float n = static_cast<float>(std::log(static_cast<double>(m1) / m2) /
                                       std::log(static_cast<double>(t1) / t2));
    if (!std::isfinite(n) || n == 0) throw Fault("Division by zero");
    const float f = static_cast<float>(m1 / (n * vpow(t1, n)));
    const float rho0 = static_cast<float>(static_cast<double>(d.a) * f * vpow(t0, n));
    float rho_ref = rho0;
    if (c.lat0 < 0)
        rho_ref = static_cast<float>(static_cast<double>(d.a) * f * vpow(lam_t(north, e), n));
    c.e = e;
    c.n = n;
    c.f = f;
    c.rho0 = rho0;
    c.rho_ref = rho_ref;
    c.a = d.a;
}

// The cone's constants or its fault; the parameters are in c already.
void lambert_fill(LambertConstants& c, const DatumRecord& d, float north) {
    try {
        lambert_constants(c, d, north);
    } catch (const Fault& f) {
        c.fault = f.what() == std::string("Division by zero")
                      ? "Division by zero"
                      : "Invalid procedure call or argument";
    }
}

const DatumRecord* datum_at(int16_t datum) {
    if (datum < 0 || static_cast<size_t>(datum) >= datums.size()) return nullptr;
    return &datums[static_cast<size_t>(datum)];
}

// The cone of a call of the forms with a datum index: the parameters as given, or from the
// extent with the origin marker (written back to the caller).
LambertConstants call_cone(int16_t datum, const Position& ext_min, const Position& ext_max,
                           float& lat0, float& phi1, float& phi2, float& lon0) {
    const DatumRecord* d = datum_at(datum);
    LambertConstants c;
    if (lat0 == 100.0f) {
        if (d) {
            c = lambert_cone_extent(*d, ext_min, ext_max);
        } else {
            c.marker = true;
            float west = 0, north = 0;
            c.empty =
                !lambert_extent(ext_min, ext_max, c.lat0, c.phi1, c.phi2, c.lon0, west, north);
        }
        if (!c.empty) {
            lat0 = c.lat0;
            phi1 = c.phi1;
            phi2 = c.phi2;
            lon0 = c.lon0;
        }
    } else if (d) {
        c = lambert_cone(*d, lat0, phi1, phi2, lon0);
    } else {
        c.lat0 = lat0;
        c.phi1 = phi1;
        c.phi2 = phi2;
        c.lon0 = lon0;
    }
    if (!d && !c.empty) c.fault = "Subscript out of range";
    return c;
}

}  // namespace

LambertConstants lambert_cone(const DatumRecord& d, float lat0, float phi1, float phi2,
                              float lon0) {
    LambertConstants c;
    c.lat0 = lat0;
    c.phi1 = phi1;
    c.phi2 = phi2;
    c.lon0 = lon0;
    lambert_fill(c, d, 0);
    return c;
}

LambertConstants lambert_cone_extent(const DatumRecord& d, const Position& ext_min,
                                     const Position& ext_max) {
    LambertConstants c;
    c.marker = true;
    float west = 0, north = 0;
    if (!lambert_extent(ext_min, ext_max, c.lat0, c.phi1, c.phi2, c.lon0, west, north)) {
        c.empty = true;
        return c;
    }
    // The drawing's cone is held in double precision and relative to its origin: in single
    // precision, and as rho0 - rho cos(theta), the radii of a flat cone near the equator (some
    // 10^9 m for an extent a few tenths of a degree across it) leave the drawing in steps of
    // hundreds of metres, and an extent centred on the equator has no cone at all (n = 0).
    const double S = ext_min.lat * semicircle_rad, W = ext_min.lon * semicircle_rad;
    const double N = ext_max.lat * semicircle_rad;
    const double E = W + static_cast<double>(lon_east(ext_min.lon, ext_max.lon)) * semicircle_rad;
    const double lat0 = S, phi1 = 0.8 * S + 0.2 * N, phi2 = 0.2 * S + 0.8 * N;
    const double lon0 = W / 2 + E / 2;
    const double e = std::sqrt(static_cast<double>(d.e2)), a = d.a;
    auto m = [&](double phi) {
        const double s = std::sin(phi);
        return std::cos(phi) / std::sqrt(1 - e * e * s * s);
    };
    const double m1 = m(phi1), m2 = m(phi2);
    const double psi1 = iso_lat(phi1, e), psi2 = iso_lat(phi2, e), psi0 = iso_lat(lat0, e);
    const double n = std::log(m1 / m2) / (psi2 - psi1);
    c.dn = n;
    c.dq = n != 0 ? 2 / n : 0;
    c.dk0 = a * m1 * std::exp(-n * (psi0 - psi1));
    c.dpsi0 = psi0;
    c.dlon0 = lon0;
    c.de = e;
    c.e = static_cast<float>(e);
    c.n = static_cast<float>(n);
    c.a = d.a;
    // The reference parallel: the southern edge, or the northern one for a southern cone.
    const double k_ref = S < 0 ? c.dk0 * std::exp(-n * (iso_lat(N, e) - psi0)) : c.dk0;
    c.x_ref = k_ref * cone_sin(n, W - lon0);
    if (!std::isfinite(n) || !std::isfinite(c.dk0) || !std::isfinite(psi0) ||
        !std::isfinite(c.x_ref) || c.dk0 <= 0)
        c.fault = "Overflow";
    return c;
}

void lambert_forward(const LambertConstants& c, double lat, double lon, double& x, double& y) {
    if (c.empty) {
        x = y = 0;
        return;
    }
    try {
        if (c.fault) throw Fault(c.fault);
        if (c.marker) {
            marker_forward(c, lat, lon, x, y);
            return;
        }
        const float t = lam_t_point(lat, c.e);
        const float rho = static_cast<float>(static_cast<double>(c.a) * c.f * vpow(t, c.n));
        const float th = static_cast<float>(static_cast<double>(c.n) * (lon - c.lon0));
        double xx = rho * std::sin(static_cast<double>(th));
        double yy = c.rho0 - rho * std::cos(static_cast<double>(th));
        if (!std::isfinite(xx) || !std::isfinite(yy)) throw Fault("Overflow");
        x = xx;
        y = yy;
    } catch (const std::exception&) {
        if (log_on)
            log_text("lambert error " + str_num(timer_seconds(), 7) + str_num(lat) + str_num(lon) +
                     str_num(c.lat0, 7) + str_num(c.phi1, 7) + str_num(c.phi2, 7));
        x = y = 0;
    }
}

void lambert_inverse(const LambertConstants& c, float x, float y, double& lon, double& lat) {
    if (c.empty) {
        lon = lat = 0;
        return;
    }
    if (c.fault) throw Fault(c.fault);
    if (c.marker) {
        marker_inverse(c, x, y, lon, lat);
        return;
    }
    const double dy = static_cast<double>(c.rho0) - y;
    const float rho =
        static_cast<float>((c.n > 0 ? 1 : -1) * std::sqrt(static_cast<double>(x) * x + dy * dy));
    if (dy == 0) throw Fault("Division by zero");
    const float th = static_cast<float>(std::atan(x / dy));
    const float t = static_cast<float>(vpow(rho / static_cast<double>(c.a) / c.f, 1.0 / c.n));
    double phi = half_pi - 2 * std::atan(static_cast<double>(t));
    for (int i = 0; i < 10; ++i) {
        const float prev = static_cast<float>(phi);
        const double s = c.e * std::sin(phi);
        phi = half_pi - 2 * std::atan(t * vpow((1 - s) / (1 + s), c.e / 2.0));
        if (std::fabs(phi - prev) < 3e-7) break;
    }
    lat = phi;
    lon = th / static_cast<double>(c.n) + c.lon0;
}

void lambert_forward(int16_t datum, const Position& ext_min, const Position& ext_max, double lat,
                     double lon, double& x, double& y, float& lat0, float& phi1, float& phi2,
                     float& lon0) {
    lambert_forward(call_cone(datum, ext_min, ext_max, lat0, phi1, phi2, lon0), lat, lon, x, y);
}

void lambert_inverse(int16_t datum, const Position& ext_min, const Position& ext_max, float x,
                     float y, double& lon, double& lat, float& lat0, float& phi1, float& phi2,
                     float& lon0) {
    lambert_inverse(call_cone(datum, ext_min, ext_max, lat0, phi1, phi2, lon0), x, y, lon, lat);
}

void lambert_forward(double lat, double lon, double& x, double& y, float& lat0, float& phi1,
                     float& phi2, float& lon0) {
    lambert_forward(geo_cur.datum, geo_cur.extent_min, geo_cur.extent_max, lat, lon, x, y, lat0,
                    phi1, phi2, lon0);
}

void lambert_inverse(float x, float y, double& lon, double& lat, float& lat0, float& phi1,
                     float& phi2, float& lon0) {
    lambert_inverse(geo_cur.datum, geo_cur.extent_min, geo_cur.extent_max, x, y, lon, lat, lat0,
                    phi1, phi2, lon0);
}

// ---- Constants of a datum's grids ----

void grid::constants_fill(DatumRecord& d) {
    tm_series_fill(d);
    d.swiss = swiss_constants(d);
}

// ---- New Zealand Map Grid ----

namespace {

struct Cplx {
    float re = 0, im = 0;
};

void cadd(Cplx& r, const Cplx& a, const Cplx& b) {
    r = {a.re + b.re, a.im + b.im};
}
void cmul(Cplx& r, const Cplx& a, const Cplx& b) {
    r = {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
void cdiv(Cplx& r, const Cplx& a, const Cplx& b) {
    const float d = b.re * b.re + b.im * b.im;
    if (d == 0) throw Fault("Division by zero");
    r = {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
void cscale(Cplx& r, float k, const Cplx& a) {
    r = {k * a.re, k * a.im};
}

constexpr double nzmg_a = 6378388.0;
constexpr double nzmg_lon0 = 3.019419605950187;  // 173 degrees east

const double nz_a[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                         -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
const Cplx nz_b[6] = {{0.7557853228f, 0.0f},         {0.249204646f, 0.003371507f},
                      {-0.001541739f, 0.041058560f}, {-0.10162907f, 0.01727609f},
                      {-0.26623489f, -0.36249218f},  {-0.6870983f, -1.1651967f}};
const Cplx nz_c[6] = {{1.3231270439f, 0.0f},         {-0.577245789f, -0.007809598f},
                      {0.508307513f, -0.112208952f}, {-0.15094762f, 0.18200602f},
                      {1.01418179f, 1.64497696f},    {1.9660549f, 2.5127645f}};
const double nz_d[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                        0.007317,     0.01220,      0.00394,     -0.0013};

}  // namespace

void geo_to_nzmg(float lon, float lat, double& easting, double& northing) {
    const float dphi = static_cast<float>((lat / grad_faktor + 41) * 0.036);
    double dpsi = 0, pw = 1;
    for (int i = 0; i < 10; ++i) {
        pw *= dphi;
        dpsi += nz_a[i] * pw;
    }
    // East of 180 degrees (the Chatham Islands) counts the short way from 173 degrees east.
    const Cplx zeta{static_cast<float>(dpsi), static_cast<float>(lon_wrap_rad(lon - nzmg_lon0))};
    Cplx z, power{1, 0}, term;
    for (int k = 0; k < 6; ++k) {
        cmul(power, power, zeta);
        cmul(term, nz_b[k], power);
        cadd(z, z, term);
    }
    easting = static_cast<double>(z.im) * nzmg_a;
    northing = static_cast<double>(z.re) * nzmg_a;
}

void nzmg_to_geo(float easting, float northing, double& lon, double& lat) {
    const Cplx z{static_cast<float>(northing / nzmg_a), static_cast<float>(easting / nzmg_a)};
    Cplx zeta, power{1, 0}, term;
    for (int k = 0; k < 6; ++k) {
        cmul(power, power, z);
        cmul(term, nz_c[k], power);
        cadd(zeta, zeta, term);
    }
    for (int it = 0; it < 2; ++it) {
        Cplx num = z, den, pw{1, 0};  // pw = zeta^(k-1)
        for (int k = 1; k <= 6; ++k) {
            cmul(term, nz_b[k - 1], pw);
            cscale(term, static_cast<float>(k), term);
            cadd(den, den, term);
            cmul(pw, pw, zeta);  // zeta^k
            if (k >= 2) {
                cmul(term, nz_b[k - 1], pw);
                cscale(term, static_cast<float>(k - 1), term);
                cadd(num, num, term);
            }
        }
        cdiv(zeta, num, den);
    }
    double dphi = 0, pw = 1;
    for (int i = 0; i < 9; ++i) {
        pw *= zeta.re;
        dphi += nz_d[i] * pw;
    }
    lat = (dphi / 0.036 - 41) * grad_faktor;
    lon = zeta.im + nzmg_lon0;
}
