// The names the waypoints of one written file go under. A format writes a name in a field of its
// own (a "," replaced in a comma-separated layout, a blank that would end a blank-separated field
// written as a no-break blank, a line break replaced, a blank in front of a name that would begin
// a comment line or, at the start of the file, lose the bytes of a byte order mark that every
// reader skips there: field_line_start), and its reader hands the insert a name and
// a comment of its own (upper case, the comment tag given back or not); the insert then trims the
// name and cuts it to the receiver's name length (a cut that ends in a blank trimmed again). Two
// waypoints that would come back under one
// full name would read back as one: the reader asks about a duplicate, and a route point leads to
// the wrong place. So each waypoint's full name is planned as it will read back:
//  - a name that reads back as the format gives back every name (the format's rule for all
//    names: the own text's upper case, a comment tag the format does not carry, the cut to the
//    receiver's name length that the reader tells itself) keeps it when no other took it;
//  - a name that reads back otherwise (characters replaced) keeps its field when that reads back
//    as no other waypoint's;
//  - the others are counted on as the waypoint list counts names on (wayp_name_next, within the
//    receiver's name length) until the full name they read back under is free.
// A file's route points go under the names their waypoints got, and the user is told once which
// names read back otherwise than the format's rule for all names has them. A route's name goes
// in a field the format can hold (a line break replaced, a blank name written as "_" where the
// reader would take no route from it) and is told with them when its reader takes back another
// name than the route table makes of every name (route_name_tidy); so is a route written without
// points where the reader keeps no such route.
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

// A name and a comment as a reader hands them to the insert.
struct NameBack {
    std::string name, comment;
};

struct FileNameForm {
    // The field the format writes for a name (none: the name as it stands).
    std::function<std::string(const std::string& name)> written;
    // What the reader hands the insert for waypoint k (store index) written under 'field'.
    std::function<NameBack(int32_t k, const std::string& field)> back;
    // What every waypoint of the format comes back with when its name is written as it stands
    // and no other reads back alike: the format's rule for all names. A name that reads back
    // otherwise is told.
    std::function<NameBack(int32_t k)> rule;
    // The longest name the format's field holds (0: no limit); a name is counted on within it.
    size_t width = 0;
    // The field the format writes for a route's name (its 16 characters as stored; none: as it
    // stands), and the name its reader takes from that field (none: as a foreign text reader
    // names a route, file_route_name).
    std::function<std::string(const std::string& name16)> route_written = {};
    std::function<std::string(const std::string& field)> route_back = {};
};

class FileNames {
  public:
    explicit FileNames(FileNameForm form);
    // The waypoints of the file (chosen by listing or as route points), in the order the file
    // holds them: the names that read back as the rule has them are taken first, then the
    // others that read back as no other, then the rest counted on, each in that order. May be
    // called again with further waypoints, which take their turn after these.
    void plan(const std::vector<WaypChosen>& chosen);
    // The field waypoint k is written under (one the plan did not hold takes its turn now).
    std::string name(int32_t k);
    // The same for a waypoint of the store.
    std::string name(const WaypointRecord& w);
    // The full name waypoint k reads back under (after name(k)).
    std::string read_back(int32_t k);
    // Full name -> full name read back, for each name that reads back otherwise than the rule
    // has it, in the order given.
    const std::vector<std::pair<std::string, std::string>>& changed() const { return changed_; }
    // The field route r (store index) goes under.
    std::string route(int32_t r);
    // Route r is written without points (none of its entries names a waypoint of the list),
    // which the format's reader keeps of no file: told with the names.
    void route_not_kept(int32_t r) { routes_not_kept_.push_back(r); }
    // Tells the user once which names the file 'path' holds otherwise (text 2563), the routes'
    // after the waypoints', then the routes it does not keep; nothing when every name reads back
    // as the rule has it and every route is kept. The lists are also kept in file_op_last.
    void tell(const std::string& path) const;

  private:
    std::string key(int32_t k, const std::string& field) const;
    std::string want(int32_t k) const;
    void give(int32_t k, const std::string& field);

    FileNameForm form_;
    std::unordered_set<std::string> taken_;
    std::unordered_map<int32_t, std::string> given_;
    std::vector<std::pair<std::string, std::string>> changed_;
    std::vector<FileOpResult::RouteRenamed> routes_changed_;
    std::vector<int32_t> routes_not_kept_;
    // The counting on of names that read back as one taken: each goes on where the one before
    // ended, so a file of many names that read back alike is planned in linear time.
    WaypNameCount count_;
};
