// StreetAtlas text: layout in streetatlas_file.h. Blank lines carry no record and are passed
// over; a line whose coordinates do not read is left out and named when the read ends.
#include "files/streetatlas_file.h"

#include <algorithm>

#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

StreetAtlasRecord streetatlas_fields(std::string line) {
    StreetAtlasRecord r;
    r.complete = std::count(line.begin(), line.end(), ',') >= 2;
    r.lat = feld_next(line, ',');
    r.lon = feld_next(line, ',');
    r.text = line;
    return r;
}

std::string streetatlas_line(const PosTexts& pos, const std::string& text) {
    return foreign_deg_signed(pos.y) + "," + foreign_deg_signed(pos.x) + "," + text;
}

std::string streetatlas_wayp_text(const std::string& name, const std::string& comment) {
    const std::string n = trim_blanks(name), c = trim_blanks(comment);
    // A text read is the name whole, or the name cut to the receiver's length, perhaps counted
    // up to be unique: the name without the number it may have been counted up to, then begins
    // the text. The whole name counts, digits of a first word included ("12 OAKS").
    const std::string whole = upper(n);
    std::string key = whole;
    while (!key.empty() && key.back() >= '0' && key.back() <= '9') key.pop_back();
    key = trim_blanks(key);
    auto begins = [&key, &whole](const std::string& t) {
        const std::string u = upper(t);
        return u == whole || (!key.empty() && u.compare(0, key.size(), key) == 0);
    };
    if (begins(c)) return c;
    // A text longer than the receiver's names: the insert cut the name and put the rest of it in
    // front of the comment, before a "<" ("N GATE<HOME GARDEN GATE"); the text read follows it.
    const size_t lt = c.find('<');
    if (lt != std::string::npos && begins(c.substr(lt + 1))) return trim_blanks(c.substr(lt + 1));
    return n + " " + c;
}

namespace {
// The record of a line; blank lines carry none.
ForeignRecord record_of(std::string_view l) {
    if (trim_blanks(l).empty()) return foreign_kind(ForeignRecord::Kind::pass);
    const StreetAtlasRecord r = streetatlas_fields(std::string(l));
    const std::string text = trim_blanks(r.text);
    ForeignRecord rec = foreign_wayp_point(upper(text), upper(text), r.lat, r.lon, 0, r.complete);
    rec.track.text = text;
    return rec;
}
}  // namespace

void streetatlas_wayp_read_branch(WaypReadOp& op) {
    fmt_datum_read(0, "-", "");
    op_progress_text("");
    foreign_read_wayp(op, txt_lines(op.bytes), {}, record_of);
}

namespace {
// The text of waypoint k written under 'name': a name counted on goes before the comment, so
// that it begins the text read back. A line break, which would end the line, is a blank.
std::string text_of(int32_t k, const std::string& name) {
    const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
    std::string t = name == w.name ? streetatlas_wayp_text(w.name, w.comment)
                                   : name + " " + trim_blanks(w.comment);
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    return t;
}

NameBack read_back(const std::string& text) {
    const std::string t = upper(trim_blanks(text));
    return NameBack{t, t};
}
}  // namespace

void streetatlas_wayp_write_branch(WaypWriteOp& op) {
    fmt_datum_write(0, "");
    foreign_show_writing("StreetAtlas file");
    // The reader takes the text for the name and the comment alike, in upper case: which is how
    // the format holds every name. Texts that read back alike are counted apart.
    FileNames names({
        .written = nullptr,
        .back = [](int32_t k, const std::string& name) { return read_back(text_of(k, name)); },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return read_back(streetatlas_wayp_text(w.name, w.comment));
            },
    });
    std::vector<WaypChosen> listed;
    for (const WaypChosen& c : op.waypoints)
        if (c.by_listing) listed.push_back(c);
    names.plan(listed);
    if (foreign_write_listed(op, [&names](const WaypointRecord& w) {
            const int32_t k = static_cast<int32_t>(&w - waypoints.data());
            return streetatlas_line(foreign_pos_texts(w.lat, w.lon), text_of(k, names.name(k)));
        }))
        names.tell(op.path);
}

void streetatlas_track_read_branch(TrackReadOp& op) {
    fmt_datum_read(0, "-", "");
    op_progress_text("");
    foreign_read_track(op, txt_lines(op.bytes), 0, ForeignGap::none, record_of);
}

void streetatlas_track_write_branch(TrackWriteOp& op) {
    fmt_datum_write(0, "");
    foreign_show_writing("StreetAtlas file");
    foreign_write_points(op, [](const TrackPoint& t) {
        return streetatlas_line(foreign_pos_texts(t.lat, t.lon), t.text);
    });
}
