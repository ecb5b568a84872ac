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
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime.h"

// The fields a line can lose.
// 'cut': the last line of the file, without its line end, lacks a field its record needs (the
// file was cut off there). 'layout': the line is not one of the format (another program's
// layout, whose fields would land in the wrong places). 'unread': the line comes after the
// line that ends the file for its format (a blank line in an OziExplorer file). 'route_empty':
// the line heads a route without points, which the route table does not take from that format.
// 'name_free': the waypoint was to be kept beside another of its name, but no name within the
// receiver's name length is free for it.
enum class FileField : uint8_t {
    position,
    altitude,
    time,
    symbol,
    proximity,
    flag,
    cut,
    layout,
    unread,
    route_empty,
    name_free
};

// A set of FileField bits.
using FileFieldBits = uint16_t;
constexpr FileFieldBits file_field_bit(FileField f) {
    return static_cast<FileFieldBits>(1u << static_cast<unsigned>(f));
}

template <class T>
struct file_is_optional : std::false_type {};
template <class T>
struct file_is_optional<std::optional<T>> : std::true_type {};

// Runs one field's conversion, which raises OverflowFault for a value beyond the field's range
// (or, when it gives an optional, gives none for a text that is no value of the field); then the
// field is marked in 'bad' and 'none' stands for it. Any other fault is not the file's number
// and goes on to the operation's error handling.
template <class T, class F>
T file_field_or(FileFieldBits& bad, FileField field, T none, F&& convert) {
    try {
        auto v = convert();
        if constexpr (file_is_optional<decltype(v)>::value) {
            if (v) return static_cast<T>(*v);
        } else {
            return v;
        }
    } catch (const OverflowFault&) {
    }
    bad |= file_field_bit(field);
    return none;
}

// Whether a field of a file is a number: blanks around, an optional sign, digits with at most
// one "." decimal point and, with 'exponent', an "E" and a signed exponent after them. A word, a
// unit stuck to it or a second number is not one.
bool file_number_form(std::string_view text, bool exponent = false);
// A number field that may be empty (no value): nullopt for an empty field, and for a field that
// is no number form, which is then marked in 'bad' (the line is stored without it).
std::optional<double> file_number(std::string_view field, FileFieldBits& bad, FileField f,
                                  bool exponent = false);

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
