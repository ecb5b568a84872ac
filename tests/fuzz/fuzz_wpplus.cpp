// Waypoint+ files as the readers cut them: every line as a record with its positions and dates.
// A track point's time and break must come back the same when written and read again.
#include <cstdio>
#include <cstdlib>

#include "files/txt_codec.h"
#include "files/wpplus_codec.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const TxtLine& l : txt_lines(bytes)) {
        WpplusRecord r = wpplus_fields(std::string(l.text));
        if (r.bad || r.kind.empty() || r.kind == "RN") continue;
        Position pos;
        koord_lesen("", r.lon, r.lat, pos, 0, -1);
        if (r.kind != "TP") continue;
        std::string again =
            wpplus_track_line(deg_fields_of("E008.00000\xb0", "N 47.00000\xb0", ','), r.time, r.pause);
        again.resize(again.size() - 2);
        WpplusRecord b = wpplus_fields(again);
        if (b.time != r.time || b.pause != r.pause) {
            std::fprintf(stderr, "a Waypoint+ track point does not come back the same\n");
            std::abort();
        }
    }
    return 0;
}
