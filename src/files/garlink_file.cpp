// Garlink files: layout in garlink_file.h.
#include "files/garlink_file.h"

#include <stdexcept>

#include "app/services.h"
#include "files/file_date.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"

namespace {
// Converts between Garlink text lines and the program's waypoints and track points. Both readers
// split the bytes into lines, let the head line choose the datum, then hand the foreign-file
// reader a callback that cuts one line into a GarlinkRecord and turns that into a ForeignRecord.
// Both writers start the output with the head line and add one formatted line per record. Waypoint
// lines are split at blanks, point lines by fixed columns, so the line builders and field parsers
// have to agree to the character.
const char* const head_text = "Description:Lat/Lon,,";

// Digits only, so a sign, a blank or an empty text gives nullopt. There is no overflow check:
// callers pass slices of at most two characters, which keeps the value at 99 or less.
std::optional<int> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Counts columns from 1, as the layout does. A start beyond the end gives an empty text, where
// substr alone could throw on a short line.
std::string mid(const std::string& s, size_t from1, size_t n) {
    return from1 - 1 < s.size() ? s.substr(from1 - 1, n) : std::string();
}
}  // namespace

std::string garlink_lat(const std::string& text) {
    // The first two characters move to the end and a zero fills the degrees to three digits: "N
    // 51°30.123'" becomes "051°30.123'N ". The second character thus serves as the blank after the
    // field.
    return "0" + mid(text, 3, std::string::npos) + text.substr(0, 2);
}

std::string garlink_lon(const std::string& text) {
    // Only the letter moves here, so the separating blank has to be added: "E007°12.345'" becomes
    // "007°12.345'E ".
    return mid(text, 2, std::string::npos) + text.substr(0, 1) + " ";
}

std::string garlink_wayp_line(const std::string& name, const std::string& comment,
                              const PosTexts& pos, int32_t time) {
    const std::string c = foreign_comment_out(comment);
    // The name must go through foreign_name_out, because the reader ends the name at the first
    // blank.
    return foreign_name_out(name) + " " + garlink_lat(pos.y) + garlink_lon(pos.x) +
           file_date_yy_mm_dd(time) + " " + file_time_hh_mm(time) + " " + c;
}

std::string garlink_point_line(const PosTexts& pos, int32_t time) {
    return garlink_lat(pos.y) + garlink_lon(pos.x) + file_date_yy_mm_dd(time) + " " +
           file_time_hh_mm_ss(time) + " ";
}

std::optional<int32_t> garlink_date(const std::string& date) {
    // The separators are not checked, only the digits at columns 1, 4 and 7: "03.01.05" gives 3, 1
    // and 5.
    auto y = number(mid(date, 1, 2)), m = number(mid(date, 4, 2)), d = number(mid(date, 7, 2));
    if (!y || !m || !d) return std::nullopt;
    std::string clock = mid(date, 10, 8);
    // Second 1 stands unless a clock follows, so a date on its own is 00:00:01 of its day.
    int h = 0, mi = 0, s = 1;
    if (!clock.empty()) {
        auto ch = number(mid(clock, 1, 2)), cm = number(mid(clock, 4, 2)),
             cs = number(mid(clock, 7, 2));
        // The size is tested first, which keeps the indexing of the colons within the text. A
        // clock cut short fails the whole date instead of counting as a date without one.
        if (clock.size() != 8 || clock[2] != ':' || clock[5] != ':' || !ch || !cm || !cs ||
            *ch > 23 || *cm > 59 || *cs > 59)
            return std::nullopt;
        h = *ch;
        mi = *cm;
        s = *cs;
    }
    return file_date_carry(file_year_window(*y, 2), *m, *d, h, mi, s);
}

GarlinkRecord garlink_wayp_fields(std::string line) {
    GarlinkRecord r;
    r.name = foreign_name_in(feld_next(line, ' '));
    r.lat = feld_next(line, ' ');
    r.lon = feld_next(line, ' ');
    // Just the eight date characters are passed on, so the hours and minutes of the line are not
    // read. With "03.01.05 12:34 GARDEN GATE" left over, the time becomes 00:00:01 of that day.
    const std::string date = mid(line, 1, 8);
    const std::optional<int32_t> t = garlink_date(date);
    // A blank date means no time and is not reported; other text that fails to parse is marked.
    if (!t && !trim_blanks(date).empty()) r.bad |= file_field_bit(FileField::time);
    r.time = t.value_or(0);
    if (r.time == 1) r.time = 0;  // the epoch's day is what a waypoint without time is written as
    // The date takes columns 1-8 and the time of day 10-14, so after one blank the comment begins
    // at 16.
    r.comment = mid(line, 16, std::string::npos);
    // Date and time of day, "yy.mm.dd hh:nn", come before the comment.
    r.complete = line.size() >= 14;
    return r;
}

