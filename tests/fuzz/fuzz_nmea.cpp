// The NMEA sentences of the live position as the receive slot holds them: every sentence is
// taken off the front (the slot always shrinks, so the reader never loops), GPGGA, PGRMM and
// GPRMC are decoded, and a GPRMC fix is read as a position on the delivered datum table the way
// the live position reads it. A fix's receiver time lies in 1 .. 2^31 - 2, and a position that
// reads lies on the globe.
#include <cstdio>
#include <cstdlib>

#include "geo/geo.h"
#include "platform/runtime.h"
#include "support.h"
#include "tracks/live_nmea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int datum_pick = in.pick(8);
    std::string slot = in.rest();
    GeoChoice ch;
    ch.datum = static_cast<int16_t>(datum_pick < static_cast<int>(datums.size()) ? datum_pick : 0);
    while (!slot.empty()) {
        const size_t before = slot.size();
        std::string s = nmea_take(slot);
        if (slot.size() >= before) {
            std::fprintf(stderr, "the slot did not shrink\n");
            std::abort();
        }
        const std::string name = nmea_name(s);
        if (name == "GPGGA") {
            (void)nmea_gga_altitude(s);
        } else if (name == "PGRMM") {
            (void)datum_index(nmea_rmm_datum(s));
        } else if (name == "GPRMC") {
            NmeaRmc r = nmea_rmc_decode(s);
            if (r.kind != NmeaRmc::Kind::fix) continue;
            if (r.time < 1 || r.time > 2147483646) {
                std::fprintf(stderr, "receiver time %d out of range\n", r.time);
                std::abort();
            }
            Position p{};
            try {
                if (!koord_lesen(ch, "", r.lon_text, r.lat_text, p, 1, ch.datum)) continue;
            } catch (const Fault&) {
                continue;
            }
            if (std::llabs(static_cast<long long>(p.lat)) > 1073741824LL) {
                std::fprintf(stderr, "latitude %d beyond a pole\n", p.lat);
                std::abort();
            }
        }
    }
    return 0;
}
