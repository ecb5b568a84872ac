#include "platform/text.h"

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QChar to_q_char(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) {
        char16_t u = kHigh[c - 0x80];
        return QChar(u ? u : char16_t(c));
    }
    return QChar(char16_t(c));
}

char from_q_char(QChar qc) {
    char16_t u = qc.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u) return static_cast<char>(0x80 + i);
        if (kHigh[i] == 0 && u == 0x80 + i) return static_cast<char>(u);
    }
    return '?';
}

QString to_q(std::string_view s) {
    QString r;
    r.reserve(static_cast<qsizetype>(s.size()));
    for (char c : s) r.append(to_q_char(c));
    return r;
}

std::string from_q(const QString& s) {
    std::string r;
    r.reserve(static_cast<size_t>(s.size()));
    for (QChar c : s) r.push_back(from_q_char(c));
    return r;
}

char upper_char(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 16);  // š œ ž
    if (c == 0xFF) return static_cast<char>(0x9F);                              // ÿ
    return ch;
}

char lower_char(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 16);
    if (c == 0x9F) return static_cast<char>(0xFF);
    return ch;
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upper_char(c);
    return r;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = lower_char(c);
    return r;
}

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper_char(a[i]) != upper_char(b[i])) return false;
    return true;
}

std::string trim_blanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

size_t text_bom_length(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

std::vector<TextLine> text_lines(std::string_view bytes) {
    std::vector<TextLine> out;
    size_t start = text_bom_length(bytes);
    const size_t n = bytes.size();
    while (start < n) {
        size_t e = start;
        while (e < n && bytes[e] != '\r' && bytes[e] != '\n') ++e;
        if (e == n) {
            out.push_back({bytes.substr(start), n, false});
            break;
        }
        size_t next = e + 1;
        if (bytes[e] == '\r' && next < n && bytes[next] == '\n') ++next;
        out.push_back({bytes.substr(start, e - start), next, true});
        start = next;
    }
    return out;
}
