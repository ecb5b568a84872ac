#include "files/fmt_text.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/services.h"
#include "files/file_op.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

DegFields deg_fields_of(std::string lon_text, std::string lat_text, char end) {
    auto field = [end](std::string t, size_t drop) {
        t = komma_punkt(t);
        if (t.size() <= drop) return std::string(" ") + end;
        char letter = t[0];
        std::string body = t.substr(drop);
        if (!body.empty() && body.back() == '\xb0') body.pop_back();
        bool minus = letter == 'W' || letter == 'S';
        return (minus ? " -" : " ") + body + end;
    };
    return {field(std::move(lat_text), 2), field(std::move(lon_text), 1)};
}

DegFields deg_fields(int32_t lat, int32_t lon, char end) {
    std::string zone, t1, t2;
    pos_to_text(Position{lat, lon}, zone, t1, t2, 0, 0);
    return deg_fields_of(t1, t2, end);
}

std::string field_fit(std::string text, char sep, char with) {
    for (char& c : text)
        if (c == sep || c == '\r' || c == '\n') c = with;
    return text;
}

std::string field_no_new_tag(std::string field, const std::string& comment) {
    if (!comment.empty() && comment[0] == '@') return field;
    const size_t first = field.find_first_not_of(' ');
    if (first != std::string::npos && field[first] == '@') field[first] = '-';
    return field;
}

std::string comment_trimmed(const std::string& comment) {
    return field_no_new_tag(trim_blanks(comment), comment);
}

std::string field_line_start(std::string name, char comment) {
    if ((!name.empty() && name[0] == comment) || text_bom_length(name) > 0) name.insert(0, 1, ' ');
    return name;
}

int32_t time_of_day_number(double day, bool date_only) {
    if (!std::isfinite(day)) return 0;
    double d = day - receiver_epoch;
    if (date_only) d = std::floor(d);
    double s = round_even(d * 86400.0);
    if (s < 0 || s >= 2147483647.0) return 0;
    return static_cast<int32_t>(s);
}

std::string day_number_item(int32_t t) {
    // The "Str" form of the day number keeps 15 significant digits: ten decimals for days of
    // five digits. Scaled by 1e10 the day number is exact to 0.07, so the rounding is plain
    // unless the scaled value lies near a half; then (and outside five digits) the runtime's
    // decimal text decides.
    const double day = t / 86400.0 + receiver_epoch;
    if (day >= 10000 && day < 99999) {
        const double y = day * 1e10;
        const double fl = std::floor(y);
        if (std::fabs(y - fl - 0.5) > 0.1) {
            const int64_t n = static_cast<int64_t>(fl) + (y - fl > 0.5 ? 1 : 0);
            std::string s = " " + std::to_string(n / 10000000000);
            std::string f = std::to_string(n % 10000000000);
            if (f == "0") return s;
            f.insert(0, 10 - f.size(), '0');
            while (f.back() == '0') f.pop_back();
            return s + "." + f;
        }
    }
    return str_num(day);
}

int32_t m_to_feet(int16_t alt) {
    return clng(alt / 0.3048);
}

std::string file_route_name(const std::string& text) {
    // A NUL ends a name where the route's name is shown and becomes a blank where it is saved:
    // it is a blank from the start.
    std::string name = route_name16(text);
    for (char& c : name)
        if (c == '\0') c = ' ';
    if (trim_blanks(name).empty()) name = route_name16("_");
    return name;
}

void FileRoute::name(const std::string& text) {
    r_.name = file_route_name(text);
}

bool FileRoute::named() const {
    return !trim_blanks(r_.name).empty();
}

void FileRoute::add(const std::string& point) {
    if (count_ >= limit_route_points) return;
    // A full name may end in a blank (the comment tag "@AB "): only the blanks in front go.
    // The hand-over takes a point that names no waypoint so trimmed as well.
    const size_t b = point.find_first_not_of(' ');
    r_.points += wayp_name_listed(b == std::string::npos ? std::string() : point.substr(b)) + "$";
    ++count_;
}

void FileRoute::hand_over(WaypReadOp& op) {
    r_.colour = 0;
    op.route(r_, false, left_out_);
    r_.points.clear();
    left_out_.clear();
    count_ = 0;
}

