/*
 * Supplies the program's texts by number in the chosen language, and builds the file pelmora.res
 * they come from. res_text is the centre: it loads the file through lang_load on first use and
 * whenever lang_index differs from the language loaded, so switching means setting lang_index and
 * asking again. lang_set_form walks a window's controls and puts in the texts that their tags
 * number. The language menu takes its entries from the file's header, and a click sets the index,
 * stores it and refreshes the windows. In the other direction, res_file_update compiles the text
 * sources through res_build into the records that res_parse reads back.
 */
#include "frame/lang.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QTranslator>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/sys_error.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "waypoints/services.h"

int16_t lang_index = 0;
int16_t lang_count = 0;
std::vector<std::string> lang_texts;
std::vector<std::string> lang_names;
int16_t report_missing_texts = 0;
int16_t lang_loaded = 0;
int16_t lang_loaded_index = 0;
int16_t lang_last_number = 0;
int16_t res_gen_on_command_line = 0;
namespace {
[[noreturn]] void exit_program() {
    std::exit(1);
}
}  // namespace
// A replacement may return, unlike exit_program; lang_load therefore throws right after the call.
void (*lang_fatal_exit)() = exit_program;

namespace {

constexpr int res_number_max = 32667;
constexpr int lang_table_start = 1000;
constexpr int lang_table_step = 100;

struct LangMenu {
    QPointer<QMenu> menu;
    // Entry i stands for language i. Entry 0 is not deleted here; lang_reset and lang_menu_attach
    // delete from 1 on.
    std::vector<QAction*> entries;            // entry 0 designed, the others created here
    std::vector<QAction*>* mirror = nullptr;  // the window's own list of the entries
};
LangMenu& lang_menu() {
    static LangMenu m;
    return m;
}


// The scrambling of the language file: one byte for one byte, depending on its place in the
// line, so that the file is not plain text in an editor.
uint8_t scramble_byte(uint8_t b, size_t i) {
    // The arithmetic wraps at 256, which keeps it reversible: "A" (0x41) at place 0 becomes 0xE6,
    // then 0x11B, stored as 0x1B. unscramble_byte undoes the steps in the opposite order,
    // subtracting first and applying the exclusive-or last.
    return static_cast<uint8_t>((b ^ 0xA7) + 0x35 + 13 * (i & 0xFF));
}
uint8_t unscramble_byte(uint8_t s, size_t i) {
    return static_cast<uint8_t>(static_cast<uint8_t>(s - 0x35 - 13 * (i & 0xFF)) ^ 0xA7);
}

void put_i16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
int get_i16(const std::string& d, size_t p) {
    // Low byte first and signed: FF 7F is 32767, but 00 80 is -32768. res_parse takes a negative
    // length as damage, and this is why res_build limits lengths to 32767.
    return static_cast<int16_t>(static_cast<uint8_t>(d[p]) | (static_cast<uint8_t>(d[p + 1]) << 8));
}

// Source files may be written as UTF-8 (as editors do) or in the stored code page: valid UTF-8
// holding characters beyond ASCII is converted, anything else is taken byte for byte.
std::string source_to_cp1252(const std::string& s) {
    bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) return s;
    QString u = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    // The way back shows whether the bytes were valid UTF-8. A lone E4 byte decodes to the
    // replacement character, which comes back as three bytes, so the comparison fails and the text
    // is kept as it was.
    QByteArray back = u.toUtf8();
    bool utf8 = back.size() == static_cast<qsizetype>(s.size()) &&
                std::equal(s.begin(), s.end(), back.constData());
    return utf8 ? from_q(u) : s;
}

std::vector<std::string> split_source_lines(const std::string& text) {
    std::vector<std::string> r;
    size_t p = 0;
    while (p < text.size()) {
        size_t n = text.find('\n', p);
        std::string l = text.substr(p, n == std::string::npos ? std::string::npos : n - p);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Empty lines are kept, because res_build derives the line numbers in its error messages
        // from the index. A line end at the very end of the text adds no further line.
        r.push_back(l);
        if (n == std::string::npos) break;
        p = n + 1;
    }
    return r;
}

