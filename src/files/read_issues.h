// What a reader could not take from the lines of a file. A bad line costs that line only: its
// record is skipped when it has no readable position, or stored without a field that does not
// read (an altitude beyond the 16-bit range, a date that is no date); the rest of the file is
// read, and the lines are named once when the read ends, with the file, the line numbers and
// the fields.
//
// The line rules of the formats (pure, no stores) mark the fields they could not read in a
// small bit set; the branches pass them on with the line number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fields a line can lose.
enum class FileField : uint8_t { position, altitude, time, symbol, proximity, flag };

// A set of FileField bits.
using FileFieldBits = uint8_t;
constexpr FileFieldBits file_field_bit(FileField f) {
    return static_cast<FileFieldBits>(1u << static_cast<unsigned>(f));
}

// Runs one field's conversion, which raises Fault ("Overflow") for a value beyond the field's
// range; then the field is marked in 'bad' and 'none' stands for it.
template <class T, class F>
T file_field_or(FileFieldBits& bad, FileField field, T none, F&& convert) {
    try {
        return convert();
    } catch (const std::exception&) {
        bad |= file_field_bit(field);
        return none;
    }
}

class FileReadIssues {
  public:
    // The record of a line (1-based) was not stored: its field could not be read.
    void skipped(size_t line, FileField field);
    // The record of a line was stored without the fields marked in 'bad' (none: nothing noted).
    void without(size_t line, FileFieldBits bad);
    bool empty() const { return total_ == 0; }
    size_t total() const { return total_; }
    // How many records were skipped.
    size_t skipped_count() const { return skipped_; }
    // The report of the lines: the file's name, the first lines with what each lost (a run of
    // lines that lost the same as one range), and how many more lines there were; "" when every
    // line was read whole.
    std::string report(const std::string& path) const;

  private:
    struct Run {
        size_t first, last;  // lines
        bool skipped;
        FileField field;
    };
    static constexpr size_t listed_max = 8;
    void note(size_t line, bool skipped, FileField field);
    std::vector<Run> listed_;
    size_t listed_lines_ = 0;  // lines the listed runs hold
    size_t total_ = 0;
    size_t skipped_ = 0;
};
