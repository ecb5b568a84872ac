// The "Pelmora" text branches: waypoints and routes, and the track, as text tables in the list's
// position format and datum. Reading takes the position format and datum from the head line and
// leaves them chosen, so the list shows the file as it was written; writing uses the choice of
// the moment (no switch to WGS 84).
//
// Every field the writer puts out is made fit for its field (the separator, CR and LF become
// "-"), and route point names pass the same receiver-safe filter as waypoint names, so that a
// file written here reads back with every field and every route point in its place.
//
// A name whose first field would read as something else gets a blank in front ("Route66"
// would be a route line, "<" in a leg line the end of its route block); the reader trims it
// off with the name filter. A waypoint without a name is a row whose first field is blank and
// whose coordinates are a position (a column or direct line has none). A leg line finds its
// waypoint by the row that has its name, comment and coordinates as written, so that two names
// that the filter makes equal ("Home" and "HOME") keep their own waypoints in every route.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/formats.h"
#include "files/selfil.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
char chosen_sep() {
    return txt_sep(selfil()->Trenn->ListIndex());
}

int current_posform() {
    return main_box_index(MainBox::posform);
}

// Head line: position format and datum. Returns false when the user cancelled at text 2440.
bool head_choice(const std::string& head, bool& stopped) {
    std::vector<std::string> entries;
    for (int i = 0; i < main_box_count(MainBox::posform); ++i)
        entries.push_back(main_box_entry(MainBox::posform, i));
    int found = txt_find_posform(entries, head);
    if (found >= 0) {
        int datum = main_box_index(MainBox::datum);
        main_box_set_index(MainBox::posform, found);
        if (main_box_index(MainBox::datum) != datum) main_box_set_index(MainBox::datum, datum);
    } else if (msg_box(res_text(2440), mb_ok_cancel | mb_exclamation) != id_ok) {
        stopped = true;
        return false;
    }
    datum_lesen(head, "");
    return true;
}

bool starts_with(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

std::string coord_heads(int pf, char sep) {
    bool deg = txt_degree_format(pf);
    return txt_coord_heads(pf, res_text(deg ? 940 : 960), res_text(deg ? 930 : 950), sep);
}

// The columns before the coordinates of a row that has none of them (sum and direct lines).
std::string blank_front(int pf, size_t comment_width, char sep) {
    std::string s = std::string(static_cast<size_t>(std::max<int16_t>(name_length_max, 0)), ' ') +
                    sep + std::string(comment_width, ' ') + sep;
    if (txt_zone_format(pf)) s += sep;
    return s;
}

std::string locale_num(double x, std::string_view picture, size_t width) {
    return txt_pad(localise(format_num(x, picture)), width);
}

std::string course_text(int16_t dir) {
    return txt_pad(std::to_string(dir), 3) + "\xb0";
}

std::string pos_columns(int pf, int32_t lat, int32_t lon, char sep) {
    std::string zone, t1, t2;
    pos_to_text(Position{lat, lon}, zone, t1, t2, 0);
    return txt_coord_pair(pf, zone, t1, t2, sep);
}

// A route point name as the reader takes it: the name made receiver-safe, and the name tag of
// a comment starting with "@".
std::string point_name(const std::string& name, const std::string& comment) {
    std::string n = name_garmin(name, false);
    std::string c = trim_blanks(comment);
    if (!c.empty() && c[0] == '@') n += name_garmin(c, true).substr(0, 4);
    return n;
}

// The comment column: trimmed and made fit for its field. The reader trims it too: an "@" that
// only the trim brings to its front begins no name tag, and goes as "-".
std::string comment_field(const std::string& comment, char sep) {
    return field_no_new_tag(txt_field_safe(trim_blanks(comment), sep), comment);
}

// The name column: the name made fit for its field, with a blank in front of a name that
// would begin a route line or end a route block; padded to the receiver's name length.
std::string name_field(const std::string& name, char sep) {
    std::string n = txt_field_safe(name, sep);
    if (starts_with(n, "Route") || starts_with(n, "<")) n.insert(0, 1, ' ');
    return txt_pad(n, static_cast<size_t>(std::max<int16_t>(name_length_max, 0)));
}

}  // namespace

