// The line rules of the own text format ("Pelmora" text, ".txt"): a head line naming the position
// format and the datum, a column line, then one row per waypoint or track point whose fields are
// split by one separator (Tab, ";" or ","). Coordinates are the texts of pos_to_text laid over 12
// blanks; integers are number items (" 259 ", "-5 "); the altitude, when there is one, is the
// last field. Route blocks follow the waypoint rows, closed by a line starting "<end>".
//
// These functions are pure: texts in, texts out. Texts are cp1252 bytes, one byte a character,
// so the degree sign counts as one character when a coordinate is cut to 12. The branches in
// txt_file.cpp do the position conversions and the hand-over to the stores.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

// Separator of the chooser's index: 1 ";", 2 ",", anything else Tab.
char txt_sep(int trenn_index);
// The separator a line shows first by preference: Tab, else ";", else ","; 0 for none.
char txt_detect_sep(std::string_view line);

// Position formats by list index: 0..2 degrees (latitude column first); 3 UTM, 4 MGRS,
// 7 Lambert, 8 British and 9 Irish grid carry a zone column; the others easting first.
bool txt_degree_format(int posform);
bool txt_zone_format(int posform);

std::string txt_pad(const std::string& text, size_t width);  // blanks on the right, never cut
std::string txt_coord_field(const std::string& text);        // exactly 12 characters
std::string txt_number_item(long long v);                    // " 259 ", "-5 "
std::string txt_alt_item(int16_t alt, char sep);             // "" for -32768
// A text made fit for a field: the separator, CR and LF become "-".
std::string txt_field_safe(std::string text, char sep);

// The coordinate columns of one position, each followed by sep.
std::string txt_coord_pair(int posform, const std::string& zone, const std::string& text1,
                           const std::string& text2, char sep);
// The coordinate headers: H1 ("Zone " and sep first in the zone formats), sep, H2.
std::string txt_coord_heads(int posform, const std::string& h1, const std::string& h2, char sep);

// The first entry of the position format list that a head line names: the entry's text before
// its first degree sign must occur in the line, and the rest after it too when there is one.
// -1 when none does.
int txt_find_posform(const std::vector<std::string>& entries, const std::string& head);

// The lines of a file as every reader takes them (text_lines: a UTF-8 byte order mark skipped,
// CR LF, LF and a lone CR each end a line), each with the byte offset past its end for the
// progress bar and whether it had a line end.
using TxtLine = TextLine;
std::vector<TxtLine> txt_lines(std::string_view bytes);

// Coordinates cut from the fields of a row (upper case): zone text, then easting or longitude,
// then northing or latitude. Degree rows give latitude first unless the second text holds "N" or
// "S".
struct TxtCoords {
    std::string zone, east, north;
};
TxtCoords txt_cut_coords(std::string& rest, int posform, char sep);

// Integer fields: nullopt for a field that is no number (an empty one reads as 0), else the number
// rounded halves to even; OverflowFault outside 32 bits.
std::optional<int32_t> txt_int(const std::string& field);
// The rest of a row as altitude: -32768 when it is blank, nullopt when it is no number;
// OverflowFault beyond 16 bits.
std::optional<int16_t> txt_alt(const std::string& rest);
// A track time field: a text with "." is a date and time in the user's notation (as the locale's
// short date orders it, fmt_locale_date) counted from the receiver epoch; anything else is an
// integer; 2147483647 is "no time" (0). nullopt when it is neither; OverflowFault beyond the
// receiver time's range.
std::optional<int32_t> txt_track_time(const std::string& field);

// Point flag of a track point: 2 x section, + 1 after a break.
int32_t txt_point_flag(int16_t section, bool pause);
