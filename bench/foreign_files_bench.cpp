// Track readers and writers of the foreign text formats (Fugawi, StreetAtlas, Garlink, Gardown,
// Atlas GIS BNA, PCX5): a file of 1 000 000 points written by the format's own writer, and read
// into an empty track, through the file operations. Goal: each under a second. Every read starts
// after a paint of the program's window, as in the program (bench_app.h).
// A PCX5 waypoint export of 16 000 and of 60 000 waypoints whose names share their first six
// characters (the names are cut to PCX5's six and counted up to be unique, then put back).
// Goal: linear, 60 000 taking about 3.75 times as long as 16 000 (before: quadratic in the
// names that share a cut form).
// A read of 10 000 and of 50 000 waypoints whose names cut alike, kept beside each other (see
// BM_ReadCutAlikeKeepBoth).
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_foreign_files_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "app/Form1.h"
#include "app/posform_choice.h"
#include "bench_app.h"
#include "files/file_op.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
constexpr int kPoints = 1000000;
const char* const kFormats[] = {"Fugawi", "StreetAtlas", "Garlink", "Gardown", "Atlas", "PCX5"};

void choices() {
    Form1* f = form1();
    if (f->Datum->ListCount() == 0) f->Datum->AddItem("WGS 84");
    if (f->posform->ListCount() == 0)
        for (const std::string& n : posform_names()) f->posform->AddItem(n);
    f->posform->Click = [] { posform_click(); };
    f->Datum->Click = [] { Datum_Click(); };
    f->Datum->SetListIndex(0);
    f->posform->SetListIndex(0);
}

void track_fill() {
    track_store_reset();
    track_points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        TrackPoint p;
        p.lat = 560000000 + i * 7;
        p.lon = 90000000 + i * 5;
        p.time = 400000000 + i;
        p.pause = i % 1000 == 0 ? -1 : 0;
        p.text = i % 100 == 0 ? "text" : "";
        track_append(p);
    }
}

// The datum warning of the formats that name no datum, and the version questions.
void answers(const std::string& format, bool writing) {
    if (format == "Fugawi" && writing) dialogs_expect_input("3");
    if (format == "PCX5" && writing) dialogs_expect_input("2.08");
    if ((format == "Fugawi" || format == "StreetAtlas") && !writing) dialogs_expect_msg(id_ok);
}

// The track of the points in the store, and the file and format of the case; gives the format.
std::string case_setup(benchmark::State& state) {
    std::string format = kFormats[state.range(0)];
    state.SetLabel(format);
    choices();
    track_fill();
    datei_wahl = std::string(std::getenv("PELMORA_HOME")) + "/bench_track.txt";
    track_format = format;
    return format;
}

// The points per second of all iterations.
void rate(benchmark::State& state) {
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_ForeignTrackRead(benchmark::State& state) {
    std::string format = case_setup(state);
    answers(format, true);
    D_T_Schreiben("");
    if (!file_op_last.written) state.SkipWithError("not written");
    for (auto _ : state) {
        state.PauseTiming();
        track_store_reset();
        answers(format, false);
        const bool painted = bench_paint(state);
        state.ResumeTiming();
        if (!painted) break;
        D_T_Lesen_click();
        if (track_last + 1 != kPoints) state.SkipWithError("not read");
    }
    rate(state);
}

void BM_ForeignTrackWrite(benchmark::State& state) {
    std::string format = case_setup(state);
    for (auto _ : state) {
        state.PauseTiming();
        answers(format, true);
        state.ResumeTiming();
        D_T_Schreiben("");
        if (!file_op_last.written) state.SkipWithError("not written");
    }
    rate(state);
}
// The name of waypoint i of the shared-prefix store.
std::string shared_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "HOCHALM%05d", i);
    return name;
}

