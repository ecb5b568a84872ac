// The own waypoint/route file as the file operation reads it: the head, then the records of
// every version, appended and update blocks included, until the end or a byte that starts no
// record; a file cut inside a field reports where. The chooser's preview reads the title.
#include "files/wp_codec.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    wp_head_title(bytes.substr(0, 512));
    WpReader r(bytes);
    try {
        WpHeader h;
        if (r.header(h) != 0) return 0;
        WaypointInput w;
        RouteRecord route;
        char kind = 0;
        for (;;) {
            WpItem item = r.next(w, route, kind);
            if (item == WpItem::End || item == WpItem::BadMarker) break;
            if (item == WpItem::Block) r.block_version();
        }
    } catch (const BinTruncated&) {
        // A cut file: the operation keeps what was read and names the place.
    }
    return 0;
}
