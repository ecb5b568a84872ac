// Gardown files: layout in gardown_file.h.
#include "files/gardown_file.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/services.h"
#include "files/file_date.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
std::string pair(const std::string& text) {
    DegParts p = foreign_deg_parts(text);
    return std::string(1, p.letter) + p.deg + " " + p.min + "0 ";
}

std::string number_text(int32_t n) {
    std::string s = std::to_string(n);
    return (s.size() < 2 ? "0" + s : s) + " ";
}

// Position and date of a body whose name (if any) was taken off.
void pos_and_date(std::string& rest, GardownFields& f) {
    f.lat = feld_next(rest, ' ');
    f.lat += "\xb0" + feld_next(rest, ' ');
    f.lon = feld_next(rest, ' ');
    f.lon += "\xb0" + feld_next(rest, ' ');
    rest = rest.size() > 4 ? rest.substr(4) : std::string();
    std::string month = feld_next(rest, ' ');
    std::string day = feld_next(rest, ' ');
    std::string clock = feld_next(rest, ' ');
    std::string year = feld_next(rest, ' ');
    f.complete = file_year_four_digits(year);
    std::optional<int32_t> t = file_date_month_name(month, day, clock, year);
    f.time = t.value_or(0);
    // A date that does not read is dropped and named, unless it is the one a point without a
    // time is written with.
    if (!t && !year.empty() &&
        upper(month + " " + day + " " + clock + " " + year) != upper(file_date_month_text(0)))
        f.bad |= file_field_bit(FileField::time);
    f.rest = trim_blanks(rest);
}

std::string_view mark_of(std::string_view line) {
    return line.substr(0, 3);
}

std::string body_of(std::string_view line) {
    return std::string(line.size() > 3 ? line.substr(3) : std::string_view());
}

// The point names of the file's route lines.
std::unordered_set<std::string> route_point_names(const std::vector<TxtLine>& lines) {
    std::unordered_set<std::string> names;
    for (const TxtLine& l : lines) {
        if (mark_of(l.text) != "WR ") continue;
        std::string rest = body_of(l.text);
        names.insert(foreign_name_in(feld_next(rest, ' ')));
    }
    return names;
}

// Whether a line has one of the marks of the format (either reader passes over the other's).
bool known_mark(std::string_view mark) {
    for (const char* m : {"D  ", "W  ", "R  ", "WR ", "E  ", "T  "})
        if (mark == m) return true;
    return false;
}
}  // namespace

std::string gardown_comment_in(const std::string& name, const std::string& comment,
                               const std::unordered_set<std::string>& points) {
    if (comment.empty() || comment[0] != '-') return comment;
    std::string tagged = "@" + comment.substr(1);
    if (points.count(wayp_full_name(name, tagged))) return tagged;
    if (tagged.size() >= 4) return comment;
    tagged.resize(4, ' ');  // the blanks that ended the tag were trimmed off
    return points.count(wayp_full_name(name, tagged)) ? tagged : comment;
}

std::string gardown_pos(const PosTexts& pos) {
    return pair(pos.y) + pair(pos.x);
}

std::string gardown_date(int32_t time) {
    return "    " + file_date_month_text(time) + " ";
}

std::string gardown_comment_text(const std::string& comment) {
    const std::string c = comment.substr(0, 16);
    return field_no_new_tag(foreign_comment_out(trim_blanks(c)), c);
}

std::string gardown_wayp_line(const std::string& name, const std::string& comment,
                              const PosTexts& pos, int32_t time) {
    return "W  " + foreign_name_out(name) + " " + gardown_pos(pos) + gardown_date(time) +
           gardown_comment_text(comment);
}

std::string gardown_route_name_text(const std::string& name) {
    std::string n = route_name16(name);
    for (char& c : n)
        if (c == '\r' || c == '\n') c = '-';
    // A head without a name opens no route: its points would be lost.
    if (trim_blanks(n).empty()) n = route_name16("_");
    return n;
}

std::string gardown_route_head(int32_t number, const std::string& name) {
    return "R  " + number_text(number) + gardown_route_name_text(name);
}

std::string gardown_route_end(int32_t number) {
    return "E  " + number_text(number);
}

