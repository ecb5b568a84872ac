// Points per second of the position texts (UTM, Gauss-Krueger, MGRS, both directions; degrees
// and degrees with minutes read) and of the datum shift. Run: build-rel/bench_geo_bench
#include <benchmark/benchmark.h>

#include <cmath>

#include "geo/geo.h"

namespace {

void setup_tables() {
    if (!datums.empty()) return;
    datums.push_back(datum_record_make("WGS 84", 0, 0, 0, 0, 0));
    datums.push_back(
        datum_record_make("Potsdam (Rauenberg)", 739.845f, 0.10037483e-4f, 606, 23, 413));
    geo_cur.datum = 0;
}

// A spread of positions over central Europe.
std::vector<Position> points(int n) {
    std::vector<Position> v;
    for (int i = 0; i < n; ++i) {
        const double lat = 47.0 + 6.0 * ((i * 37) % 1000) / 1000.0;
        const double lon = 6.0 + 9.0 * ((i * 91) % 1000) / 1000.0;
        v.push_back({static_cast<int32_t>(lat / 180 * 2147483648.0),
                     static_cast<int32_t>(lon / 180 * 2147483648.0)});
    }
    return v;
}

void format_bench(benchmark::State& state, int format, int16_t datum) {
    setup_tables();
    geo_cur.datum = datum;
    const auto pts = points(1024);
    std::string z, t1, t2;
    size_t i = 0;
    for (auto _ : state) {
        pos_to_text(pts[i++ & 1023], z, t1, t2, 0, static_cast<int16_t>(format));
        benchmark::DoNotOptimize(t1);
    }
    state.SetItemsProcessed(state.iterations());
}

void parse_bench(benchmark::State& state, int format, int16_t datum) {
    setup_tables();
    geo_cur.datum = datum;
    struct Text {
        std::string z, e, n;
    };
    std::vector<Text> texts;
    for (const Position& p : points(1024)) {
        Text t;
        zone_memory = {};
        pos_to_text(p, t.z, t.e, t.n, 0, static_cast<int16_t>(format));
        texts.push_back(t);
    }
    Position p;
    size_t i = 0;
    for (auto _ : state) {
        const Text& t = texts[i++ & 1023];
        benchmark::DoNotOptimize(koord_lesen(t.z, t.e, t.n, p, static_cast<int16_t>(format), -1));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_pos_to_text_UTM(benchmark::State& s) {
    format_bench(s, 3, 0);
}
void BM_pos_to_text_GaussKrueger(benchmark::State& s) {
    format_bench(s, 5, 1);
}
void BM_pos_to_text_MGRS(benchmark::State& s) {
    format_bench(s, 4, 0);
}
void BM_koord_lesen_UTM(benchmark::State& s) {
    parse_bench(s, 3, 0);
}
void BM_koord_lesen_GaussKrueger(benchmark::State& s) {
    parse_bench(s, 5, 1);
}
void BM_koord_lesen_MGRS(benchmark::State& s) {
    parse_bench(s, 4, 0);
}
// The degree formats, as every foreign text file hands its positions over.
void BM_koord_lesen_degrees(benchmark::State& s) {
    parse_bench(s, 0, 0);
}
void BM_koord_lesen_degrees_minutes(benchmark::State& s) {
    parse_bench(s, 1, 0);
}

void BM_datum_shift_round_trip(benchmark::State& state) {
    setup_tables();
    const auto pts = points(1024);
    size_t i = 0;
    double lat, lon;
    for (auto _ : state) {
        wgs_to_datum(pts[i++ & 1023], 1, lat, lon);
        benchmark::DoNotOptimize(datum_to_wgs(1, lat, lon));
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_pos_to_text_UTM);
BENCHMARK(BM_pos_to_text_GaussKrueger);
BENCHMARK(BM_pos_to_text_MGRS);
BENCHMARK(BM_koord_lesen_UTM);
BENCHMARK(BM_koord_lesen_GaussKrueger);
BENCHMARK(BM_koord_lesen_MGRS);
BENCHMARK(BM_koord_lesen_degrees);
BENCHMARK(BM_koord_lesen_degrees_minutes);
BENCHMARK(BM_datum_shift_round_trip);
BENCHMARK_MAIN();
