// Waypoint store speed: one insert batch of 100 000 waypoints into an empty store and into a
// store of 100 000, replacing every waypoint of a store of 100 000, deleting every second of
// 100 000, and the rebuild of the main list of 100 000 rows. Goal on the main window's list
// view (argument 1): each of these under a second. Cutting names that share their first six
// characters to six: 16 000 and 60 000 waypoints, linear. The insert batches start after a
// paint of the program's window, as in the program (bench_app.h). The insert into an empty list
// against its floor (the same records into a vector, two hashes and one sort), goal within 2 x;
// a merge of 100 000 into 100 000 and of 200 000 into 200 000, goal the same time per waypoint.
// Both set a batch against another run in the same process (processor time of each), since on
// a shared machine figures of separate runs differ by more than the effects measured. A row gets
// its texts when first read: the timed part ends with the texts of the first screenful of rows
// read, as the list shows them after a batch (counter texts_made: rows whose texts were made).
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_waypoints_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/Form1.h"
#include "app/services.h"
#include "bench_app.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

constexpr int kCount = 100000;

// Names of 'digits' digits after the prefix: in name order as they are made while i stays below
// 10^digits.
WaypointInput make(char prefix, int i, int digits = 5) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%0*d", prefix, digits, i);
    WaypointInput in;
    in.name = name;
    in.comment = "bench";
    // A grid of positions about 100 m apart, each in its own cell.
    in.lat = 560000000 + (i / 300) * 10000 + (prefix - 'A') * 20000000;
    in.lon = 90000000 + (i % 300) * 10000;
    in.altitude = static_cast<int16_t>(i % 3000);
    return in;
}

bool on_view = false;  // rows on the main window's list view instead of the memory list

void reset() {
    wayp_store_reset();
    if (on_view) {
        wayp_list_attach_form1();
        wayp_rows().clear();
        // Sorted by name, as the list starts.
        form1()->sort->Clear();
        form1()->sort->AddItem(res_text(1650));
        form1()->sort->SetListIndex(0);
    } else {
        wayp_rows_attach(wayp_rows_memory());
    }
    wayp_list_reset_headers();
    wayp_choice.sort_text = res_text(1650);
    name_length_max = 6;
}

void fill(char prefix, int16_t mode, int n = kCount, int digits = 5) {
    for (int i = 0; i < n; ++i) {
        WaypointInput in = make(prefix, i, digits);
        wayp_insert(in, mode);
    }
    WaypointInput end;
    wayp_insert(end, 1);
}

// The batch's rows in key order and the texts of the first screenful of them read, as the shown
// list paints them.
void read_first_rows() {
    WaypRows& rows = wayp_rows();
    rows.key_at(0);
    for (int r = 0; r < std::min(rows.count(), 40); ++r)
        for (int c = 0; c < 8; ++c) {
            benchmark::DoNotOptimize(rows.cell(r, c));
            benchmark::DoNotOptimize(rows.tip(r, c));
        }
}

// Processor time of this thread in milliseconds: on a machine shared with other work it varies
// far less than the time on the clock.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Page faults of the process so far (minor: first touches of memory new to the process).
double minor_faults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_minflt);
}

// The floor of an insert batch: the same records made, put into a vector, hashed by name and by
// position cell, and their row keys sorted by name once at the end; its processor time (ms).
double insert_floor() {
    const double t0 = thread_ms();
    std::vector<WaypointRecord> v;
    std::unordered_map<std::string, int32_t> by_name;
    std::unordered_map<int64_t, int32_t> by_cell;
    std::vector<std::pair<std::string, int32_t>> keys;
    for (int i = 0; i < kCount; ++i) {
        const WaypointInput in = make('A', i);
        WaypointRecord r;
        r.name = in.name;
        r.comment = in.comment;
        r.lat = in.lat;
        r.lon = in.lon;
        r.altitude = in.altitude;
        v.push_back(std::move(r));
        by_name.emplace(in.name, i);
        by_cell.emplace((static_cast<int64_t>(in.lat >> 10) << 32) ^ (in.lon >> 10), i);
        keys.emplace_back(in.name, i);
    }
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
    return thread_ms() - t0;
}

