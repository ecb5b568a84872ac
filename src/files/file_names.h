// The names the waypoints of one written file go under, where the format writes a name otherwise
// than the list stores it (a "," replaced in a comma-separated layout, upper case, a cut). Two
// waypoints whose names the format writes alike ("A,B" and "A-B") would read back as one name:
// the reader asks about a duplicate, and a route point leads to the wrong place. A name the format
// writes as it stands keeps it; a changed name that another waypoint of the file is written under
// already is counted on as the waypoint list makes names unique (wayp_name_next, within the
// receiver's name length or the name's own length) until it is free. The comment tag ("@...")
// travels in the comment and tells names apart as in the list. A file's route points go under the
// names their waypoints got, and the user is told once which names were written otherwise.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/file_op.h"
#include "waypoints/wayp_store.h"

class FileNames {
  public:
    using NameFn = std::function<std::string(const std::string&)>;
    // 'written' gives a stored name as the format writes it; 'read_back' a name written as the
    // format's reader stores it (none: as written), e.g. in upper case. 'tag_back' false for a
    // waypoint (store index) whose comment tag the format does not give back: its name goes
    // apart from the others without it (none: every tag comes back).
    explicit FileNames(NameFn written, NameFn read_back = nullptr,
                       std::function<bool(int32_t)> tag_back = nullptr);
    // The waypoints of the file (chosen by listing or as route points), in the order the file
    // holds them: the names written as they stand are taken first, then the changed ones that
    // read back as no other, then the rest counted on, each in that order.
    void plan(const std::vector<WaypChosen>& chosen);
    // The name waypoint k is written under (one the plan did not hold takes its turn now).
    std::string name(int32_t k);
    // The same for a waypoint of the store.
    std::string name(const WaypointRecord& w);
    // Route points go under their waypoint's.
    // Full name -> name read back, for each name that reads back otherwise, in the order given.
    const std::vector<std::pair<std::string, std::string>>& changed() const { return changed_; }
    // Tells the user once which names the file 'path' holds otherwise (text 2563); nothing when
    // every name went as it stands.
    void tell(const std::string& path) const;

  private:
    std::string back(const std::string& written) const;
    std::string key(const std::string& written, int32_t k) const;
    // Notes the name written for w when it reads back otherwise.
    void note(int32_t k, const std::string& n);
    bool tag_back(int32_t k) const { return !tag_back_ || tag_back_(k); }

    NameFn written_, read_back_;
    std::function<bool(int32_t)> tag_back_;
    std::unordered_set<std::string> taken_;
    std::unordered_map<int32_t, std::string> given_;
    std::vector<std::pair<std::string, std::string>> changed_;
};