int64_t file_mtime_ns(const std::string& path) {
    struct stat st {};
    // A file that cannot be examined gets -1, which counts as older than existing files in
    // res_file_update.
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::string missing_text(int n) {
    return "Missing text " + std::to_string(n);
}

void lang_menu_build_entries() {
    LangMenu& m = lang_menu();
    if (!m.menu) return;
    // Starts behind the entries already there, so a second call adds nothing twice. Entry 0 must
    // be in the list beforehand: with an empty list, i - 1 would reach before the start of
    // lang_names.
    for (size_t i = m.entries.size(); i <= lang_names.size(); ++i) {
        QAction* a = m.menu->addAction(to_q(lang_names[i - 1]));
        a->setObjectName(QStringLiteral("m_lang_sel_%1").arg(i));
        a->setCheckable(true);
        int idx = static_cast<int>(i);
        QObject::connect(a, &QAction::triggered, a, [idx] { m_lang_sel_Click(idx); });
        m.entries.push_back(a);
    }
    if (m.mirror) *m.mirror = m.entries;
    lang_menu_check(lang_index);
}

// The whole command line is the builder's word.
bool command_line_is_res_gen() {
    if (res_gen_on_command_line) return true;
    if (!QCoreApplication::instance()) return false;
    const QStringList args = QCoreApplication::arguments();
    // Two arguments are the program's own name and the word itself; with anything further on the
    // line it does not count.
    return args.size() == 2 && args[1] == QStringLiteral("$$$res_gen$$$");
}

// Qt's own windows (the file chooser, the page set-up) speak the program's language: text 2537
// names the Qt translation ("de" loads qtbase_de from Qt's translation folder). English, an
// unknown code or a missing translation file leaves Qt's built-in English.
void qt_translation_apply() {
    static QTranslator* current = nullptr;
    if (!QCoreApplication::instance()) return;
    // The previous translation goes first, so each early return below leaves Qt with its built-in
    // English and not with the language before.
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    // Read quietly: a language file without the text simply keeps Qt's English.
    const std::string code = lang_texts.size() > 2537 ? lang_texts[2537] : std::string();
    // The code comes from the language file and becomes part of a file name: letters and one
    // underscore only, as Qt's locale names are.
    if (code.empty() || code == "en" || code.size() > 8) return;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return;
    auto* t = new QTranslator;
    if (t->load(QString::fromStdString("qtbase_" + code),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        current = t;
    } else {
        delete t;
    }
}

// The system's error texts in the loaded language: each error a user meets has a text of its
// own, the others the general form 6733. Read quietly: a language file without them keeps the
// system's texts.
void sys_error_texts_apply() {
    static const std::pair<int, int> numbers[] = {
        {EPERM, 6710},  {ENOENT, 6711}, {EIO, 6712},          {ENXIO, 6713},   {EACCES, 6714},
        {EBUSY, 6715},  {EEXIST, 6716}, {ENODEV, 6717},       {ENOTDIR, 6718}, {EISDIR, 6719},
        {EINVAL, 6720}, {EMFILE, 6721}, {ENFILE, 6721},       {ENOTTY, 6722},  {EFBIG, 6723},
        {ENOSPC, 6724}, {EROFS, 6725},  {ENAMETOOLONG, 6726}, {ELOOP, 6727},   {EDQUOT, 6728},
        {EAGAIN, 6729}, {ENOMEM, 6730}, {ETXTBSY, 6731},      {EXDEV, 6732}};
    auto text = [](int n) {
        return static_cast<size_t>(n) < lang_texts.size() ? lang_texts[static_cast<size_t>(n)]
                                                          : std::string();
    };
    std::unordered_map<int, std::string> texts;
    // Error codes without a text are left out of the map, so that no empty message stands in for
    // the system's own.
    for (const auto& [code, n] : numbers)
        if (std::string t = text(n); !t.empty()) texts.emplace(code, std::move(t));
    sys_error_texts_set(std::move(texts), text(6733));
}

// Loads the texts of lang_index from pelmora.res; throws on a damaged file.
void lang_load() {
    // Before the first load only, and before the path is worked out: the update may create the
    // file in the program folder, which res_file_path prefers to the delivered one.
    if (!lang_loaded && command_line_is_res_gen()) res_file_update();
    std::string path = res_file_path();
    if (!file_exists(path)) {
        msg_box("File pelmora.res not found", mb_ok | mb_critical);
        lang_fatal_exit();
        throw Fault("File pelmora.res not found");
    }
    auto data = read_file_bytes(path);
    if (!data) throw Fault("File pelmora.res cannot be read");
    std::string header;
    std::vector<ResRecord> recs;
    bool ok = res_parse(*data, header, recs);
    if (data->size() < 2) throw Fault("Damaged pelmora.res");
    // The header is evaluated once; a change of language reads the records again but keeps the
    // names, the count and the menu.
    if (!lang_loaded) {
        std::string h = header;
        if (val(feld_next(h, '\t')) != res_version)
            msg_box("Wrong res file for " + std::to_string(res_version) + "a", mb_ok | mb_critical);
        // This second field is passed over. The names after it belong to languages 1 and up; entry
        // 0 of the menu has its own caption.
        feld_next(h, '\t');
        lang_count = static_cast<int16_t>(feld_anz(h, '\t'));
        // A hand-edited Lang3 beyond the file's languages (or below 0) starts in language 0.
        if (lang_index > lang_count || lang_index < 0) lang_index = 0;
        lang_names.clear();
        for (int i = 1; i <= lang_count; ++i) lang_names.push_back(feld_next(h, '\t'));
        lang_menu_build_entries();
    }
    // Language 0 stands in field 1 of a record, language 3 in field 4.
    int field = (lang_index < 0 ? 0 : lang_index) + 1;
    lang_texts.assign(lang_table_start + 1, std::string());
    lang_last_number = 0;
    for (const ResRecord& r : recs) {
        lang_last_number = static_cast<int16_t>(r.number);
        // The table starts with room for numbers 0 to 1000; number 1001 enlarges it to 1102
        // places, so the following hundred numbers need no new allocation.
        if (r.number >= static_cast<int>(lang_texts.size()))
            lang_texts.resize(static_cast<size_t>(r.number + lang_table_step) + 1);
        // A repeated number is reported but does not stop the load; the later text replaces the
        // earlier one.
        if (!lang_texts[uidx(r.number)].empty())
            msg_box("Double text at " + std::to_string(r.number), mb_ok | mb_critical);
        std::string t = feld_nr(r.line, '\t', field);
        // A text not translated into this language falls back to language 0.
        if (t.empty()) t = feld_nr(r.line, '\t', 1);
        lang_texts[uidx(r.number)] = t;
    }
    // A damaged tail (a last record cut short) keeps the complete records before it; the damage
    // is reported once for this load, and the load counts as done so it is not read again.
    if (!ok) msg_box("Damaged pelmora.res", mb_ok | mb_critical);
    // Cuts off the spare places. This relies on the last record having the highest number, which
    // res_build ensures by writing in ascending order; a higher number earlier in the file would
    // be lost here.
    lang_texts.resize(static_cast<size_t>(lang_last_number) + 1);
    // Set after the texts are in place: when a Fault leaves this function earlier, the marks stay
    // as they were and the next res_text tries the load again.
    lang_loaded_index = lang_index;
    lang_loaded = -1;
    qt_translation_apply();
    sys_error_texts_apply();
}

bool is_caption_control(const QObject* o) {
    return qobject_cast<const QGroupBox*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QLabel*>(o) || qobject_cast<const QAction*>(o) ||
           qobject_cast<const QMenu*>(o);
}

bool takes_back_colour(const QObject* o) {
    return qobject_cast<const QCheckBox*>(o) || qobject_cast<const QRadioButton*>(o) ||
           qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) ||
           qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QGroupBox*>(o) ||
           o->property("PictureBox").toBool() || o->property("BackColor").isValid();
}

// A window or control whose background is cyan or the system menu colour takes back_colour.
void apply_back_colour(QWidget* w) {
    if (system_menu_colour < 0) system_menu_colour_init();
    QPalette p = w->palette();
    QColor c = p.color(w->backgroundRole());
    if (c == bgr_color(colour_cyan) || c == bgr_color(system_menu_colour)) {
        p.setColor(w->backgroundRole(), bgr_color(back_colour));
        w->setPalette(p);
        // Qt does not normally paint a child widget's own background, so the new palette colour
        // would not show without this.
        w->setAutoFillBackground(true);
    }
}

int tag_number(const std::string& t) {
    double v = val(t);
    // Written as a negated range test so that a value that is not a number fails too. The result 0
    // makes res_text return an empty text.
    if (!(v > 0 && v <= res_number_max)) return 0;
    return cint(v);
}

}  // namespace

