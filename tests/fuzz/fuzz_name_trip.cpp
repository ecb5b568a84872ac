// Lists of names written in a waypoint format and read back by its own reader (name_trip.h):
// every waypoint once at its place, every route point at its waypoint's, no duplicate question,
// and exactly the names told that read back otherwise than the format has every name. A list
// that does not come back so aborts the run with what went wrong.
//
// Input: byte 0 chooses the format; then, as name_trip_list draws them, the receiver's name
// length, the number of waypoints and each waypoint's name and comment (a byte chooses one of
// the hard names, or with its high bit a text of the input up to the next 0x00), then the routes,
// then the texts of the input in place of names and comments, then the routes' names and what
// goes in front of each comment.
#include <cstdio>
#include <cstdlib>

#include "name_trip.h"
#include "read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_read_setup();
    fuzz_stores_reset();
    FuzzInput in(data, size);
    constexpr int formats = sizeof name_trip_formats / sizeof *name_trip_formats;
    const NameTripFormat& f = name_trip_formats[in.pick(formats)];
    NameTripList list = name_trip_list([&in](int n) { return in.pick(n); });
    // Texts of the input in place of chosen ones, where the rest of the input has them.
    for (NameTripWayp& w : list.w) {
        if (in.empty()) break;
        const uint8_t b = in.byte();
        if (b & 0x80) w.name = in.field().substr(0, 30);
        if (b & 0x40) w.comment = in.field().substr(0, 30);
    }
    // Route names and what goes in front of the comments, from what is left.
    name_trip_more(list, [&in](int n) { return in.pick(n); });
    const std::string fault = name_trip(f, list, fuzz_home());
    if (fault.empty()) return 0;
    std::fprintf(stderr, "name trip %s, width %d:", f.key, list.width);
    for (const NameTripWayp& w : list.w)
        std::fprintf(stderr, " {%s, %s}", name_trip_detail::shown(w.name).c_str(),
                     name_trip_detail::shown(w.comment).c_str());
    for (size_t k = 0; k < list.routes.size(); ++k) {
        std::fprintf(stderr, " route %s:", name_trip_detail::shown(list.route_names[k]).c_str());
        for (size_t i : list.routes[k]) std::fprintf(stderr, " %zu", i);
    }
    std::fprintf(stderr, "\n%s\n", fault.c_str());
    std::abort();
}
