// Ordering a block of marked points along the way from the point before the block (P) to the
// point after it (S): points nearer P than S come first. The first and the last point of a
// route never move; each point keeps its speed, correction and text.
#include <unordered_map>

#include "frame/settings.h"
#include "platform/uidx.h"
#include "routes/Routen.h"
#include "waypoints/wayp_store.h"

std::vector<size_t> route_reorder_order(const std::vector<Position>& block, const Position& P,
                                        const Position& S) {
    std::vector<float> key(block.size());
    for (size_t i = 0; i < block.size(); ++i) {
        float dp = 0, ds = 0;
        int16_t dir = 0;
        get_dist_dir(block[i], P, dp, dir);
        get_dist_dir(block[i], S, ds, dir);
        key[i] = dp - ds;
    }
    std::vector<size_t> order(block.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Smallest key first, equal keys in their old order (the earliest package wins a tie).
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key[a] < key[b]; });
    return order;
}

void route_sel_reorder() {
    const int n = route_table_rows();
    int f = -1, l = -1, m = 0;
    for (int r = 0; r < n; ++r)
        if (route_table_marked(r)) {
            if (f < 0) f = r;
            l = r;
            ++m;
        }
    if (n < 5 || m < 2) return;
    if (l >= n - 2 && f <= 1) {
        f = 1;
        l = n - 3;
    } else {
        f = std::max(f, 1);
        l = std::min(l, n - 3);
        if (l < f + 1) return;
    }
    RouteRecord& r = routes[uidx(route_current)];
    RoutePoints lists = route_lists_of(r);
    if (static_cast<int>(lists.points()) < l + 2) return;
    std::unordered_map<std::string, store_index> first;
    for (store_index w = wayp_last; w >= 0; --w) first[wayp_full_name(w)] = w;
    auto pos = [&](size_t k) {
        auto it = first.find(lists.p[k]);
        if (it == first.end()) return Position{0, 0};
        const WaypointRecord& w = waypoints[static_cast<size_t>(it->second)];
        return Position{w.lat, w.lon};
    };
    const size_t F = static_cast<size_t>(f), L = static_cast<size_t>(l);
    std::vector<Position> block;
    for (size_t k = F; k <= L; ++k) block.push_back(pos(k));
    const std::vector<size_t> order = route_reorder_order(block, pos(F - 1), pos(L + 1));
    RoutePoints out = lists;
    using Pair = std::pair<std::vector<std::string>*, const std::vector<std::string>*>;
    for (const Pair& pair : {Pair{&out.p, &lists.p}, Pair{&out.s, &lists.s},
                             Pair{&out.c, &lists.c}, Pair{&out.t, &lists.t}}) {
        std::vector<std::string>& dst = *pair.first;
        const std::vector<std::string>& src = *pair.second;
        if (dst.size() < lists.points()) dst.resize(lists.points());
        for (size_t i = 0; i < order.size(); ++i) dst[F + i] = dlist_at(src, F + order[i]);
    }
    route_lists_store(r, out);
    Route_set_W_Liste(3);
    wayp_modified = -1;
}
