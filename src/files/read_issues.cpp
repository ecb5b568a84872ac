#include "files/read_issues.h"

#include "frame/lang.h"
#include "platform/helpers.h"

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
    }
    return 2545;
}
}  // namespace

void FileReadIssues::note(size_t line, bool skipped, FileField field) {
    ++total_;
    if (skipped) ++skipped_;
    if (listed_.size() < listed_max) listed_.push_back({line, skipped, field});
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
    for (const Item& i : listed_) {
        if (!list.empty()) list += ", ";
        const std::string line = std::to_string(i.line);
        list += i.skipped ? res_text(2542, line, res_text(field_text(i.field)))
                          : res_text(2543, line, res_text(field_text(i.field)));
    }
    if (total_ > listed_.size())
        list += " " + res_text(2544, std::to_string(total_ - listed_.size()));
    return res_text(2541, datei_name(path), list);
}
