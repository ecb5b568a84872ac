// Route to track: one track point per route point, at the waypoint's position and altitude,
// with times from the leg lengths and speeds, appended to the track or in its place.
#include <exception>
#include <unordered_map>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/uidx.h"
#include "routes/Routen.h"
#include "tracks/loesch.h"
#include "tracks/track_menu.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

void m_w_track_Click() {
    try {
        if (route_current < 0 || route_current > route_last) return;
        if (track_last >= 0) {
            const bool append = msg_box(res_text(5739), mb_yes_no | mb_question) == id_yes;
            if (!append) {
                if (!track_save_offer()) return;
                track_clear();
                track_set_point(0);
                // A track made from a route has nothing to save that the route does not hold.
                track_modified = 0;
            }
            // Appended points leave the changed flag as it was: unsaved changes of the track
            // are still offered for saving.
        }
        // The route's points replace the track or join it: an undo must not take them away.
        track_undo_drop();
        track_range_from = 0;
        track_range_to = 0;
        const RouteRecord& r = routes[uidx(route_current)];
        const std::vector<std::string> names = dlist_split(r.points), speeds = dlist_split(r.speeds);
        std::unordered_map<std::string, store_index> by_name;
        for (store_index k = wayp_last; k >= 0; --k) by_name[wayp_full_name(k)] = k;
        bool first = true;
        for (size_t i = 0; i < names.size(); ++i) {
            auto it = by_name.find(names[i]);
            if (it == by_name.end()) continue;
            const WaypointRecord& wr = waypoints[static_cast<size_t>(it->second)];
            TrackPoint p;
            p.lat = wr.lat;
            p.lon = wr.lon;
            p.alt = wr.altitude;
            const TrackPoint* prev =
                track_last >= 0 ? &track_points[static_cast<size_t>(track_last)] : nullptr;
            if (first) {
                p.time = prev ? clng(static_cast<double>(prev->time) + 86400) : 86400;
                p.pause = -1;
                // Route colours 1..6 are the section colours; a colour a file brought in
                // beyond them becomes the nearest section mark.
                p.section = track_section_fit(static_cast<int64_t>(r.colour) + 1);
                if (p.section != r.colour + 1) msg_box(res_text(5736, "1"), mb_exclamation);
                first = false;
            } else {
                const double v = val(dlist_at(speeds, i));
                const int32_t t0 = prev ? prev->time : 0;
                if (v != 0 && t0 > 0) {
                    float d = 0;
                    int16_t dir = 0;
                    get_dist_dir(Position{p.lat, p.lon}, Position{prev->lat, prev->lon}, d, dir,
                                 dist_unit_m);
                    p.time = clng(t0 + d / v * dist_unit_m / 1000 * 3600);
                } else {
                    p.time = 0;
                }
            }
            track_append(p);
        }
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_track_Click", mb_critical);
    }
}
