// Settings files in the ini layout: "[Section]" lines and "key=value" lines. Section and key
// names match without regard to case; the first match wins. A file is read and indexed once and
// read again only when it has changed (a settings file may be megabytes: a hundred thousand
// profiles, a line of ten megabytes), so a lookup costs a look at the file's status. A write
// changes only the line it concerns and keeps every other line byte for byte (CR LF, LF or CR as
// the file has them); the file is replaced by write_file_atomic (platform/file_io.h), so a failed
// write loses nothing, and what a killed write left beside it goes at the next one.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"

// Longest value read or written (a buffer of 1024 with its terminating NUL).
constexpr size_t ini_max_value = 1023;
// A value holding CR or LF cannot be stored on one line.
inline bool ini_value_breaks_line(const std::string& v) {
    return v.find_first_of("\r\n") != std::string::npos;
}

// Value of key in section, blanks around it removed and one pair of enclosing quotes dropped;
// 'def' when the section or key is missing. Longer values are cut to max_len characters.
std::string ini_get(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def = "", size_t max_len = ini_max_value);
// The file as it stands now, read once for many lookups in a row (ini_get for each key would
// look at the file again each time): get gives what ini_get gives for the file as it was read.
class IniDoc;
class IniReader {
  public:
    explicit IniReader(const std::string& file);
    ~IniReader();
    std::string get(const std::string& section, const std::string& key, const std::string& def = "",
                    size_t max_len = ini_max_value) const;

  private:
    std::shared_ptr<const IniDoc> doc_;
};

// Leading decimal integer of the value; 'def' when missing or when the number lies beyond the
// 32-bit range, 0 when the value holds no number.
int ini_get_int(const std::string& file, const std::string& section, const std::string& key,
                int def);
// Key names of a section in file order (empty when the section is missing).
std::vector<std::string> ini_keys(const std::string& file, const std::string& section);
// Every key of a section with its value as ini_get gives it, in file order, from one reading of
// the file (for reading many keys at once).
std::vector<std::pair<std::string, std::string>> ini_values(const std::string& file,
                                                            const std::string& section);
// Section names in file order.
std::vector<std::string> ini_sections(const std::string& file);

// Writes key=value (creating section and file as needed). No value deletes the key. Returns false
// when the file cannot be written, the value is longer than ini_max_value or holds a line break,
// or the section or key name would not read back as written; nothing is changed then.
bool ini_write(const std::string& file, const std::string& section, const std::string& key,
               const std::optional<std::string>& value);
// Deletes a whole section with its keys.
bool ini_delete_section(const std::string& file, const std::string& section);