// A position outside the grid of the list's format has no texts there, and a transverse
// Mercator grid far from its central meridian gives texts that read back elsewhere. The check
// reads the texts as the reader takes them (cut to their columns, upper case, in the format's
// number form).
bool txt_pos_reads_back(int pf, const Position& p, char sep) {
    std::string zone, t1, t2;
    pos_to_text(p, zone, t1, t2, 0);
    std::string rest = txt_coord_pair(pf, zone, t1, t2, sep);
    TxtCoords c = txt_cut_coords(rest, pf, sep);
    Position q;
    if (!file_coord_form(c.east, pf, "EW") || !file_coord_form(c.north, pf, "NS") ||
        !koord_lesen(c.zone, c.east, c.north, q))
        return false;
    // The texts hold a metre or a few: ten is their room, short of the hundreds of metres of
    // a grid beyond its reach.
    return dist_sphere(q, p, 1.0) <= 10.0f;
}

namespace {

// Names the rows written whose coordinates will not read back at their place (what could be
// written of them is in the file).
void misplaced_say(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string list;
    size_t shown = 0;
    for (const std::string& n : names) {
        if (list.size() >= 140) break;
        list += (list.empty() ? "" : ", ") + (n.empty() ? std::string("\"\"") : n);
        ++shown;
    }
    if (shown < names.size()) list += " " + res_text(2544, std::to_string(names.size() - shown));
    msg_box(res_text(2556, main_box_text(MainBox::posform), list), mb_exclamation);
}

void route_block(WaypWriteOp& op, int32_t r, int pf, size_t cw, char sep,
                 const std::unordered_map<std::string, int32_t>& by_name, FileNames& file_names) {
    const RouteRecord& rt = routes[static_cast<size_t>(r)];
    std::string out = "\r\n";
    std::string nr = std::to_string(r + 1);
    if (nr.size() < 2) nr = "0" + nr;
    out += "Route " + nr + sep + file_names.route(r) + "\r\n";
    size_t nl = static_cast<size_t>(std::max<int16_t>(name_length_max, 0));
    std::string front = std::string(nl, ' ') + sep + std::string(cw, ' ') + sep;
    out += front + coord_heads(pf, sep) + sep + res_text(2240) + sep + txt_pad(dist_unit_name, 6);
    if (!rt.speeds.empty())
        out += std::string(1, sep) + "   hh:mm" + sep + txt_pad(speed_unit_name, 5);
    out += "\r\n";
    const RoutePoints legs = route_lists_of(rt);
    double total = 0, total_time = 0;
    bool have_prev = false;
    Position first, prev;
    for (size_t i = 0; i < legs.points(); ++i) {
        // A full name may end in a blank (the comment tag "@AB "): the entry as it stands
        // first, trimmed as other hands may have left it only when that names no waypoint.
        const std::string& e = legs.p[i];
        const std::string& speed_e = dlist_at(legs.s, i);
        const std::string& korr_e = dlist_at(legs.c, i);
        auto it = by_name.find(e);
        if (it == by_name.end()) it = by_name.find(trim_blanks(e));
        if (it == by_name.end()) continue;
        const WaypointRecord& w = waypoints[static_cast<size_t>(it->second)];
        Position p{w.lat, w.lon};
        out += name_field(file_names.name(it->second), sep) + sep +
               txt_pad(comment_field(w.comment, sep), cw) + sep +
               pos_columns(pf, w.lat, w.lon, sep);
        if (have_prev) {
            float dist = 0;
            int16_t dir = 0;
            get_dist_dir(p, prev, dist, dir);
            dir = kurs_korr(dir, korr_e);
            total += dist;
            out += course_text(dir) + sep + locale_num(dist, "0.0", 6);
            double speed = val(speed_e);
            if (speed > 0) {
                double secs = dist * dist_unit_m / 1000.0 / speed * 3600.0;
                out += std::string(1, sep) + dauer_text(clng(secs)) + sep +
                       locale_num(speed * 1000.0 / speed_unit_m, "0.0", 5);
                if (total_time >= 0) total_time += round_even(secs);
            } else {
                total_time = -1;
            }
        } else {
            first = p;
        }
        have_prev = true;
        prev = p;
        out += "\r\n";
    }
    std::string sum = blank_front(pf, cw, sep);
    if (sum.size() < 5) sum.resize(5, ' ');
    sum.replace(0, 5, "<end>");
    out +=
        sum + std::string(12, ' ') + sep + "Summ      " + sep + sep + locale_num(total, "0.0", 6);
    if (total_time > 0) out += std::string(1, sep) + dauer_text(clng(total_time));
    out += "\r\n";
    out += blank_front(pf, cw, sep) + std::string(12, ' ') + sep + "Direct    " + sep;
    if (have_prev) {
        float dist = 0;
        int16_t dir = 0;
        get_dist_dir(prev, first, dist, dir);
        out += course_text(kurs_korr(dir, "")) + sep + locale_num(dist, "0.0", 6);
    }
    out += "\r\n";
    op.out += out;
}

// The head line of a file of this kind ("Waypoints", "Track"): its position format and datum
// become the list's and stay chosen. False when the read stops (text 2430 for another kind of
// file, or the user cancelled at text 2440).
template <class Op>
bool head_read(Op& op, const std::vector<TxtLine>& lines, const char* kind) {
    op.keeps_choice = true;
    const std::string head = lines.empty() ? std::string() : std::string(lines[0].text);
    if (!starts_with(head, kind)) {
        msg_box(res_text(2430), mb_critical);
        op.stopped_early = true;
        return false;
    }
    return head_choice(head, op.stopped_early);
}
}  // namespace

