// Text lookups by number and the reload of the language file on a language change.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "bench_run.h"
#include "frame/lang.h"
#include "platform/ini.h"
#include "platform/system.h"

namespace {

// A language file of 3000 texts in two languages in a private program folder.
struct BenchHome {
    QTemporaryDir dir;
    BenchHome() {
        setenv("PELMORA_HOME", dir.path().toLocal8Bit().constData(), 1);
        std::string txt = "205\tbench\t&Deutsch\r\n";
        for (int n = 1; n <= 3000; ++n)
            txt +=
                std::to_string(n * 3) + "\tText number # of # in English\tText Nummer # von #\r\n";
        std::string out, err;
        res_build(txt, {}, out, err);
        write_file_atomic(prog_dir() + "/pelmora.res", out);
        lang_reset();
    }
};

void BM_res_text(benchmark::State& st) {
    BenchHome h;
    lang_index = 0;
    int n = 0;
    for (auto _ : st) {
        n = n % 9000 + 3;
        benchmark::DoNotOptimize(res_text(n, "1", "2"));
    }
}
BENCHMARK(BM_res_text);

void BM_language_switch(benchmark::State& st) {
    BenchHome h;
    for (auto _ : st) {
        lang_index = static_cast<int16_t>(1 - lang_index);
        benchmark::DoNotOptimize(res_text(3));
    }
}
BENCHMARK(BM_language_switch);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench_run(&argc, argv) > 0 ? 1 : 0;
}
