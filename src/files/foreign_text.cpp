/*
 * Turns stored positions, names and comments into the field texts of line-based formats, and hands
 * records over in both directions. The writing loops take a caller's function that formats one
 * record, append its text with CR LF to the operation's output, count it and tick. The name
 * conversions work as a pair, while the reading helpers only fill an input record, leaving its
 * other fields at their defaults.
 */
#include "files/foreign_text.h"

#include <stdexcept>

#include "app/services.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/text.h"

PosTexts foreign_pos_texts(int32_t lat, int32_t lon, int16_t zone_mode) {
    PosTexts t;
    pos_to_text(Position{lat, lon}, t.zone, t.x, t.y, zone_mode);
    t.x = komma_punkt(t.x);
    t.y = komma_punkt(t.y);
    return t;
}

std::string foreign_deg_signed(const std::string& text) {
    if (text.empty()) return text;
    // The latitude form ("N 48.5°") has a blank after its letter, the longitude form none.
    bool lat = text.size() > 1 && text[1] == ' ';
    // The longitude comes first in deg_fields_of; the unused side stays empty. "S 48.50500°" ends
    // as "-48.50500", the blanks around it trimmed.
    DegFields f = lat ? deg_fields_of("", text, ' ') : deg_fields_of(text, "", ' ');
    return trim_blanks(lat ? f.lat : f.lon);
}

DegParts foreign_deg_parts(const std::string& text) {
    DegParts p;
    if (text.empty()) return p;
    p.letter = text[0];
    std::string* to[3] = {&p.deg, &p.min, &p.sec};
    size_t k = 0;
    // A part ends at the first character that is neither digit nor point; separators before a part
    // begins are ignored, so "° " advances only once. "N 48 30.300'" gives N, "48", "30.300" and
    // empty seconds.
    for (size_t i = 1; i < text.size() && k < 3; ++i) {
        char c = text[i];
        if (c == ' ' && to[k]->empty()) continue;
        if ((c >= '0' && c <= '9') || c == '.')
            *to[k] += c;
        else if (!to[k]->empty())
            ++k;
    }
    return p;
}

std::string foreign_name_out(std::string name) {
    // An empty name still fills its field: a lone no-break blank, which reads back as "".
    if (name.empty()) return "\xa0";
    for (char& c : name)
        if (c == ' ')
            c = '\xa0';
        else if (c == '\r' || c == '\n')
            c = '-';
    return name;
}

std::string foreign_comment_out(std::string comment) {
    for (char& c : comment)
        if (c == '\r' || c == '\n') c = ' ';
    // Readers take a leading "@" for a name tag.
    if (!comment.empty() && comment[0] == '@') comment[0] = '-';
    return comment;
}

std::string foreign_name_in(std::string name) {
    for (char& c : name)
        if (c == '\xa0') c = ' ';
    return name;
}

WaypointInput foreign_wayp(const std::string& name, const std::string& comment, const Position& p,
                           int32_t time) {
    WaypointInput w;
    w.name = name;
    w.comment = comment;
    w.lat = p.lat;
    w.lon = p.lon;
    w.time = time;
    return w;
}

void foreign_show_writing(const char* what) {
    op_progress_text(what);
    do_events();
}

bool foreign_write_listed(WaypWriteOp& op,
                          const std::function<std::string(const WaypointRecord&)>& line) {
    // Collected first, because the tick must be told which record is the last.
    std::vector<const WaypChosen*> chosen;
    for (const WaypChosen& c : op.waypoints)
        if (c.by_listing) chosen.push_back(&c);
    for (size_t i = 0; i < chosen.size(); ++i) {
        op.out += line(waypoints[static_cast<size_t>(chosen[i]->index)]) + "\r\n";
        ++op.wcount;
        // On false, the current line is already written and counted.
        if (!op.tick(chosen[i]->row, i + 1 == chosen.size())) return false;
    }
    return true;
}

void foreign_write_points(TrackWriteOp& op,
                          const std::function<std::string(const TrackPoint&)>& line) {
    // Both ends are included; a last below first writes nothing.
    for (int32_t k = op.first; k <= op.last; ++k) {
        op.out += line(track_points[static_cast<size_t>(k)]) + "\r\n";
        ++op.count;
        if (!op.tick(k)) return;
    }
}

void foreign_track_point(TrackReadOp& op, const Position& p, int32_t time,
                         const std::string& text) {
    TrackIn t;
    t.lat = p.lat;
    t.lon = p.lon;
    t.time = time;
    t.text = text;
    op.append(t);
}
