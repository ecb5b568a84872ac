// Number reading and formatting run for every field of every file line; keep them cheap.
#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "platform/helpers.h"
#include "platform/runtime.h"

static void BM_val(benchmark::State& st) {
    // The input makes one call meet leading blanks, a sign, a fraction, an exponent and trailing
    // letters.
    for (auto _ : st) benchmark::DoNotOptimize(val("  -123.456789E+2xyz"));
}
BENCHMARK(BM_val);

static void BM_format_num(benchmark::State& st) {
    double x = 1234.5678;
    for (auto _ : st) benchmark::DoNotOptimize(format_num(x, "0.000"));
}
BENCHMARK(BM_format_num);

static void BM_feld_next_line(benchmark::State& st) {
    const std::string line = "WP001,52.123456,13.654321,0,1,-777,Comment text,0\r\n";
    // Splitting eats the string until it is empty, so each pass needs a fresh copy, whose cost is
    // part of the measured time.
    for (auto _ : st) {
        std::string t = line;
        while (!t.empty()) benchmark::DoNotOptimize(feld_next(t, ','));
    }
}
BENCHMARK(BM_feld_next_line);

int main(int argc, char** argv) {
    // Only a positive result gives exit code 1; zero or a negative one gives 0.
    return bench_run(&argc, argv) > 0 ? 1 : 0;
}
