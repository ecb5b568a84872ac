// Entry of the benchmarks that need the application: offscreen widgets, a program folder of its
// own (the language file comes from the build's data folder), no question may stop a measurement,
// and WGS 84 as the one datum.
//
// A benchmark that cannot measure fails the program (exit code 1) and says why: the build's data
// files missing, a message the program showed on the way out, or a benchmark that gave up with
// SkipWithError, whatever the output format (bench_run.h).
//
// Maths are timed in the state the program does them in: after Qt has painted. Qt's raster
// paint leaves the upper halves of the vector registers in use (platform/vec_state.h), and maths
// that found them so ran many times slower in the program than in a plain benchmark process.
// bench_paint paints as the program does; bench_maths_clears checks, after such a paint, that
// the maths a benchmark times clears that state on its way in.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_run.h"
#include "frame/lang.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/vec_state.h"
#include "render/label_place.h"

// The messages the program showed (nobody sees a message box here), then the end.
[[noreturn]] inline void bench_fail_with_messages() {
    for (const DialogQuestion& q : dialogs_take_log())
        std::fprintf(stderr, "bench: the program said: %s\n", q.prompt.c_str());
    std::exit(1);
}

// A small window of the program that paints as the map window does: a filled background, lines
// and a box. Counts its paints.
class BenchPaintWindow : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::red);
        p.drawLine(0, 0, width() - 1, height() / 2);
        p.fillRect(8, 8, 40, 24, Qt::blue);
        ++paints;
    }
};

inline BenchPaintWindow& bench_window() {
    static BenchPaintWindow* w = [] {
        auto* x = new BenchPaintWindow;
        x->resize(160, 100);
        x->show();
        QCoreApplication::processEvents();
        return x;
    }();
    return *w;
}

// Paints as the program paints: the window repainted, then lines and a box drawn on an image
// (the map's backing image). False, with the benchmark failed, where there is no application or
// the window did not paint: the benchmark would not measure what a user gets. The counter
// qt_left_upper tells whether the paint left the upper halves in use (0 as well where the
// processor cannot tell).
inline bool bench_paint(benchmark::State& s) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        s.SkipWithError("no QApplication: the maths would not run in the program's state");
        return false;
    }
    BenchPaintWindow& w = bench_window();
    const int before = w.paints;
    w.repaint();
    static QImage img(256, 256, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::red);
        p.drawLine(0, 0, 255, 99);
        p.fillRect(10, 10, 50, 30, Qt::blue);
    }
    if (w.paints == before) {
        s.SkipWithError("the window did not paint: the maths would not run in the program's state");
        return false;
    }
    s.counters["qt_left_upper"] = vec_dirty() ? 1 : 0;
    return true;
}

// bench_paint between two timed parts of an iteration (the paint itself untimed).
inline bool bench_paint_untimed(benchmark::State& s) {
    s.PauseTiming();
    const bool painted = bench_paint(s);
    s.ResumeTiming();
    return painted;
}

// After a paint, runs f (one call of the maths the benchmark times) and fails the benchmark when
// the paint left the upper halves in use and f returned with them so: f ran in the slow state.
template <class F>
bool bench_maths_clears(benchmark::State& s, const char* what, F&& f) {
    if (!bench_paint(s)) return false;
    const bool dirty = vec_dirty();
    f();
    if (dirty && vec_dirty()) {
        s.SkipWithError((std::string(what) +
                         " ran with the upper halves of the vector registers in use, as Qt's "
                         "paint left them")
                            .c_str());
        return false;
    }
    return true;
}

// One label search over a bare grid, for the check above.
inline void bench_label_search() {
    std::vector<int16_t> cells(20 * 20);
    GridLayer g;
    g.origin = cells.data() + 2 * 20 + 2;
    g.step_x = 20;
    g.step_y = 1;
    g.x_hi = g.y_hi = 17;
    label_search(g, 8, 8, 3, 2, 2, 1, 15, false);
}

inline int bench_app_main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The delivered data files as this build made them, wherever the benchmark is started from.
    setenv("PELMORA_DATA", PELMORA_BINARY_DIR "/data", 0);
    char home[] = "/tmp/pelmora-bench-XXXXXX";
    const bool own_home = mkdtemp(home) != nullptr;
    if (own_home) setenv("PELMORA_HOME", home, 1);
    QApplication app(argc, argv);
    bench_window();  // the application has shown and painted a window, as the program has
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
    const int errors = bench_run(&argc, argv);
    remove_home();
    return errors > 0 ? 1 : 0;
}
