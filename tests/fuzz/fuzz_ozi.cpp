// OziExplorer files as the readers cut them: every line as a waypoint line, a route's W line and
// a track point line. What a line gives must come back the same when written and read again
// (names and comments without line breaks; altitudes through feet, dates through day numbers).
#include <cstdio>
#include <cstdlib>

#include "files/ozi_codec.h"
#include "files/txt_codec.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "support.h"

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "%s does not come back the same when written and read\n", what);
    std::abort();
}

void waypoint_line(const std::string& line) {
    std::string rest = line;
    feld_next(rest, ',');
    OziWaypoint w;
    try {
        w = ozi_waypoint_fields(rest);
    } catch (const Fault&) {
        return;  // a number beyond its field's range ends the read with a message
    }
    Position p;
    koord_lesen("", w.lon, w.lat, p, 0, -1);
    if (w.name.find_first_of("\r\n") != std::string::npos ||
        w.comment.find_first_of("\r\n") != std::string::npos)
        return;
    OziOut o;
    o.number = 1;
    o.name = w.name;
    o.comment = w.comment;
    o.pos = deg_fields_of("E011.50000\xb0", "N 48.50000\xb0", ',');
    o.time = w.time;
    o.symbol = w.symbol;
    o.alt = w.alt;
    std::string again = ozi_waypoint_line(o);
    again.resize(again.size() - 2);
    feld_next(again, ',');
    OziWaypoint b = ozi_waypoint_fields(again);
    if (b.name != w.name || b.comment != w.comment || b.time != w.time || b.symbol != w.symbol ||
        b.alt != w.alt)
        fail("a waypoint line");
}

void track_line(const std::string& line) {
    OziTrackLine t;
    try {
        t = ozi_track_fields(line);
    } catch (const Fault&) {
        return;
    }
    if (t.text_line) return;
    Position p;
    koord_lesen("", t.lon, t.lat, p, 1, -1);
    std::string again = ozi_track_line(deg_fields_of("W008.00000\xb0", "S 47.00000\xb0", ','),
                                       t.pause, t.alt, t.time);
    again.resize(again.size() - 2);
    OziTrackLine b = ozi_track_fields(again);
    if (b.pause != t.pause || b.alt != t.alt || b.time != t.time) fail("a track point line");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<TxtLine> lines = txt_lines(bytes);
    if (!lines.empty()) {
        ozi_is_wayp_head(std::string(lines[0].text));
        ozi_is_track_head(std::string(lines[0].text));
    }
    for (const TxtLine& l : lines) {
        std::string line(l.text);
        waypoint_line(line);
        track_line(line);
    }
    return 0;
}
