#include "files/read_issues.h"

#include "frame/lang.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace {
// The language text naming a field.
int field_text(FileField f) {
    switch (f) {
        case FileField::position:
            return 2545;
        case FileField::altitude:
            return 2546;
        case FileField::time:
            return 2547;
        case FileField::symbol:
            return 2548;
        case FileField::proximity:
            return 2549;
        case FileField::flag:
            return 2538;
        case FileField::cut:
            return 2552;
        case FileField::layout:
            return 2553;
        case FileField::unread:
            return 2554;
        case FileField::route_empty:
            return 1641;
        case FileField::name_free:
            return 2557;
    }
    return 2545;
}
}  // namespace

void FileReadIssues::note(size_t line, bool skipped, FileField field) {
    ++total_;
    if (skipped) ++skipped_;
    // The next line losing the same as the run before it lengthens that run.
    for (auto it = listed_.rbegin(); it != listed_.rend() && it->last + 1 >= line; ++it)
        if (it->last + 1 == line && it->skipped == skipped && it->field == field) {
            it->last = line;
            ++listed_lines_;
            return;
        }
    if (listed_.size() < listed_max) {
        listed_.push_back({line, line, skipped, field});
        ++listed_lines_;
    }
}

void FileReadIssues::skipped(size_t line, FileField field) {
    note(line, true, field);
}

void FileReadIssues::without(size_t line, FileFieldBits bad) {
    for (unsigned f = 0; bad != 0; ++f, bad = static_cast<FileFieldBits>(bad >> 1))
        if (bad & 1) note(line, false, static_cast<FileField>(f));
}

std::string FileReadIssues::report(const std::string& path) const {
    if (total_ == 0) return {};
    std::string list;
    for (const Run& r : listed_) {
        if (!list.empty()) list += ", ";
        const std::string first = std::to_string(r.first), field = res_text(field_text(r.field));
        if (r.first == r.last)
            list += res_text(r.skipped ? 2542 : 2543, first, field);
        else
            list += res_text(r.skipped ? 2539 : 2551, first, std::to_string(r.last), field);
    }
    if (total_ > listed_lines_)
        list += " " + res_text(2544, std::to_string(total_ - listed_lines_));
    return res_text(2541, datei_name(path), list);
}

bool file_number_form(std::string_view t, bool exponent) {
    size_t b = 0, e = t.size();
    while (b < e && t[b] == ' ') ++b;
    while (e > b && t[e - 1] == ' ') --e;
    t = t.substr(b, e - b);
    size_t i = 0;
    auto digits = [&t, &i] {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t n = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        n += digits();
    }
    if (n == 0) return false;
    if (exponent && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

std::optional<double> file_number(std::string_view field, FileFieldBits& bad, FileField f,
                                  bool exponent) {
    if (trim_blanks(field).empty()) return std::nullopt;
    if (!file_number_form(field, exponent)) {
        bad |= file_field_bit(f);
        return std::nullopt;
    }
    return val(field);
}
