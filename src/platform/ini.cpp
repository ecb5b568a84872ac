#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/helpers.h"
#include "platform/text.h"

namespace {

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" (last line)
};

std::vector<Line> split_lines(const std::string& data) {
    std::vector<Line> r;
    size_t p = 0;
    while (p < data.size()) {
        size_t n = data.find('\n', p);
        if (n == std::string::npos) {
            r.push_back({data.substr(p), ""});
            break;
        }
        size_t e = n;
        std::string end = "\n";
        if (e > p && data[e - 1] == '\r') {
            --e;
            end = "\r\n";
        }
        r.push_back({data.substr(p, e - p), end});
        p = n + 1;
    }
    return r;
}

std::string join_lines(const std::vector<Line>& ls) {
    std::string r;
    for (const Line& l : ls) r += l.text + l.end;
    return r;
}

std::string trim_ws(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Section name of a "[name]" line, or nullopt.
std::optional<std::string> section_of(const std::string& line) {
    // An editor may have put a UTF-8 byte order mark in front of the first line.
    std::string_view l = line;
    if (l.substr(0, 3) == "\xEF\xBB\xBF") l.remove_prefix(3);
    std::string t = trim_ws(l);
    if (t.size() < 2 || t[0] != '[') return std::nullopt;
    size_t c = t.find(']');
    if (c == std::string::npos) return std::nullopt;
    return trim_ws(std::string_view(t).substr(1, c - 1));
}

// Key name of a "key=value" line, or nullopt (comments and lines without "=").
std::optional<std::string> key_of(const std::string& line, std::string* value = nullptr) {
    std::string t = trim_ws(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    if (value) *value = trim_ws(std::string_view(line).substr(eq + 1));
    return trim_ws(std::string_view(line).substr(0, eq));
}

// Index range [begin, end) of a section's body lines; begin-1 is its header. nullopt if absent.
std::optional<std::pair<size_t, size_t>> find_section(const std::vector<Line>& ls,
                                                      const std::string& section) {
    for (size_t i = 0; i < ls.size(); ++i) {
        auto s = section_of(ls[i].text);
        if (s && equal_nocase(*s, section)) {
            size_t j = i + 1;
            while (j < ls.size() && !section_of(ls[j].text)) ++j;
            return std::make_pair(i + 1, j);
        }
    }
    return std::nullopt;
}

bool line_safe(const std::string& t) {
    return t.find_first_of("\r\n", 0, 2) == std::string::npos && t.find('\0') == std::string::npos;
}

std::string newline_of(const std::vector<Line>& ls) {
    for (const Line& l : ls)
        if (!l.end.empty()) return l.end;
    return "\r\n";
}

}  // namespace

std::optional<std::string> read_file_bytes(const std::string& path) {
    // One read into a buffer of the file's size (files of a million track points are tens of
    // megabytes); what cannot be read ends the bytes there, as a stream would.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    // One byte more than the file holds, so that the read finding its end needs no new buffer.
    std::string bytes(sized ? static_cast<size_t>(st.st_size) + 1 : 65536, '\0');
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t r = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        used += static_cast<size_t>(r);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

bool write_file_atomic(const std::string& path, const std::string& data) {
    std::string tmp = path + file_temp_suffix + "XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    // The file keeps its mode (a settings file the user made private stays so); a new file gets
    // the mode a plain create gives it.
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string ini_get(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def, size_t max_len) {
    auto data = read_file_bytes(file);
    if (!data) return def.substr(0, std::min(def.size(), max_len));
    auto ls = split_lines(*data);
    auto sec = find_section(ls, section);
    if (!sec) return def.substr(0, std::min(def.size(), max_len));
    for (size_t i = sec->first; i < sec->second; ++i) {
        std::string v;
        auto k = key_of(ls[i].text, &v);
        if (k && equal_nocase(*k, key)) {
            if (v.size() >= 2 &&
                ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
                v = v.substr(1, v.size() - 2);
            if (v.size() > max_len) v.resize(max_len);
            return v;
        }
    }
    return def.substr(0, std::min(def.size(), max_len));
}

int ini_get_int(const std::string& file, const std::string& section, const std::string& key,
                int def) {
    const std::string missing = "\x01";
    std::string v = ini_get(file, section, key, missing);
    // An empty value counts as missing, as the system's integer reader has it.
    if (v == missing || v.empty()) return def;
    size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    long long n = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
        n = n * 10 + (v[i++] - '0');
        // A number beyond the integer range says nothing the key can hold: the key is refused.
        if (n > (neg ? -static_cast<long long>(INT_MIN) : INT_MAX)) return def;
    }
    return static_cast<int>(neg ? -n : n);
}

std::vector<std::pair<std::string, std::string>> ini_values(const std::string& file,
                                                            const std::string& section) {
    std::vector<std::pair<std::string, std::string>> r;
    auto data = read_file_bytes(file);
    if (!data) return r;
    auto ls = split_lines(*data);
    auto sec = find_section(ls, section);
    if (!sec) return r;
    for (size_t i = sec->first; i < sec->second; ++i) {
        std::string v;
        auto k = key_of(ls[i].text, &v);
        if (!k) continue;
        if (v.size() >= 2 &&
            ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        if (v.size() > ini_max_value) v.resize(ini_max_value);
        r.emplace_back(*k, v);
    }
    return r;
}

std::vector<std::string> ini_keys(const std::string& file, const std::string& section) {
    std::vector<std::string> r;
    auto data = read_file_bytes(file);
    if (!data) return r;
    auto ls = split_lines(*data);
    auto sec = find_section(ls, section);
    if (!sec) return r;
    for (size_t i = sec->first; i < sec->second; ++i) {
        auto k = key_of(ls[i].text);
        if (k) r.push_back(*k);
    }
    return r;
}

std::vector<std::string> ini_sections(const std::string& file) {
    std::vector<std::string> r;
    auto data = read_file_bytes(file);
    if (!data) return r;
    for (const Line& l : split_lines(*data)) {
        auto s = section_of(l.text);
        if (s) r.push_back(*s);
    }
    return r;
}

bool ini_write(const std::string& file, const std::string& section, const std::string& key,
               const std::optional<std::string>& value) {
    if (value && value->size() > ini_max_value) return false;
    // A line break or a stray "=" or "]" would make the written line say something else (another
    // key, another section); such a text comes from outside (a file name, a typed name).
    if (!line_safe(section) || section.find(']') != std::string::npos || !line_safe(key) ||
        key.find('=') != std::string::npos || trim_ws(key).empty() ||
        (!key.empty() && (key[0] == '[' || key[0] == ';')) || (value && !line_safe(*value)))
        return false;
    auto data = read_file_bytes(file);
    std::vector<Line> ls = data ? split_lines(*data) : std::vector<Line>{};
    std::string nl = newline_of(ls);
    auto sec = find_section(ls, section);
    if (!sec) {
        if (!value) return true;  // nothing to delete
        if (!ls.empty() && ls.back().end.empty()) ls.back().end = nl;
        ls.push_back({"[" + section + "]", nl});
        ls.push_back({key + "=" + *value, nl});
        return write_file_atomic(file, join_lines(ls));
    }
    for (size_t i = sec->first; i < sec->second; ++i) {
        auto k = key_of(ls[i].text);
        if (k && equal_nocase(*k, key)) {
            if (!value) {
                ls.erase(ls.begin() + static_cast<long>(i));
            } else {
                // The key keeps its own spelling and the blanks before "=", as it stands.
                std::string nt = ls[i].text.substr(0, ls[i].text.find('=')) + "=" + *value;
                if (nt == ls[i].text) return true;
                ls[i].text = nt;
            }
            return write_file_atomic(file, join_lines(ls));
        }
    }
    if (!value) return true;
    // New key: after the section's last non-blank line.
    size_t at = sec->second;
    while (at > sec->first && trim_ws(ls[at - 1].text).empty()) --at;
    if (at > 0 && ls[at - 1].end.empty()) ls[at - 1].end = nl;
    ls.insert(ls.begin() + static_cast<long>(at), Line{key + "=" + *value, nl});
    return write_file_atomic(file, join_lines(ls));
}

bool ini_delete_section(const std::string& file, const std::string& section) {
    if (!line_safe(section)) return false;
    auto data = read_file_bytes(file);
    if (!data) return true;
    auto ls = split_lines(*data);
    auto sec = find_section(ls, section);
    if (!sec) return true;
    ls.erase(ls.begin() + static_cast<long>(sec->first - 1),
             ls.begin() + static_cast<long>(sec->second));
    return write_file_atomic(file, join_lines(ls));
}