bool fmt_starts_with(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

namespace {
// The format change selects the format's own datum: the datum chosen before is put back.
void posform_keep_datum(int posform) {
    FmtChoiceKeep now;
    main_box_set_index(MainBox::posform, posform);
    now.restore_datum();
}
}  // namespace

void fmt_datum_read(int posform, const std::string& text, const std::string& wgs84) {
    posform_keep_datum(posform);
    datum_lesen(text, wgs84);
}

std::string fmt_datum_write(int posform, const std::string& wgs84) {
    posform_keep_datum(posform);
    return datum_schreiben(wgs84);
}

FmtChoiceKeep::FmtChoiceKeep()
    : posform(main_box_index(MainBox::posform)), datum(main_box_index(MainBox::datum)) {}

void FmtChoiceKeep::restore() const {
    if (main_box_index(MainBox::posform) != posform) main_box_set_index(MainBox::posform, posform);
    restore_datum();
}

void FmtChoiceKeep::restore_datum() const {
    if (main_box_index(MainBox::datum) != datum) main_box_set_index(MainBox::datum, datum);
}

// The order of day, month and year in the locale's short date: "dmy", "mdy" or "ymd".
std::string fmt_locale_date_order() {
    std::string f = QLocale().dateFormat(QLocale::ShortFormat).toStdString();
    std::string order;
    for (char c : f) {
        char k = c == 'd' ? 'd' : c == 'M' ? 'm' : c == 'y' ? 'y' : 0;
        if (k && order.find(k) == std::string::npos) order += k;
    }
    return order.size() == 3 ? order : "mdy";
}

namespace {

// Reads unsigned numbers separated by any of 'seps'; false on any other character.
bool numbers_of(const std::string& s, const char* seps, std::vector<int>& out,
                std::vector<size_t>* widths = nullptr) {
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        long v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 6)
            v = v * 10 + (s[i++] - '0');
        if (i == start) return false;
        out.push_back(static_cast<int>(v));
        if (widths) widths->push_back(i - start);
        if (i == s.size()) break;
        if (!std::strchr(seps, s[i])) return false;
        ++i;
    }
    return true;
}
}  // namespace

std::string fmt_date_order_of(std::string_view text) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    text.remove_prefix(b);
    std::string date(text.substr(0, text.find(' ')));
    std::vector<int> n;
    std::vector<size_t> w;
    if (!numbers_of(date, "/.-", n, &w) || n.size() != 3) return {};
    if (w[0] == 4) return "ymd";
    if (date.find('.') != std::string::npos || n[0] > 12) return "dmy";
    if (n[1] > 12) return "mdy";
    return {};
}

bool fmt_locale_date(const std::string& text, double& day) {
    return fmt_date_in_order(text, std::string(), day);
}

bool fmt_date_in_order(const std::string& text, const std::string& given, double& day) {
    std::string rest = trim_blanks(text);
    std::string date = feld_next(rest, ' ');
    std::vector<int> n;
    std::vector<size_t> w;
    if (!numbers_of(date, "/.-", n, &w) || n.size() != 3) return false;
    std::string order = w[0] == 4 ? "ymd" : !given.empty() ? given : fmt_locale_date_order();
    int y = n[order.find('y')], m = n[order.find('m')], d = n[order.find('d')];
    if (w[order.find('y')] <= 2) y += y < 30 ? 2000 : 1900;
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m) || y < 100 || y > 9999) return false;
    int hh = 0, mi = 0, ss = 0;
    std::string time = feld_next(rest, ' ');
    if (!time.empty()) {
        std::vector<int> t;
        if (!numbers_of(time, ":", t) || t.size() < 2 || t.size() > 3) return false;
        hh = t[0];
        mi = t[1];
        ss = t.size() == 3 ? t[2] : 0;
        std::string ampm = upper(trim_blanks(rest));
        if (ampm == "PM" && hh < 12) hh += 12;
        if (ampm == "AM" && hh == 12) hh = 0;
        if (!ampm.empty() && ampm != "AM" && ampm != "PM") return false;
        if (hh > 23 || mi > 59 || ss > 59) return false;
    }
    day = date_serial(y, m, d) + time_serial(hh, mi, ss);
    return true;
}
