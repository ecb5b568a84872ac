// Atlas GIS BNA: layout in bna_file.h.
#include "files/bna_file.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

std::string bna_quoted(const std::string& text) {
    std::string s = "\"";
    for (char c : text) {
        s += c;
        if (c == '"') s += c;
    }
    return s + "\"";
}

namespace {
// White space, which carries nothing: Tabs, VT and FF count as blanks do, and so does the
// no-break space of the code page (an editor leaves each as readily).
constexpr std::string_view white = " \t\v\f\xa0";
size_t skip_white(std::string_view s, size_t i) {
    while (i < s.size() && white.find(s[i]) != std::string_view::npos) ++i;
    return i;
}
}  // namespace

bool bna_white_only(std::string_view line) {
    return skip_white(line, 0) == line.size();
}

std::optional<BnaHead> bna_head(std::string_view line) {
    BnaHead h;
    size_t i = skip_white(line, 0);
    while (i < line.size() && line[i] == '"') {
        if (h.names.size() == 4) return std::nullopt;
        std::string name;
        for (++i;; ++i) {
            if (i >= line.size()) return std::nullopt;  // no closing quote
            if (line[i] == '"') {
                if (i + 1 >= line.size() || line[i + 1] != '"') break;
                ++i;  // a doubled quote is one
            }
            name += line[i];
        }
        i = skip_white(line, i + 1);
        if (i >= line.size() || line[i] != ',') return std::nullopt;
        i = skip_white(line, i + 1);
        h.names.push_back(std::move(name));
    }
    size_t e = line.size();
    while (e > i && white.find(line[e - 1]) != std::string_view::npos) --e;
    const std::string_view count = line.substr(i, e - i);
    if (h.names.empty() || !file_number_form(count)) return std::nullopt;
    const double v = val(std::string(count));
    h.point = v == 1;
    const double n = -v;
    if (!h.point && n >= 1) h.count = n > 2147483647.0 ? 2147483647 : clng(n);
    return h;
}

std::string bna_coord_line(int posform, const PosTexts& pos) {
    std::string x = pos.x, y = pos.y;
    if (posform == 0) {
        x = foreign_deg_signed(x);
        y = foreign_deg_signed(y);
    }
    return (pos.zone.empty() ? std::string() : pos.zone + ",") + x + "," + y;
}

BnaCoords bna_coord_fields(std::string line, std::string& zone) {
    BnaCoords c;
    if (feld_anz(line, ',') > 2) zone = feld_next(line, ',');
    c.zone = zone;
    c.x = feld_next(line, ',');
    c.y = line;
    return c;
}

std::string bna_name_field(std::string name) {
    for (char& c : name)
        if (c == '\r' || c == '\n') c = '-';
    return name;
}

std::string bna_comment_field(const std::string& comment) {
    std::string c = comment;
    for (char& ch : c)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return field_no_new_tag(trim_blanks(c), comment);
}

std::string bna_wayp_head(const std::string& name, const std::string& comment) {
    return bna_quoted(bna_name_field(name)) + "," + bna_quoted(bna_comment_field(comment)) + ",1";
}

std::string bna_route_head(int32_t number, const std::string& name16, int32_t points) {
    return bna_quoted("Route" + str_int(number) + " ") + "," + bna_quoted(name16) + "," +
           str_int(-static_cast<long long>(points)) + " ";
}

std::string bna_track_head(int32_t points) {
    return "\"Track\",\"Track\"," + str_int(-static_cast<long long>(points)) + " ";
}

