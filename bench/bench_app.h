// Entry of the benchmarks that need the application: offscreen widgets, a program folder of its
// own (the language file comes from the build's data folder), no question may stop a measurement,
// and WGS 84 as the one datum.
//
// A benchmark that cannot measure fails the program (exit code 1) and says why: the build's data
// files missing, a message the program showed on the way out, or a benchmark that gave up with
// SkipWithError.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "frame/lang.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"

// The console report, counting the benchmarks that gave up.
class BenchErrorCount : public benchmark::ConsoleReporter {
  public:
    // Colours on a terminal only, as the library's own report does.
    BenchErrorCount() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}
    int errors = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.error_occurred) ++errors;
        ConsoleReporter::ReportRuns(runs);
    }
};

// The messages the program showed (nobody sees a message box here), then the end.
[[noreturn]] inline void bench_fail_with_messages() {
    for (const DialogQuestion& q : dialogs_take_log())
        std::fprintf(stderr, "bench: the program said: %s\n", q.prompt.c_str());
    std::exit(1);
}

inline int bench_app_main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The delivered data files as this build made them, wherever the benchmark is started from.
    setenv("PELMORA_DATA", PELMORA_BINARY_DIR "/data", 0);
    char home[] = "/tmp/pelmora-bench-XXXXXX";
    const bool own_home = mkdtemp(home) != nullptr;
    if (own_home) setenv("PELMORA_HOME", home, 1);
    QApplication app(argc, argv);
    auto remove_home = [&] {
        // The program folder holds the files the benchmarks wrote (up to a hundred megabytes).
        std::error_code ignored;
        if (own_home) std::filesystem::remove_all(home, ignored);
    };
    if (!file_exists(res_file_path())) {
        std::fprintf(stderr,
                     "bench: the language file pelmora.res is not in %s: build the target "
                     "pelmora_data of this build first\n",
                     delivered_data_dir().c_str());
        remove_home();
        return 1;
    }
    dialogs_test_mode([](const DialogQuestion& q) {
        std::fprintf(stderr, "unexpected question: %s\n", q.prompt.c_str());
        std::exit(1);
    });
    lang_fatal_exit = [] { bench_fail_with_messages(); };
    datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
    datum_wgs84 = 0;
    geo_cur.datum = 0;
    // Another output format asked for on the command line keeps the library's reporter.
    bool own_format = false;
    for (int i = 1; i < argc; ++i)
        own_format = own_format || std::strncmp(argv[i], "--benchmark_format", 18) == 0;
    benchmark::Initialize(&argc, argv);
    BenchErrorCount report;
    if (own_format)
        benchmark::RunSpecifiedBenchmarks();
    else
        benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    remove_home();
    if (report.errors > 0) {
        std::fprintf(stderr, "bench: %d benchmark(s) could not measure\n", report.errors);
        return 1;
    }
    return 0;
}
