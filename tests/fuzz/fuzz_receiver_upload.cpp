// Receiver uploads against whatever the unit answers: waypoints with proximity waypoints (two of
// one name and different tags, so that a name is made up and the unit's list is read for the
// names it holds), a route and a two-section track go to a Garmin unit (L001 or L002, the D-types
// the input picks) or a Magellan unit, and every reply of the unit (its ACKs, NAKs, Records and
// lists of the count requests, its confirmations) comes from the input's stream
// (tests/fuzz/fake_unit.h), through the program's real link layer into the upload procedures. An
// upload never changes the stores, whatever the unit says; and every Garmin upload that sent its
// Records packet ends with Xfer_Cmplt before the host sends anything else but its data (a unit
// keeps an upload only so, and takes no other command in the middle of one), whatever the unit
// answered.
//
// Input: a byte for the unit, bytes for its protocols, then the stream of its replies.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake_unit.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "receiver/rx_settings.h"
#include "receiver/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "support.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

void add_waypoint(const char* name, double lat, double lon, int16_t prox,
                  const char* comment = "seen from the bridge") {
    WaypointInput w;
    w.name = name;
    w.comment = comment;
    w.lat = static_cast<int32_t>(lat * 2147483648.0 / 180);
    w.lon = static_cast<int32_t>(lon * 2147483648.0 / 180);
    w.altitude = 512;
    w.proximity = prox;
    wayp_insert(w, -1);
}

// Everything an upload reads of the stores, to see that it changed none of it.
std::string stores_text() {
    std::string s;
    for (int32_t i = 0; i <= wayp_last; ++i) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        s += w.name + "|" + w.comment + "|" + std::to_string(w.lat) + "|" + std::to_string(w.lon) +
             "|" + std::to_string(w.proximity) + "\n";
    }
    for (store_index r = 0; r <= route_last; ++r) {
        const RouteRecord& rr = routes[static_cast<size_t>(r)];
        s += rr.name + "|" + rr.points + "|" + rr.texts + "\n";
    }
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        s += std::to_string(p.lat) + "|" + std::to_string(p.time) + "|" +
             std::to_string(p.section) + "|" + p.text + "\n";
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    FakeUnit& u = fake_unit();
    const int choice = in.byte();
    FakeUnit::Kind k = fake_unit_kind(choice, in, false);
    fake_unit_program_start(k, in);
    add_waypoint("HOME", 48.5, 11.25, 0);
    add_waypoint("WORK", 48.25, 11.5, 5);
    add_waypoint("SHOP", -33.8, 151.2, 0);
    add_waypoint("HUT", 46.5, 8.25, 0, "@AB one");
    add_waypoint("HUT", 46.75, 8.5, 3, "@XY other");
    route_ensure(0);
    routes[0].name = route_name16("COMMUTE");
    routes[0].points = "HOME$WORK$SHOP$";
    routes[0].texts = "$BRIDGE&B$$";
    for (int i = 0; i < 4; ++i) {
        TrackPoint p;
        p.lat = 574000000 + i * 1000;
        p.lon = 134000000 + i * 1000;
        p.time = 1000000000 + i * 10;
        p.section = i == 0 || i == 2;
        p.pause = p.section ? -1 : 0;
        p.text = i == 0 ? "MORNING" : "";
        track_append(p);
    }
    selwp_choice = SendChoice{};
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_r = true;
    limit_waypoints = 500;
    limit_proximity = 50;
    limit_routes = 20;
    limit_route_points = 50;
    limit_track_points = 10000;
    const std::string before = stores_text();
    u.start(k, &in);
    G_R_Schreiben(G_W_schreiben());
    G_T_schreiben();
    u.stop();
    if (!k.magellan) {
        // From each Records packet of the host to its Xfer_Cmplt: only data, ACK and NAK. The
        // Records packet sent again at once (the unit refused it with a NAK) is the same packet.
        const int records = u.link_id(27), command = u.link_id(10);
        bool open = false, data_since = false;
        size_t opened_at = 0;
        const auto& log = u.host_packets();
        for (size_t i = 0; i < log.size(); ++i) {
            const int id = log[i].id;
            const bool again =
                open && !data_since && id == records && log[i].data == log[opened_at].data;
            if (id != records && id != 6 && id != 21) data_since = true;
            if (id == 12) {
                open = false;
            } else if (again) {
                continue;
            } else if (open && (id == records || id == command || id == 254)) {
                std::fprintf(stderr,
                             "packet %zu (id %d) went out in the middle of the upload "
                             "announced by packet %zu, which never ended with Xfer_Cmplt\n",
                             i, id, opened_at);
                std::abort();
            }
            if (id == records) {
                open = true;
                data_since = false;
                opened_at = i;
            }
        }
        if (open) {
            std::fprintf(stderr, "the upload announced by packet %zu never ended with Xfer_Cmplt\n",
                         opened_at);
            std::abort();
        }
    }
    if (stores_text() != before) {
        std::fprintf(stderr, "an upload changed the stores:\n%s\n---\n%s\n", before.c_str(),
                     stores_text().c_str());
        std::abort();
    }

    fake_unit_program_end();
    selwp_choice = SendChoice{};
    return 0;
}
