#include "files/formats.h"

#include "files/fmt_text.h"

#include <iterator>

#include "files/bna_file.h"
#include "files/corpscon_file.h"
#include "files/fugawi_file.h"
#include "files/gardown_file.h"
#include "files/garlink_file.h"
#include "files/streetatlas_file.h"

namespace {
const FileFormat table[] = {
    {"Waypoints", "*.wp;*.wpb", holds_waypoints | holds_routes, wp_read_branch, wp_write_branch,
     nullptr, nullptr},
    {"Pelmora", "*.txt", holds_waypoints | holds_routes | holds_track, txt_wayp_read_branch,
     txt_wayp_write_branch, txt_track_read_branch, txt_track_write_branch},
    {"Track", "*.t;*.tb", holds_track, nullptr, nullptr, t_read_branch, t_write_branch},
    {"Atlas", "*.bna", holds_waypoints | holds_routes | holds_track, bna_wayp_read_branch, bna_wayp_write_branch, bna_track_read_branch, bna_track_write_branch},
    {"CORPSCON", "*.geo;*.utm", holds_waypoints, corpscon_wayp_read_branch, corpscon_wayp_write_branch, nullptr, nullptr},
    {"Fugawi", "*.txt", holds_waypoints | holds_track, fugawi_wayp_read_branch, fugawi_wayp_write_branch, fugawi_track_read_branch, fugawi_track_write_branch},
    {"Gardown", "*.gd", holds_waypoints | holds_routes | holds_track, gardown_wayp_read_branch, gardown_wayp_write_branch, gardown_track_read_branch, gardown_track_write_branch},
    {"Garlink", "*.swp;*.twp", holds_waypoints | holds_track, garlink_wayp_read_branch, garlink_wayp_write_branch, garlink_track_read_branch, garlink_track_write_branch},
    {"StreetAtlas", "*.txt", holds_waypoints | holds_track, streetatlas_wayp_read_branch, streetatlas_wayp_write_branch, streetatlas_track_read_branch, streetatlas_track_write_branch},
    {"OziExplorer", "*.wpt;*.rte;*.plt", holds_waypoints | holds_routes | holds_track, ozi_wayp_read_branch, ozi_wayp_write_branch, ozi_track_read_branch, ozi_track_write_branch},
    {"Waypoint+", "*.txt", holds_waypoints | holds_routes | holds_track, wpplus_wayp_read_branch, wpplus_wayp_write_branch, wpplus_track_read_branch, wpplus_track_write_branch},
    {"PCX5", "*.wpt;*.prx;*.rte;*.grm;*.trk", holds_waypoints | holds_routes | holds_track, pcx5_wayp_read_branch, pcx5_wayp_write_branch, pcx5_track_read_branch, pcx5_track_write_branch},
    {"Mapsource", "*.txt", holds_waypoints | holds_routes | holds_track, mapsource_wayp_read_branch, nullptr, mapsource_track_read_branch, nullptr},
};
}  // namespace

const FileFormat* file_format_find(const std::string& key) {
    for (const FileFormat& f : table)
        if (key == f.key) return &f;
    return nullptr;
}
