/*
 * Writes waypoints to the clipboard as text and reads them back. The text is a head word, a tab
 * and a checksum on the first line, then the body with one tab-separated line for each waypoint.
 * wayp_clip_copy_marked builds it from the marked rows; clip_check tests it and returns the body,
 * from which a paste takes line after line with clip_line_to_wayp. The order of fields in the
 * writer and the reader has to stay the same.
 */
#include "waypoints/wayp_clip.h"

#include <QClipboard>
#include <QGuiApplication>

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "waypoints/wayp_list.h"

namespace {
const char* const crlf = "\r\n";

// A whole-number field: optional blanks and sign, then digits only.
long long whole_number(const std::string& field) {
    std::string s = trim_blanks(field);
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // At least one digit and at most 12 are taken, so stoll cannot overflow; the digit loop
    // rejects text such as "12x", which stoll alone would read as 12.
    if (i == s.size() || s.size() - i > 12) throw Fault("Type mismatch");
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') throw Fault("Type mismatch");
    return std::stoll(s);
}
}  // namespace

int16_t clip_field16(const std::string& f) {
    return cint(static_cast<double>(whole_number(f)));
}
int32_t clip_field32(const std::string& f) {
    return clng(static_cast<double>(whole_number(f)));
}

// Doubling after each byte makes the order of bytes count: "AB" gives (0 + 65) * 2 = 130, then
// (130 + 66) * 2 = 392, while "BA" gives 394. Folding back by 2000000000 keeps the sum within
// 1000000000 either way, so the next step reaches at most 2000000510 and fits 32 bits.
int32_t clip_checksum(const std::string& body) {
    int32_t sum = 0;
    for (char ch : body) {
        sum = (sum + static_cast<unsigned char>(ch)) * 2;
        if (sum > 1000000000) sum -= 2000000000;
        if (sum < -1000000000) sum += 2000000000;
    }
    return sum;
}

std::string clip_text(const std::string& head, const std::string& body) {
    return head + "\t" + std::to_string(clip_checksum(body)) + crlf + body;
}

std::string wayp_to_clip_line(store_index index) {
    const WaypointRecord& w = waypoints[uidx(index)];
    // The last field packs display mode and symbol: mode 2 with symbol 10 is written as 522.
    return w.name + "\t" + trim_blanks(w.comment) + "\t" + std::to_string(w.lat) + "\t" +
           std::to_string(w.lon) + "\t" + std::to_string(w.time) + "\t" +
           std::to_string(w.proximity) + "\t" + std::to_string(w.altitude) + "\t" +
           std::to_string(w.display * 256 + w.symbol) + crlf;
}

WaypointInput clip_line_to_wayp(std::string& text) {
    WaypointInput in;
    in.name = feld_next(text, '\t');
    in.comment = feld_next(text, '\t');
    // Latitude and longitude are kept in 64 bits so that an out-of-range value reaches the test
    // below. A field that is not a whole number throws Fault instead, which ends the paste and not
    // just this line.
    const long long lat = whole_number(feld_next(text, '\t'));
    const long long lon = whole_number(feld_next(text, '\t'));
    in.time = clip_field32(feld_next(text, '\t'));
    in.proximity = clip_field16(feld_next(text, '\t'));
    in.altitude = clip_field16(feld_next(text, '\t'));
    in.symbol = clip_field16(feld_next(text, '\t'));
    // A latitude beyond 2^30 semicircles lies beyond a pole; a longitude outside 32 bits beyond
    // the 180th meridian. The rest of the line is cut off first, so that a paste can go on.
    if (lat > (1LL << 30) || lat < -(1LL << 30) || lon > 2147483647LL || lon < -2147483648LL)
        throw ClipPositionFault(res_text(572));
    in.lat = static_cast<int32_t>(lat);
    in.lon = static_cast<int32_t>(lon);
    return in;
}

std::string clip_get() {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? from_q(c->text()) : std::string();
}

void clip_set(const std::string& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(to_q(text));
}

// flags is a sum: 1 shows a summary, 2 asks before accepting a wrong checksum, 4 refuses a track
// and 8 refuses waypoints. The result is the body without its head, or empty when it is refused or
// a fault comes before the body is accepted.
std::string clip_check(int16_t flags) {
    std::string result;
    try {
        std::string text = clip_get();
        std::string head = feld_next(text, '\t');
        bool wayp = head == clip_head_wayp, track = head == clip_head_track;
        if (!wayp && !track) return "";
        if ((wayp && (flags & 8)) || (track && (flags & 4))) return "";
        int32_t stored = clip_field32(feld_next(text, '\t'));
        int32_t sum = clip_checksum(text);
        if ((flags & 2) && sum != stored &&
            msg_box(res_text(569), mb_ok_cancel | mb_critical) != id_ok)
            return "";
        result = text;
        if (flags & 1) {
            std::string msg;
            if (wayp) {
                std::string body = text, names;
                int count = 0;
                bool stopped = false;
                while (!body.empty()) {
                    std::string line = feld_next(body, '\r');
                    if (!body.empty() && body[0] == '\n') body.erase(0, 1);
                    if (line.empty()) {
                        // A blank line ends the count; stopped is set when more text follows it,
                        // which picks the other message.
                        stopped = !body.empty();
                        break;
                    }
                    ++count;
                    if (names.size() < 140) {
                        std::string l = line;
                        names += feld_next(l, '\t') + " ";
                    } else if (names.find("...") == std::string::npos) {
                        names += "...";
                    }
                }
                if (!names.empty()) {
                    msg = res_text(stopped ? 567 : 566, res_count(count, 2531, 2532)) + crlf + crlf + names;
                    if (sum != stored) msg += crlf + res_text(569);
                }
            } else {
                std::string body = text;
                msg = res_text(568, feld_next(body, '\r'));
                if (sum != stored) msg += crlf + res_text(569);
            }
            if (!msg.empty()) msg_box(msg, mb_information);
        }
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " clip_check", mb_critical);
    }
    return result;
}

int wayp_clip_copy_marked() {
    WaypRows& rows = wayp_rows();
    std::string body;
    int n = 0;
    for (int r = 0; r < rows.count(); ++r)
        if (rows.selected(r)) {
            body += wayp_to_clip_line(list_row_to_wayp(r));
            ++n;
        }
    // With no row marked the clipboard is left untouched, and the caller sees that from the 0
    // returned.
    if (n > 0) clip_set(clip_text(clip_head_wayp, body));
    return n;
}
