// CORPSCON files: layout in corpscon_file.h.
#include "files/corpscon_file.h"

#include <algorithm>
#include <stdexcept>

#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "waypoints/wayp_list.h"

namespace {
std::string last(const std::string& s, size_t n) {
    std::string t = s.size() > n ? s.substr(s.size() - n) : s;
    return std::string(n - t.size(), '0') + t;
}

// Degrees, minutes and seconds of a format-2 text, blank-separated; "-" before the degrees
// when the hemisphere is the one the file counts negative.
std::string dms(const std::string& text, size_t deg_digits, char negative) {
    DegParts p = foreign_deg_parts(text);
    return (p.letter == negative ? "-" : "") + last(p.deg, deg_digits) + " " + last(p.min, 2) +
           " " + p.sec;
}

// "47 12 34.5" -> "N047°12'34.5" ("S" for a leading "-"); longitudes "W" and "E" without the
// leading "0".
std::string dms_text(std::string field, char pos, char neg, const char* front) {
    field = trim_blanks(field);
    if (field.empty()) return field;  // no coordinate: no text that reads as 0
    char letter = pos;
    if (!field.empty() && field[0] == '-') {
        letter = neg;
        field = trim_blanks(field.substr(1));
    }
    std::string d = feld_next(field, ' ');
    std::string m = feld_next(field, ' ');
    std::string s = feld_next(field, ' ');
    return std::string(1, letter) + front + d + "\xb0" + m + "'" + s;
}

std::string up_to_point(const std::string& s) {
    return s.substr(0, s.find('.'));
}

void select(int posform) {
    main_box_set_index(MainBox::posform, posform);
    main_box_set_index(MainBox::datum, datum_wgs84);
}
}  // namespace

bool corpscon_zone(const std::string& line, std::string& zone) {
    size_t u = line.find("UTM Zone");
    if (u == std::string::npos) return false;
    std::string rest = u + 11 < line.size() ? line.substr(u + 11) : std::string();
    zone = trim_blanks(rest.substr(0, rest.find(',')));
    return true;
}

std::string corpscon_zone_hemisphere(const std::string& zone) {
    std::string z = trim_blanks(zone);
    size_t digits = 0;
    while (digits < z.size() && z[digits] >= '0' && z[digits] <= '9') ++digits;
    if (digits == 0) return z;
    const std::string number = z.substr(0, digits);
    if (digits == z.size()) return number + "N";
    if (z[digits] != ' ') return z;  // a band letter
    const std::string word = upper(trim_blanks(z.substr(digits)));
    if (word == "S" || word == "SOUTH") return number + "M";
    if (word == "N" || word == "NORTH") return number + "N";
    return z;
}

std::string corpscon_header(const std::string& templ, const std::string& zone) {
    std::string out;
    for (const TxtLine& l : txt_lines(templ)) {
        std::string s(l.text);
        size_t h = s.find("##");
        if (h != std::string::npos) s.replace(h, 2, zone);
        out += s + "\r\n";
    }
    return out;
}

std::string corpscon_name_field(std::string name) {
    for (char& c : name)
        if (c == ',')
            c = '\x82';
        else if (c == '\r' || c == '\n')
            c = '-';
    // A line that begins with ";" is a comment line; a header template of the user's may be
    // empty, and the name's line the file's first.
    return field_line_start(name, ';');
}

std::string corpscon_line(const std::string& name, const PosTexts& pos, bool utm) {
    std::string s = corpscon_name_field(name) + std::string(14, ' ') + ",";
    if (!utm) return s + dms(pos.y, 2, 'S') + "," + dms(pos.x, 3, 'E');
    std::string e = pos.x, n = pos.y;
    if (!e.empty() && e[0] == '0') e[0] = ' ';
    if (size_t p = e.find('.'); p != std::string::npos) e.erase(p, 1);
    if (size_t p = n.find('.'); p != std::string::npos) n.erase(p, 1);
    return s + " " + e + ", " + n;
}

