// Route speed on a route of 10 000 points (each its own waypoint): building the table of legs,
// refilling the route window's table, a drag of 100 marked points, reversing the route, and a
// paste of 1 000 points through the route window's paste command. Goal: each under 0.2 s. The
// table's legs are measured after a paint of the program's window (bench_app.h). The table,
// alone and in the window, also over 40 000 and 160 000 points: linear, the same time per point.
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_routes_bench
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/Form1.h"
#include "bench_app.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "routes/Routen.h"
#include "routes/route_ops.h"
#include "routes/services.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

constexpr int kPoints = 10000;

// A walk of n waypoints (10 000 unless given) along a meander (no leg crosses another), each
// leg with a speed.
void setup(int n = kPoints) {
    static int done = 0;
    route_store_reset();
    if (done != n) {
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        name_length_max = 10;
        limit_route_points = 30000;
        WaypointInput in;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "W%05d", i);
            in = WaypointInput{};
            in.name = name;
            in.lat = 500000000 + (i / 100) * 20000;
            in.lon = 100000000 + ((i / 100) % 2 ? 99 - i % 100 : i % 100) * 20000;
            wayp_insert(in, -1);
        }
        WaypointInput end;
        wayp_insert(end, 1);
        done = n;
    }
    route_ensure(0);
    RoutePoints l;
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "W%05d", i);
        l.p.push_back(name);
        l.s.push_back(i ? "5.00" : "");
        l.c.push_back("");
        l.t.push_back(i % 10 ? "" : "turn");
    }
    route_lists_store(routes[0], l);
    routes[0].name = route_name16("BENCH");
    route_current = 0;
}

// The table's legs are measured after a paint, as the route window measures them.
// Argument: the route's points (and waypoints); the cost per point should not grow with them.
void BM_TableBuild(benchmark::State& st) {
    setup(static_cast<int>(st.range(0)));
    float d = 0, dir = 0;
    if (!bench_maths_clears(st, "the legs' distances", [&] {
            dist_dir_sphere(Position{500000000, 100000000}, Position{500020000, 100000000}, d, dir,
                            1000);
        }))
        return;
    for (auto _ : st) {
        if (!bench_paint_untimed(st)) break;
        RouteTable t = route_table_build(routes[0], 0);
        benchmark::DoNotOptimize(t.rows());
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_TableBuild)
    ->Arg(kPoints)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond);

void BM_TableInWindow(benchmark::State& st) {
    setup(static_cast<int>(st.range(0)));
    route_window_open = -1;
    for (auto _ : st) {
        if (!bench_paint_untimed(st)) break;
        Route_set_W_Liste(-1);
    }
    route_window_open = 0;
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_TableInWindow)->Arg(kPoints)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_Drag100(benchmark::State& st) {
    setup();
    size_t k = 0;
    for (auto _ : st) {
        RoutePoints l = route_lists_of(routes[0]);
        const size_t from = 1000 + (k++ % 5) * 10;
        route_lists_move(l, from, from + 99, 8000);
        route_lists_store(routes[0], l);
    }
}
BENCHMARK(BM_Drag100)->Unit(benchmark::kMillisecond);

void BM_Reverse(benchmark::State& st) {
    setup();
    for (auto _ : st) {
        RoutePoints l = route_lists_of(routes[0]);
        route_lists_reverse(l, 1, kPoints - 2);
        route_lists_store(routes[0], l);
    }
}
BENCHMARK(BM_Reverse)->Unit(benchmark::kMillisecond);

// The paste command on the open route window: 1 000 waypoints (already in the list, so they
// merge without a question), their leg lists, the insert in the middle, the table refilled.
void BM_Paste1000(benchmark::State& st) {
    setup();
    std::string lines, legs;
    std::vector<std::string> s;
    for (int i = 0; i < 1000; ++i) {
        lines += wayp_to_clip_line(i);
        s.push_back("4.00");
    }
    const std::string text = clip_text(
        clip_head_wayp,
        route_clip_body(lines, s, std::vector<std::string>(1000), std::vector<std::string>(1000)));
    route_window_open = -1;
    for (auto _ : st) {
        st.PauseTiming();
        setup();
        clip_set(text);
        Route_set_W_Liste(-1);
        route_point_current = 5000;
        st.ResumeTiming();
        m_w_einf_Click();
        st.PauseTiming();
        if (dlist_split(routes[0].points).size() != kPoints + 1000) st.SkipWithError("no paste");
        st.ResumeTiming();
    }
    route_window_open = 0;
}
BENCHMARK(BM_Paste1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
