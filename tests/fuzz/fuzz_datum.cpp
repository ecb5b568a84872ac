// Datum.ini as the start-up reads it, then every datum and user grid through the position texts
// both ways, as the main list shows and the waypoint dialog reads them.
#include <exception>

#include "geo/geo.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    fuzz_write("Datum.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        datum_ini_lesen();
    } catch (const std::exception&) {
        // A table without a datum is refused; the default tables stay.
    }
    static const Position places[] = {{0, 0},
                                      {561986000, 134217728},
                                      {-400000000, -1500000000},
                                      {1073741823, 2147483647}};
    const int formats = 11 + static_cast<int>(user_grids.size());
    const int ndat = std::min<int>(static_cast<int>(datums.size()), 12);
    for (int d = 0; d < ndat; ++d) {
        GeoChoice ch;
        ch.datum = static_cast<int16_t>(d);
        for (int f = 0; f < formats && f < 24; ++f) {
            ch.posform = static_cast<int16_t>(f);
            for (const Position& p : places) {
                try {
                    ZoneMemory mem;
                    std::string z, e, n;
                    pos_to_text(ch, mem, p, z, e, n, 0, f);
                    Position back;
                    koord_lesen(ch, z, e, n, back, f, d);
                } catch (const std::exception&) {
                }
            }
        }
    }
    fuzz_datums_default();
    return 0;
}
