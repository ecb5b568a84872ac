// Fugawi text: layout in fugawi_file.h.
//
// Blank lines carry no record and are passed over; a line whose coordinates do not read is left
// out and named when the read ends. Names and comments are written with "," made "-", so that
// every line reads back with its fields in place.
#include "files/fugawi_file.h"

#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "files/file_date.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
std::optional<int32_t> fugawi_date(const std::string& date, const std::string& next, bool track) {
    std::optional<int32_t> t;
    // "yymmdd" and "yyyymmdd" are digits only: a short date of that length ("1/2/2041") is one
    // of the locale's.
    const bool digits =
        std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    if ((date.size() == 6 || date.size() == 8) && digits) {
        t = file_date_compact(date, track ? trim_blanks(next) : std::string());
    } else if (date.size() == 8) {
        t = file_date_parse(date + " " + next);
    } else {
        // A short date of another length ("15.06.2002", "6/15/2002", as the locale writes it)
        // takes the time of day of the next field when that is one.
        t = file_date_parse(date + " " + trim_blanks(next));
        if (!t) t = file_date_parse(date);
    }
    return t;
}

// The positions of this layout are signed decimal degrees (the writers put "-" for south and
// west); a field in another form ("48.5 N", a name) is no position of it.
bool fugawi_number(const std::string& field) {
    return file_number_form(field);
}

// The time of a record: a date field that holds text but no date is named as lost.
void take_time(FugawiRecord& r, const std::string& date, const std::string& next, bool track) {
    const std::optional<int32_t> t = fugawi_date(date, next, track);
    if (!t && !trim_blanks(date).empty()) r.bad |= file_field_bit(FileField::time);
    r.time = t.value_or(0);
}
}  // namespace

FugawiRecord fugawi_wayp_fields(std::string line) {
    FugawiRecord r;
    const auto commas = std::count(line.begin(), line.end(), ',');
    r.complete = commas >= 4;
    r.name = feld_next(line, ',');
    r.comment = feld_next(line, ',');
    r.lat = feld_next(line, ',');
    r.lon = feld_next(line, ',');
    std::string date = feld_next(line, ',');
    take_time(r, date, feld_next(line, ','), false);
    // A waypoint line holds its date and at most a time of day after it. A longer line is of
    // another layout (name, comment, description, latitude, longitude, altitude, date, time, as
    // other programs write Fugawi files), whose description would be read as the latitude.
    r.in_layout = commas <= 5;
    r.in_form = fugawi_number(r.lat) && fugawi_number(r.lon);
    return r;
}

FugawiRecord fugawi_point_fields(std::string line) {
    FugawiRecord r;
    const auto commas = std::count(line.begin(), line.end(), ',');
    r.complete = commas >= 4;
    r.lat = feld_next(line, ',');
    r.lon = feld_next(line, ',');
    feld_next(line, ',');
    std::string date = trim_blanks(feld_next(line, ','));
    take_time(r, date, feld_next(line, ','), true);
    r.in_layout = commas <= 4;
    r.in_form = fugawi_number(r.lat) && fugawi_number(r.lon);
    return r;
}

int fugawi_version(const std::string& answer) {
    double v = val(answer);
    if (!(std::fabs(v) < 1e6)) return 0;
    return static_cast<int>(round_even(v));
}

namespace {
std::string coords(const PosTexts& pos) {
    return foreign_deg_signed(pos.y) + "," + foreign_deg_signed(pos.x) + ",";
}

std::string date_of(int32_t t, int version) {
    return version > 2 ? file_date_yyyymmdd(t) : file_date_short(t);
}

// The version to write: asked with the last one given as the proposal; a given answer is kept
// in the profile at once.
int ask_version() {
    std::string v = trim_blanks(ini_lesen(profile_name, "Fugawi"));
    if (v.empty()) v = "2";
    std::string a = input_box(res_text(2510, "Fugawi"), "Fugawi Export", v);
    if (!a.empty()) ini_schreiben(profile_name, "Fugawi", a);
    return fugawi_version(a);
}

bool comment_line(std::string_view l) {
    return !l.empty() && l[0] == '#';
}

// A line of another layout is skipped and named as such, one whose coordinates are not numbers
// as a line without position (a cut last line as cut).
ForeignRecord fugawi_not_layout(ForeignRecord rec, const FugawiRecord& r) {
    if (!r.in_layout && r.complete) rec.not_layout = true;
    rec.in_form = r.in_form;
    return rec;
}
}  // namespace