// ---- Placeholders ----

std::string res_fill(std::string s, const std::string& a, const std::string& b,
                     const std::string& c) {
    size_t p = s.find('#');
    if (p == std::string::npos) return s;
    s = s.substr(0, p) + a + s.substr(p + 1);
    // The search goes on behind the inserted text, so a "#" inside an argument is not taken for a
    // placeholder: "# of #" with "#1" and "5" gives "#1 of 5". An empty argument removes its
    // placeholder, and a fourth "#" stays.
    p = s.find('#', p + a.size());
    if (p == std::string::npos) return s;
    s = s.substr(0, p) + b + s.substr(p + 1);
    p = s.find('#', p + b.size());
    if (p == std::string::npos) return s;
    return s.substr(0, p) + c + s.substr(p + 1);
}

std::string res_count(int32_t n, int one, int many) {
    // The number is passed to the plural text only, so the text for one has to spell out its own;
    // 0 takes the plural with "0".
    return n == 1 ? res_text(one) : res_text(many, std::to_string(n));
}

std::string res_text(int n, const std::string& a, const std::string& b, const std::string& c) {
    // Numbers of 0 or below give an empty text without starting a load, which is how a control
    // without a usable tag number ends up blank.
    if (n <= 0) return "";
    std::string s;
    try {
        if (!lang_loaded || lang_index != lang_loaded_index) lang_load();
        if (n <= lang_last_number && static_cast<size_t>(n) < lang_texts.size())
            s = lang_texts[uidx(n)];
    } catch (const std::exception&) {
        // Loading problems do not leave this function as exceptions; the caller gets "Missing
        // text" with the number, without the message box below.
        return missing_text(n);
    }
    if (s.empty()) {
        s = missing_text(n);
        if (report_missing_texts) msg_box(s, mb_ok | mb_critical);
    }
    return res_fill(s, a, b, c);
}

