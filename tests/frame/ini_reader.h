// An independent reader of the settings file for the tests: plain text, "[section]" lines and
// "key=value" lines, sections in lower case, values exactly as they stand behind the "=".
#pragma once
#include <map>
#include <string>

#include "platform/text.h"

using IniMap = std::map<std::string, std::map<std::string, std::string>>;

inline IniMap parse_ini(const std::string& text) {
    IniMap m;
    std::string sec;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find('\n', p);
        std::string l = text.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? text.size() : e + 1;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.empty()) continue;
        if (l[0] == '[') {
            sec = lower(l.substr(1, l.find(']') - 1));
            m[sec];
            continue;
        }
        size_t eq = l.find('=');
        if (eq != std::string::npos) m[sec][l.substr(0, eq)] = l.substr(eq + 1);
    }
    return m;
}
