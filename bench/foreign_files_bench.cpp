// Track readers and writers of the foreign text formats (Fugawi, StreetAtlas, Garlink, Gardown,
// Atlas GIS BNA, PCX5): a file of 1 000 000 points written by the format's own writer, and read
// into an empty track, through the file operations. Goal: each under a second.
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_foreign_files_bench
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_app.h"
#include "files/file_op.h"
#include "frame/Form1.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "tracks/track_store.h"
#include "waypoints/posform_choice.h"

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
        state.ResumeTiming();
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
}  // namespace

BENCHMARK(BM_ForeignTrackRead)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeignTrackWrite)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
