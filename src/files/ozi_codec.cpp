#include "files/ozi_codec.h"

#include <algorithm>
#include <cmath>

#include "files/txt_codec.h"
#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

const char* const ozi_head_wpt = "OziExplorer Waypoint File Version 1.0";
const char* const ozi_head_rte = "OziExplorer Route File Version 1.0";
const char* const ozi_head_plt = "OziExplorer Track Point File Version 2.0";

namespace {
bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

void skip(std::string& rest, int n) {
    while (n-- > 0) feld_next(rest, ',');
}

// A name or comment made fit for a field: CR and LF become blanks, "," becomes 'comma'.
std::string fit(const std::string& text, char comma) {
    std::string s = field_fit(text, ',', comma);
    for (size_t i = 0; i < s.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n') s[i] = ' ';
    return s;
}

// Pieces 1 to 5 of a waypoint line: number, name, position, date, symbol.
std::string front(const OziOut& w) {
    return txt_number_item(w.number) + "," + fit(w.name, '-') + "," + w.pos.lat + w.pos.lon +
           day_number_item(w.time) + "," + txt_number_item(w.symbol);
}

std::string number_blank(int32_t n) {
    return std::to_string(n) + " ";
}
}  // namespace

std::string ozi_name_text(const std::string& name) {
    return fit(name, '-');
}

std::string ozi_comment_text(const std::string& comment) {
    return field_no_new_tag(fit(comment, '\xd1'), comment);
}

std::string ozi_route_comment_text(const std::string& comment) {
    // The name tag ("@" and three characters) is part of the full name by which the route names
    // its point: a "," in it goes as in a waypoint line, the comment ends at the first "," after.
    const size_t tag =
        !comment.empty() && comment[0] == '@' ? std::min<size_t>(4, comment.size()) : 0;
    const size_t end = comment.find(',', tag);
    return field_no_new_tag(
        fit(comment.substr(0, tag), '\xd1') +
            fit(comment.substr(tag, end == std::string::npos ? end : end - tag), ','),
        comment);
}

std::string ozi_comment_read(std::string text) {
    text = trim_blanks(text);
    for (char& c : text)
        if (c == '\xd1') c = ',';
    return text;
}

bool ozi_is_wayp_head(const std::string& line) {
    return has(line, "OziExplorer") && (has(line, "Waypoint File") || has(line, "Route File"));
}

bool ozi_is_track_head(const std::string& line) {
    return has(line, "OziExplorer Track Point File");
}

namespace {
// A date field: no time when it is empty or not above 0 (how the files say "none"); a date that
// is no number, or one a receiver time cannot hold, is named as lost.
int32_t date_field(const std::string& field, bool date_only, double beyond, FileFieldBits& bad) {
    const std::optional<double> day = file_number(field, bad, FileField::time);
    if (!day || *day <= 0) return 0;
    // The receiver epoch itself (32873) is how a waypoint without time is written.
    double d = *day - receiver_epoch;
    if (date_only) d = std::floor(d);
    if (*day >= beyond || d < 0 || d * 86400.0 >= 2147483647.0) {
        bad |= file_field_bit(FileField::time);
        return 0;
    }
    return time_of_day_number(*day, date_only);
}

// An altitude field in feet (or metres): -777 and an empty field are none.
int16_t feet_field(const std::string& field, FileFieldBits& bad, bool metres = false) {
    const std::optional<double> ft = file_number(field, bad, FileField::altitude);
    if (!ft || *ft == -777) return -32768;
    return file_field_or(bad, FileField::altitude, int16_t{-32768},
                         [&] { return cint(metres ? *ft : *ft * 0.3048); });
}
}  // namespace

OziWaypoint ozi_waypoint_fields(std::string rest) {
    OziWaypoint w;
    w.name = feld_next(rest, ',');
    w.lat = feld_next(rest, ',');
    w.lon = feld_next(rest, ',');
    w.time = date_field(feld_next(rest, ','), true, 2e9, w.bad);
    const std::optional<double> symbol =
        file_number(feld_next(rest, ','), w.bad, FileField::symbol);
    if (symbol)
        w.symbol =
            file_field_or(w.bad, FileField::symbol, int16_t{0}, [&] { return cint(*symbol); });
    skip(rest, 4);
    w.comment = ozi_comment_read(feld_next(rest, ','));
    skip(rest, 3);
    w.alt = feet_field(feld_next(rest, ','), w.bad);
    return w;
}

bool ozi_metres(const std::string& line3) {
    const std::string u = upper(line3);
    return u.find("ALTITUDE") != std::string::npos &&
           (u.find("METER") != std::string::npos || u.find("METRE") != std::string::npos);
}

OziTrackLine ozi_track_fields(std::string line, bool metres) {
    OziTrackLine t;
    t.lat = feld_next(line, ',');
    t.lon = feld_next(line, ',');
    std::string code = trim_blanks(feld_next(line, ','));
    std::string alt = feld_next(line, ',');
    if (code == "3") {
        t.text_line = true;
        t.text = trim_blanks(alt);
        return t;
    }
    t.pause = code != "0";
    t.alt = feet_field(alt, t.bad, metres);
    t.time = date_field(feld_next(line, ','), false, 82580, t.bad);
    return t;
}

std::string ozi_waypoint_line(const OziOut& w) {
    std::string alt = w.alt == -32768 ? " -777" : " " + std::to_string(m_to_feet(w.alt));
    return front(w) + ", 1, 3,   8388608,     65535," + ozi_comment_text(w.comment) +
           ", 0, 0, 0, " + alt + "\r\n";
}

std::string ozi_route_line(int32_t route_no, const std::string& name16) {
    return "R," + number_blank(route_no) + "," + fit(name16, '-') + ",\r\n";
}

std::string ozi_route_point_line(int32_t route_no, int32_t point_no, const OziOut& w) {
    return "W," + number_blank(route_no) + "," + number_blank(point_no) + "," + front(w) +
           ", 1, 0,   8388608,     65535," + ozi_route_comment_text(w.comment) + ", 0, 0\r\n";
}

std::string ozi_head(const char* head, const std::string& datum) {
    return std::string(head) + "\r\n" + fit(datum, ',') + "\r\nReserved 2\r\nReserved 3\r\n";
}

std::string ozi_track_head(const std::string& datum, const std::string& title, int32_t count) {
    std::string t = fit(title.substr(0, title.find(',')), ',');
    return std::string(ozi_head_plt) + "\r\n" + fit(datum, ',') +
           "\r\nAltitude is in Feet\r\nReserved 3\r\n0,2,255," + t + ",0\r\n" +
           txt_number_item(count) + "\r\n";
}

std::string ozi_track_line(const DegFields& pos, bool pause, int16_t alt, int32_t time) {
    std::string a =
        alt == -32768 ? std::string(", -777,") : ", " + std::to_string(m_to_feet(alt)) + ",";
    return pos.lat + pos.lon + (pause ? " 1" : " 0") + a + day_number_item(time) + "\r\n";
}