// Times one batch of 100 000: 'before' fills the store first (untimed), 'prefix' and 'mode' make
// the timed batch. With 'floor', each batch is set against the floor run just before it
// (counters floor_ms and floor_ratio, processor time; the page faults of each).
void insert_run(benchmark::State& state, char before, char prefix, int16_t mode,
                bool floor = false) {
    on_view = state.range(0) != 0;
    double ours_ms = 0, floor_ms = 0, texts_made = 0, ours_faults = 0, floor_faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        if (before) fill(before, -1);
        if (floor) {
            const double f0 = minor_faults();
            floor_ms += insert_floor();
            floor_faults += minor_faults() - f0;
        }
        const bool painted = bench_paint(state);
        state.ResumeTiming();
        if (!painted) break;
        const double t0 = thread_ms(), f0 = minor_faults();
        const int64_t made = wayp_list_texts_made();
        fill(prefix, mode);
        read_first_rows();
        ours_ms += thread_ms() - t0;
        ours_faults += minor_faults() - f0;
        texts_made += static_cast<double>(wayp_list_texts_made() - made);
    }
    state.counters["waypoints"] = wayp_last + 1;
    state.counters["texts_made"] = texts_made / static_cast<double>(state.iterations());
    if (floor && floor_ms > 0) {
        state.counters["floor_ms"] = floor_ms / static_cast<double>(state.iterations());
        state.counters["floor_ratio"] = ours_ms / floor_ms;
        // Page faults per 1000 waypoints of each: how much of either is first touches of memory
        // new to the process, which a virtual machine makes dear and which move the ratio.
        const double per = 1000.0 / kCount / static_cast<double>(state.iterations());
        state.counters["faults_per_1000"] = ours_faults * per;
        state.counters["floor_faults_per_1000"] = floor_faults * per;
    }
}

// Every insert searches the whole list (an empty list at the start). Goal: within 2 x the
// floor.
void BM_InsertIntoEmpty(benchmark::State& state) {
    insert_run(state, 0, 'A', -1, true);
}

// n new waypoints into a store of n, for n = 100 000 and 200 000 in turn (argument: the list as
// above); counters: processor time per waypoint of each, and their ratio (goal 1: linear), and
// the page faults per 1000 waypoints of each: memory the process touches for the first time
// (the heap growing past what it held before) costs a fault per page, which on a virtual machine
// can cost as much as a few thousand list operations.
void BM_MergeGrowth(benchmark::State& state) {
    on_view = state.range(0) != 0;
    double per[2] = {0, 0}, faults[2] = {0, 0};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int n = k == 0 ? 100000 : 200000;
            state.PauseTiming();
            reset();
            // Names of six digits: both sizes come in name order, so that neither leaves the
            // list a sort to do that the other does not.
            name_length_max = 8;
            fill('A', -1, n, 6);
            const bool painted = bench_paint(state);
            state.ResumeTiming();
            if (!painted) return;
            const double t0 = thread_ms(), f0 = minor_faults();
            fill('B', -1, n, 6);
            read_first_rows();
            per[k] += (thread_ms() - t0) * 1000 / n;
            faults[k] += (minor_faults() - f0) * 1000 / n;
            if (wayp_last + 1 != 2 * n) state.SkipWithError("not merged");
        }
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["us_per_wpt_100k"] = per[0] / it;
    state.counters["us_per_wpt_200k"] = per[1] / it;
    state.counters["growth"] = per[1] / per[0];
    state.counters["faults_per_1000_100k"] = faults[0] / it;
    state.counters["faults_per_1000_200k"] = faults[1] / it;
}
// 100 000 new waypoints into a store of 100 000.
void BM_InsertIntoFull(benchmark::State& state) {
    insert_run(state, 'A', 'B', -1);
}
// Every incoming waypoint matches a stored one by name and is identical: all kept.
void BM_InsertSameAgain(benchmark::State& state) {
    insert_run(state, 'A', 'A', -3);
}

