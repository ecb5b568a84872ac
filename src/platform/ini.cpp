#include "platform/ini.h"

#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/file_io.h"
#include "platform/text.h"

namespace {

std::string_view trim_ws(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Section name of a "[name]" line, or nullopt.
std::optional<std::string_view> section_of(std::string_view l) {
    std::string_view t = trim_ws(l);
    if (t.size() < 2 || t[0] != '[') return std::nullopt;
    size_t c = t.find(']');
    if (c == std::string_view::npos) return std::nullopt;
    return trim_ws(t.substr(1, c - 1));
}

// Key name of a "key=value" line, or nullopt (comments and lines without "=").
std::optional<std::string_view> key_of(std::string_view line, std::string_view* value = nullptr) {
    std::string_view t = trim_ws(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    if (value) *value = trim_ws(line.substr(eq + 1));
    return trim_ws(line.substr(0, eq));
}

// A value as the readers hand it out: one pair of enclosing quotes dropped, cut to max_len.
std::string value_out(std::string_view v, size_t max_len) {
    if (v.size() >= 2 &&
        ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, std::min(v.size(), max_len)));
}

bool line_safe(const std::string& t) {
    return t.find_first_of("\r\n", 0, 2) == std::string::npos && t.find('\0') == std::string::npos;
}

}  // namespace

// A settings file read once and indexed: its lines, its sections in file order, the first
// section of each name and, built when a section is first asked for, the first line of each
// key in it. Settings files reach megabytes (one endless line, a hundred thousand profiles);
// every lookup would otherwise read and split the whole file again.
class IniDoc {
  public:
    explicit IniDoc(std::string bytes) : bytes_(std::move(bytes)) {
        // Lines end where every reader of the program ends them (CR LF, LF or a lone CR; a byte
        // order mark skipped); each keeps its place in the bytes, so that a write changes only
        // the line it concerns.
        for (const TextLine& t : text_lines(bytes_)) {
            Line l{static_cast<size_t>(t.text.data() - bytes_.data()), t.text.size(), 0};
            l.end_len = static_cast<uint8_t>(t.end - l.begin - l.len);
            if (auto s = section_of(std::string_view(bytes_).substr(l.begin, l.len))) {
                if (!sections_.empty()) sections_.back().body_end = lines_.size();
                sections_.push_back({std::string(*s), lines_.size() + 1, 0});
                first_.emplace(upper(*s), sections_.size() - 1);
            }
            lines_.push_back(l);
        }
        if (!sections_.empty()) sections_.back().body_end = lines_.size();
        keys_.resize(sections_.size());
    }

    const std::string& bytes() const { return bytes_; }
    size_t line_count() const { return lines_.size(); }
    std::string_view text(size_t i) const {
        return {bytes_.data() + lines_[i].begin, lines_[i].len};
    }
    size_t begin_of(size_t i) const { return i < lines_.size() ? lines_[i].begin : bytes_.size(); }
    bool has_end(size_t i) const { return lines_[i].end_len != 0; }
    // The file's line end: that of its first line, CR LF for a file of one line or none.
    std::string newline() const {
        for (const Line& l : lines_)
            if (l.end_len) return bytes_.substr(l.begin + l.len, l.end_len);
        return "\r\n";
    }

    struct Section {
        std::string name;
        size_t body_begin, body_end;  // line range of its keys; body_begin - 1 is the header
    };
    const std::vector<Section>& sections() const { return sections_; }
    // The first section of that name, without regard to case.
    const Section* find(const std::string& name) const {
        auto f = first_.find(upper(name));
        return f == first_.end() ? nullptr : &sections_[f->second];
    }
    // Line of the first key of that name in the section, or nullopt.
    std::optional<size_t> key_line(const Section& s, const std::string& key) const {
        auto& index = keys_[static_cast<size_t>(&s - sections_.data())];
        if (!index) {
            index = std::make_unique<std::unordered_map<std::string, size_t>>();
            for (size_t i = s.body_begin; i < s.body_end; ++i)
                if (auto k = key_of(text(i))) index->emplace(upper(*k), i);
        }
        auto f = index->find(upper(key));
        if (f == index->end()) return std::nullopt;
        return f->second;
    }

