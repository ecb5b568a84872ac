/*
 * Builds and takes apart the comma-separated lines of Waypoint+ text, without touching files or
 * program state. Waypoint names and comments pass through fit on the way out, so a comma or line
 * end inside them cannot shift the fields behind. Reading goes from the left: each feld_next takes
 * one field and shortens the line, so the order of the calls is the order of the fields and must
 * match what the line builders write.
 */
#include "files/wpplus_codec.h"

#include <algorithm>

#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace {
std::string two(int v) {
    return format_num(v, "00");
}

// A name or comment made fit for a field: "," CR and LF become "-".
std::string fit(const std::string& s) {
    return field_fit(s, ',');
}
}  // namespace

std::string wpplus_datum_line(const std::string& datum) {
    std::string d = fit(datum);
    return "Datum," + d + "," + d + ",0,0,0,0,0\r\n";
}

std::string wpplus_date_time(int32_t t) {
    // Seconds become days on the calendar count: 0 gives "12/31/1989,00:00:00" and 86400 the
    // midnight after it.
    DateParts p = date_split(t / 86400.0 + receiver_epoch);
    return two(p.month) + "/" + two(p.day) + "/" + format_num(p.year, "0000") + "," + two(p.hour) +
           ":" + two(p.minute) + ":" + two(p.second);
}

std::string wpplus_comment_text(const std::string& comment) {
    return field_no_new_tag(fit(comment), comment);
}

std::string wpplus_waypoint_line(const char* kind, const std::string& name, const DegFields& pos,
                                 int32_t time, const std::string& comment) {
    // pos.lat and pos.lon are joined without a separator, so each text must bring its own closing
    // comma.
    return std::string(kind) + ",D," + fit(name) + "," + pos.lat + pos.lon +
           wpplus_date_time(time) + "," + wpplus_comment_text(comment) + " \r\n";
}

std::string wpplus_route_name_text(std::string name16) {
    for (char& c : name16)
        if (c == '\r' || c == '\n') c = ' ';
    return name16;
}

std::string wpplus_route_line(int32_t index, const std::string& name16) {
    return "RN," + std::to_string(index) + " ," + wpplus_route_name_text(name16) + "\r\n";
}

std::string wpplus_track_line(const DegFields& pos, int32_t time, bool pause) {
    return "TP,D," + pos.lat + pos.lon + wpplus_date_time(time) + (pause ? ", 1 " : ", 0 ") + "\r\n";
}

WpplusRecord wpplus_fields(std::string line) {
    WpplusRecord r;
    r.kind = feld_next(line, ',');
    if (r.kind == "RN") {
        // A route name may hold commas, so the rest stays in one piece with the index still in
        // front; the caller cuts the index off.
        r.rest = line;
        return r;
    }
    if (r.kind != "WP" && r.kind != "RP" && r.kind != "TP") return r;
    if (feld_next(line, ',') != "D") {
        r.bad = true;
        return r;
    }
    bool track = r.kind == "TP";
    // Fields after "D": a track point has 5 (its break flag last), a waypoint 6 (its comment).
    r.complete = std::count(line.begin(), line.end(), ',') >= (track ? 4 : 5);
    if (!track) r.name = feld_next(line, ',');
    r.lat = feld_next(line, ',');
    r.lon = feld_next(line, ',');
    std::string date = feld_next(line, ',');
    // A waypoint does not use the time of day, but it must come off the line here or it would be
    // read as the comment.
    std::string time = feld_next(line, ',');
    if (track) {
        r.time = date_mdy_to_time(date + " " + time);
        r.pause = line.find('1') != std::string::npos;
    } else {
        r.time = date_mdy_to_time(date + " 00:00:00");
        r.comment = trim_blanks(feld_next(line, ','));
    }
    // No time is written as the first second of the receiver epoch; any other date that gives
    // none was lost.
    if (r.time == 0 && !trim_blanks(date).empty() && trim_blanks(date) != "12/31/1989")
        r.lost |= file_field_bit(FileField::time);
    return r;
}
