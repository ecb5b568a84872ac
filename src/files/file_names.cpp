#include "files/file_names.h"

#include <algorithm>
#include <optional>

#include "files/fmt_text.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "routes/route_store.h"
#include "waypoints/wayp_store.h"

namespace {
const WaypointRecord& wp(int32_t k) {
    return waypoints[static_cast<size_t>(k)];
}

std::string full(const NameBack& b) {
    return wayp_insert_full_name(b.name, b.comment);
}
}  // namespace

FileNames::FileNames(FileNameForm form) : form_(std::move(form)) {
    if (!form_.written) form_.written = [](const std::string& n) { return n; };
    if (!form_.back)
        form_.back = [](int32_t k, const std::string& field) {
            return NameBack{field, wp(k).comment};
        };
}

std::string FileNames::key(int32_t k, const std::string& field) const {
    return full(form_.back(k, field));
}

std::string FileNames::want(int32_t k) const {
    return full(form_.rule ? form_.rule(k) : form_.back(k, form_.written(wp(k).name)));
}

void FileNames::give(int32_t k, const std::string& field) {
    const std::string got = key(k, field);
    taken_.insert(got);
    given_.emplace(k, field);
    if (got != want(k)) changed_.emplace_back(wayp_full_name(wp(k).name, wp(k).comment), got);
}

void FileNames::plan(const std::vector<WaypChosen>& chosen) {
    // First the names that read back as they stand, then those that read back as the rule has
    // them, then those that read back otherwise but as no other; the rest is counted on below,
    // past every name read back by then.
    std::vector<int32_t> order, ruled, later, rest;
    std::unordered_set<int32_t> met;
    for (const WaypChosen& c : chosen)
        if (given_.count(c.index) == 0 && met.insert(c.index).second) order.push_back(c.index);
    for (int32_t k : order) {
        const std::string field = form_.written(wp(k).name);
        const std::string got = key(k, field);
        if (got == wayp_full_name(wp(k).name, wp(k).comment) && taken_.count(got) == 0)
            give(k, field);
        else
            ruled.push_back(k);
    }
    for (int32_t k : ruled) {
        const std::string field = form_.written(wp(k).name);
        const std::string got = key(k, field);
        if (got == want(k) && taken_.count(got) == 0)
            give(k, field);
        else
            later.push_back(k);
    }
    for (int32_t k : later) {
        const std::string field = form_.written(wp(k).name);
        if (taken_.count(key(k, field)) == 0)
            give(k, field);
        else
            rest.push_back(k);
    }
    for (int32_t k : rest) name(k);
}

std::string FileNames::name(int32_t k) {
    if (auto it = given_.find(k); it != given_.end()) return it->second;
    std::string field = form_.written(wp(k).name);
    if (taken_.count(key(k, field)) != 0) {
        // Counted on as the list counts a name on, within the receiver's name length: the
        // reader would cut a longer name back to where it collides.
        size_t lim = static_cast<size_t>(std::max<int16_t>(name_length_max, 1));
        if (form_.width > 0) lim = std::min(lim, form_.width);
        const std::string base = field.size() > lim ? field.substr(0, lim) : field;
        auto back = [this, k](const std::string& b) { return key(k, form_.written(b)); };
        auto free = [this](const std::string& got) { return taken_.count(got) == 0; };
        // A limit of a character or two runs out of names: the field stays as it is written
        // (and is told as the name it reads back under).
        if (const std::optional<std::string> got = count_.next_free(base, lim, back, free))
            field = form_.written(*got);
    }
    give(k, field);
    return field;
}

std::string FileNames::name(const WaypointRecord& w) {
    return name(static_cast<int32_t>(&w - waypoints.data()));
}

std::string FileNames::read_back(int32_t k) {
    return key(k, name(k));
}

std::string FileNames::route(int32_t r) {
    const std::string name = route_name16(routes[static_cast<size_t>(r)].name);
    const std::string field = form_.route_written ? form_.route_written(name) : name;
    const std::string back = form_.route_back ? form_.route_back(field) : file_route_name(field);
    // A route read back has points: a blank name is named by its number either way.
    if (route_name_tidy(back, r, true) != route_name_tidy(name, r, true))
        routes_changed_.push_back({r, name, back});
    return field;
}

void FileNames::tell(const std::string& path) const {
    file_op_last.renamed = changed_;
    file_op_last.renamed_routes = routes_changed_;
    file_op_last.routes_not_kept = routes_not_kept_;
    const size_t n = changed_.size() + routes_changed_.size() + routes_not_kept_.size();
    if (n == 0) return;
    constexpr size_t listed = 20;
    std::string list;
    size_t i = 0;
    for (; i < changed_.size() && i < listed; ++i)
        list += "\r\n" + changed_[i].first + "  ->  " + changed_[i].second;
    for (size_t k = 0; k < routes_changed_.size() && i < listed; ++k, ++i)
        list += "\r\n" + res_text(2564, route_name_shown(routes_changed_[k].name)) + "  ->  " +
                route_name_shown(routes_changed_[k].back);
    for (size_t k = 0; k < routes_not_kept_.size() && i < listed; ++k, ++i) {
        const std::string& name = routes[static_cast<size_t>(routes_not_kept_[k])].name;
        list += "\r\n" + res_text(2564, route_name_shown(name)) + ": " + res_text(1641);
    }
    if (i < n) list += "\r\n" + res_text(2544, std::to_string(n - i));
    msg_box(res_text(2563, datei_name(path), list), mb_exclamation);
}
