// The route clipboard text as the route window's paste reads it: the body split into waypoint
// lines and leg lists, then inserted into a small route, whose four lists must stay parallel.
#include "routes/route_ops.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int points = in.pick(4);
    const int at = in.pick(5);
    const std::string body = in.rest();
    RouteClip clip;
    std::string why;
    if (!route_clip_parse(body, clip, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const size_t b = clip.lines.size();
    if (clip.has_legs && (clip.s.size() != b || clip.k.size() != b || clip.t.size() != b))
        __builtin_trap();
    RoutePoints l;
    for (int i = 0; i < points; ++i) l.p.push_back("P" + std::to_string(i));
    l.s = {"", "1.00", "2.00", "3.00", "9.00"};  // one preset entry after four points at most
    l.s.resize(static_cast<size_t>(points) + 1);
    std::vector<std::string> names(b, "N");
    route_lists_insert(l, static_cast<size_t>(at), names, clip.s, clip.k, clip.t);
    RouteRecord r;
    route_lists_store(r, l);
    const size_t n = dlist_split(r.points).size();
    if (n != static_cast<size_t>(points) + b) __builtin_trap();
    if (dlist_split(r.speeds).size() != n + 1 || dlist_split(r.corrections).size() != n ||
        dlist_split(r.texts).size() != n)
        __builtin_trap();
    return 0;
}