std::string gardown_point_line(const PosTexts& pos, int32_t time) {
    return "T  " + gardown_pos(pos) + gardown_date(time);
}

GardownFields gardown_wayp_fields(const std::string& body) {
    GardownFields f;
    std::string rest = body;
    f.name = foreign_name_in(feld_next(rest, ' '));
    pos_and_date(rest, f);
    return f;
}

GardownFields gardown_point_fields(const std::string& body) {
    GardownFields f;
    std::string rest = body;
    pos_and_date(rest, f);
    return f;
}

std::string gardown_route_name(const std::string& body) {
    size_t start = body.find_first_not_of(' ');
    size_t blank = start == std::string::npos ? std::string::npos : body.find(' ', start);
    std::string name = blank == std::string::npos ? std::string() : body.substr(blank + 1);
    return txt_pad(name, 16).substr(0, 16);
}

void gardown_wayp_read_branch(WaypReadOp& op) {
    op_progress_text("");
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    const std::unordered_set<std::string> points = route_point_names(lines);
    // The route lines name their points by full name: a waypoint the insert stores under
    // another one (its name cut to the receiver's length, or made unique) is noted for them.
    const ForeignWaypLoop how{.names_follow = true, .cut_route_dropped = true};
    bool met = false;
    foreign_read_wayp(op, lines, how, [&points, &met](std::string_view l) {
        const std::string_view mark = mark_of(l);
        met = met || known_mark(mark);
        const std::string body = body_of(l);
        if (mark == "D  ") {
            fmt_datum_read(1, body, "100");
        } else if (mark == "R  ") {
            // A route head without a name takes no points; a route without its end line keeps
            // its own points.
            const std::string name = gardown_route_name(body);
            return foreign_route_line(
                trim_blanks(name).empty() ? RouteStep::begin_closed : RouteStep::begin, name);
        } else if (mark == "E  ") {
            return foreign_route_line(RouteStep::end, std::string());
        } else if (mark == "W  ") {
            const GardownFields f = gardown_wayp_fields(body);
            ForeignRecord rec =
                foreign_wayp_point(f.name, gardown_comment_in(trim_blanks(f.name), f.rest, points),
                                   f.lat, f.lon, f.time, f.complete, f.bad);
            rec.route = RouteStep::join_open;
            return rec;
        } else if (mark == "WR ") {
            std::string rest = body;
            return foreign_route_line(RouteStep::join_open, foreign_name_in(feld_next(rest, ' ')));
        }
        return foreign_kind(ForeignRecord::Kind::line);
    });
    foreign_no_format_line(lines, met);
}

namespace {
// The comment of a waypoint line as the reader takes it (trimmed).
std::string line_comment(const std::string& comment) {
    return trim_blanks(gardown_comment_text(comment));
}
}  // namespace

