#include "platform/runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <limits>

namespace {
// The characters of a number as val collects them: short ones on the stack, long ones spill.
class NumberText {
  public:
    void push(char c) {
        if (n_ < sizeof small_) {
            small_[n_++] = c;
            return;
        }
        if (big_.empty()) big_.assign(small_, n_);
        big_.push_back(c);
        ++n_;
    }
    const char* data() const { return big_.empty() ? small_ : big_.data(); }
    size_t size() const { return n_; }

  private:
    char small_[64];
    size_t n_ = 0;
    std::string big_;
};
}  // namespace

double val(std::string_view s) {
    NumberText buf;
    // Up to 15 digits and no exponent: the digits as a whole number over a power of ten is the
    // correctly rounded value itself (both exact in a double, one rounding in the division).
    static const double p10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t mantissa = 0;
    int ndigits = 0, nfrac = 0;
    size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    };
    skip();
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
    bool digits = false, dot = false;
    for (;;) {
        skip();
        if (i >= s.size()) break;
        char c = s[i];
        if (c >= '0' && c <= '9') {
            buf.push(c);
            digits = true;
            if (++ndigits <= 15) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            if (dot) ++nfrac;
            ++i;
        } else if (c == '.' && !dot) {
            buf.push(c);
            dot = true;
            ++i;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    bool exponent = false;
    // Exponent: only taken when digits follow.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string ex = "e";
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex.push_back(s[j++]);
        bool ed = false;
        for (;;) {
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
            if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
                ex.push_back(s[j++]);
                ed = true;
            } else {
                break;
            }
        }
        if (ed) {
            exponent = true;
            for (char c : ex) buf.push(c);
        }
    }
    double v = 0;
    if (!exponent && ndigits <= 15) {
        v = static_cast<double>(mantissa) / p10[nfrac];
    } else {
        // Correctly rounded, and always with "." whatever locale the process runs in. Values
        // beyond the double range take the C library's infinity or underflow, read in the "C"
        // locale.
        auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
        if (r.ec != std::errc()) {
            static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
            v = strtod_l(std::string(buf.data(), buf.size()).c_str(), nullptr, c_locale);
        }
    }
    return minus ? -v : v;
}

double round_even(double x) {
    return std::nearbyint(x);
}  // default mode rounds to even

namespace {
template <typename T>
T checked(double x) {
    if (!std::isfinite(x)) throw OverflowFault();
    double r = std::nearbyint(x);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw OverflowFault();
    return static_cast<T>(r);
}

// Decimal digits of |x| rounded to 'sig' significant digits: digits and decimal exponent
// (value = 0.d1d2d3... * 10^exp).
void sig_digits(double x, int sig, std::string& digits, int& exp10) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*e", sig - 1, std::fabs(x));
    digits.clear();
    const char* p = b;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    exp10 = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (digits == "0") exp10 = 1;
}
}  // namespace

int16_t cint(double x) {
    return checked<int16_t>(x);
}
int32_t clng(double x) {
    return checked<int32_t>(x);
}
uint8_t cbyte(double x) {
    return checked<uint8_t>(x);
}

std::string num_text(double x, int digits) {
    if (x == 0 || !std::isfinite(x)) return "0";
    std::string d;
    int e;
    sig_digits(x, digits, d, e);
    std::string r = x < 0 ? "-" : "";
    int n = static_cast<int>(d.size());
    if (e > digits || e < -3) {
        // E notation: d1.d2d3E+xx
        r += d[0];
        if (n > 1) r += "." + d.substr(1);
        int ee = e - 1;
        char b[16];
        std::snprintf(b, sizeof b, "E%c%02d", ee < 0 ? '-' : '+', std::abs(ee));
        return r + b;
    }
    if (e <= 0) {
        r += "." + std::string(static_cast<size_t>(-e), '0') + d;
    } else if (e >= n) {
        r += d + std::string(static_cast<size_t>(e - n), '0');
    } else {
        r += d.substr(0, static_cast<size_t>(e)) + "." + d.substr(static_cast<size_t>(e));
    }
    return r;
}

std::string str_num(double x, int digits) {
    std::string t = num_text(x, digits);
    return t[0] == '-' ? t : " " + t;
}

std::string str_int(long long x) {
    return x < 0 ? std::to_string(x) : " " + std::to_string(x);
}