// Every waypoint of a store of 100 000 comes again with another comment, and the answer "new
// only, from now on without asking" replaces each one.
void BM_ReplaceAll(benchmark::State& state) {
    on_view = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        fill('A', -1);
        state.ResumeTiming();
        WaypointInput open;
        int16_t open_mode = wi_open;
        wayp_insert(open, open_mode);
        insert_batch.dup_answers[0] = insert_batch.dup_answers[1] = 4;
        for (int i = 0; i < kCount; ++i) {
            WaypointInput in = make('A', i);
            in.comment = "replaced";
            wayp_insert(in, -1);
        }
        WaypointInput end;
        wayp_insert(end, 1);
        wayp_rows().key_at(0);
        if (waypoints[7].comment != "replaced") state.SkipWithError("not replaced");
    }
    state.counters["waypoints"] = wayp_last + 1;
}

// Every second row of a list of 100 000 is marked and deleted.
void BM_DeleteHalf(benchmark::State& state) {
    on_view = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        fill('A', -1);
        WaypRows& rows = wayp_rows();
        for (int r = 0; r < rows.count(); r += 2) rows.set_selected(r, true);
        state.ResumeTiming();
        int32_t all_marked = -2;
        wayp_loesch(all_marked);
        rows.key_at(0);
        if (wayp_last + 1 != kCount / 2) state.SkipWithError("not deleted");
    }
    state.counters["waypoints"] = wayp_last + 1;
}

void BM_SortRebuild(benchmark::State& state) {
    on_view = state.range(1) != 0;
    reset();
    fill('A', -1);
    wayp_choice.sort_text = res_text(static_cast<int>(state.range(0)));
    if (on_view) {
        form1()->sort->Clear();
        form1()->sort->AddItem(wayp_choice.sort_text);
        form1()->sort->SetListIndex(0);
    }
    for (auto _ : state) {
        wayp_sort_do();
        wayp_rows().key_at(0);
    }
    state.counters["rows"] = wayp_rows().count();
}

// A store of n waypoints whose names 'name' gives (longer than the receiver's six), the
// batch closed; the receiver's limit is six then.
template <class Name>
void fill_long_names(int n, Name name) {
    reset();
    name_length_max = 16;
    for (int i = 0; i < n; ++i) {
        WaypointInput in = make('A', i % kCount);
        in.name = name(i);
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
    name_length_max = 6;
}

// Every name of a full store is longer than the receiver's limit (their cut forms differ).
void BM_ShortenNames(benchmark::State& state) {
    on_view = false;
    for (auto _ : state) {
        state.PauseTiming();
        fill_long_names(kCount, [](int i) { return make('A', i).name + "LONG"; });
        state.ResumeTiming();
        wayp_names_shorten(-1);
    }
    state.counters["waypoints"] = wayp_last + 1;
}

// Names that share their first six characters, all longer than the receiver's limit of six
// (PCX5 files, a receiver of six characters): every cut gives the same name, and the
// unique-name rule counts each one up past the names given before it ("HOCHAL", "HOCHA2" ...
// "HOCH10" ... "HOC100" ...). Argument: the number of waypoints (16 000, 60 000). Goal: linear,
// well under a second.
void BM_ShortenSharedPrefix(benchmark::State& state) {
    on_view = false;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fill_long_names(n, [](int i) {
            char name[16];
            std::snprintf(name, sizeof name, "HOCHALM%05d", i);
            return std::string(name);
        });
        state.ResumeTiming();
        wayp_names_shorten(-1);
        state.PauseTiming();
        // Every name cut to six characters and unique, or the cut did not happen.
        std::unordered_set<std::string> names;
        for (int32_t i = 0; i <= wayp_last; ++i) {
            const std::string& nm = waypoints[static_cast<size_t>(i)].name;
            if (nm.size() > 6 || !names.insert(nm).second) {
                state.SkipWithError(("not cut to a unique name: " + nm).c_str());
                break;
            }
        }
        if (static_cast<int>(names.size()) != n) state.SkipWithError("waypoints missing");
        state.ResumeTiming();
    }
    state.counters["waypoints"] = n;
}

}  // namespace

// Argument 0: rows in memory; 1: rows on the main window's list view.
BENCHMARK(BM_InsertIntoEmpty)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertIntoFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeGrowth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertSameAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteHalf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShortenNames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShortenSharedPrefix)
    ->Arg(16000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Sort criterion text (name, distance) and the list as above.
BENCHMARK(BM_SortRebuild)
    ->Args({1650, 0})
    ->Args({2220, 0})
    ->Args({1650, 1})
    ->Args({2220, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
