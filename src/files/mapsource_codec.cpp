#include "files/mapsource_codec.h"

#include "files/fmt_text.h"
#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

int mapsource_grid(const std::string& line1) {
    if (line1.find("Grid") == std::string::npos) return -1;
    const char* const names[3] = {"hddd.ddddd\xb0", "hddd\xb0mm.mmm'", "hddd\xb0mm'ss.s"};
    for (int i = 0; i < 3; ++i)
        if (line1.find(names[i]) != std::string::npos) return i;
    return -2;
}

void mapsource_position(const std::string& field, int grid, std::string& lat, std::string& lon) {
    std::string rest = field;
    auto coord = [&rest, grid]() {
        std::string t = feld_next(rest, ' ');
        if (grid >= 1) t += "\xb0" + feld_next(rest, ' ');
        if (grid == 2) t += "'" + feld_next(rest, ' ');
        return t;
    };
    lat = coord();
    lon = grid == 2 ? coord() : trim_blanks(rest);
}

int16_t mapsource_alt(const std::string& field, FileFieldBits& bad) {
    const std::string f = trim_blanks(field);
    if (f.empty()) return -32768;
    // The number and its unit: metres, or feet where the file was written with statute units.
    const size_t blank = f.rfind(' ');
    const std::string unit = blank == std::string::npos ? std::string() : f.substr(blank + 1);
    const double metres = unit == "m" ? 1.0 : unit == "ft" ? 0.3048 : 0.0;
    if (metres == 0) {
        bad |= file_field_bit(FileField::altitude);
        return -32768;
    }
    const std::optional<double> v = file_number(f.substr(0, blank), bad, FileField::altitude);
    if (!v) return -32768;
    return file_field_or(bad, FileField::altitude, int16_t{-32768},
                         [&] { return cint(*v * metres); });
}

std::string mapsource_date_order(const std::vector<TxtLine>& lines) {
    std::string_view last;  // a track's points mostly share their date: each is looked at once
    for (const TxtLine& l : lines) {
        std::string_view s = l.text;
        size_t tab = s.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string_view kind = s.substr(0, tab);
        if (kind != "Trackpoint" && kind != "Track") continue;
        // The date is the third field of both.
        s.remove_prefix(tab + 1);
        tab = s.find('\t');
        if (tab == std::string_view::npos) continue;
        s.remove_prefix(tab + 1);
        std::string_view date = s.substr(0, s.find('\t'));
        date = date.substr(0, date.find(' ', date.find_first_not_of(' ')));
        if (date == last) continue;
        last = date;
        std::string order = fmt_date_order_of(date);
        if (!order.empty()) return order;
    }
    return {};
}

int32_t mapsource_time(const std::string& field, const std::string& order,
                       double (*offset_days)(double)) {
    std::string text = field;
    size_t p = text.find("(UTC");
    bool zoned = p != std::string::npos;
    double hours = 0;
    if (zoned) {
        hours = round_even(val(std::string_view(text).substr(p + 4)));
        text.resize(p);
    }
    double day;
    if (!fmt_date_in_order(text, order, day)) return 0;
    double t = (day - receiver_epoch) * 86400.0;
    if (zoned) {
        t -= hours * 3600.0;
    } else {
        // The offset of the local time is that of the UTC time it stands for: a first guess
        // from the local time read as UTC, then the offset at the time that guess gives.
        const double guess = day - offset_days(day);
        t -= round_even(offset_days(guess) * 86400.0);
    }
    t = round_even(t);
    if (t < 1 || t >= 2147483647.0) return 0;
    return static_cast<int32_t>(t);
}
