#include "platform/helpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/text.h"

std::string feld_next(std::string& text, char sep) {
    if (sep == ' ') {
        size_t e = text.size();
        while (e > 0 && text[e - 1] == ' ') --e;
        text.resize(e);
        size_t b = 0;
        while (b < e && text[b] == ' ') ++b;
        text.erase(0, b);
    }
    if (text.empty()) return "";
    std::string_view rest(text);
    const std::string_view field = feld_take(rest, sep);
    if (field.size() == text.size()) return std::exchange(text, std::string());
    std::string out(field);
    text.erase(0, text.size() - rest.size());
    return out;
}

std::string_view feld_take(std::string_view& text, char sep) {
    // The field ends at the separator or a CR, whichever comes first; a LF after it goes too.
    const size_t n = text.size();
    size_t e = 0;
    while (e < n && text[e] != sep && text[e] != '\r') ++e;
    const std::string_view field = text.substr(0, e);
    size_t cut = e < n ? e + 1 : n;
    if (cut < n && text[cut] == '\n') ++cut;
    text.remove_prefix(cut);
    return field;
}

int feld_anz(std::string text, char sep) {
    int n = 0;
    if (sep == ' ') text = trim_blanks(text);
    while (!text.empty()) {
        feld_next(text, sep);
        ++n;
    }
    return n;
}

std::string feld_nr(std::string text, char sep, int n) {
    std::string f;
    for (int i = 0; i < n; ++i) {
        f = feld_next(text, sep);
        if (text.empty() && i < n - 1) return "";
    }
    return f;
}

namespace {
size_t last_sep(const std::string& p) {
    return p.find_last_of("/\\");
}
}  // namespace

std::string datei_ext(const std::string& path) {
    size_t d = path.rfind('.');
    return d == std::string::npos ? "" : path.substr(d);
}

std::string datei_name(const std::string& path) {
    size_t s = last_sep(path);
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string datei_ohne_ext(const std::string& path) {
    size_t d = path.rfind('.');
    return d == std::string::npos ? path : path.substr(0, d);
}

std::string datei_pfad(const std::string& path) {
    size_t s = last_sep(path);
    std::string f;
    if (s == 0)
        f = "/";
    else if (s != std::string::npos)
        f = path.substr(0, s);
    if (f.empty() || (f[0] != '/' && f[0] != '\\')) {
        char buf[4096];
        std::string cwd = getcwd(buf, sizeof buf) ? buf : ".";
        if (f.empty())
            f = cwd;
        else
            f = cwd + (cwd.back() == '/' ? "" : "/") + f;
    }
    return f;
}

std::string datei_pfad_name(const std::string& folder, const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return name;
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

bool file_exists(const std::string& name) {
    std::string n = trim_blanks(name);
    if (n.empty()) return false;
    if (n.find_first_of("*?") != std::string::npos) return false;
    struct stat st {};
    if (::stat(n.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode);
}

namespace {
// Whether 'entry' is a temporary of ours for the file named 'base': the name, the suffix and the
// six letters or digits mkstemp puts in place of XXXXXX.
bool own_temp_name(const std::string& entry, const std::string& base, const char* suffix) {
    const std::string head = base + suffix;
    if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) return false;
    for (size_t i = head.size(); i < entry.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(entry[i]);
        if (!std::isalnum(c) || c >= 0x80) return false;
    }
    return true;
}
}  // namespace

void file_temps_remove(const std::string& path, int min_age_s) {
    const std::string base = datei_name(path);
    if (base.empty()) return;
    const size_t cut = last_sep(path);
    const std::string folder =
        cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (own_temp_name(n, base, file_temp_suffix) ||
            own_temp_name(n, base, file_backup_temp_suffix))
            stale.push_back(n);
    }
    ::closedir(d);
    for (const std::string& n : stale) {
        const std::string full = (cut == std::string::npos ? std::string() : folder) + n;
        struct stat st {};
        // Only plain files: a folder or a link of that name is not one of ours.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (min_age_s > 0 && ::time(nullptr) - st.st_mtime < min_age_s) continue;
        ::unlink(full.c_str());
    }
}

bool file_backup_make(const std::string& link, bool backups_on) {
    // A save through a symbolic link writes the file it names; that file gets the backup.
    const std::string path = file_write_target(link);
    file_temps_remove(path);
    if (!file_exists(path)) return true;
    // A file the user cannot write is not saved over (the writer refuses it and says why): its
    // older backup stays as it is.
    if (!file_write_allowed(path)) return true;
    std::string ext = lower(datei_ext(path));
    // Other targets are replaced by the writer's rename, so nothing is lost on a failed write.
    if ((ext != ".wp" && ext != ".t") || !backups_on) return true;
    std::string b = path + "b";
    // The backup is made under a temporary name in the same folder and renamed over the older
    // backup: at no moment is there neither an old backup nor a new one. It is a second link to
    // the file (or a copy where links are not possible), so the original stays in place until
    // the writer replaces it.
    // After a write that never replaced the file (cancelled, failed or killed) the backup is
    // still a second link to it: it already holds these bytes, and a rename between two links
    // to one file would do nothing and leave the temporary name behind.
    struct stat now {};
    struct stat older {};
    if (::stat(path.c_str(), &now) == 0 && ::stat(b.c_str(), &older) == 0 &&
        now.st_dev == older.st_dev && now.st_ino == older.st_ino)
        return true;
    std::string tmp = path + file_backup_temp_suffix + "XXXXXX";
    int fd = mkstemp(tmp.data());
    bool ok = fd >= 0;
    if (ok) {
        ::close(fd);
        ::unlink(tmp.c_str());
        if (::link(path.c_str(), tmp.c_str()) != 0) {
            FILE* in = std::fopen(path.c_str(), "rb");
            FILE* out = in ? std::fopen(tmp.c_str(), "wb") : nullptr;
            ok = in && out;
            char buf[65536];
            size_t n;
            while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
                ok = std::fwrite(buf, 1, n, out) == n;
            if (in) std::fclose(in);
            if (out && std::fclose(out) != 0) ok = false;
        }
        if (ok && std::rename(tmp.c_str(), b.c_str()) != 0) ok = false;
        if (!ok) ::unlink(tmp.c_str());
    }
    return ok;
}

void name_zeichen(char& c, bool allow_blank) {
    c = upper_char(c);
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32) return;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-') return;
    if (c == ' ' && allow_blank) return;
    c = '-';
}