void gardown_wayp_write_branch(WaypWriteOp& op) {
    op.out = "D  " + fmt_datum_write(1, "100   WGS 84") + "\r\n";
    foreign_show_writing("Gardown file");
    // The comment's tag goes with "-" in place of its "@"; the reader gives it back where a route
    // line names the waypoint by it, and to every waypoint line of that name whose comment
    // begins alike. So the waypoints whose tag a route line gives back take their names first;
    // the others are planned as the reader will tag them or not, and counted apart where they
    // would read back alike. The tag of a waypoint that no route names does not come back,
    // which is how the format holds such names.
    // The waypoint a route's entry names: by its full name as it stands, else trimmed as other
    // hands may have left it. Only these waypoints get route lines.
    std::unordered_map<std::string, int32_t> by_name;
    for (int32_t k = wayp_last; k >= 0; --k) by_name[wayp_full_name(k)] = k;
    auto point_of = [&by_name](const std::string& e) {
        auto it = by_name.find(e);
        if (it == by_name.end()) it = by_name.find(trim_blanks(e));
        return it == by_name.end() ? int32_t{-1} : it->second;
    };
    std::unordered_set<int32_t> in_routes;
    for (int32_t r : op.routes)
        for (const std::string& e : dlist_split(routes[static_cast<size_t>(r)].points))
            in_routes.insert(point_of(e));
    auto tag_routed = [&in_routes](int32_t k) {
        const std::string& c = waypoints[static_cast<size_t>(k)].comment;
        return !c.empty() && c[0] == '@' && in_routes.count(k) != 0;
    };
    // A no-break blank in the tag reads back as a blank from the route line, but not from the
    // comment: such a tag does not come back, and the waypoint is told.
    auto tag_kept = [&tag_routed](int32_t k) {
        const std::string c = line_comment(waypoints[static_cast<size_t>(k)].comment);
        return tag_routed(k) && c.substr(0, 4).find('\xa0') == std::string::npos;
    };
    // The route lines that name a waypoint by its tag, as the reader reads them.
    std::unordered_set<std::string> tag_lines;
    auto comment_in = [&tag_kept, &tag_lines](int32_t k, const std::string& name) {
        const std::string c = line_comment(waypoints[static_cast<size_t>(k)].comment);
        if (tag_kept(k)) return "@" + c.substr(1);
        return gardown_comment_in(name, c, tag_lines);
    };
    FileNames names({
        .written = foreign_name_out,
        .back =
            [&comment_in](int32_t k, const std::string& field) {
                const std::string n = foreign_name_in(field);
                return NameBack{n, comment_in(k, trim_blanks(n))};
            },
        .rule =
            [&tag_routed](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                const std::string c = line_comment(w.comment);
                return NameBack{w.name, tag_routed(k) ? "@" + c.substr(1) : c};
            },
        .route_written = gardown_route_name_text,
    });
    std::vector<WaypChosen> tagged, others;
    for (const WaypChosen& c : op.waypoints) (tag_kept(c.index) ? tagged : others).push_back(c);
    // The route line of a waypoint: its full name as the reader makes it of its line.
    auto line_name = [&](int32_t k) {
        const std::string n = trim_blanks(foreign_name_in(names.name(k)));
        return wayp_full_name(n, comment_in(k, n));
    };
    names.plan(tagged);
    for (const WaypChosen& c : tagged) tag_lines.insert(line_name(c.index));
    names.plan(others);
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        const WaypointRecord& w = waypoints[static_cast<size_t>(c.index)];
        op.out += gardown_wayp_line(names.name(c.index), w.comment, foreign_pos_texts(w.lat, w.lon),
                                    w.time) +
                  "\r\n";
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
    }
    for (int32_t r : op.routes) {
        const RouteRecord& rt = routes[static_cast<size_t>(r)];
        ++op.rcount;
        op.out += gardown_route_head(r + 1, names.route(r)) + "\r\n";
        // Each point under the name its waypoint's line reads back with; a point that names no
        // waypoint as it stands.
        const std::vector<std::string> entries = dlist_split(rt.points);
        for (const std::string& e : entries) {
            const int32_t k = point_of(e);
            op.out += "WR " + foreign_name_out(k < 0 ? e : line_name(k)) + "\r\n";
        }
        if (entries.empty()) names.route_not_kept(r);
        op.out += gardown_route_end(r + 1) + "\r\n";
    }
    names.tell(op.path);
}

void gardown_track_read_branch(TrackReadOp& op) {
    op_progress_text("");
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    bool met = false;
    foreign_read_track(op, lines, 0, ForeignGap::clear, [&met](std::string_view l) {
        const std::string_view mark = mark_of(l);
        met = met || known_mark(mark);
        if (mark == "D  ") {
            fmt_datum_read(1, body_of(l), "100");
        } else if (mark == "T  ") {
            const GardownFields f = gardown_point_fields(body_of(l));
            ForeignRecord rec = foreign_point(f.lat, f.lon, f.complete, f.bad);
            rec.track.time = f.time;
            return rec;
        }
        return foreign_kind(ForeignRecord::Kind::line);
    });
    foreign_no_format_line(lines, met);
}

void gardown_track_write_branch(TrackWriteOp& op) {
    op.out = "D  " + fmt_datum_write(1, "100   WGS 84") + "\r\n";
    foreign_show_writing("Gardown file");
    foreign_write_points(op, [](const TrackPoint& t) {
        return gardown_point_line(foreign_pos_texts(t.lat, t.lon), t.time);
    });
}
