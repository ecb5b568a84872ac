#include "files/formats.h"

#include "files/fmt_text.h"

#include <iterator>

namespace {
const FileFormat table[] = {
    {"Waypoints", "*.wp;*.wpb", holds_waypoints | holds_routes, wp_read_branch, wp_write_branch,
     nullptr, nullptr},
    {"Pelmora", "*.txt", holds_waypoints | holds_routes | holds_track, txt_wayp_read_branch,
     txt_wayp_write_branch, txt_track_read_branch, txt_track_write_branch},
    {"Track", "*.t;*.tb", holds_track, nullptr, nullptr, t_read_branch, t_write_branch},
    {"OziExplorer", "*.wpt;*.rte;*.plt", holds_waypoints | holds_routes | holds_track, ozi_wayp_read_branch, ozi_wayp_write_branch, ozi_track_read_branch, ozi_track_write_branch},
};
}  // namespace

const FileFormat* file_format_find(const std::string& key) {
    for (const FileFormat& f : table)
        if (key == f.key) return &f;
    return nullptr;
}
