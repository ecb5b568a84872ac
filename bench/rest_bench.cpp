// The program left alone after its long operations, started in a real X server with a window
// manager (Xvfb and openbox) and brought to each state the rest tests reach, the same way
// (tests/common/rest_states.h). Once it has settled, it is watched for 8 s; each state gives
//   <state>_cpu_ms   processor time of the whole process, in ms per 8 s (a resting program:
//                    tens at most; a wait that polls every millisecond: hundreds);
//   <state>_wakeups  wake-ups of its main thread per 8 s (what the rest tests count);
//   <state>_running  of the watcher's looks at the main thread (one every 20 ms), the share in
//                    per cent that found it running or waiting to run.
// A state that did not come (the read did not end, a window did not show, the program ended)
// fails the benchmark: its figures would tell nothing. Processor time grows with the machine's
// load: run it on a machine otherwise idle.
//   bench_rest_bench                               (every scenario, about 3 minutes)
//   bench_rest_bench --benchmark_filter=track_drawn
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "app/program_reset.h"
#include "bench_app.h"
#include "rest_states.h"
#include "test_support.h"
#include "x_session.h"

namespace {

using Scenario = std::string (*)(x_session::XSession&, const std::string&, const rest::Measure&);

// The X server and the window manager up; what is missing otherwise.
std::string x_up(x_session::XSession& x) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (!x_session::installed(tool)) return std::string(tool) + " is missing";
    if (!x.x_start()) return "no X server could be started";
    if (!x.wm_start()) return "openbox did not come up: " + x.wm_state();
    return "";
}

void BM_Rest(benchmark::State& s, Scenario scenario) {
    // The process's state as the rest tests write their large file in.
    program_state_reset();
    double watched_s = 0;
    for (auto _ : s) {
        x_session::XSession x;
        if (const std::string e = x_up(x); !e.empty()) {
            s.SkipWithError(e.c_str());
            break;
        }
        TempHome home;
        std::string fault;
        const std::string failed = scenario(x, home.path(), [&](const rest::State& state) {
            if (!x.program_running()) {
                fault = std::string("the program ended before ") + state.text;
                return false;
            }
            const rest::Watch w = rest::watch_at_rest(x.program_pid());
            if (w.gone || w.ms <= 0 || w.looks == 0) {
                fault = std::string("the program ended during ") + state.text;
                return false;
            }
            const double per_8s = static_cast<double>(rest::rest_ms) / static_cast<double>(w.ms);
            const std::string key = state.key;
            s.counters[key + "_cpu_ms"] = static_cast<double>(w.cpu_ms) * per_8s;
            s.counters[key + "_wakeups"] = static_cast<double>(w.wakeups) * per_8s;
            s.counters[key + "_running"] = 100.0 * w.running / w.looks;
            watched_s += static_cast<double>(w.ms) / 1000.0;
            return true;
        });
        if (!failed.empty()) {
            s.SkipWithError((fault.empty() ? failed : fault).c_str());
            break;
        }
        s.SetIterationTime(watched_s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, Scenario> scenarios[] = {
        {"large_read", rest::after_large_read},     {"unmapped", rest::while_unmapped},
        {"track_drawn", rest::after_track_drawn},   {"download", rest::after_download},
        {"live_stopped", rest::after_live_stopped},
    };
    for (const auto& [name, scenario] : scenarios)
        benchmark::RegisterBenchmark((std::string("BM_Rest/") + name).c_str(), BM_Rest, scenario)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    return bench_app_main(argc, argv);
}
