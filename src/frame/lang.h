// Texts of the user interface by text number, in the current language.
//
// The language file pelmora.res holds the texts of every language side by side: a header line
// (version 205, an unused field, the names of languages 1, 2, ...) and one record per text number
// (number, length, the TAB-separated texts of languages 0, 1, ...), every line scrambled byte by
// byte. It is built from the plain text source pelmora.txt (plus any texts/*.tsv beside it) by
// res_build, which the build runs through a small tool and the program runs for the command-line
// word "$$$res_gen$$$". Only the current language's texts are held in memory, in a table indexed
// by number; a language change rereads the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QWidget;
class QMenu;
class QAction;

// Text n of the current language with its "#" placeholders filled in order by a, b, c (a value
// "#" leaves its placeholder as it is); "Missing text <n>" when the language file lacks it; ""
// for n of 0 or below.
std::string res_text(int n, const std::string& a = "#", const std::string& b = "#",
                     const std::string& c = "#");
// Text n in every language of the language file, language 0 first (a language without its own
// text gives language 0's); empty when the file or the text is missing. For texts that are
// stored as they were shown and must be recognised whatever the language then was.
std::vector<std::string> res_text_every_language(int n);
// A counted noun: text `one` for n of 1, else text `many` with n in its "#" (no leading blank).
std::string res_count(int32_t n, int one, int many);
// The placeholder rule alone: fills the "#" of s in order; a "#" inside an inserted value is
// never replaced, and a value "#" leaves its placeholder where it is.
std::string res_fill(std::string s, const std::string& a, const std::string& b,
                     const std::string& c);

// ---- Language state (program-wide) ----
extern int16_t lang_index;                   // current language, 0-based
extern int16_t lang_count;                   // number of language names in the header
extern std::vector<std::string> lang_texts;  // texts of the loaded language by number
extern std::vector<std::string> lang_names;  // names of languages 1..lang_count (header order)
extern int16_t report_missing_texts;         // -1: every missing text is also shown as a message
extern int16_t lang_loaded;                  // -1 once the table has been loaded in this run
extern int16_t lang_loaded_index;            // language of the loaded table
extern int16_t lang_last_number;  // number of the last record = upper bound of lang_texts
// -1 when the whole command line is "$$$res_gen$$$": the first load rebuilds the file first.
extern int16_t res_gen_on_command_line;
constexpr int res_version = 205;

// Forgets the loaded table, the language names and the menu entries built from them (a fresh
// run; used by tests and by start-up before the first load).
void lang_reset();
// Installs Qt's translation for the loaded language (text 2537 names it), removing the last one.
void qt_translation_apply();
// Called when pelmora.res cannot be found: the program cannot show a single text and ends.
// Tests replace it.
extern void (*lang_fatal_exit)();

// ---- Language file format ----
std::string res_scramble(std::string_view plain);
std::string res_unscramble(std::string_view scrambled);
// Builds the language file bytes from the text source (header line, then "number TAB texts"
// lines) and extra text lines of the same form (the subsystems' texts/*.tsv: number TAB English
// TAB German). Records come out in ascending order of number. A number given twice, a number
// outside 1..32667 or a text too long for a record is an error: false and a message in 'error'.
struct ResSource {
    std::string name;  // for messages
    std::string text;  // file contents
};
bool res_build(const std::string& txt, const std::vector<ResSource>& extra, std::string& out,
               std::string& error);
// Reads the texts/*.tsv files of 'dir' in name order.
std::vector<ResSource> res_extra_sources(const std::string& dir);
// The language file read back: header line and (number, text line) records, unscrambled. False
// when the file is damaged (a length running past its end).
struct ResRecord {
    int number;
    std::string line;
};
bool res_parse(const std::string& data, std::string& header, std::vector<ResRecord>& records);

// Path of pelmora.res (and pelmora.txt): the program folder's copy, else the delivered one.
std::string res_file_path();
std::string res_source_path();
// The builder of the command-line word: rebuilds pelmora.res in the program folder from
// pelmora.txt when the source is newer, after the user's OK. Sets report_missing_texts.
void res_file_update();

// ---- Windows and controls ----
// A window's or control's text numbers live in its Tag (ctl_tag, set_ctl_tag): a window's tag
// is its caption; a frame's, check box's, option button's, button's, label's, menu's or menu
// entry's tag is its caption and, after a blank, its tool tip; any other control's tag is its
// tool tip.
// Puts the current language's texts and the background colour on one window, then sends it a
// LanguageChange event: a window whose lists hold language texts refills them in its changeEvent.
void lang_set_form(QWidget* form);
// lang_set_form for every loaded window.
void lang_set_forms();

// ---- Language menu ----
// The main window's language menu and its designed entry 0 ("&English"); entries 1..lang_count
// are created from the language file's names (now, or at the first load). 'mirror', when given,
// is the window's own list of the entries, kept equal to m_lang_sel().
void lang_menu_attach(QMenu* m_lang, QAction* entry0, std::vector<QAction*>* mirror = nullptr);
std::vector<QAction*>& m_lang_sel();
// Puts the check mark on entry 'index' only.
void lang_menu_check(int index);
// Click of m_lang_sel(index): switch the language, refill the sort criteria in it
// (wayp_sort_combo_fill), remember it as [Main] Lang3, relabel every window.
void m_lang_sel_Click(int index);

// The language index remembered in the settings file: [Main] Lang3, or the older key Lang
// converted (and removed); -1 when no language has been chosen yet.
// A stored language beyond the languages of the file (or below 0) becomes language 0; the file
// may have been read before the stored language was known, so this checks again.
void lang_index_check();
int lang_index_from_ini();
