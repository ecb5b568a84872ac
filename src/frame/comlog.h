// The communication log pelmora.log in the program folder: off until the user switches it on
// (a click on the about box's picture) for the rest of the run. It is opened once for appending
// and kept open; every writer appends to the same channel. Each record is lines of text ending in
// CR LF: an event line, plain text lines, packets as a hex dump of 16 bytes a line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern int16_t log_on;  // -1 while the log is open for appending

// An event line: time of day, a blank, seconds since midnight, then the text (which begins with
// a blank, such as " transmit").
void log_event(const std::string& text);
// A plain text line (a sentence, "len(inz)=" with a number).
void log_text(const std::string& text);
// An empty line.
void log_empty();
// Hex dump of bytes, 16 a line: each byte as two upper-case hex digits and a blank, then " >",
// the bytes as characters (codes 32 to 122 as they are, any other as the degree sign) and "<"; a
// short last line is padded so that the character columns line up.
void log_hex(const std::string& bytes);
// The same lines as one text, separated by CR LF (no line end after the last).
std::string hex_dump(const std::string& bytes);
// Items laid out in print zones of 14 characters: each item after the first starts at the first
// zone (columns 1, 15, 29, ...) that begins after the end of the item before it.
std::string log_zones(const std::vector<std::string>& items);
// A number as a print item: a leading blank (or "-") and a trailing blank.
std::string log_num(double x);

// Switching the log on (click on the about box's picture): asks (text 50); a log older than a day
// may be deleted first (text 51); then opens the log and writes the opening record. Does nothing
// when the log is already on.
void log_switch_on();
// The opening line: "***** open", the date, the time of day, " 205 " and "a" in print zones.
std::string log_open_line(const std::string& date, const std::string& time);
// Closes the log file (at the end of the run).
void log_close();
