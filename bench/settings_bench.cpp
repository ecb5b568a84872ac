// Start-up with large settings files: the main window's whole load (language, recent files,
// profiles, the current profile, list options, window place, column widths, the profile menu)
// over a pelmora.ini that holds one line of 10 MB, 100 000 profiles or 16 000 profiles. The time
// the splash screen is up (a fixed animation of 3.8 s) is left out and the file chooser of the
// start cancelled, so that the figure is the start-up's own work. Goal: each start within 2 s.
// Then the profile list alone, read from one parsing of the file: 4 000 profiles in well under
// 0.1 s.
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench_settings_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Form1.h"
#include "app/program_reset.h"
#include "app/startup.h"
#include "bench_app.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/single_instance.h"

namespace {

// How long the splash screen was up during a start.
class SplashTime : public QObject {
  public:
    double seconds = 0;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o->objectName() == "about" && o->isWidgetType()) {
            if (e->type() == QEvent::Show) shown_ = std::chrono::steady_clock::now();
            if (e->type() == QEvent::Hide)
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - shown_)
                               .count();
        }
        return false;
    }

  private:
    std::chrono::steady_clock::time_point shown_;
};

const std::string nl = "\r\n";

std::string main_section() {
    return "[Main]" + nl + "Lang3= 0" + nl + "Last_W0=sample.wp|Waypoints" + nl +
           "Last_T0=sample.t|Track" + nl + "Last_K0=sample.cal|maps" + nl +
           "pos_main=300.0 300.0 0,5640.0 6060.0" + nl + "Opt= 0 1 0" + nl;
}

std::string profile_section(const std::string& name) {
    return "[" + name + "]" + nl + "Flags= 960" + nl + "Units= 0" + nl +
           "Garmin=512 0 20 30 1024 0 0 6 0" + nl + "Time=+1" + nl + "Port=0" + nl +
           "col_main=1300.0 1500.0 900.0 0.0 900.0 2700.0 1500.0 " + nl;
}

// The settings file of a start: 0 one line of 10 MB in [Main], else that many profiles, each
// with a section of its own.
std::string settings_text(int profiles) {
    std::string t = main_section();
    if (profiles == 0) {
        t += "Pr_act=Standard" + nl + "Pr_0=Standard" + nl;
        t += "Big=" + std::string(10 << 20, 'x') + nl;
        return t + profile_section("Standard");
    }
    t += "Pr_act=P0" + nl;
    for (int i = 0; i < profiles; ++i)
        t += "Pr_" + std::to_string(i) + "=P" + std::to_string(i) + nl;
    for (int i = 0; i < profiles; ++i) t += profile_section("P" + std::to_string(i));
    return t;
}

void BM_Startup(benchmark::State& state) {
    const int profiles = static_cast<int>(state.range(0));
    const std::string text = settings_text(profiles);
    modal_test_mode([](const std::string& fault) {
        std::fprintf(stderr, "window fault: %s\n", fault.c_str());
        std::exit(1);
    });
    SplashTime splash;
    qApp->installEventFilter(&splash);
    for (auto _ : state) {
        program_state_reset();
        write_file_atomic(ini_path(), text);
        modal_expect("selfil", [](QDialog& d) { d.reject(); });  // no waypoint file
        // A list longer than the profile menu takes is announced.
        const bool cut = profiles > 32767;
        if (cut) dialogs_expect_msg(id_ok);
        splash.seconds = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const bool started = Form_Load_steps(form1(), "");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(took.count() - splash.seconds);
        if (!started || dialogs_take_log().size() != (cut ? 1u : 0u)) {
            state.SkipWithError("the start-up did not run through");
            break;
        }
        form1()->hide();
        single_instance_stop();
    }
    qApp->removeEventFilter(&splash);
    state.counters["profiles"] = profile_last + 1;
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_Startup)
    ->ArgName("profiles")
    ->Arg(0)
    ->Arg(100000)
    ->Arg(16000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ProfileList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string text = "[Main]\r\nPr_act=P0\r\n";
    for (int i = 0; i < n; ++i)
        text += "Pr_" + std::to_string(i) + "=P" + std::to_string(i) + "\r\n";
    write_file_atomic(ini_path(), text);
    for (auto _ : state) {
        prof_list_lesen();
        benchmark::DoNotOptimize(prof_names().size());
    }
    state.counters["profiles"] = profile_last + 1;
}
BENCHMARK(BM_ProfileList)->Arg(100)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