CorpsconRecord corpscon_fields(std::string line, bool utm) {
    CorpsconRecord r;
    r.complete = std::count(line.begin(), line.end(), ',') >= 2;
    r.name = feld_next(line, ',');
    for (char& c : r.name)
        if (c == '\x82') c = ',';
    std::string a = feld_next(line, ','), b = feld_next(line, ',');
    if (utm) {
        a = trim_blanks(a);
        r.east = a.empty() ? a : up_to_point("0" + a);
        r.north = up_to_point(trim_blanks(b));
    } else {
        r.north = dms_text(a, 'N', 'S', "0");
        r.east = dms_text(b, 'W', 'E', "");
    }
    return r;
}

std::string corpscon_template_name(const std::string& target) {
    std::string name = datei_name(target);
    size_t dot = name.rfind('.');
    return "c_header" + (dot == std::string::npos ? std::string() : lower(name.substr(dot)));
}

void corpscon_wayp_read_branch(WaypReadOp& op) {
    op.keeps_choice = true;  // the list then shows the file's coordinates
    op_progress_text("");
    std::string zone;
    bool started = false, utm = false;
    foreign_read_wayp(op, txt_lines(op.bytes), {}, [&](std::string_view l) {
        const std::string line(l);
        if (!line.empty() && line[0] == ';') {
            std::string z;
            if (corpscon_zone(line, z)) zone = z;
            return foreign_kind(ForeignRecord::Kind::line);
        }
        if (trim_blanks(line).empty()) return foreign_kind(ForeignRecord::Kind::line);
        if (!started) {
            // The file's kind is settled by its first data line.
            started = true;
            utm = !zone.empty();
            select(utm ? 3 : 2);
        }
        const CorpsconRecord r = corpscon_fields(line, utm);
        ForeignRecord rec = foreign_wayp_point(r.name, r.name, r.north, r.east, 0, r.complete);
        if (utm) rec.zone = corpscon_zone_hemisphere(zone);
        return rec;
    });
}

void corpscon_wayp_write_branch(WaypWriteOp& op) {
    std::string templ_name = corpscon_template_name(op.path);
    bool utm = templ_name == "c_header.utm";
    select(utm ? 3 : 2);
    op.keeps_choice = true;  // the list then shows the file's coordinates
    foreign_show_writing("CORPSCON file");
    // The reader takes the name's field for the name and the comment alike: a comment tag does
    // not come back (but for a name that begins with "@"), and names that only their tags told
    // apart are counted apart. A "," reads back from the character written for it.
    auto read = [](const std::string& field) {
        std::string n = field;
        for (char& c : n)
            if (c == '\x82') c = ',';
        n += std::string(14, ' ');
        return NameBack{n, n};
    };
    FileNames names({
        .written = corpscon_name_field,
        .back = [read](int32_t, const std::string& field) { return read(field); },
        .rule =
            [](int32_t k) {
                const std::string n = waypoints[static_cast<size_t>(k)].name + std::string(14, ' ');
                return NameBack{n, n};
            },
    });
    std::vector<WaypChosen> listed;
    for (const WaypChosen& c : op.waypoints)
        if (c.by_listing) listed.push_back(c);
    names.plan(listed);
    bool first = true;
    const bool whole = foreign_write_listed(op, [&](const WaypointRecord& w) {
        // The first waypoint settles the zone; the others are written in it.
        PosTexts pos = foreign_pos_texts(w.lat, w.lon, first ? int16_t{-1} : int16_t{1});
        std::string head;
        if (first) {
            first = false;
            // The header template: the user's own in the program folder, else the delivered one.
            std::string path = prog_file(templ_name);
            if (!file_exists(path)) path = find_file_nocase(delivered_data_dir(), templ_name);
            auto templ = read_file_bytes(path);
            if (!templ) throw std::runtime_error(templ_name + ": no such header template");
            head = corpscon_header(*templ, pos.zone);
        }
        return head + corpscon_line(names.name(w), pos, utm);
    });
    if (whole) names.tell(op.path);
}
