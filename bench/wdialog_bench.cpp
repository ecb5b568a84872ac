// Waypoint dialog speed: the nearest-waypoint search that runs at every keystroke in a
// coordinate field, over a full store of 32 000 waypoints, and the mean of as many.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "bench_app.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/wayp_store.h"
#include "waypoints/wdialog_rules.h"

namespace {

constexpr int kCount = 32000;

void fill_store() {
    wayp_store_reset();
    waypoints.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        WaypointRecord& w = waypoints[i];
        w.name = "W" + std::to_string(i);
        w.lat = 560000000 + (i / 200) * 10000;
        w.lon = 90000000 + (i % 200) * 10000;
    }
    wayp_last = kCount - 1;
    wayp_current = -1;
}

void BM_NearestWaypoints(benchmark::State& state) {
    fill_store();
    geo_cur.posform = 0;
    WAYPOINT& d = WAYPOINT_form();
    d.lat->setText("N47.1");
    d.lon->setText("E7.6");
    for (auto _ : state) {
        d.nearest_waypoints();
        benchmark::DoNotOptimize(d.nearest_dist[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NearestWaypoints)->Unit(benchmark::kMillisecond);

void BM_Mean(benchmark::State& state) {
    std::vector<MeanInput> in(kCount);
    for (int i = 0; i < kCount; ++i) in[i] = {560000000 + i * 10, 90000000 + i * 10, 0, 100};
    auto flat = [](int32_t a, int32_t b, int32_t c, int32_t e) {
        return std::abs(static_cast<double>(a) - c) + std::abs(static_cast<double>(b) - e);
    };
    for (auto _ : state) benchmark::DoNotOptimize(wayp_mean(in, flat).lat);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Mean)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