// A store of n waypoints named HOCHALM00000.., in the memory list, with names of up to 16
// characters allowed.
void shared_prefix_fill(int n) {
    wayp_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    wayp_list_reset_headers();
    wayp_choice.sort_text = res_text(1650);
    name_length_max = 16;
    for (int i = 0; i < n; ++i) {
        WaypointInput in;
        in.name = shared_name(i);
        in.comment = "bench";
        in.lat = 560000000 + (i / 300) * 10000;
        in.lon = 90000000 + (i % 300) * 10000;
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
}

// The export fails the benchmark unless every waypoint went into the file under a name of its
// own of six characters at most, and the list has its own names back.
void shared_prefix_check(benchmark::State& state, int n) {
    if (!file_op_last.written) return state.SkipWithError("not written");
    const auto bytes = read_file_bytes(datei_wahl);
    if (!bytes) return state.SkipWithError("no file");
    std::unordered_set<std::string> names;
    for (const TextLine& l : text_lines(*bytes)) {
        if (l.text.substr(0, 3) != "W  ") continue;
        std::string name = trim_blanks(l.text.substr(3, 7));
        if (name.size() > 6 || !names.insert(name).second)
            return state.SkipWithError(("not cut to a name of its own: " + name).c_str());
    }
    if (static_cast<int>(names.size()) != n) return state.SkipWithError("waypoints missing");
    if (wayp_last + 1 != n || waypoints[static_cast<size_t>(n - 1)].name != shared_name(n - 1))
        return state.SkipWithError("the list's names were not put back");
}

void BM_Pcx5ExportSharedPrefix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    choices();
    shared_prefix_fill(n);
    datei_wahl = std::string(std::getenv("PELMORA_HOME")) + "/bench_shared.wpt";
    wayp_format = "PCX5";
    for (auto _ : state) {
        state.PauseTiming();
        dialogs_expect_input("2.08");
        state.ResumeTiming();
        D_W_Schreiben("W");
        state.PauseTiming();
        shared_prefix_check(state, n);
        state.ResumeTiming();
    }
    state.counters["waypoints"] = n;
}

// An OziExplorer waypoint file of n waypoints named HOCHALM00000.., each in a place of its own.
std::string cut_alike_file(int n) {
    std::string t =
        "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n";
    t.reserve(t.size() + static_cast<size_t>(n) * 110);
    char line[160];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line,
                      "%d,%s,%.6f,%.6f,37422.00000,  0, 1, 3,         0,     65535,bench, 0, 0, "
                      "   0,   -777, 6, 0,17\r\n",
                      i + 1, shared_name(i).c_str(), 40.0 + (i / 300) * 0.001,
                      8.0 + (i % 300) * 0.001);
        t += line;
    }
    return t;
}

// Reading n waypoints whose names cut alike for a receiver of six characters (HOCHALM00000 ..
// all read as HOCHAL) into an empty list, answered "keep both" for all of them ("from now on
// without asking", given before the read): each is counted on to a name of its own ("HOCHA2" ..
// "HOCH10" .. "HOC100" ..). Arguments 10 000 and 50 000. Goal: the same time per waypoint for
// both (before: each counting passed every name given before it, about n * n / 2 lookups in
// all; 50 000 took many minutes). Counters: us_per_wpt, and tried_per_wpt, the names the
// counting looked up per waypoint. Fails unless every waypoint is stored under a name of its
// own of six characters at most, and when the counting looked up more than 4 names a waypoint.
void BM_ReadCutAlikeKeepBoth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    choices();
    datei_wahl = std::string(std::getenv("PELMORA_HOME")) + "/bench_cut_alike.wpt";
    if (!write_file_atomic(datei_wahl, cut_alike_file(n)))
        return state.SkipWithError("file not written");
    wayp_format = "OziExplorer";
    double tried = 0, ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        wayp_list_reset_headers();
        name_length_max = 6;
        insert_batch.dup_answers[0] = insert_batch.dup_answers[1] = 5;  // keep both, unasked
        dialogs_expect_msg(id_ok);                                      // names are cut
        const uint64_t tried_before = wayp_names_tried();
        const bool painted = bench_paint(state);
        const auto t0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        if (!painted) break;
        D_W_Lesen();
        state.PauseTiming();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count();
        tried += static_cast<double>(wayp_names_tried() - tried_before);
        std::unordered_set<std::string> names;
        for (int32_t i = 0; i <= wayp_last; ++i) {
            const std::string& nm = waypoints[static_cast<size_t>(i)].name;
            if (nm.size() > 6 || !names.insert(nm).second) {
                state.SkipWithError(("not a name of its own: " + nm).c_str());
                break;
            }
        }
        if (wayp_last + 1 != n) state.SkipWithError("waypoints missing");
        if (wayp_names_tried() - tried_before > 4 * static_cast<uint64_t>(n))
            state.SkipWithError("more than 4 names looked up a waypoint");
        state.ResumeTiming();
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["waypoints"] = n;
    state.counters["us_per_wpt"] = ms * 1000.0 / it / n;
    state.counters["tried_per_wpt"] = tried / it / n;
}
}  // namespace

BENCHMARK(BM_ReadCutAlikeKeepBoth)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_Pcx5ExportSharedPrefix)
    ->Arg(16000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ForeignTrackRead)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeignTrackWrite)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
