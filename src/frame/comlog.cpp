/*
 * Writes the communication log, a text file that grows at its end. The public writers shape their
 * text and hand it to append, which drops it while log_on is 0 and otherwise asks channel for the
 * shared file handle. log_switch_on sets log_on after the user agrees, and the file itself is
 * opened by the first line written.
 */
#include "frame/comlog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"

int16_t log_on = 0;

namespace {
FILE* log_file = nullptr;
std::string log_dir;  // program folder the open log belongs to

// The log channel, opened on first use after the switch (and again when the program folder
// changed, as it does between tests).
FILE* channel() {
    // When fopen fails, log_file stays null: append drops that line, and the next one tries to
    // open the file again.
    std::string dir = prog_dir();
    if (log_file && dir == log_dir) return log_file;
    if (log_file) std::fclose(log_file);
    log_dir = dir;
    log_file = std::fopen(find_file_nocase(dir, "pelmora.log").c_str(), "ab");
    return log_file;
}

void append(const std::string& line) {
    if (!log_on || !channel()) return;
    std::fwrite(line.data(), 1, line.size(), log_file);
    std::fwrite("\r\n", 1, 2, log_file);
    // Flushed after each line, so the lines written so far reach the file even if the program ends
    // abruptly.
    std::fflush(log_file);
}
}  // namespace

void log_event(const std::string& text) {
    double t = timer_seconds();
    int s = static_cast<int>(t);
    char b[64];
    // With t = 3725.5 this gives "01:02:05 3725.50".
    std::snprintf(b, sizeof b, "%02d:%02d:%02d %.2f", s / 3600, s / 60 % 60, s % 60, t);
    append(b + text);
}

void log_text(const std::string& text) {
    append(text);
}
void log_empty() {
    append("");
}

std::string hex_dump(const std::string& bytes) {
    static const char* hx = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 16) {
        if (i) out += "\r\n";
        std::string chars;
        size_t j = i;
        for (; j < bytes.size() && j < i + 16; ++j) {
            auto c = static_cast<uint8_t>(bytes[j]);
            out += hx[c >> 4];
            out += hx[c & 15];
            out += ' ';
            chars += (c >= 32 && c <= 122) ? static_cast<char>(c) : '\xB0';
        }
        // Each missing byte takes three blanks, the width of two digits and a blank: a last line
        // of 5 bytes gets 33.
        out.append(3 * (i + 16 - j), ' ');
        out += " >" + chars + "<";
    }
    return out;
}

void log_hex(const std::string& bytes) {
    if (!bytes.empty()) append(hex_dump(bytes));
}

std::string log_zones(const std::vector<std::string>& items) {
    std::string line;
    for (size_t i = 0; i < items.size(); ++i) {
        // Rounds the length up to a multiple of 14: 12 becomes 14 and 15 becomes 28, while 14
        // stays, so an item that fills its zone is followed directly by the next.
        if (i) line.resize((line.size() + 13) / 14 * 14, ' ');
        line += items[i];
    }
    return line;
}

std::string log_num(double x) {
    return str_num(x) + " ";
}

std::string log_open_line(const std::string& date, const std::string& time) {
    return log_zones({"***** open", date, time, log_num(205)}) + "a";
}

void log_switch_on() {
    if (log_on) return;
    if (msg_box(res_text(50), mb_ok_cancel) != id_ok) return;
    // Must be set before the opening record, because append writes nothing while it is 0.
    log_on = -1;
    std::string path = prog_file("pelmora.log");
    QFileInfo fi(QString::fromLocal8Bit(path));
    if (fi.exists() && fi.lastModified().secsTo(QDateTime::currentDateTime()) > 86400) {
        if (msg_box(res_text(51), mb_ok_cancel) == id_ok) std::remove(path.c_str());
    }
    // Drops a handle left from before, which would go on writing to the file just removed; the
    // next append opens the file by name.
    log_close();
    QDateTime now = QDateTime::currentDateTime();
    QLocale loc = QLocale::system();
    append("");
    append(log_open_line(from_q(loc.toString(now.date(), QLocale::ShortFormat)),
                         from_q(loc.toString(now.time(), QLocale::ShortFormat))));
}

// log_on is left as it is, so a later writer would open the file again.
void log_close() {
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
    log_dir.clear();
}
