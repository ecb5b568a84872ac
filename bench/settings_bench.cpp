// Start-up with many profiles: the list of profile names of [Main] is read from one parsing of
// the settings file. Goal: 4 000 profiles listed in well under 0.1 s.
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_settings_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench_app.h"
#include "frame/settings.h"
#include "platform/helpers.h"
#include "platform/ini.h"

namespace {

void BM_ProfileList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string text = "[Main]\r\nPr_act=P0\r\n";
    for (int i = 0; i < n; ++i)
        text += "Pr_" + std::to_string(i) + "=P" + std::to_string(i) + "\r\n";
    write_file_atomic(ini_path(), text);
    for (auto _ : state) {
        prof_list_lesen();
        benchmark::DoNotOptimize(prof_names().size());
    }
    state.counters["profiles"] = profile_last + 1;
}
BENCHMARK(BM_ProfileList)->Arg(100)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