void umlaut_ersatz(char& c, char& first) {
    first = 0;
    c = upper_char(c);
    switch (static_cast<unsigned char>(c)) {
        case 0xC4:
            first = 'A';
            c = 'E';
            break;  // Ä
        case 0xD6:
            first = 'O';
            c = 'E';
            break;  // Ö
        case 0xDC:
            first = 'U';
            c = 'E';
            break;  // Ü
        case 0xDF:
            first = 'S';
            c = 'S';
            break;  // ß
        case 0xC5:
            first = 'A';
            c = 'A';
            break;  // Å
        case 0xD8:
            first = 'O';
            c = 'E';
            break;  // Ø
        case 0xC6:
            first = 'A';
            c = 'E';
            break;  // Æ
        default:
            break;
    }
}

std::string name_garmin(const std::string& name, bool allow) {
    std::string s = trim_blanks(name);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '@' && i == 0 && allow) continue;
        char first;
        umlaut_ersatz(c, first);
        if (first) c = first;
        name_zeichen(c, allow);
        s[i] = c;
    }
    return s;
}

bool name_gleich(const std::string& a, const std::string& b) {
    auto norm = [](const std::string& s) {
        std::string r;
        for (char c : s)
            if (static_cast<unsigned char>(c) >= '0') r.push_back(upper_char(c));
        return r;
    };
    return norm(a) == norm(b);
}

char locale_decimal() {
    // The system locale answers by asking the platform on every call; its answer is kept for as
    // long as the default locale stays the same (writers ask for every number they write).
    static QLocale* const last = new QLocale;
    static char dec = 0;
    QLocale now;
    if (dec == 0 || !(now == *last)) {
        *last = now;
        // Numbers go into cp1252 texts, files among them, which our readers take with "." or
        // ",": a sign the code page cannot hold (U+066B of the Arabic and Persian locales)
        // would be a "?" in every number, so those locales take ".".
        const QString d = now.decimalPoint();
        dec = d == QStringLiteral(",") ? ',' : '.';
    }
    return dec;
}

std::string localise(std::string s) {
    char d = locale_decimal();
    if (d != '.')
        for (char& c : s)
            if (c == '.') c = d;
    return s;
}

std::string num_show(double x, int digits) {
    std::string t = num_text(x, digits);
    const size_t dot = t[0] == '-' ? 1 : 0;
    if (dot < t.size() && t[dot] == '.') t.insert(dot, 1, '0');
    return localise(t);
}

std::string zahl_format(double value, int limit) {
    return localise(format_num(value, value < limit ? "0.0 " : "0 "));
}

std::string massstab_text(int32_t n) {
    std::string t = "1 : " + std::to_string(n);
    t.insert(t.size() - 3, " ");
    if (t.size() > 11) t.insert(t.size() - 7, " ");
    return t;
}

int32_t massstab_zahl(const std::string& text) {
    size_t c = text.find(':');
    std::string r = c == std::string::npos ? text : text.substr(c + 1);
    std::string n;
    for (char ch : r)
        if (ch != ' ') n.push_back(ch);
    try {
        return clng(val(n));
    } catch (const Fault&) {
        return 0;
    }
}

std::string komma_punkt(const std::string& text) {
    std::string r = text;
    size_t c = r.find(',');
    if (c != std::string::npos) r[c] = '.';
    return r;
}

std::string text_breite(const std::string& text, int width) {
    if (static_cast<int>(text.size()) >= width) return text;
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

std::string text_breite(double value, int width) {
    return text_breite(num_text(value), width);
}

std::string dauer_text(int32_t seconds) {
    int32_t d = seconds / 86400;
    int32_t rest = seconds - d * 86400;
    if (rest < 0) rest = -rest;
    int h = rest / 3600, m = rest / 60 % 60;
    char b[32];
    if (d != 0) {
        std::snprintf(b, sizeof b, "%02d:%02d", h, m);
        return text_breite(static_cast<double>(d), 2) + "d" + b;
    }
    std::snprintf(b, sizeof b, "%d:%02d", h, m);
    return text_breite(std::string(b), 8);
}

std::string dist_format(double d) {
    const char* pic = d < 1 ? "0.000" : d < 10 ? "0.00" : d < 100 ? "0.0" : "0";
    return localise(format_num(d, pic));
}

int16_t to_int16_or_missing(std::string_view b) {
    if (b.size() < 4) return -32768;
    uint32_t u = static_cast<uint32_t>(static_cast<unsigned char>(b[0])) |
                 static_cast<uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
                 static_cast<uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
                 static_cast<uint32_t>(static_cast<unsigned char>(b[3])) << 24;
    float x;
    std::memcpy(&x, &u, 4);
    if (!std::isfinite(x)) return -32768;
    if (x >= -32767.0f && x < 32767.0f) return static_cast<int16_t>(round_even(x));
    return -32768;
}

std::string amp_escape(const std::string& text) {
    std::string r;
    for (char c : text) {
        r.push_back(c);
        if (c == '&') r.push_back('&');
    }
    return r;
}
