// The communication log pelmora.log in the program folder: off until the user switches it on for
// the rest of the run. Each event is one line; packets follow as a hex dump of 16 bytes a line.
#pragma once
#include <cstdint>
#include <string>

extern int16_t log_on;  // -1 while the log is open for appending

// An event line: time of day, a blank, seconds since midnight, then the text (which begins with
// a blank, such as " transmit").
void log_event(const std::string& text);
// A plain text line (a sentence, "len(inz)=" with a number).
void log_text(const std::string& text);
// An empty line.
void log_empty();
// Hex dump of bytes, 16 a line.
void log_hex(const std::string& bytes);
