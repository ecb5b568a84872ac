#include "files/txt_codec.h"

#include "files/fmt_text.h"
#include "files/read_issues.h"
#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

char txt_sep(int trenn_index) {
    if (trenn_index == 1) return ';';
    if (trenn_index == 2) return ',';
    return '\t';
}

char txt_detect_sep(std::string_view line) {
    for (char c : {'\t', ';', ','})
        if (line.find(c) != std::string_view::npos) return c;
    return 0;
}

bool txt_degree_format(int posform) {
    return posform >= 0 && posform <= 2;
}

bool txt_zone_format(int posform) {
    return posform == 3 || posform == 4 || posform == 7 || posform == 8 || posform == 9;
}

std::string txt_pad(const std::string& text, size_t width) {
    if (text.size() >= width) return text;
    return text + std::string(width - text.size(), ' ');
}

std::string txt_coord_field(const std::string& text) {
    return txt_pad(text.substr(0, 12), 12);
}

std::string txt_number_item(long long v) {
    return str_int(v) + " ";
}

std::string txt_alt_item(int16_t alt, char sep) {
    if (alt == -32768) return "";
    return std::string(1, sep) + std::to_string(alt);
}

std::string txt_field_safe(std::string text, char sep) {
    for (char& c : text)
        if (c == sep || c == '\r' || c == '\n') c = '-';
    return text;
}

std::string txt_coord_pair(int posform, const std::string& zone, const std::string& text1,
                           const std::string& text2, char sep) {
    std::string s;
    if (txt_degree_format(posform))
        return txt_coord_field(text2) + sep + txt_coord_field(text1) + sep;
    if (txt_zone_format(posform)) s = txt_field_safe(zone, sep) + sep;
    return s + txt_coord_field(text1) + sep + txt_coord_field(text2) + sep;
}

std::string txt_coord_heads(int posform, const std::string& h1, const std::string& h2, char sep) {
    std::string s = txt_zone_format(posform) ? std::string("Zone ") + sep : std::string();
    return s + txt_coord_field(h1) + sep + txt_coord_field(h2);
}

int txt_find_posform(const std::vector<std::string>& entries, const std::string& head) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        size_t deg = e.find('\xb0');
        std::string front = e.substr(0, deg);
        std::string rest = deg == std::string::npos ? std::string() : e.substr(deg + 1);
        if (head.find(front) == std::string::npos) continue;
        if (rest.empty() || head.find(rest) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

std::vector<TxtLine> txt_lines(std::string_view bytes) {
    return text_lines(bytes);
}

TxtCoords txt_cut_coords(std::string& rest, int posform, char sep) {
    TxtCoords c;
    if (txt_zone_format(posform)) c.zone = upper(trim_blanks(feld_next(rest, sep)));
    std::string a = upper(feld_next(rest, sep));
    std::string b = upper(feld_next(rest, sep));
    if (txt_degree_format(posform) && b.find_first_of("NS") == std::string::npos) {
        c.north = a;
        c.east = b;
    } else if (txt_degree_format(posform)) {
        c.north = b;
        c.east = a;
    } else {
        c.east = a;
        c.north = b;
    }
    return c;
}

std::optional<int32_t> txt_int(const std::string& field) {
    if (trim_blanks(field).empty()) return 0;
    if (!file_number_form(field)) return std::nullopt;
    return clng(val(field));
}

std::optional<int16_t> txt_alt(const std::string& rest) {
    if (trim_blanks(rest).empty()) return -32768;
    if (!file_number_form(rest)) return std::nullopt;
    return cint(val(rest));
}

std::optional<int32_t> txt_track_time(const std::string& field) {
    std::optional<int32_t> t;
    if (field.find('.') != std::string::npos) {
        // A date in the user's notation.
        double day;
        if (!fmt_locale_date(field, day)) return std::nullopt;
        t = clng((day - receiver_epoch) * 86400.0);
    } else {
        t = txt_int(field);
    }
    if (t && *t == 2147483647) t = 0;
    return t;
}

int32_t txt_point_flag(int16_t section, bool pause) {
    return 2 * section + (pause ? 1 : 0);
}