namespace {
int posform_now() {
    return main_box_index(MainBox::posform);
}

// The lines of a file read one after the other.
struct LineCursor {
    std::vector<TxtLine> lines;
    size_t next = 0;
    bool done() const { return next >= lines.size(); }
    std::string take() { return std::string(lines[next++].text); }
    size_t pos() const { return next == 0 ? 0 : lines[next - 1].end; }
    size_t line() const { return next; }  // 1-based number of the line taken last
    // Whether a record's coordinate line follows: not at the end of the file, and not a head
    // line (which begins with its quoted name), so that a record cut short or a count that
    // promises more lines than follow costs that record only. Blank lines before it carry
    // nothing and are passed over.
    bool coord_next() {
        while (next < lines.size() && blank_at(next)) ++next;
        return coord_at(next);
    }
    bool blank_at(size_t i) const { return bna_white_only(lines[i].text); }
    bool coord_at(size_t i) const {
        if (i >= lines.size()) return false;
        std::string_view s = lines[i].text;
        size_t b = skip_white(s, 0);
        return b < s.size() && s[b] != '"';
    }
    // Whether the end of the file comes before the 'count' coordinate lines of a record whose
    // head was taken last: the file was cut off inside the record.
    bool cut_within(int32_t count) const {
        size_t i = next;
        for (int32_t k = 0; k < count; ++k, ++i) {
            while (i < lines.size() && blank_at(i)) ++i;
            if (!coord_at(i)) return i >= lines.size();
        }
        return false;
    }
};

// Reads the next coordinate line; false when it holds no position, or when it is the last line
// and the end of the file cut it off (noted by the reader).
bool coord_read(FileReadOp& op, LineCursor& in, std::string& zone, Position& p) {
    const TxtLine& l = in.lines[in.next];
    BnaCoords c = bna_coord_fields(in.take(), zone);
    if (op.cut_off(l, in.line(), !trim_blanks(c.y).empty())) return false;
    return op.position(c.zone, c.x, c.y, in.line(), p);
}

// The head of the next line that is not white space only; none at the end of the file, and for
// a line where a head belongs that is not one (another layout's line, a coordinate line of no
// head), which is skipped and named; a head that the end of the file cut off is named so.
// 'met' learns whether the file holds a head.
std::optional<BnaHead> head_take(FileReadOp& op, LineCursor& in, bool& met) {
    while (!in.done()) {
        const TxtLine& l = in.lines[in.next];
        const std::string line = in.take();
        if (bna_white_only(line)) continue;
        std::optional<BnaHead> h = bna_head(line);
        const bool begun = line[skip_white(line, 0)] == '"';
        if (h || (begun && op.cut_off(l, in.line(), false)))
            met = true;
        else
            op.issues.skipped(in.line(), FileField::layout);
        return h;
    }
    return std::nullopt;
}

// A file of lines none of which is a head is another program's: it is told as not of the
// format, as a whole and not line by line.
void no_head_told(FileReadOp& op, const LineCursor& in, bool met) {
    if (met || op.issues.empty()) return;
    op.issues = FileReadIssues{};
    foreign_no_format_line(in.lines, false);
}

// The first waypoint at exactly this position, -1 for none.
int32_t wayp_at(const Position& p) {
    for (int32_t i = 0; i <= wayp_last; ++i) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        if (w.lat == p.lat && w.lon == p.lon) return i;
    }
    return -1;
}
}  // namespace

void bna_wayp_read_branch(WaypReadOp& op) {
    BusyFlag busy(wayp_list_busy);
    op_progress_text("");
    LineCursor in{txt_lines(op.bytes)};
    std::string zone;
    bool stop = false, met = false;
    while (!in.done() && !stop) {
        const std::optional<BnaHead> h = head_take(op, in, met);
        if (!h) {
            stop = !op.tick(in.pos());
            continue;
        }
        const std::vector<std::string>& f = h->names;
        int32_t count = h->count;
        if (h->point) {
            Position p;
            if (!in.coord_next()) {
                op.issues.skipped(in.line(), FileField::position);
            } else if (coord_read(op, in, zone, p)) {
                ++op.wcount;
                WaypointInput w = foreign_wayp(f[0], f.size() > 1 ? f[1] : std::string(), p, 0);
                op.waypoint(w);
            }
        } else if (in.cut_within(count)) {
            // A route the end of the file cut off is left out and named at its head line (its
            // positions would make waypoints of a route that is not there).
            op.issues.skipped(in.line(), FileField::cut);
            while (in.coord_next()) in.take();
        } else {
            const size_t head_line = in.line();
            FileRoute r;
            std::string rname = route_name16(f.size() > 1 ? f[1] : std::string());
            r.name(rname);
            while (count-- > 0 && in.coord_next()) {
                Position p;
                if (!coord_read(op, in, zone, p)) continue;
                int32_t k = wayp_at(p);
                std::string entry;
                if (k >= 0) {
                    entry = wayp_full_name(k);
                } else {
                    ++op.wcount;
                    std::string name = trim_blanks(rname), comment;
                    std::optional<std::string> held;
                    if (wayp_unique_name(name, comment, -1)) {
                        WaypointInput w = foreign_wayp(name, "", p, 0);
                        op.waypoint(w);
                        held = wayp_held(w);
                    }
                    if (!held) {
                        // Every name counted on from the route's within the receiver's length is
                        // taken: the point is left out, and named with its line and its route.
                        op.issues.skipped(in.line(), FileField::name_free);
                        r.left_out(name);
                        continue;
                    }
                    entry = *held;
                }
                r.add(entry);
                if (!op.tick(in.pos())) {
                    stop = true;
                    break;
                }
            }
            // The route table keeps no route without points from here: the head is named.
            if (!r.has_points()) op.issues.skipped(head_line, FileField::route_empty);
            r.hand_over(op);
        }
        if (!stop && !op.tick(in.pos())) stop = true;
    }
    op.finish(2);
    no_head_told(op, in, met);
}