  private:
    struct Line {
        size_t begin, len;
        uint8_t end_len;  // 2 CR LF, 1 LF or CR, 0 none (the last line)
    };
    std::string bytes_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> first_;
    mutable std::vector<std::unique_ptr<std::unordered_map<std::string, size_t>>> keys_;
};

namespace {

// What says that a file is still the one read: a rewrite by rename gives another inode, one in
// place another change time, unless it falls into the clock tick of the reading.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{}, ctime{};
    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

std::optional<Stamp> stamp_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

int64_t ns_of(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return ns_of(t);
}

// The files read so far, each with the stamp it had when read. A stamp taken well after the
// file's last change is trusted as long as it stays the same: any later change moves the change
// time. A file changed just before it was read (a test, another instance, an editor that writes
// twice within one clock tick) is compared byte for byte at its next reading until it settles.
struct Cached {
    std::string path;
    Stamp stamp;
    bool settled = false;
    std::shared_ptr<const IniDoc> doc;
};
std::vector<Cached>& cache() {
    static std::vector<Cached> c;
    return c;
}
constexpr size_t cache_files = 8;
constexpr int64_t settle_ns = 50'000'000;  // well beyond the file system's clock tick

Cached* cached(const std::string& path) {
    for (Cached& c : cache())
        if (c.path == path) return &c;
    return nullptr;
}

void forget(const std::string& path) {
    auto& c = cache();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].path == path) {
            c.erase(c.begin() + static_cast<long>(i));
            return;
        }
}

// Keeps bytes just read (or written) under their stamp, reusing the index when they are the
// bytes already indexed.
std::shared_ptr<const IniDoc> remember(const std::string& path, std::string bytes,
                                       const Stamp& stamp, int64_t read_at) {
    Cached* c = cached(path);
    std::shared_ptr<const IniDoc> doc;
    if (c && c->doc->bytes() == bytes)
        doc = c->doc;
    else
        doc = std::make_shared<const IniDoc>(std::move(bytes));
    if (!c) {
        auto& all = cache();
        if (all.size() >= cache_files) all.erase(all.begin());
        all.push_back({path, {}, false, nullptr});
        c = &all.back();
    }
    c->stamp = stamp;
    c->settled = read_at - std::max(ns_of(stamp.mtime), ns_of(stamp.ctime)) > settle_ns;
    c->doc = doc;
    return doc;
}

// The file's index as the file stands now; nullptr when it cannot be read.
std::shared_ptr<const IniDoc> load(const std::string& path, bool fresh = false) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int64_t t0 = now_ns();
        auto before = stamp_of(path);
        if (!before) break;
        Cached* c = cached(path);
        if (!fresh && c && c->settled && c->stamp == *before) return c->doc;
        auto bytes = read_file_bytes(path);
        if (!bytes) break;
        // A file changed while it was read is read again.
        auto after = stamp_of(path);
        if (!after || !(*after == *before)) continue;
        return remember(path, std::move(*bytes), *after, t0);
    }
    forget(path);
    auto bytes = read_file_bytes(path);
    if (!bytes) return nullptr;
    return std::make_shared<const IniDoc>(std::move(*bytes));
}

// Writes the new bytes and keeps them as the file's index.
bool store(const std::string& path, std::string bytes) {
    const int64_t t0 = now_ns();
    if (!write_file_atomic(path, bytes)) {
        forget(path);
        return false;
    }
    if (auto st = stamp_of(path))
        remember(path, std::move(bytes), *st, t0);
    else
        forget(path);
    return true;
}