GarlinkRecord garlink_point_fields(const std::string& line) {
    GarlinkRecord r;
    // Column 43 is the last digit of the seconds; the blank written after it is not required.
    r.complete = line.size() >= 43;
    r.lat = mid(line, 1, 12);
    r.lon = mid(line, 14, 12);
    std::string clock = mid(line, 36, 8);
    std::optional<int32_t> t;
    // The clock is tried with a fixed valid date, so time_ok speaks for the clock alone and not
    // for the date beside it. The size test is needed because garlink_date accepts an empty clock.
    r.time_ok = clock.size() == 8 && garlink_date("00.01.01 " + clock).has_value();
    if (r.time_ok) t = garlink_date(mid(line, 27, 8) + " " + clock);
    r.time = t.value_or(0);
    return r;
}

bool garlink_coord_form(const std::string& text, const char* letters) {
    // Upper-casing lets lower-case hemisphere letters pass as well.
    return text.find('\xb0') != std::string::npos &&
           upper(text).find_first_of(letters) != std::string::npos;
}

namespace {
// A record at the position texts of a line, refused (the line named) when they are not of the
// layout.
ForeignRecord point_record(const GarlinkRecord& r, FileFieldBits bad) {
    ForeignRecord rec = foreign_point(r.lat, r.lon, r.complete, bad);
    rec.in_form = garlink_coord_form(r.lat, "NS") && garlink_coord_form(r.lon, "EW");
    return rec;
}

// The head line: when it names "Lat/Lon" or the user reads on all the same, the datum it names
// is chosen; false when the user stops (the read ends early).
bool begin_read(const std::vector<TxtLine>& lines, bool& stopped_early) {
    // An empty file counts as having a blank head, so it leads to the same question as a foreign
    // head.
    std::string head = lines.empty() ? std::string() : std::string(lines[0].text);
    // The box appears only when "Lat/Lon" is missing, and its second button, Cancel, is the
    // default.
    if (head.find("Lat/Lon") == std::string::npos &&
        msg_box(res_text(2471), mb_ok_cancel | mb_exclamation | mb_default2) != id_ok) {
        stopped_early = true;
        return false;
    }
    fmt_datum_read(1, head, "WGS-84");
    return true;
}
}  // namespace

void garlink_wayp_read_branch(WaypReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!begin_read(lines, op.stopped_early)) return;
    op_progress_text("");
    // Reading starts at index 1, behind the head line. Blank lines are passed over before parsing,
    // so they do not become records with empty positions.
    foreign_read_wayp(op, lines, {.first = 1}, [](std::string_view l) {
        if (trim_blanks(l).empty()) return foreign_kind(ForeignRecord::Kind::pass);
        // The parser gets its own copy of the line because it consumes the fields from the front.
        const GarlinkRecord r = garlink_wayp_fields(std::string(l));
        ForeignRecord rec = point_record(r, r.bad);
        rec.wayp.name = r.name;
        rec.wayp.comment = r.comment;
        rec.wayp.time = r.time;
        return rec;
    });
    op_result(res_text(2560, res_count(op.wcount, 2531, 2532)));
}

void garlink_wayp_write_branch(WaypWriteOp& op) {
    op.out = head_text + fmt_datum_write(1, "WGS-84") + "\r\n";
    foreign_show_writing("Garlink file");
    // The comment's tag goes with "-" in place of its "@" and does not come back, which is how
    // the format holds every name: names that only their tags told apart are counted apart.
    FileNames names({
        .written = foreign_name_out,
        .back =
            [](int32_t k, const std::string& field) {
                return NameBack{foreign_name_in(field),
                                foreign_comment_out(waypoints[static_cast<size_t>(k)].comment)};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{w.name, foreign_comment_out(w.comment)};
            },
    });
    // The names are planned before any line is written, since the callback below asks for the
    // planned name of each waypoint.
    names.plan(op.waypoints);
    // The name changes are told only when the writing reports success.
    if (foreign_write_listed(op, [&names](const WaypointRecord& w) {
            return garlink_wayp_line(names.name(w), w.comment, foreign_pos_texts(w.lat, w.lon),
                                     w.time);
        }))
        names.tell(op.path);
}

void garlink_track_read_branch(TrackReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    if (!begin_read(lines, op.stopped_early)) return;
    track_titel = "Garlink import";
    op_progress_text("");
    foreign_read_track(op, lines, 1, ForeignGap::clear, [](std::string_view l) {
        if (trim_blanks(l).empty()) return foreign_kind(ForeignRecord::Kind::pass);
        // No copy is consumed here: the fields are cut by column, so a blank inside one does not
        // shift the others.
        const GarlinkRecord r = garlink_point_fields(std::string(l));
        // A point whose time columns do not hold a time of day is kept without a time.
        ForeignRecord rec = point_record(r, r.time_ok ? 0 : file_field_bit(FileField::time));
        rec.track.time = r.time;
        return rec;
    });
}

void garlink_track_write_branch(TrackWriteOp& op) {
    // Assigning, not appending, drops whatever the output held before, so the head is sure to be
    // the first line, where the readers look for it.
    op.out = head_text + fmt_datum_write(1, "WGS-84") + "\r\n";
    foreign_show_writing("Garlink file");
    foreign_write_points(op, [](const TrackPoint& t) {
        return garlink_point_line(foreign_pos_texts(t.lat, t.lon), t.time);
    });
}
