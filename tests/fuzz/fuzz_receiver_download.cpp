// Whole receiver downloads from a byte stream: waypoints (with proximity waypoints and the
// routes after them), routes or the track, from a Garmin unit (L001 or L002, the D-types the
// input picks) or a Magellan unit. The stream is what the unit sends after the transfer command
// (tests/fuzz/fake_unit.h); it passes through the program's real link layer (serial port,
// receive handler, packet assembler or line mode, the waits of garmin_comm and mag_transmit),
// the list assembly of the transfers and the decoders into the waypoint, route and track stores,
// whose rules are checked afterwards.
//
// Input: a byte for the unit and the transfer, bytes for the unit's protocols, then the stream.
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
#include "support.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

size_t count_of(const std::string& s, char c) {
    size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    FakeUnit& u = fake_unit();
    const int choice = in.byte();
    const int transfer = (choice >> 2) % 3;  // waypoints, routes, track
    FakeUnit::Kind k = fake_unit_kind(choice, in, true);
    fake_unit_program_start(k, in);
    limit_waypoints = 500;
    split_at_pauses = static_cast<int16_t>(in.pick(2) ? -1 : 0);
    u.start(k, &in);
    if (transfer == 0) G_W_lesen();
    if (transfer == 1) G_R_Lesen();
    if (transfer == 2) G_T_Lesen();
    u.stop();

    if (static_cast<int64_t>(waypoints.size()) < static_cast<int64_t>(wayp_last) + 1)
        fail("the waypoint array is shorter than wayp_last says");
    for (store_index r = 0; r <= route_last; ++r) {
        const RouteRecord& rr = routes[static_cast<size_t>(r)];
        if (rr.name.size() != 16) fail("a route name of other than 16 characters");
        if (!rr.texts.empty() && count_of(rr.texts, '$') > count_of(rr.points, '$') + 1)
            fail("a route with more leg texts than points and a preset");
    }
    if (track_last >= 0 &&
        (track_points.size() < static_cast<size_t>(track_last) + 1 || track_points[0].section == 0))
        fail("a track that breaks the store's rules");

    fake_unit_program_end();
    split_at_pauses = 0;
    return 0;
}