namespace {
bool coords_in_form(const TxtCoords& c, int pf) {
    return file_coord_form(c.east, pf, "EW") && file_coord_form(c.north, pf, "NS");
}

// Where the route points of a file find their waypoints. A leg line repeats the name, the
// comment and the coordinates of its waypoint's row as they were written: that row's waypoint,
// under the name the list gave it, is the point; none where the insert left that row's waypoint
// out (no free name), so that the point leaves the route instead of joining the waypoint that
// holds its name. A leg line of another hand (no row of those texts) takes the first row of its
// name and name tag, else its name made receiver-safe.
class RowNames {
  public:
    using Held = std::optional<std::string>;
    void add(const std::string& name, const std::string& comment, const TxtCoords& c,
             const Held& full) {
        rows_.emplace(key(name, comment, c), full);
        by_name_.emplace(name_key(name, comment), full);
    }
    Held point(const std::string& name, const std::string& comment, const TxtCoords& c) const {
        if (auto it = rows_.find(key(name, comment, c)); it != rows_.end()) return it->second;
        return by_name(name, comment).value_or(point_name(name, comment));
    }
    // A point of a route written on one line: a name alone.
    Held point(const std::string& name) const {
        return by_name(name, "").value_or(name_garmin(name, false));
    }

  private:
    static std::string name_key(const std::string& name, const std::string& comment) {
        std::string c = trim_blanks(comment);
        return trim_blanks(name) + '\x1f' + (!c.empty() && c[0] == '@' ? c.substr(0, 4) : "");
    }
    static std::string key(const std::string& name, const std::string& comment,
                           const TxtCoords& c) {
        return trim_blanks(name) + '\x1f' + trim_blanks(comment) + '\x1f' + c.zone + '\x1f' +
               trim_blanks(c.east) + '\x1f' + trim_blanks(c.north);
    }
    std::optional<Held> by_name(const std::string& name, const std::string& comment) const {
        if (auto it = by_name_.find(name_key(name, comment)); it != by_name_.end())
            return it->second;
        return std::nullopt;
    }
    std::unordered_map<std::string, Held> rows_, by_name_;
};
}  // namespace

