// Runs the benchmarks the command line chose and ends as they did: a benchmark that gave up
// (SkipWithError) fails the program in every output format. The report goes out in the format
// --benchmark_format asks for (console, json, csv; a file of --benchmark_out keeps its own),
// through the library's reporter of that format, counting the runs that gave up on the way.
//
// With PELMORA_BENCH_GIVE_UP set, a case "give_up" that always gives up is added: the check that
// a failed benchmark fails its program (CTest runs it in each format).
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The library's reporter 'Report', counting the runs that gave up.
template <class Report>
class BenchErrorCount : public Report {
  public:
    using Report::Report;
    int errors = 0;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const benchmark::BenchmarkReporter::Run& r : runs)
            if (r.error_occurred) ++errors;
        Report::ReportRuns(runs);
    }
};

// Parses the benchmark flags out of argv, runs the chosen benchmarks and returns the number that
// gave up (1 for an output format no reporter has).
inline int bench_run(int* argc, char** argv) {
    std::string format = "console";
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
    if (std::getenv("PELMORA_BENCH_GIVE_UP"))
        benchmark::RegisterBenchmark("give_up", [](benchmark::State& s) {
            for (auto _ : s) {
            }
            s.SkipWithError("asked to give up (PELMORA_BENCH_GIVE_UP)");
        });
    benchmark::Initialize(argc, argv);
    int errors = 0;
    if (format == "console") {
        // Colours on a terminal only, as the library's own report does.
        BenchErrorCount<benchmark::ConsoleReporter> report(
            isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color
                                   : benchmark::ConsoleReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&report);
        errors = report.errors;
    } else if (format == "json") {
        BenchErrorCount<benchmark::JSONReporter> report;
        benchmark::RunSpecifiedBenchmarks(&report);
        errors = report.errors;
    } else if (format == "csv") {
        // The library marks its CSV report as going away; while it is there, it is offered.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        BenchErrorCount<benchmark::CSVReporter> report;
#pragma GCC diagnostic pop
        benchmark::RunSpecifiedBenchmarks(&report);
        errors = report.errors;
    } else {
        std::fprintf(stderr, "bench: no report format '%s' (console, json or csv)\n",
                     format.c_str());
        errors = 1;
    }
    benchmark::Shutdown();
    if (errors > 0) std::fprintf(stderr, "bench: %d benchmark(s) could not measure\n", errors);
    return errors;
}
