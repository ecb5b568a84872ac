/*
 * Appends lines to pelmora.log while log_on is non-zero; each line, event, text or hex row, goes
 * through append, which opens and closes the file anew and drops the line if it cannot be opened.
 */
#include "app/comlog.h"

#include <cstdio>

#include "platform/system.h"

int16_t log_on = 0;

namespace {
void append(const std::string& line) {
    if (!log_on) return;
    FILE* f = std::fopen(prog_file("pelmora.log").c_str(), "ab");
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fwrite("\r\n", 1, 2, f);
    std::fclose(f);
}
}  // namespace

void log_event(const std::string& text) {
    double t = timer_seconds();
    int s = static_cast<int>(t);
    char b[64];
    // The cast has cut the fraction off s, so 3661.5 gives "01:01:01 3661.50".
    std::snprintf(b, sizeof b, "%02d:%02d:%02d %.2f", s / 3600, s / 60 % 60, s % 60, t);
    append(b + text);
}

void log_text(const std::string& text) { append(text); }
void log_empty() { append(""); }

void log_hex(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); i += 16) {
        std::string line;
        for (size_t j = i; j < bytes.size() && j < i + 16; ++j) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(bytes[j]));
            line += b;
        }
        append(line);
    }
}
