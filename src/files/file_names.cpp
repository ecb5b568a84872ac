#include "files/file_names.h"

#include <algorithm>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "waypoints/wayp_store.h"

FileNames::FileNames(NameFn written, NameFn read_back, std::function<bool(int32_t)> tag_back)
    : written_(std::move(written)),
      read_back_(std::move(read_back)),
      tag_back_(std::move(tag_back)) {}

std::string FileNames::back(const std::string& written) const {
    return read_back_ ? read_back_(written) : written;
}

std::string FileNames::key(const std::string& written, int32_t k) const {
    if (!tag_back(k)) return back(written);
    return wayp_full_name(back(written), waypoints[static_cast<size_t>(k)].comment);
}

void FileNames::plan(const std::vector<WaypChosen>& chosen) {
    std::vector<int32_t> later;
    for (const WaypChosen& c : chosen) {
        const int32_t k = c.index;
        if (given_.count(k) != 0) continue;
        const std::string& stored = waypoints[static_cast<size_t>(k)].name;
        const std::string n = written_(stored);
        if (back(n) == stored && taken_.insert(key(n, k)).second)
            given_.emplace(k, n);
        else
            later.push_back(k);
    }
    // A changed name that reads back as no other waypoint's keeps it; only the others are
    // counted on, past every name read back so far.
    std::vector<int32_t> rest;
    for (int32_t k : later) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
        const std::string n = written_(w.name);
        if (!taken_.insert(key(n, k)).second) {
            rest.push_back(k);
            continue;
        }
        given_.emplace(k, n);
        note(k, n);
    }
    for (int32_t k : rest) name(k);
}

void FileNames::note(int32_t k, const std::string& n) {
    const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
    if (back(n) != w.name)
        changed_.emplace_back(wayp_full_name(w.name, w.comment),
                              tag_back(k) ? wayp_full_name(back(n), w.comment) : back(n));
}

std::string FileNames::name(int32_t k) {
    if (auto it = given_.find(k); it != given_.end()) return it->second;
    const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
    std::string n = written_(w.name);
    // Counted on as the list counts a name on, within the name's own length at least.
    const size_t lim =
        std::max(static_cast<size_t>(std::max<int16_t>(name_length_max, 1)), n.size());
    while (taken_.count(key(n, k)) != 0) n = written_(wayp_name_next(n, lim));
    taken_.insert(key(n, k));
    given_.emplace(k, n);
    note(k, n);
    return n;
}

std::string FileNames::name(const WaypointRecord& w) {
    return name(static_cast<int32_t>(&w - waypoints.data()));
}

void FileNames::tell(const std::string& path) const {
    if (changed_.empty()) return;
    constexpr size_t listed = 20;
    std::string list;
    size_t i = 0;
    for (; i < changed_.size() && i < listed; ++i)
        list += "\r\n" + changed_[i].first + "  ->  " + changed_[i].second;
    if (i < changed_.size()) list += "\r\n" + res_text(2544, std::to_string(changed_.size() - i));
    msg_box(res_text(2563, datei_name(path), list), mb_exclamation);
}