// Reads the file afresh and leaves the loaded language untouched. The vector holds one text per
// language, with language 0 filling gaps, and is empty when the file cannot be read or lacks the
// number.
std::vector<std::string> res_text_every_language(int n) {
    std::vector<std::string> out;
    const auto data = read_file_bytes(res_file_path());
    if (!data) return out;
    std::string header;
    std::vector<ResRecord> recs;
    // The result is ignored on purpose of the fallback: records read before a damaged place can
    // still hold the number.
    res_parse(*data, header, recs);
    feld_next(header, '\t');
    feld_next(header, '\t');
    const int languages = 1 + feld_anz(header, '\t');
    for (const ResRecord& r : recs) {
        if (r.number != n) continue;
        // As in lang_load, the last record of a number counts.
        out.clear();
        for (int k = 1; k <= languages; ++k) {
            std::string t = feld_nr(r.line, '\t', k);
            out.push_back(t.empty() ? feld_nr(r.line, '\t', 1) : t);
        }
    }
    return out;
}

// Puts the texts back to the state before the first load, so the next res_text reads the file and
// its header again. lang_index keeps its value.
void lang_reset() {
    lang_fatal_exit = exit_program;
    lang_loaded = 0;
    lang_loaded_index = 0;
    lang_last_number = 0;
    lang_count = 0;
    lang_texts.clear();
    lang_names.clear();
    report_missing_texts = 0;
    sys_error_texts_set({}, "");
    LangMenu& m = lang_menu();
    if (m.entries.size() > 1) {
        for (size_t i = 1; i < m.entries.size(); ++i) delete m.entries[i];
        m.entries.resize(1);
        if (m.mirror) *m.mirror = m.entries;
    }
}