std::string spliced(const std::string& b, size_t from, size_t to, const std::string& with) {
    std::string r;
    r.reserve(b.size() - (to - from) + with.size());
    r.append(b, 0, from).append(with).append(b, to, std::string::npos);
    return r;
}

}  // namespace

std::string ini_get(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def, size_t max_len) {
    return IniReader(file).get(section, key, def, max_len);
}

IniReader::IniReader(const std::string& file) : doc_(load(file)) {}
IniReader::~IniReader() = default;

std::string IniReader::get(const std::string& section, const std::string& key,
                           const std::string& def, size_t max_len) const {
    const IniDoc::Section* sec = doc_ ? doc_->find(section) : nullptr;
    auto line = sec ? doc_->key_line(*sec, key) : std::nullopt;
    if (!line) return def.substr(0, std::min(def.size(), max_len));
    std::string_view v;
    key_of(doc_->text(*line), &v);
    return value_out(v, max_len);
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
    auto doc = load(file);
    const IniDoc::Section* sec = doc ? doc->find(section) : nullptr;
    if (!sec) return r;
    for (size_t i = sec->body_begin; i < sec->body_end; ++i) {
        std::string_view v;
        if (auto k = key_of(doc->text(i), &v)) r.emplace_back(*k, value_out(v, ini_max_value));
    }
    return r;
}

std::vector<std::string> ini_keys(const std::string& file, const std::string& section) {
    std::vector<std::string> r;
    auto doc = load(file);
    const IniDoc::Section* sec = doc ? doc->find(section) : nullptr;
    if (!sec) return r;
    for (size_t i = sec->body_begin; i < sec->body_end; ++i)
        if (auto k = key_of(doc->text(i))) r.emplace_back(*k);
    return r;
}

std::vector<std::string> ini_sections(const std::string& file) {
    std::vector<std::string> r;
    if (auto doc = load(file))
        for (const IniDoc::Section& s : doc->sections()) r.push_back(s.name);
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
    // A write starts from the file as it stands, so that it keeps what another program (a
    // second instance) wrote meanwhile.
    auto doc = load(file, true);
    static const IniDoc none{std::string()};
    const IniDoc& d = doc ? *doc : none;
    const std::string& b = d.bytes();
    const std::string nl = d.newline();
    const IniDoc::Section* sec = d.find(section);
    if (!sec) {
        if (!value) return true;  // nothing to delete
        std::string add = !b.empty() && b.back() != '\n' ? nl : "";
        add += "[" + section + "]" + nl + key + "=" + *value + nl;
        return store(file, b + add);
    }
    if (auto i = d.key_line(*sec, key)) {
        const size_t from = d.begin_of(*i);
        if (!value) return store(file, spliced(b, from, d.begin_of(*i + 1), ""));
        // The key keeps its own spelling and the blanks before "=", as it stands.
        std::string_view t = d.text(*i);
        std::string nt = std::string(t.substr(0, t.find('='))) + "=" + *value;
        if (nt == t) return true;
        return store(file, spliced(b, from, from + t.size(), nt));
    }
    if (!value) return true;
    // New key: after the section's last non-blank line.
    size_t at = sec->body_end;
    while (at > sec->body_begin && trim_ws(d.text(at - 1)).empty()) --at;
    std::string add = key + "=" + *value + nl;
    if (!d.has_end(at - 1)) add = nl + add;  // the last line of the file had no line end
    const size_t pos = at < d.line_count() ? d.begin_of(at) : b.size();
    return store(file, spliced(b, pos, pos, add));
}

bool ini_delete_section(const std::string& file, const std::string& section) {
    if (!line_safe(section)) return false;
    auto doc = load(file, true);
    if (!doc) return true;
    const IniDoc::Section* sec = doc->find(section);
    if (!sec) return true;
    return store(file, spliced(doc->bytes(), doc->begin_of(sec->body_begin - 1),
                               doc->begin_of(sec->body_end), ""));
}