void txt_wayp_read_branch(WaypReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!head_read(op, lines, "Waypoints")) return;
    int pf = current_posform();
    BusyFlag busy(wayp_list_busy);
    op_progress_text("");
    char sep = 0;
    RowNames rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        if (trim_blanks(rest).empty()) continue;
        if (!sep && !(sep = txt_detect_sep(rest))) continue;
        std::string first = feld_next(rest, sep);
        if (trim_blanks(first).empty()) {
            // A column or direct line has no position where a row has its coordinates; a row
            // of a waypoint without a name has.
            std::string probe = rest;
            feld_next(probe, sep);
            if (!coords_in_form(txt_cut_coords(probe, pf, sep), pf)) continue;
        }
        if (starts_with(first, "Route")) {
            RouteRecord r;
            r.name = txt_pad(feld_next(rest, sep), 16).substr(0, 16);
            for (char& c : r.name)
                if (c == '\0') c = ' ';  // as the writers save it
            // The points whose waypoints were left out, named when the route is handed over.
            std::vector<std::string> left_out;
            auto take = [&r, &left_out](const RowNames::Held& p, const std::string& as_read) {
                if (p)
                    r.points += *p + "$";
                else
                    left_out.push_back(as_read);
                return p.has_value();
            };
            while (!rest.empty()) {
                std::string n = feld_next(rest, sep);
                if (!trim_blanks(n).empty()) take(rows.point(n), name_garmin(n, false));
            }
            if (r.points.empty() && left_out.empty()) {
                int32_t n = 0;
                while (++i < lines.size()) {
                    std::string leg(lines[i].text);
                    std::string name = feld_next(leg, sep);
                    if (starts_with(name, "<")) break;
                    std::string comment = feld_next(leg, sep);
                    TxtCoords c = txt_cut_coords(leg, pf, sep);
                    if (trim_blanks(name).empty() && !coords_in_form(c, pf)) continue;
                    if (n < limit_route_points &&
                        take(rows.point(name, comment, c), point_name(name, comment)))
                        ++n;
                }
            }
            r.colour = 0;
            // The writer writes a route without points too: it comes back as it was saved.
            op.route(r, true, left_out);
        } else {
            // A row: name, comment, the coordinates (with the zone), time and symbol, each
            // followed by the separator, then the altitude when there is one.
            const bool complete = std::count(lines[i].text.begin(), lines[i].text.end(), sep) >=
                                  (txt_zone_format(pf) ? 6 : 5);
            WaypointInput w;
            const std::string comment = feld_next(rest, sep);
            w.name = name_garmin(first, false);
            w.comment = name_garmin(trim_blanks(comment), true);
            TxtCoords c = txt_cut_coords(rest, pf, sep);
            Position p;
            if (!op.cut_off(lines[i], i + 1, complete) &&
                op.position(c.zone, c.east, c.north, i + 1, p)) {
                ++op.wcount;
                FileFieldBits bad = 0;
                std::string time = feld_next(rest, sep), symbol = feld_next(rest, sep);
                w.time = file_field_or(bad, FileField::time, 0, [&] { return txt_int(time); });
                w.symbol = file_field_or(bad, FileField::symbol, int16_t{0}, [&] {
                    const std::optional<int32_t> v = txt_int(symbol);
                    return v ? std::optional<int16_t>(cint(*v)) : std::nullopt;
                });
                w.altitude = file_field_or(bad, FileField::altitude, int16_t{-32768},
                                           [&] { return txt_alt(rest); });
                op.without(i + 1, bad);
                w.lat = p.lat;
                w.lon = p.lon;
                op.waypoint(w);
                rows.add(first, comment, c, wayp_held(w));
            }
        }
        if (!op.tick(lines[i < lines.size() ? i : lines.size() - 1].end)) break;
    }
    op.finish(1);
}

void txt_wayp_write_branch(WaypWriteOp& op) {
    char sep = chosen_sep();
    int pf = current_posform();
    size_t cw = 0;
    for (const WaypChosen& c : op.waypoints)
        cw = std::max(cw, trim_blanks(waypoints[static_cast<size_t>(c.index)].comment).size());
    size_t nl = static_cast<size_t>(std::max<int16_t>(name_length_max, 0));
    std::string& out = op.out;
    out = "Waypoints " + main_box_text(MainBox::posform) + " " + main_box_text(MainBox::datum) +
          "\r\n";
    out += std::string(nl, ' ') + sep + std::string(cw, ' ') + sep + coord_heads(pf, sep) + sep +
           " Time    " + sep + "Symbol" + sep + "Alt\r\n";
    op_progress_text("TXT file");
    do_events();
    std::vector<std::string> misplaced;
    // The reader gives names and comments back receiver-safe: in upper case, which is how this
    // format holds every name, and with characters replaced, which is told. Names that read
    // back alike are counted apart here.
    FileNames file_names({
        .written = [sep](const std::string& n) { return txt_field_safe(n, sep); },
        .back =
            [sep](int32_t k, const std::string& field) {
                const std::string& c = waypoints[static_cast<size_t>(k)].comment;
                return NameBack{name_garmin(field, false),
                                name_garmin(comment_field(c, sep), true)};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{upper(w.name), upper(comment_trimmed(w.comment))};
            },
        // A route's name as its 16 characters (a NUL of a name never set a blank), made fit
        // for its field.
        .route_written =
            [sep](std::string n) {
                for (char& c : n)
                    if (c == '\0') c = ' ';
                return txt_field_safe(n, sep);
            },
    });
    file_names.plan(op.waypoints);
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        const WaypointRecord& w = waypoints[static_cast<size_t>(c.index)];
        out += name_field(file_names.name(c.index), sep) + sep +
               txt_pad(comment_field(w.comment, sep), cw) + sep +
               pos_columns(pf, w.lat, w.lon, sep) + txt_number_item(w.time) + sep +
               txt_number_item(w.display * 256 + w.symbol) + txt_alt_item(w.altitude, sep) + "\r\n";
        if (!txt_pos_reads_back(pf, Position{w.lat, w.lon}, sep)) misplaced.push_back(w.name);
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
    }
    misplaced_say(misplaced);
    if (op.letters.find('R') != std::string::npos) {
        std::unordered_map<std::string, int32_t> by_name;
        for (int32_t i = 0; i <= wayp_last; ++i) by_name.emplace(wayp_full_name(i), i);
        out += "\r\n";
        for (int32_t r : op.routes) {
            route_block(op, r, pf, cw, sep, by_name, file_names);
            ++op.rcount;
        }
    }
    file_names.tell(op.path);
}