// ---- File format ----

std::string res_scramble(std::string_view plain) {
    std::string r(plain.size(), '\0');
    // The place counts from the start of the string passed in. Header and records are scrambled
    // one by one, so each must also be unscrambled on its own and not as part of a larger block.
    for (size_t i = 0; i < plain.size(); ++i)
        r[i] = static_cast<char>(scramble_byte(static_cast<uint8_t>(plain[i]), i));
    return r;
}

std::string res_unscramble(std::string_view s) {
    std::string r(s.size(), '\0');
    for (size_t i = 0; i < s.size(); ++i)
        r[i] = static_cast<char>(unscramble_byte(static_cast<uint8_t>(s[i]), i));
    return r;
}

// Layout of the result: a 2-byte length and the header, then for each text a 2-byte number, a
// 2-byte length and the text fields. The checks all come before the first byte is written, so on
// false 'out' is empty and 'error' names the place.
bool res_build(const std::string& txt, const std::vector<ResSource>& extra, std::string& out,
               std::string& error) {
    out.clear();
    error.clear();
    std::vector<std::string> main_lines = split_source_lines(source_to_cp1252(txt));
    if (main_lines.empty()) {
        error = "pelmora.txt: no header line";
        return false;
    }
    std::map<int, std::pair<std::string, std::string>> recs;  // number -> (where, texts)
    auto add_lines = [&](const std::string& name, const std::vector<std::string>& lines,
                         size_t first) {
        for (size_t i = first; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            std::string where = name + ":" + std::to_string(i + 1);
            std::string rest = lines[i];
            std::string num = feld_next(rest, '\t');
            int n = 0;
            try {
                // A number too large for clng raises a Fault; it is turned into 0 so that the
                // range check below reports it with its place.
                n = clng(val(num));
            } catch (const Fault&) {
                n = 0;
            }
            if (n < 1 || n > res_number_max) {
                error = where + ": text number \"" + num + "\" not within 1.." +
                        std::to_string(res_number_max);
                return false;
            }
            if (rest.size() > 32767) {
                error = where + ": text line too long";
                return false;
            }
            auto it = recs.find(n);
            // Several subsystems share captions such as OK; the same text twice is fine.
            if (it != recs.end() && it->second.second == rest) continue;
            if (it != recs.end()) {
                error = where + ": text " + std::to_string(n) + " is defined twice (also at " +
                        it->second.first + ")";
                return false;
            }
            recs.emplace(n, std::make_pair(where, rest));
        }
        return true;
    };
    if (!add_lines("pelmora.txt", main_lines, 1)) return false;
    for (const ResSource& s : extra)
        if (!add_lines(s.name, split_source_lines(source_to_cp1252(s.text)), 0)) return false;
    const std::string& header = main_lines[0];
    if (header.size() > 32767) {
        error = "pelmora.txt: header line too long";
        return false;
    }
    put_i16(out, static_cast<int>(header.size()));
    out += res_scramble(header);
    // The map yields the numbers in ascending order whichever source they came from, as lang_load
    // needs.
    for (const auto& [n, r] : recs) {
        put_i16(out, n);
        put_i16(out, static_cast<int>(r.second.size()));
        out += res_scramble(r.second);
    }
    return true;
}

std::vector<ResSource> res_extra_sources(const std::string& dir) {
    std::vector<ResSource> r;
    QDir d(QString::fromLocal8Bit(dir));
    if (!d.exists()) return r;
    const QStringList names = d.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        std::string path = dir + "/" + n.toLocal8Bit().toStdString();
        auto data = read_file_bytes(path);
        // A table that cannot be read is left out without a message; its texts are then absent
        // from the built file.
        if (data) r.push_back({"texts/" + n.toLocal8Bit().toStdString(), *data});
    }
    return r;
}

