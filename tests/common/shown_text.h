// A text as a test's message shows it: quoted, the bytes outside printable ASCII as hex.
#pragma once
#include <cstdio>
#include <string>

inline std::string shown_text(const std::string& t) {
    std::string s = "\"";
    char hex[5];
    for (const char ch : t) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            s += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            s += hex;
        }
    }
    return s + "\"";
}