std::string format_num(double x, std::string_view pic) {
    // Picture: prefix literals, integer part (0 and #), optional ".", fraction part, suffix.
    size_t a = pic.find_first_of("0#.");
    if (a == std::string_view::npos) return std::string(pic);
    size_t b = pic.find_last_of("0#.");
    std::string_view prefix = pic.substr(0, a), suffix = pic.substr(b + 1);
    std::string_view core = pic.substr(a, b - a + 1);
    size_t dot = core.find('.');
    std::string_view ip = core.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view() : core.substr(dot + 1);
    int min_int = 0;
    for (char c : ip)
        if (c == '0') ++min_int;
    int decimals = static_cast<int>(fp.size());
    int min_frac = 0;
    for (size_t i = 0; i < fp.size(); ++i)
        if (fp[i] == '0') min_frac = static_cast<int>(i) + 1;

    // Pictures of "0" digits only, for values below 1e6 with up to 6 decimals (coordinates,
    // distances in files): the scaled value decides the rounding exactly as the decimal text
    // below would, unless it lies within 2e-3 of a half (the 15-digit text's own rounding and
    // the product's can move it by less than 1e-3); then the decimal text decides. The text is
    // put together in one buffer: files write this for every point.
    if (std::isfinite(x) && decimals <= 6 && core.find('#') == std::string_view::npos &&
        std::fabs(x) < 1e6 && prefix.size() + suffix.size() + static_cast<size_t>(min_int) < 64) {
        static const uint64_t p10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
        const double y = std::fabs(x) * static_cast<double>(p10[decimals]);
        const double fl = std::floor(y);
        const double f = y - fl;
        if (std::fabs(f - 0.5) > 2e-3) {
            const uint64_t n = static_cast<uint64_t>(fl) + (f > 0.5 ? 1 : 0);
            const uint64_t ipart = n / p10[decimals];
            char buf[128];
            char* o = buf;
            o = std::copy(prefix.begin(), prefix.end(), o);
            if (x < 0 && n != 0) *o++ = '-';
            char intd[24];
            char* ie = ipart ? std::to_chars(intd, intd + sizeof intd, ipart).ptr : intd;
            const int ilen = static_cast<int>(ie - intd);
            if (ilen < min_int) o = std::fill_n(o, min_int - ilen, '0');
            o = std::copy(intd, ie, o);
            if (decimals > 0) {
                char fracd[24];
                char* fe = std::to_chars(fracd, fracd + sizeof fracd, n % p10[decimals]).ptr;
                *o++ = '.';
                o = std::fill_n(o, decimals - static_cast<int>(fe - fracd), '0');
                o = std::copy(fracd, fe, o);
            } else if (dot != std::string_view::npos) {
                *o++ = '.';
            }
            o = std::copy(suffix.begin(), suffix.end(), o);
            return std::string(buf, o);
        }
    }
    // Round half away from zero on the 15-significant-digit decimal value.
    std::string d;
    int e;
    bool neg = x < 0;
    if (x == 0 || !std::isfinite(x)) {
        d = "0";
        e = 1;
    } else {
        sig_digits(x, 15, d, e);
    }
    // digits as integer part / fraction part
    std::string intd, fracd;
    if (e <= 0) {
        intd = "";
        fracd = std::string(static_cast<size_t>(-e), '0') + d;
    } else if (e >= static_cast<int>(d.size())) {
        intd = d + std::string(static_cast<size_t>(e) - d.size(), '0');
    } else {
        intd = d.substr(0, static_cast<size_t>(e));
        fracd = d.substr(static_cast<size_t>(e));
    }
    bool up =
        static_cast<int>(fracd.size()) > decimals && fracd[static_cast<size_t>(decimals)] >= '5';
    if (static_cast<int>(fracd.size()) > decimals) fracd.resize(static_cast<size_t>(decimals));
    fracd.resize(static_cast<size_t>(decimals), '0');
    std::string all = intd + fracd;
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            all.insert(all.begin(), '1');
            intd.push_back('x');  // one more integer digit
        }
    }
    intd = all.substr(0, intd.size());
    fracd = all.substr(intd.size());
    while (!intd.empty() && intd[0] == '0') intd.erase(0, 1);
    if (static_cast<int>(intd.size()) < min_int)
        intd.insert(0, static_cast<size_t>(min_int) - intd.size(), '0');
    // Optional fraction digits ("#") drop trailing zeros.
    while (static_cast<int>(fracd.size()) > min_frac && !fracd.empty() && fracd.back() == '0')
        fracd.pop_back();
    bool zero = (intd.find_first_not_of('0') == std::string::npos) &&
                (fracd.find_first_not_of('0') == std::string::npos);
    std::string r(prefix);
    if (neg && !zero) r += "-";
    r += intd;
    if (dot != std::string_view::npos && (!fracd.empty() || fp.empty())) r += "." + fracd;
    r += suffix;
    return r;
}

// Days from civil (proleptic Gregorian), Howard Hinnant's algorithm.
static long long days_from_civil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

static const long long kEpochDays = days_from_civil(1899, 12, 30);

double date_serial(int year, int month, int day) {
    // Months outside 1..12 roll into neighbouring years; days roll over as well.
    long long y = year + (month - 1) / 12;
    int m = (month - 1) % 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    return static_cast<double>(days_from_civil(y, static_cast<unsigned>(m + 1), 1) - kEpochDays +
                               (day - 1));
}

double time_serial(int hour, int minute, int second) {
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

bool is_leap_year(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
    static const int n[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap_year(y) ? 29 : n[(m - 1 + 1200) % 12];
}

DateParts date_split(double dn) {
    // Dates are taken within 100-01-01 .. 9999-12-31, as a date can hold: a day number made from
    // an unchecked text (a huge offset, not a number) cannot overflow the arithmetic below.
    constexpr double first_day = -657434.0, last_day = 2958465.0 + 86399.0 / 86400.0;
    if (!(dn >= first_day)) dn = first_day;
    if (dn > last_day) dn = last_day;
    long long secs = std::llround(dn * 86400.0);
    long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    long long sod = secs - days * 86400;
    long long z = days + kEpochDays + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    DateParts p{};
    p.year = static_cast<int>(y + (m <= 2));
    p.month = static_cast<int>(m);
    p.day = static_cast<int>(d);
    p.hour = static_cast<int>(sod / 3600);
    p.minute = static_cast<int>(sod / 60 % 60);
    p.second = static_cast<int>(sod % 60);
    // 1899-12-30 was a Saturday (7).
    long long w = ((days % 7) + 7 + 6) % 7;  // 0 = Sunday
    p.weekday = static_cast<int>(w) + 1;
    return p;
}