namespace {
// A point row written without coordinates (a position outside the grid of the file's format,
// such as a polar point of a UTM file): blank coordinate columns, then a time and a flag.
bool blank_point_row(std::string rest, int pf, char sep) {
    const TxtCoords c = txt_cut_coords(rest, pf, sep);
    if (!trim_blanks(c.east).empty() || !trim_blanks(c.north).empty()) return false;
    const std::string time = feld_next(rest, sep), flag = feld_next(rest, sep);
    return file_number_form(time) && file_number_form(flag);
}
}  // namespace

void txt_track_read_branch(TrackReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!head_read(op, lines, "Track")) return;
    int pf = current_posform();
    op_progress_text("");
    char sep = 0;
    // The break and section of point rows skipped for their position go on to the next point
    // stored, so that the track keeps its sections where it was cut.
    bool carried_pause = false;
    int32_t carried_section = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        if (!sep && !(sep = txt_detect_sep(rest))) continue;
        std::string probe = rest;
        feld_next(probe, sep);
        feld_next(probe, sep);
        std::string third = feld_next(probe, sep);
        if ((third.size() < 2 || third[1] < '0' || third[1] > '9') &&
            !blank_point_row(rest, pf, sep))
            continue;
        // A row: the coordinates (with the zone), time, flag, each followed by the separator,
        // the text, then the altitude when there is one.
        const bool complete =
            std::count(rest.begin(), rest.end(), sep) >= (txt_zone_format(pf) ? 5 : 4);
        TxtCoords c = txt_cut_coords(rest, pf, sep);
        if (op.cut_off(lines[i], i + 1, complete)) {
            if (!op.tick(lines[i].end)) break;
            continue;
        }
        FileFieldBits bad = 0;
        std::string time = feld_next(rest, sep), flag_text = feld_next(rest, sep);
        int32_t flag = file_field_or(bad, FileField::flag, 0, [&] { return txt_int(flag_text); });
        Position pos;
        if (!op.position(c.zone, c.east, c.north, i + 1, pos)) {
            carried_pause = carried_pause || flag % 2 != 0;
            if (flag / 2 != 0) carried_section = flag / 2;
            if (!op.tick(lines[i].end)) break;
            continue;
        }
        TrackIn p;
        p.time = file_field_or(bad, FileField::time, 0, [&] { return txt_track_time(time); });
        p.pause = flag % 2 != 0 || carried_pause;
        p.section = flag / 2 != 0 ? flag / 2 : carried_section;
        carried_pause = false;
        carried_section = 0;
        p.text = trim_blanks(feld_next(rest, sep));
        p.alt =
            file_field_or(bad, FileField::altitude, int16_t{-32768}, [&] { return txt_alt(rest); });
        op.without(i + 1, bad);
        p.lat = pos.lat;
        p.lon = pos.lon;
        op.append(p);
        if (!op.tick(lines[i].end)) break;
    }
    op_result(res_text(2410, res_count(op.count, 2535, 2536)));
}

void txt_track_write_branch(TrackWriteOp& op) {
    char sep = chosen_sep();
    int pf = current_posform();
    std::string& out = op.out;
    out = "Track " + main_box_text(MainBox::posform) + " " + main_box_text(MainBox::datum) + "\r\n";
    out += coord_heads(pf, sep) + sep + " Time     " + sep + " Flag" + sep + "Descr." + sep +
           "Alt\r\n";
    op_progress_text("TXT file");
    do_events();
    out.reserve(out.size() + static_cast<size_t>(op.last - op.first + 1) * 64);
    int32_t misplaced = 0;
    for (int32_t k = op.first; k <= op.last; ++k) {
        const TrackPoint& t = track_points[static_cast<size_t>(k)];
        out += pos_columns(pf, t.lat, t.lon, sep) + txt_number_item(t.time) + sep +
               txt_number_item(txt_point_flag(t.section, t.pause != 0)) + sep +
               txt_field_safe(t.text, sep) + txt_alt_item(t.alt, sep) + "\r\n";
        if (!txt_pos_reads_back(pf, Position{t.lat, t.lon}, sep)) ++misplaced;
        ++op.count;
        if (!op.tick(k)) return;
    }
    if (misplaced > 0)
        msg_box(res_text(2556, main_box_text(MainBox::posform), res_count(misplaced, 2535, 2536)),
                mb_exclamation);
}