// On false, 'records' still holds the complete records before the damage, and lang_load uses them.
// Two zero bytes are the smallest valid input: an empty header and no records.
bool res_parse(const std::string& data, std::string& header, std::vector<ResRecord>& records) {
    header.clear();
    records.clear();
    if (data.size() < 2) return false;
    int hl = get_i16(data, 0);
    if (hl < 0 || 2 + static_cast<size_t>(hl) > data.size()) return false;
    header = res_unscramble(std::string_view(data).substr(2, static_cast<size_t>(hl)));
    size_t p = 2 + static_cast<size_t>(hl);
    while (p + 2 <= data.size()) {
        int n = get_i16(data, p);
        // The loop condition covers the number alone; the length needs two more bytes, so this has
        // to be tested before it is read.
        if (p + 4 > data.size()) return false;
        int len = get_i16(data, p + 2);
        p += 4;
        if (n < 1 || len < 0 || p + static_cast<size_t>(len) > data.size()) return false;
        records.push_back(
            {n, res_unscramble(std::string_view(data).substr(p, static_cast<size_t>(len)))});
        p += static_cast<size_t>(len);
    }
    // A single stray byte at the end is a cut-off record.
    return p == data.size();
}

std::string res_file_path() {
    std::string own = prog_file("pelmora.res");
    if (file_exists(own)) return own;
    std::string delivered = find_file_nocase(delivered_data_dir(), "pelmora.res");
    if (file_exists(delivered)) return delivered;
    // With neither file present the program folder's path is returned, so the caller's own check
    // of the file fails and reports it.
    return own;
}

std::string res_source_path() {
    std::string own = prog_file("pelmora.txt");
    if (file_exists(own)) return own;
    std::string delivered = find_file_nocase(delivered_data_dir(), "pelmora.txt");
    if (file_exists(delivered)) return delivered;
    return own;
}

void res_file_update() {
    report_missing_texts = -1;
    std::string src = res_source_path();
    // Written to the program folder even when the source is the delivered one; from then on
    // res_file_path finds this file first.
    std::string res = prog_dir() + "/pelmora.res";
    // The text tables beside the source count as source too: an edited table rebuilds as well.
    int64_t newest = file_mtime_ns(src);
    const QString texts = QString::fromLocal8Bit(datei_pfad(src) + "/texts");
    for (const QString& n : QDir(texts).entryList({QStringLiteral("*.tsv")}, QDir::Files))
        newest = std::max(newest, file_mtime_ns((texts + "/" + n).toLocal8Bit().toStdString()));
    // Equal times count as out of date, since a source saved in the same clock step may be newer
    // than the result. With no source at all, newest is -1 and an existing file is kept.
    if (file_exists(res) && newest < file_mtime_ns(res)) return;
    if (msg_box("File pelmora.res updated", mb_ok_cancel) != id_ok) return;
    auto txt = read_file_bytes(src);
    if (!txt) {
        msg_box("File pelmora.txt not found", mb_ok | mb_critical);
        return;
    }
    std::string out, err;
    if (!res_build(*txt, res_extra_sources(datei_pfad(src) + "/texts"), out, err)) {
        msg_box(err, mb_ok | mb_critical);
        return;
    }
    // Replaced as a whole after a successful build, so a failed build leaves the old file in use.
    if (!write_file_atomic(res, out)) {
        msg_box("File pelmora.res cannot be written", mb_ok | mb_critical);
        return;
    }
    QApplication::beep();
}

// ---- Tags and windows ----

