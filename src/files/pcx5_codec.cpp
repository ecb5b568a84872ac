/*
 * Turns waypoints and track points into PCX5 lines and takes the fields out of such lines again,
 * keeping no state between calls. A writer puts pcx5_head first, makes tokens from its coordinate
 * texts and then adds the record lines. A reader gets its position form from pcx5_form, splits a
 * line with pcx5_point_fields and hands the raw coordinate tokens to pcx5_coord_text. Both
 * directions rely on the same blanks and on the 40-character description column.
 */
#include "files/pcx5_codec.h"

#include "files/fmt_text.h"
#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

const char* const pcx5_wgs84 =
    "WGS 84               100 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00 "
    "+0.000000e+00";
// The track writer repeats this line at a pause: not being a "T" record, it makes the reader begin
// a new segment.
const char* const pcx5_track_header = "H  LATITUDE    LONGITUDE    DATE      TIME     ALT";

namespace {
const char* const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Gives an empty text where substr would throw for a position past the end, so short tokens from a
// file are harmless here.
std::string mid(const std::string& s, size_t pos, size_t n) {
    return pos < s.size() ? s.substr(pos, n) : std::string();
}

std::string alt_item(int16_t alt) {
    return alt == -32768 ? std::string(" -9999") : " " + std::to_string(alt);
}

// A text made fit for the file: CR and LF become blanks.
std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}
}  // namespace

int pcx5_form(const std::string& u_text) {
    if (u_text == "LAT LON DEG") return 0;
    if (u_text == "LAT LON DM") return 1;
    if (u_text == "LAT LON DMS") return 2;
    return -1;
}

std::string pcx5_head(const std::string& version, const std::string& datum, bool track) {
    return "H  SOFTWARE NAME & VERSION\r\nI  PCX5 " + one_line(version) +
           "  Created by Pelmora  205 \r\n\r\n"
           "H  R DATUM                IDX DA            DF            DX            DY            "
           "DZ\r\nM  G " +
           one_line(datum) + "\r\n\r\nH  COORDINATE SYSTEM\r\nU  LAT LON DM\r\n\r\n" +
           (track ? std::string(pcx5_track_header)
                  : std::string("H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT   "
                                "DESCRIPTION                              PROXIMITY")) +
           "\r\n";
}

std::string pcx5_lat_token(const std::string& lat_text) {
    std::string t = komma_punkt(lat_text);
    // Skips the blank at 1 and the degree sign at 4: "N", "48" and "30.123" are joined, and "00"
    // pads the minutes to five decimals.
    return mid(t, 0, 1) + mid(t, 2, 2) + mid(t, 5, 6) + "00 ";
}

std::string pcx5_lon_token(const std::string& lon_text) {
    std::string t = komma_punkt(lon_text);
    return mid(t, 0, 4) + mid(t, 5, 6) + "00 ";
}

std::string pcx5_date_time(int32_t t) {
    DateParts p = date_split(t / 86400.0 + receiver_epoch);
    // The month wraps into the table's range: 2 gives 13 % 12 = 1, "FEB".
    return format_num(p.day, "00") + "-" + months[(p.month + 11) % 12] + "-" +
           format_num(p.year % 100, "00") + " " + format_num(p.hour, "00") + ":" +
           format_num(p.minute, "00") + ":" + format_num(p.second, "00");
}

std::string pcx5_name_token(const std::string& name) {
    // A name fills its token: an empty one would let the latitude take its place.
    const std::string t = field_fit(one_line(name.substr(0, 6)), ' ');
    return t.empty() ? "-" : t;
}

std::string pcx5_comment_text(const std::string& comment) {
    std::string c = one_line(comment.substr(0, 40));
    // The reader takes the description trimmed: an "@" after blanks would begin it there.
    const size_t first = c.find_first_not_of(' ');
    if (first != std::string::npos && c[first] == '@') c[first] = '-';
    return c;
}

std::string pcx5_waypoint_line(const Pcx5Out& w) {
    std::string name = pcx5_name_token(w.name);
    std::string comment = pcx5_comment_text(w.comment);
    // Padded even when empty, because the reader cuts the description by width, not by a
    // separator.
    comment.resize(40, ' ');
    name.resize(7, ' ');
    return "W  " + name + w.lat + w.lon + pcx5_date_time(w.time) + alt_item(w.alt) + " " + comment +
           " 0.00000e+00\r\n";
}

std::string pcx5_track_line(const std::string& lat, const std::string& lon, int32_t time,
                            int16_t alt) {
    return "T  " + lat + lon + pcx5_date_time(time) + alt_item(alt) + "\r\n";
}

std::string pcx5_coord_text(const std::string& token, int form, bool longitude) {
    // The hemisphere letter plus two degree digits for a latitude, three for a longitude:
    // "N4830.123" in form 1 becomes "N48°30.123".
    size_t d = longitude ? 4 : 3;
    if (form == 1) return mid(token, 0, d) + "\xb0" + mid(token, d, std::string::npos);
    if (form == 2)
        return mid(token, 0, d) + "\xb0" + mid(token, d, 2) + "'" +
               mid(token, d + 2, std::string::npos);
    return token;
}

Pcx5Point pcx5_point_fields(std::string rest, bool waypoint) {
    Pcx5Point p;
    if (waypoint) p.name = feld_next(rest, ' ');
    p.lat = feld_next(rest, ' ');
    p.lon = feld_next(rest, ' ');
    // Kept apart from the time, since the joined text holds a blank even when both are missing.
    const std::string date = feld_next(rest, ' ');
    const std::string date_time = date + " " + feld_next(rest, ' ');
    p.time = zeit_text_lesen(date_time);
    // No time is written as the receiver epoch; any other date that gives none was lost.
    if (p.time == 0 && !date.empty() && date_time != "31-DEC-89 00:00:00")
        p.bad |= file_field_bit(FileField::time);
    const std::string alt = feld_next(rest, ' ');
    if (const std::optional<double> a = file_number(alt, p.bad, FileField::altitude)) {
        // -9999 doubles as the fallback, so an altitude that does not fit ends as none, like one
        // written as missing.
        const int16_t m =
            file_field_or(p.bad, FileField::altitude, int16_t{-9999}, [&a] { return cint(*a); });
        if (m != -9999) p.alt = m;
    }
    p.complete = !alt.empty();
    if (!waypoint) return p;
    p.comment = trim_blanks(rest.substr(0, 40));
    // The proximity is looked for only behind the full column, so digits in a description are not
    // taken for it.
    std::string after = rest.size() > 40 ? rest.substr(40) : std::string();
    const std::string prox = feld_next(after, ' ');
    // Replaces the altitude's verdict: a waypoint line must reach its proximity.
    p.complete = !prox.empty();
    if (const std::optional<double> m = file_number(prox, p.bad, FileField::proximity, true))
        p.proximity =
            file_field_or(p.bad, FileField::proximity, int16_t{0}, [&m] { return cint(*m / 100); });
    return p;
}
