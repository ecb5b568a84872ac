// Entry of the benchmarks that need the application: offscreen widgets, a program folder of its
// own (the language file comes from the build's data folder), no question may stop a measurement,
// and WGS 84 as the one datum.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "geo/geo.h"
#include "platform/dialogs.h"

inline int bench_app_main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char home[] = "/tmp/pelmora-bench-XXXXXX";
    const bool own_home = mkdtemp(home) != nullptr;
    if (own_home) setenv("PELMORA_HOME", home, 1);
    QApplication app(argc, argv);
    dialogs_test_mode([](const DialogQuestion& q) {
        std::fprintf(stderr, "unexpected question: %s\n", q.prompt.c_str());
        std::exit(1);
    });
    datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
    datum_wgs84 = 0;
    geo_cur.datum = 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program folder holds the files the benchmarks wrote (up to a hundred megabytes).
    std::error_code ignored;
    if (own_home) std::filesystem::remove_all(home, ignored);
    return 0;
}
