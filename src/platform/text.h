// Stored text is Windows-1252: one byte a character, as every file format of the program counts
// characters. These convert at the user interface.
#pragma once
#include <QString>
#include <string>
#include <string_view>
#include <vector>

// cp1252 bytes -> QString. Every one of the 256 codes maps to a distinct character; the five codes
// cp1252 leaves undefined map to the C1 control of the same number, so they round trip.
QString to_q(std::string_view s);
// QString -> cp1252 bytes; a character cp1252 cannot hold becomes "?".
std::string from_q(const QString& s);
char from_q_char(QChar c);
QChar to_q_char(char c);

// ASCII case helpers on cp1252 text; letters with accents (0xC0..0xFE) are folded as Windows'
// ANSI upper/lower case does.
char upper_char(char c);
char lower_char(char c);
std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool equal_nocase(std::string_view a, std::string_view b);
std::string trim_blanks(std::string_view s);  // blanks only, as VB's Trim

// The lines of a text file as every reader of outside text takes them: a UTF-8 byte order mark
// at the start is skipped, and CR LF, LF and a lone CR each end a line (files come from Windows,
// Unix and the classic Mac, and editors mix them). Each line without its end, the byte offset
// just past its end (for progress bars), and whether it had an end at all: only the last line of
// a file can lack one, and then it may have been cut off. A final line end opens no empty line.
struct TextLine {
    std::string_view text;
    size_t end;
    bool ended;
};
std::vector<TextLine> text_lines(std::string_view bytes);
// The length of a UTF-8 byte order mark at the start of 'bytes' (3), or 0.
size_t text_bom_length(std::string_view bytes);