void lang_set_form(QWidget* form) {
    if (!form) return;
    const QList<QObject*> controls = form->findChildren<QObject*>();
    bool any = std::any_of(controls.begin(), controls.end(), [](QObject* o) {
        return o->isWidgetType() || qobject_cast<QAction*>(o);
    });
    if (any) {
        apply_back_colour(form);
        std::string ft = ctl_tag(form);
        if (!ft.empty()) {
            form->setWindowTitle(to_q(res_text(tag_number(ft))));
            if (form->isWindow()) fit_title(form);
        }
        for (QObject* o : controls) {
            if (auto* w = qobject_cast<QWidget*>(o); w && takes_back_colour(o))
                apply_back_colour(w);
            std::string t = ctl_tag(o);
            if (t.empty()) continue;
            if (is_caption_control(o)) {
                std::string first = feld_next(t, ' ');
                if (!first.empty()) set_ctl_caption(o, res_text(tag_number(first)));
            }
            if (!t.empty()) set_ctl_tool_tip(o, res_text(tag_number(t)));
        }
    }
    // Lists that hold language texts are refilled by their own window.
    QEvent changed(QEvent::LanguageChange);
    // Sent even to a window without controls, and handled before the call returns, so the window's
    // lists are refilled by then.
    QCoreApplication::sendEvent(form, &changed);
}

void lang_set_forms() {
    const QWidgetList ws = QApplication::topLevelWidgets();
    for (QWidget* w : ws) {
        if (qobject_cast<QMenu*>(w)) continue;  // popup menus belong to their window
        lang_set_form(w);
    }
}

// ---- Language menu ----

void lang_menu_attach(QMenu* m_lang, QAction* entry0, std::vector<QAction*>* mirror) {
    LangMenu& m = lang_menu();
    // Entries created for an earlier menu are removed before the list is cleared; afterwards
    // nothing would point to them.
    for (size_t i = 1; i < m.entries.size(); ++i) delete m.entries[i];
    m.entries.clear();
    m.menu = m_lang;
    m.mirror = mirror;
    if (!m_lang) return;
    if (!entry0) entry0 = m_lang->addAction(QStringLiteral("&English"));
    entry0->setCheckable(true);
    // Attached again after a reload: one connection only, or the switch would run twice.
    QObject::disconnect(entry0, &QAction::triggered, entry0, nullptr);
    QObject::connect(entry0, &QAction::triggered, entry0, [] { m_lang_sel_Click(0); });
    m.entries.push_back(entry0);
    // Before the first load lang_names is empty and this adds nothing; lang_load calls it again
    // once the names are known.
    lang_menu_build_entries();
    lang_menu_check(lang_index);
}

std::vector<QAction*>& m_lang_sel() {
    return lang_menu().entries;
}

void lang_menu_check(int index) {
    auto& e = lang_menu().entries;
    // Qt toggles a checkable entry by itself when clicked, so a click on the current language
    // would uncheck it. Setting each entry anew restores the single mark, and setChecked does not
    // raise triggered, so no further switch follows.
    for (size_t i = 0; i < e.size(); ++i) e[i]->setChecked(static_cast<int>(i) == index);
}

void m_lang_sel_Click(int index) {
    lang_menu_check(index);
    // Has to precede the refills below: they get the new language because res_text sees the
    // changed index and reloads.
    lang_index = static_cast<int16_t>(index);
    wayp_sort_combo_fill();
    ini_schreiben("Main", "Lang3", str_int(lang_index));
    lang_set_forms();
}

void lang_index_check() {
    res_text(11);  // the language file's header is read
    // lang_load corrects the index during the first load only; this catches one set afterwards,
    // and the second res_text then loads language 0 in its place.
    if (lang_index > lang_count || lang_index < 0) {
        lang_index = 0;
        res_text(11);
    }
}

// Returns -1 when neither key holds a language. An old key is carried over to Lang3 once, so later
// starts find the new key.
int lang_index_from_ini() {
    // An index that no 16-bit language index holds names no language of any file: like every
    // index beyond the file it means the first language.
    auto language = [](long long i) {
        return i < INT16_MIN || i > INT16_MAX ? 0 : static_cast<int>(i);
    };
    int li = language(ini_lesen_int("Main", "Lang3", -1));
    if (li == -1) {
        int old = ini_lesen_int("Main", "Lang", -1);
        ini_schreiben("Main", "Lang", std::nullopt);
        if (old != -1) {
            // The old key held 0 or 1 for the two first languages.
            li = language(1LL - old);
            ini_schreiben("Main", "Lang3", str_int(li));
        }
    }
    return li;
}
