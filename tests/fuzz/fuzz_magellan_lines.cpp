// The Magellan download lines, one decoder chosen by the first byte: $PMGNWPL / $GPWPL,
// $PMGNRTE and $PMGNTRK. Any line decodes without reading past it, and a waypoint or track
// point that decodes with a position on the globe goes out as our upload writes it and comes
// back to within the three decimals of minutes the sentence carries. A number out of range (a
// route number or altitude beyond 16 bits) is the program's run-time fault, which the transfer
// shows as its error message: an expected way out, not a finding. Every line, taken as one that
// arrived damaged, gets a confirmation that can confirm neither what it carries nor what arrived.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime.h"
#include "receiver/magellan_link.h"
#include "receiver/magellan_xfer.h"
#include "support.h"

namespace {

// One unit in the third decimal of minutes, in semicircles, and a little for the rounding.
constexpr int32_t slack = static_cast<int32_t>(2147483648.0 / 180 / 60000) + 2;

bool on_globe(int32_t lat, int32_t lon) {
    return std::llabs(lat) <= 1073741824LL && lon > -2147483648LL;
}

void same_place(const char* what, int32_t lat, int32_t lon, int32_t lat2, int32_t lon2) {
    if (std::llabs(static_cast<int64_t>(lat) - lat2) > slack ||
        std::llabs(static_cast<int64_t>(lon) - lon2) > slack) {
        std::fprintf(stderr, "%s: %d %d came back as %d %d\n", what, lat, lon, lat2, lon2);
        std::abort();
    }
}

}  // namespace

namespace {

void one(int kind, const std::string& line);

void refusal(const std::string& line) {
    const std::string c = mag_checksum_refusing(line);
    size_t from = line.find('$');
    from = from == std::string::npos ? 0 : from + 1;
    const size_t star = line.find('*', from);
    const std::string text =
        line.substr(from, star == std::string::npos ? std::string::npos : star - from);
    const std::string carried = star == std::string::npos ? "" : line.substr(star + 1, 2);
    const bool hex = c.size() == 2 && std::isxdigit(static_cast<unsigned char>(c[0])) &&
                     std::isxdigit(static_cast<unsigned char>(c[1]));
    if (!hex || c == carried || c == mag_checksum(text)) {
        std::fprintf(stderr, "confirmation %s of a damaged line confirms it\n", c.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int kind = in.pick(3);
    const std::string line = in.rest();
    try {
        one(kind, line);
    } catch (const Fault&) {
    }
    refusal(line);
    return 0;
}

namespace {

void one(int kind, const std::string& line) {
    if (kind == 0) {
        WaypointInput w;
        if (!mag_wpl_read(line, w) || !on_globe(w.lat, w.lon)) return;
        WaypointRecord r;
        r.name = "A";
        r.lat = w.lat;
        r.lon = w.lon;
        r.altitude = w.altitude;
        r.symbol = w.symbol;
        WaypointInput back;
        if (!mag_wpl_read("$PMGN" + mag_wpl(r, r.name) + "*00", back)) {
            std::fprintf(stderr, "our WPL line is not read back\n");
            std::abort();
        }
        same_place("WPL", w.lat, w.lon, back.lat, back.lon);
    } else if (kind == 1) {
        MagRteLine m;
        mag_rte_read(line, m);
    } else {
        TrackPoint p, back;
        std::string t, rest;
        if (!mag_trk_read(line, p, t, rest) || !on_globe(p.lat, p.lon)) return;
        if (!mag_trk_read("$PMGN" + mag_trk(p) + "*00", back, t, rest)) {
            std::fprintf(stderr, "our TRK line is not read back\n");
            std::abort();
        }
        same_place("TRK", p.lat, p.lon, back.lat, back.lon);
        if (back.alt != p.alt) {
            std::fprintf(stderr, "TRK altitude %d came back as %d\n", p.alt, back.alt);
            std::abort();
        }
    }
}

}  // namespace
