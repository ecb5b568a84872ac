// The Garmin waypoint data types: a Wpt_Data packet of any content for each D-type. Decoding
// reads nothing past the packet (one that does not fit its type is damaged, not read beyond),
// and a waypoint that decodes goes back out and comes in again at the same position.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/settings.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "support.h"

namespace {

const int types[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                     150, 151, 152, 154, 155, 400, 403, 450, 153};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    symbol_set = static_cast<int16_t>(in.pick(3));
    name_length_max = static_cast<int16_t>(in.pick(30));
    const int d = types[in.pick(static_cast<int>(std::size(types)))];
    std::string bytes = in.rest();
    if (bytes.size() > 255) bytes.resize(255);
    bool damaged = false;
    WaypointInput w = garmin_wpt_decode(fuzz_garmin_packet(35, bytes), d, &damaged);
    // A record is damaged exactly when it does not fit its type (its published size, its texts
    // each ended by NUL and nothing after them).
    if (damaged != !garmin_wpt_fits(d, bytes)) {
        std::fprintf(stderr, "D%d: %zu bytes called %s\n", d, bytes.size(),
                     damaged ? "damaged" : "whole");
        std::abort();
    }
    if (damaged) return 0;
    WaypointRecord r;
    r.name = w.name;
    r.comment = w.comment;
    r.lat = w.lat;
    r.lon = w.lon;
    r.altitude = w.altitude;
    r.proximity = w.proximity;
    r.symbol = static_cast<int16_t>(w.symbol % 256);
    r.display = static_cast<int16_t>(w.symbol / 256);
    std::string out = garmin_wpt_encode(r, d, in.pick(2) != 0);
    if (out.size() > 255) return 0;  // long texts: the upload refuses them at framing
    WaypointInput back = garmin_wpt_decode(fuzz_garmin_packet(35, out), d, &damaged);
    if (!garmin_wpt_known(d)) return 0;
    if (damaged || back.lat != w.lat || back.lon != w.lon) {
        std::fprintf(stderr, "D%d: the position did not come back\n", d);
        std::abort();
    }
    return 0;
}