void bna_wayp_write_branch(WaypWriteOp& op) {
    int pf = posform_now();
    foreign_show_writing("BNA file");
    // A name goes between quotes whole, but for a line break, which the head line cannot hold:
    // it is written as "-" and told. The comment comes back trimmed.
    FileNames names({
        .written = bna_name_field,
        .back =
            [](int32_t k, const std::string& field) {
                return NameBack{field,
                                bna_comment_field(waypoints[static_cast<size_t>(k)].comment)};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{w.name, comment_trimmed(w.comment)};
            },
        .route_written = bna_name_field,
    });
    std::vector<WaypChosen> listed;
    for (const WaypChosen& c : op.waypoints)
        if (c.by_listing) listed.push_back(c);
    names.plan(listed);
    // A cancel leaves the file unwritten; the routes follow all the same, as the layout has it.
    const bool whole = foreign_write_listed(op, [pf, &names](const WaypointRecord& w) {
        return bna_wayp_head(names.name(w), w.comment) + "\r\n" +
               bna_coord_line(pf, foreign_pos_texts(w.lat, w.lon));
    });
    std::unordered_map<std::string, int32_t> by_name;
    for (int32_t i = wayp_last; i >= 0; --i) by_name[wayp_full_name(i)] = i;
    for (int32_t r : op.routes) {
        const RouteRecord& rt = routes[static_cast<size_t>(r)];
        std::string lines;
        int32_t n = 0;
        for (const std::string& e : dlist_split(rt.points)) {
            auto it = by_name.find(e);
            if (it == by_name.end()) continue;  // no line, and not counted in the head
            const WaypointRecord& w = waypoints[static_cast<size_t>(it->second)];
            lines += bna_coord_line(pf, foreign_pos_texts(w.lat, w.lon)) + "\r\n";
            ++n;
        }
        ++op.rcount;
        op.wcount += n;
        op.out += bna_route_head(op.rcount, names.route(r), n) + "\r\n" + lines;
        if (n == 0) names.route_not_kept(r);
    }
    if (whole) names.tell(op.path);
}

void bna_track_read_branch(TrackReadOp& op) {
    op_progress_text("");
    LineCursor in{txt_lines(op.bytes)};
    std::string zone;
    bool met = false;
    while (!in.done()) {
        const std::optional<BnaHead> h = head_take(op, in, met);
        if (!h) continue;
        int32_t count = h->count;
        bool first = true, stop = false;
        while (count-- > 0 && in.coord_next()) {
            Position p;
            if (!coord_read(op, in, zone, p)) continue;
            TrackIn t;
            t.lat = p.lat;
            t.lon = p.lon;
            t.pause = first;  // every record begins a section after a break
            first = false;
            op.append(t);
            if (!op.tick(in.pos())) {
                stop = true;
                break;
            }
        }
        if (stop) break;
    }
    op_result(res_text(2410, res_count(op.count, 2535, 2536)));
    no_head_told(op, in, met);
}

void bna_track_write_branch(TrackWriteOp& op) {
    int pf = posform_now();
    foreign_show_writing("BNA file");
    int32_t left = 0;
    for (int32_t j = op.first; j <= op.last; ++j) {
        if (left <= 0) {
            int32_t end = j + 1;
            while (end <= op.last && track_points[static_cast<size_t>(end)].pause == 0) ++end;
            left = end - j;
            op.out += bna_track_head(left) + "\r\n";
        }
        --left;
        const TrackPoint& t = track_points[static_cast<size_t>(j)];
        op.out += bna_coord_line(pf, foreign_pos_texts(t.lat, t.lon)) + "\r\n";
        ++op.count;
        if (!op.tick(j)) return;
    }
}
