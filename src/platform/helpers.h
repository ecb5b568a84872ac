// Small shared functions: the field tokenizer every text reader and list-valued settings key
// uses, path functions, the backup of an own file before it is rewritten, receiver-safe names,
// number and scale texts. Strings are cp1252 bytes; none of these keep state.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Cuts the first field off 'text' and returns it. A field ends at the first separator or CR,
// whichever comes first; that one character is dropped and a LF that then begins the rest is
// dropped too. A blank separator first trims leading and trailing blanks, so runs of blanks act
// as one separator.
std::string feld_next(std::string& text, char sep);
// The same rule without copies (no trimming for a blank separator): the field as a view into
// 'text', which then starts after it.
std::string_view feld_take(std::string_view& text, char sep);
int feld_anz(std::string text, char sep);
std::string feld_nr(std::string text, char sep, int n);

// Paths use "/"; a "\" written by another system is taken as a separator too.
std::string datei_ext(const std::string& path);       // ".wp", "" when no "."
std::string datei_name(const std::string& path);      // after the last separator
std::string datei_ohne_ext(const std::string& path);  // before the last "."
std::string datei_pfad(const std::string& path);      // folder part, made absolute
std::string datei_pfad_name(const std::string& folder, const std::string& name);
bool file_exists(const std::string& name);  // a normal file of that exact name
// Makes room for rewriting one of the own files: ".wp" and ".t" files become their backup
// (".wpb", ".tb") when 'backups_on'; any other file, and a file the user cannot write (which the
// writer refuses), is left as it is. A symbolic link's file gets the backup. Returns
// false when the backup cannot be made (datei_backup in frame/datei_backup.h tells the user).
// The original stays in place (the backup may share its storage): the writer must replace it
// with write_file_atomic, never rewrite it in place, or the backup changes with it.
bool file_backup_make(const std::string& path, bool backups_on);
// Name endings of the temporary files beside a target: a write goes to <file>.tmp~XXXXXX before
// its rename (write_file_atomic), a backup is made as <file>.bak~XXXXXX (six letters or digits
// in place of the X).
inline constexpr const char* file_temp_suffix = ".tmp~";
inline constexpr const char* file_backup_temp_suffix = ".bak~";
// Removes what a killed write or backup of 'path' left behind: the plain files of exactly these
// two namings for that file name in its folder, last changed at least 'min_age_s' seconds ago
// (a younger one may belong to a write running now in another program). Any other file stays.
void file_temps_remove(const std::string& path, int min_age_s = 0);

// Receiver-safe names.
void name_zeichen(char& c, bool allow_blank);
void umlaut_ersatz(char& c, char& first);  // first = 0 when the letter has no two-letter form
std::string name_garmin(const std::string& name, bool allow);
bool name_gleich(const std::string& a, const std::string& b);

// Numbers and scales.
std::string zahl_format(double value, int limit);  // "0.0 " below limit, "0 " from it on
std::string massstab_text(int32_t n);              // "1 : 25 000"
int32_t massstab_zahl(const std::string& text);    // 0 when unreadable
std::string komma_punkt(const std::string& text);  // first "," -> "."
std::string text_breite(const std::string& text, int width);
std::string text_breite(double value, int width);
std::string dauer_text(int32_t seconds);
std::string dist_format(double d);  // "0.000" below 1, "0.00" below 10, "0.0" below 100, "0"
// IEEE single in 4 little-endian bytes -> altitude, -32768 when outside -32767 .. 32767.
int16_t to_int16_or_missing(std::string_view bytes4);
std::string amp_escape(const std::string& text);
// Decimal separator of the user's locale, for numbers shown (never for numbers stored): ","
// where the locale writes one, else "." (also for a sign cp1252 cannot hold, such as U+066B of
// the Arabic and Persian locales), so that every text holds a sign our readers take.
char locale_decimal();
// A number text written with "." made to show the locale's decimal separator.
std::string localise(std::string s);
// A number as the program shows it in a text: the plain form (num_text: no sign blank, no
// trailing zeros) with a 0 before a leading decimal point ("0.089", "-0.5"; the "Str" form and
// the "#" pictures drop it) and the locale's decimal separator. Never for files or settings.
std::string num_show(double x, int digits = 15);
