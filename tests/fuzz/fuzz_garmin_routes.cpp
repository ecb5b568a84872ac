// Garmin route downloads: any sequence of route header, route point and link packets in any of
// the route protocols and waypoint D-types, decoded into the route store against the waypoint
// list. Decoding reads nothing past a packet, and the routes it keeps obey the store's rules.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/settings.h"
#include "platform/uidx.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "routes/route_store.h"
#include "support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
const int headers[] = {200, 201, 202, 0};
const int wpt_types[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 150, 151, 152, 154, 155};
const int ids[] = {29, 30, 98, 37, 39, 43};  // L001 ids and their L002 twins

size_t count_of(const std::string& s, char c) {
    size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    garmin_protocols[0][0] = static_cast<int16_t>(1 + in.pick(2));  // link L001 or L002
    garmin_protocols[3][0] = static_cast<int16_t>(200 + in.pick(2));
    garmin_protocols[3][1] = static_cast<int16_t>(headers[in.pick(4)]);
    garmin_protocols[3][2] = static_cast<int16_t>(wpt_types[in.pick(static_cast<int>(std::size(wpt_types)))]);
    garmin_protocols[3][3] = static_cast<int16_t>(in.pick(2) ? 210 : 0);
    symbol_set = static_cast<int16_t>(in.pick(3));
    std::vector<std::string> packets;
    while (!in.empty() && packets.size() < 200) {
        const int choice = in.byte();
        const int id = choice < 240 ? ids[uidx(choice) % std::size(ids)] : choice;
        const size_t len = in.byte();
        std::string body;
        for (size_t i = 0; i < len && !in.empty(); ++i) body += static_cast<char>(in.byte());
        packets.push_back(fuzz_garmin_packet(id, body));
    }
    wayp_store_reset();
    route_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    const int n = garmin_routes_decode(packets, wayp_last);
    if (n < 0 || static_cast<size_t>(n) > packets.size()) {
        std::fprintf(stderr, "%d route headers from %zu packets\n", n, packets.size());
        std::abort();
    }
    for (store_index r = 0; r <= route_last; ++r) {
        const RouteRecord& rr = routes[static_cast<size_t>(r)];
        if (rr.name.size() != 16) {
            std::fprintf(stderr, "route %d has a name of %zu characters\n", r, rr.name.size());
            std::abort();
        }
        if (!rr.texts.empty() && count_of(rr.texts, '$') > count_of(rr.points, '$') + 1) {
            std::fprintf(stderr, "route %d has more leg texts than points and a preset: [%s] [%s]\n", r,
                         rr.points.c_str(), rr.texts.c_str());
            std::abort();
        }
    }
    route_store_reset();
    wayp_store_reset();
    return 0;
}