std::string fugawi_name_field(const std::string& name) {
    // A line that begins with "#" is a comment line, and the first line of the file may lose
    // the bytes of a byte order mark.
    return field_line_start(field_fit(trim_blanks(name), ','), '#');
}

std::string fugawi_comment_field(const std::string& comment) {
    return field_no_new_tag(field_fit(trim_blanks(comment), ','), comment);
}

std::string fugawi_wayp_line(const std::string& name, const std::string& comment,
                             const PosTexts& pos, int32_t time, int version) {
    return fugawi_name_field(name) + "," + fugawi_comment_field(comment) + "," + coords(pos) +
           date_of(time, version);
}

std::string fugawi_point_line(const PosTexts& pos, int32_t time, int version) {
    std::string t = version > 2 ? file_time_hhmmss(time) : file_time_hh_mm_ss(time);
    return coords(pos) + "-10000000," + date_of(time, version) + "," + t;
}

void fugawi_wayp_read_branch(WaypReadOp& op) {
    fmt_datum_read(0, "-", "");
    op_progress_text("");
    foreign_read_wayp(op, txt_lines(op.bytes), {}, [](std::string_view l) {
        if (comment_line(l) || trim_blanks(l).empty())
            return foreign_kind(ForeignRecord::Kind::pass);
        const FugawiRecord r = fugawi_wayp_fields(std::string(l));
        return fugawi_not_layout(
            foreign_wayp_point(r.name, r.comment, r.lat, r.lon, r.time, r.complete, r.bad), r);
    });
}

void fugawi_wayp_write_branch(WaypWriteOp& op) {
    fmt_datum_write(0, "");
    int version = ask_version();
    foreign_show_writing("Fugawi+ TXT file");
    FileNames names({
        .written = fugawi_name_field,
        .back =
            [](int32_t k, const std::string& field) {
                return NameBack{field,
                                fugawi_comment_field(waypoints[static_cast<size_t>(k)].comment)};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{w.name, comment_trimmed(w.comment)};
            },
    });
    names.plan(op.waypoints);
    if (foreign_write_listed(op, [version, &names](const WaypointRecord& w) {
            return fugawi_wayp_line(names.name(w), w.comment, foreign_pos_texts(w.lat, w.lon),
                                    w.time, version);
        }))
        names.tell(op.path);
}

void fugawi_track_read_branch(TrackReadOp& op) {
    fmt_datum_read(0, "-", "");
    op_progress_text("");
    // A break stays, even within 300 s of the track held before.
    foreign_read_track(op, txt_lines(op.bytes), 0, ForeignGap::keep, [](std::string_view l) {
        if (comment_line(l) || trim_blanks(l).empty())
            return foreign_kind(ForeignRecord::Kind::pass);
        const FugawiRecord r = fugawi_point_fields(std::string(l));
        ForeignRecord rec = foreign_point(r.lat, r.lon, r.complete, r.bad);
        rec.track.time = r.time;
        return fugawi_not_layout(std::move(rec), r);
    });
}

void fugawi_track_write_branch(TrackWriteOp& op) {
    fmt_datum_write(0, "");
    int version = ask_version();
    foreign_show_writing("Fugawi TXT file");
    foreign_write_points(op, [version](const TrackPoint& t) {
        return fugawi_point_line(foreign_pos_texts(t.lat, t.lon), t.time, version);
    });
}
