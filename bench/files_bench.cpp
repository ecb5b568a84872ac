// Own file speed through the file operations (bytes, records, stores): a waypoint file of
// 100 000 waypoints and 1 000 routes read into an empty list (no duplicate questions) and
// written; a track file of 100 000 and of 1 000 000 points read into an empty track and written.
// Goal: each under a second; the rate (items per second) shows the cost grows linearly.
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_files_bench
// Argument of the waypoint cases: 0 the in-memory list, 1 the main window's list view.
// The text track cases write and read an OziExplorer .plt and an own text track of 1 000 000
// points; the .plt read is also timed against gpsbabel reading the same file
// (gpsbabel -t -i ozi -f FILE -o unicsv -F /dev/null): counters gpsbabel_s and ratio.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <chrono>
#include <cstdio>

#include "bench_app.h"
#include "files/file_op.h"
#include "files/selfil.h"
#include "frame/Form1.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/ini.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
constexpr int kWaypoints = 100000;
constexpr int kRoutes = 1000;

std::string bench_file(const char* name) {
    return std::string(std::getenv("PELMORA_HOME")) + "/" + name;
}

void list_reset(bool on_view) {
    wayp_store_reset();
    route_store_reset();
    if (on_view) {
        wayp_list_attach_form1();
        wayp_rows().clear();
    } else {
        wayp_rows_attach(wayp_rows_memory());
    }
    Form1* f = form1();
    if (f->Datum->ListCount() == 0) f->Datum->AddItem("WGS 84");
    if (f->posform->ListCount() == 0) f->posform->AddItem("hddd.ddddd\xB0");
    if (f->sort->ListCount() == 0) f->sort->AddItem(res_text(1650));
    f->sort->SetListIndex(0);
    wayp_list_reset_headers();
    wayp_choice.sort_text = res_text(1650);
    name_length_max = 6;
}

void list_fill() {
    for (int i = 0; i < kWaypoints; ++i) {
        WaypointInput in;
        char name[16];
        std::snprintf(name, sizeof name, "W%05d", i);
        in.name = name;
        in.comment = "bench waypoint";
        in.lat = 560000000 + (i / 300) * 10000;
        in.lon = 90000000 + (i % 300) * 10000;
        in.altitude = static_cast<int16_t>(i % 3000);
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
    for (int r = 0; r < kRoutes; ++r) {
        route_ensure(r);
        RouteRecord& rt = routes[static_cast<size_t>(r)];
        rt.name = route_name16("R" + std::to_string(r));
        for (int k = 0; k < 10; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "W%05d", (r * 97 + k * 13) % kWaypoints);
            rt.points += std::string(name) + "$";
        }
        rt.colour = 2;
    }
}

void BM_WaypointFileWrite(benchmark::State& state) {
    list_reset(state.range(0) != 0);
    list_fill();
    datei_wahl = bench_file("bench.wp");
    wayp_format = "Waypoints";
    for (auto _ : state) {
        D_W_Schreiben("WR");
        if (!file_op_last.written) state.SkipWithError("not written");
    }
    state.counters["waypoints_per_s"] =
        benchmark::Counter(static_cast<double>(kWaypoints) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_WaypointFileRead(benchmark::State& state) {
    bool view = state.range(0) != 0;
    list_reset(view);
    list_fill();
    datei_wahl = bench_file("bench.wp");
    wayp_format = "Waypoints";
    D_W_Schreiben("WR");
    for (auto _ : state) {
        state.PauseTiming();
        list_reset(view);
        state.ResumeTiming();
        D_W_Lesen();
        wayp_rows().key_at(0);
        if (wayp_last + 1 != kWaypoints || route_last + 1 != kRoutes)
            state.SkipWithError("not read");
    }
    state.counters["waypoints_per_s"] =
        benchmark::Counter(static_cast<double>(kWaypoints) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void track_fill(int n) {
    track_store_reset();
    track_points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        TrackPoint p;
        p.lat = 560000000 + i * 7;
        p.lon = 90000000 + i * 5;
        p.time = 1000000000 + i;
        p.alt = static_cast<int16_t>(i % 3000);
        p.section = i == 0 ? 1 : 0;
        track_append(p);
    }
    track_titel = "bench";
}

void BM_TrackFileWrite(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    track_fill(n);
    datei_wahl = bench_file("bench.t");
    track_format = "Track";
    for (auto _ : state) {
        D_T_Schreiben("");
        if (!file_op_last.written) state.SkipWithError("not written");
    }
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TrackFileRead(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    track_fill(n);
    datei_wahl = bench_file("bench.t");
    track_format = "Track";
    D_T_Schreiben("");
    for (auto _ : state) {
        state.PauseTiming();
        track_store_reset();
        state.ResumeTiming();
        D_T_Lesen_click();
        if (track_last + 1 != n) state.SkipWithError("not read");
    }
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The main window's position formats and one datum, as the text formats read and switch them.
void text_choices() {
    Form1* f = form1();
    f->Datum->Clear();
    f->Datum->AddItem("WGS 84");
    f->posform->Clear();
    for (const std::string& n : posform_names()) f->posform->AddItem(n);
    f->posform->SetListIndex(0);
    f->Datum->SetListIndex(0);
    ComboBox* t = selfil()->Trenn;
    while (t->ListCount() < 3) t->AddItem("sep");
    t->SetListIndex(1);
}

void BM_TextTrackWrite(benchmark::State& state, const char* format, const char* file) {
    const int n = 1000000;
    text_choices();
    track_fill(n);
    datei_wahl = bench_file(file);
    track_format = format;
    for (auto _ : state) {
        D_T_Schreiben("");
        if (!file_op_last.written) state.SkipWithError("not written");
    }
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

double gpsbabel_seconds(const std::string& path) {
    QProcess p;
    auto t0 = std::chrono::steady_clock::now();
    p.start(QStringLiteral("gpsbabel"), {"-t", "-i", "ozi", "-f", QString::fromStdString(path),
                                          "-o", "unicsv", "-F", "/dev/null"});
    if (!p.waitForStarted(10000) || !p.waitForFinished(600000)) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_TextTrackRead(benchmark::State& state, const char* format, const char* file) {
    const int n = 1000000;
    text_choices();
    track_fill(n);
    datei_wahl = bench_file(file);
    track_format = format;
    D_T_Schreiben("");
    double ours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        track_store_reset();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        D_T_Lesen_click();
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (track_last + 1 != n) state.SkipWithError("not read");
    }
    ours /= static_cast<double>(state.iterations());
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (std::string(format) == "OziExplorer") {
        double theirs = gpsbabel_seconds(datei_wahl);
        state.counters["gpsbabel_s"] = theirs;
        state.counters["ratio"] = ours > 0 ? theirs / ours : 0;
    }
}
}  // namespace

BENCHMARK_CAPTURE(BM_TextTrackWrite, ozi_plt, "OziExplorer", "bench.plt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextTrackRead, ozi_plt, "OziExplorer", "bench.plt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextTrackWrite, own_text, "Pelmora", "bench.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextTrackRead, own_text, "Pelmora", "bench.txt")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaypointFileWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaypointFileRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackFileWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackFileRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
