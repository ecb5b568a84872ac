// Receiver transfers against tools/gpsim as a strict unit (one that takes nothing the published
// protocols do not allow) with its output paced at 9600 baud (10 bits a byte):
// download and upload of D108 waypoints and of a track (D301 points), our host and gpsbabel
// against units of the same fixture in the same run: gpsbabel's transfer runs at the same time as
// ours, on a unit of its own (both are paced by their unit's line, so neither slows the other
// and a repetition takes the time of the slower one). Each row reports
//   line_rate  the bytes both sides put on the line (gpsim counts them) over 960 B/s, divided
//              by the time the transfer took: 1.0 is a line that never idles;
//   unit_rate  the same for the unit's bytes alone (the paced side of the pty);
//   babel_s    the time gpsbabel took for the same transfer (0 when it is not installed);
//   ratio      our time over gpsbabel's (below 1: we are faster).
// The host's own bytes reach the pty at once, so an upload (mostly host bytes) can show more
// than 1.0; the download figures are the ones that tell idle time on the line.
// What is not timed (the list an upload sends, the GPX file gpsbabel sends it from) comes from
// an unpaced unit. A transfer that is timed and did not complete (a record count that is not the
// one sent, an upload the strict unit did not keep) ends the program at once with exit code 1,
// for our host and gpsbabel alike: its time would compare nothing.
// Rows upload_names_read (Garmin) and mag_upload_names_read (Magellan, 9600 baud): the cost of
// reading the unit's names before an upload that makes a name up, against the same upload that
// makes none. A last row times one wait for a unit that never answers (unanswered_wait, below):
// the processor time and the wake-ups of its second.
//   bench_receiver_bench --benchmark_filter='waypoint.*/100/|track.*/1000/'   (the quick sizes)
//   bench_receiver_bench --benchmark_repetitions=3  (adds min and median of each figure)
#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench_app.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "receiver/rx_settings.h"
#include "receiver/services.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

constexpr int baud = 9600;

std::string home_file(const std::string& name) {
    return std::string(std::getenv("PELMORA_HOME")) + "/" + name;
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A D108 unit holding 'waypoints' waypoints and a track of 'points' points.
std::string fixture(int waypoints, int points) {
    std::string f =
        "DEVICE 73|350\nDESCRIPTION GPSMAP SIM Software Version 3.50\n"
        "PROTOCOLS L001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301 A400 D403 A500 D501 "
        "A600 D600 A700 D700\nTIME 2024-05-01T12:34:56Z\nPOSITION 48.1173|11.5167\n";
    char b[200];
    for (int i = 0; i < waypoints; ++i) {
        std::snprintf(b, sizeof b, "WPT W%05d|%.6f|%.6f|%d.0|point %d|18||\n", i, 47.0 + i * 0.001,
                      11.0 + i * 0.0013, 400 + i % 900, i);
        f += b;
    }
    if (points > 0) f += "TRK ACTIVE LOG\n";
    for (int i = 0; i < points; ++i) {
        std::snprintf(b, sizeof b, "TPT %.6f|%.6f|%d.0|2024-05-01T%02d:%02d:%02dZ|%d\n",
                      48.0 + i * 0.00001, 11.0 + i * 0.000013, 500 + i % 300, 6 + i / 3600 % 12,
                      i / 60 % 60, i % 60, i == 0 ? 1 : 0);
        f += b;
    }
    return f;
}

// gpsim for the life of one transfer; the byte count comes from its closing WIRE line.
class Sim {
  public:
    // 'paced' false: a unit as fast as the pty, for what is not timed.
    Sim(const std::string& fx, const std::string& dump, bool paced = true,
        const QString& device = "garmin")
        : dump_(dump) {
        proc_.setProgram(QStringLiteral(PELMORA_BINARY_DIR "/tools/gpsim/gpsim"));
        QStringList args{"--device",  device,
                         "--fixture", QString::fromStdString(fx),
                         "--dump",    QString::fromStdString(dump),
                         "--strict"};
        if (paced) args << "--baud-pace" << QString::number(baud);
        proc_.setArguments(args);
        proc_.start();
        proc_.waitForStarted(5000);
        while (!proc_.canReadLine() && proc_.waitForReadyRead(5000)) {
        }
        QString line = QString::fromLocal8Bit(proc_.readLine()).trimmed();
        if (line.startsWith("PTY ")) pty_ = line.mid(4).toStdString();
    }
    ~Sim() { stop(); }
    long long device_bytes = 0;  // of the last stop()
    // How many records of a kind ("WPT ", "TPT ") the unit took from the host, after stop().
    int uploaded(const std::string& tag) const {
        const std::string d = read_text(dump_);
        int n = 0;
        for (size_t p = d.find("\n" + tag); p != std::string::npos; p = d.find("\n" + tag, p + 1))
            ++n;
        return n;
    }
    // Whether the strict unit kept the host's upload of 'kind' ("waypoints", "track") whole:
    // 'packets' data packets, ended with Xfer_Cmplt (its dump says "KEPT").
    bool kept(const std::string& kind, int packets) const {
        return ("\n" + read_text(dump_))
                   .find("\nKEPT " + kind + ": " + std::to_string(packets) + " data packets") !=
               std::string::npos;
    }
    long long stop() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.closeWriteChannel();
            if (!proc_.waitForFinished(5000)) proc_.kill();
            proc_.waitForFinished(3000);
        }
        std::string d = read_text(dump_);
        size_t p = d.rfind("WIRE device ");
        if (p == std::string::npos) return 0;
        long long dev = 0, host = 0;
        std::sscanf(d.c_str() + p, "WIRE device %lld host %lld", &dev, &host);
        device_bytes = dev;
        return dev + host;
    }
    const std::string& pty() const { return pty_; }

  private:
    QProcess proc_;
    std::string pty_;
    std::string dump_;
};

void host_reset() {
    // The receiver's symbol sets, as the program folder of an installation holds them.
    for (const char* n : {"2", "3"})
        write_text(prog_file(std::string("SYMBOL_") + n + ".INI"),
                   read_text(std::string(PELMORA_BINARY_DIR) + "/data/symbol_" + n + ".ins"));
    symb_reset();
    garmin().set_PortOpen(false);
    garmin_link_reset();
    transfer_protocol = 0;
    receiver_brand = "Garmin";
    abort_requested = 0;
    symbol_set = 0;
    name_length_max = 10;
    limit_waypoints = 30000;
    limit_proximity = 50;
    limit_routes = 20;
    limit_route_points = 50;
    limit_track_points = 30000;
}

// A timed transfer that did not complete: said on stderr, and the program ends.
[[noreturn]] void transfer_incomplete(const benchmark::State& state, const std::string& what) {
    std::fprintf(stderr, "bench: size %lld: %s\n", static_cast<long long>(state.range(0)),
                 what.c_str());
    bench_fail_with_messages();
}

// How often 'what' occurs in a file.
int count_in(const std::string& path, const std::string& what) {
    const std::string d = read_text(path);
    int n = 0;
    for (size_t p = d.find(what); p != std::string::npos; p = d.find(what, p + 1)) ++n;
    return n;
}

// gpsbabel against a simulated unit of its own, run beside our timed transfer: each side is paced
// by the line of its own unit, so neither waits for the other and the pair takes the time of one.
// Its time in seconds, 0 without gpsbabel, -1 when it failed (what it said is in error()). The
// unit's dump stays in babel_dump.txt for the caller's count.
class BabelRun {
  public:
    BabelRun(const std::string& fx, const QStringList& args_before_port,
             const QStringList& args_after_port, bool port_is_output, bool paced = true) {
        thread_.reset(QThread::create([=, this] {
            run(fx, args_before_port, args_after_port, port_is_output, paced);
        }));
        thread_->start();
    }
    ~BabelRun() { thread_->wait(); }
    // Waits for gpsbabel to end.
    double seconds() {
        thread_->wait();
        return seconds_;
    }
    const std::string& error() const { return error_; }

  private:
    void run(const std::string& fx, const QStringList& args_before_port,
             const QStringList& args_after_port, bool port_is_output, bool paced) {
        if (!QFile::exists("/usr/bin/gpsbabel")) return;
        Sim sim(fx, home_file("babel_dump.txt"), paced);
        QStringList a = args_before_port;
        a << (port_is_output ? "-F" : "-f") << QString::fromStdString(sim.pty())
          << args_after_port;
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QString::fromStdString(home_file("babel_err.txt")));
        const double clock_before = wall_minus_steady();
        QElapsedTimer t;
        t.start();
        p.start("/usr/bin/gpsbabel", a);
        p.waitForFinished(3600 * 1000);
        seconds_ = static_cast<double>(t.elapsed()) / 1000.0;
        sim.stop();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) seconds_ = -1;
        error_ = read_text(home_file("babel_err.txt"));
        // gpsbabel times its packet reads by the wall clock: a step of it ends a read at once.
        const double step = wall_minus_steady() - clock_before;
        if (std::abs(step) > 1)
            error_ += "(the wall clock stepped by " + std::to_string(step) +
                      " s during its transfer)\n";
    }
    // The wall clock less the steady clock, in seconds: it changes only when the wall clock is set.
    static double wall_minus_steady() {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count() -
               duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::unique_ptr<QThread> thread_;
    double seconds_ = 0;
    std::string error_;
};

// What gpsbabel wrote on its error output, for a failure message.
std::string babel_said(const BabelRun& run) {
    return run.error().empty() ? std::string() : "; gpsbabel said: " + run.error();
}

// gpsbabel's download of 'kind' ("-w", "-t") into the GPX file 'gpx', started.
std::unique_ptr<BabelRun> babel_download_start(const std::string& fx, const QString& kind,
                                               const std::string& gpx, bool paced = true) {
    QFile::remove(QString::fromStdString(gpx));
    return std::make_unique<BabelRun>(fx, QStringList{kind, "-i", "garmin"},
                                      QStringList{"-o", "gpx", "-F", QString::fromStdString(gpx)},
                                      false, paced);
}

// The end of gpsbabel's timed download, which must have put 'n' records of 'tag' ("<wpt ",
// "<trkpt ") into 'gpx'.
double babel_download_end(const benchmark::State& state, BabelRun& run, const std::string& gpx,
                          const std::string& tag, int n) {
    const double t = run.seconds();
    if (t < 0) transfer_incomplete(state, "gpsbabel's download failed" + babel_said(run));
    if (t > 0 && count_in(gpx, tag) != n)
        transfer_incomplete(state, "gpsbabel's download read " +
                                       std::to_string(count_in(gpx, tag)) + " records of " +
                                       std::to_string(n) + babel_said(run));
    return t;
}

// gpsbabel's upload of the GPX file 'gpx' to an empty unit, started.
std::unique_ptr<BabelRun> babel_upload_start(const std::string& empty, const QString& kind,
                                             const std::string& gpx) {
    return std::make_unique<BabelRun>(
        empty, QStringList{kind, "-i", "gpx", "-f", QString::fromStdString(gpx), "-o", "garmin"},
        QStringList{}, true);
}

// The end of gpsbabel's timed upload: the unit must keep 'records' records of 'tag' ("WPT ",
// "TPT ") in its list 'list'.
double babel_upload_end(const benchmark::State& state, BabelRun& run, const std::string& list,
                        const std::string& tag, int records) {
    const double t = run.seconds();
    if (t < 0) transfer_incomplete(state, "gpsbabel's upload failed" + babel_said(run));
    const std::string dump = home_file("babel_dump.txt");
    if (t > 0 && (count_in(dump, "\n" + tag) != records ||
                  ("\n" + read_text(dump)).find("\nKEPT " + list + ": ") == std::string::npos))
        transfer_incomplete(state, "the unit did not keep gpsbabel's " + std::to_string(records) +
                                       " records: " + std::to_string(count_in(dump, "\n" + tag)) +
                                       babel_said(run));
    return t;
}

// The GPX file gpsbabel sends in its upload, as it downloads it from an unpaced unit (not timed).
void babel_file_to_send(const benchmark::State& state, const std::string& fx, const QString& kind,
                        const std::string& gpx, const std::string& tag, int n) {
    babel_download_start(fx, kind, gpx, false)->seconds();
    if (QFile::exists("/usr/bin/gpsbabel") && count_in(gpx, tag) != n)
        transfer_incomplete(state, "gpsbabel's GPX file to send lacks records");
}

void report(benchmark::State& state, long long bytes, double ours, double babel,
            long long device_bytes) {
    state.counters["wire_bytes"] = static_cast<double>(bytes);
    state.counters["unit_rate"] =
        ours > 0 ? static_cast<double>(device_bytes) / (baud / 10.0) / ours : 0;
    state.counters["ours_s"] = ours;
    state.counters["line_rate"] = ours > 0 ? static_cast<double>(bytes) / (baud / 10.0) / ours : 0;
    state.counters["babel_s"] = babel;
    state.counters["ratio"] = babel > 0 ? ours / babel : 0;
}

// The least of the repetitions, beside the library's mean, median and deviation.
double min_of(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Each transfer is timed once per repetition: the quick size and the release size.
void waypoint_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Iterations(1)->ComputeStatistics("min", min_of);
    b->Unit(benchmark::kSecond);
}
void track_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Iterations(1)->ComputeStatistics("min", min_of);
    b->Unit(benchmark::kSecond);
}

void BM_waypoint_download(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string fx = home_file("wpt.sim");
    write_text(fx, fixture(n, 0));
    const std::string gpx = home_file("b.gpx");
    for (auto _ : state) {
        host_reset();
        wayp_store_reset();
        route_store_reset();
        // A fresh list without a window for each repetition: the rows of the last one are gone.
        wayp_rows_attach(wayp_rows_memory());
        Sim sim(fx, home_file("dump.txt"));
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
        com_port = 1;
        dialogs_expect_msg(id_no);  // no routes afterwards
        auto babel_run = babel_download_start(fx, "-w", gpx);
        QElapsedTimer t;
        t.start();
        G_W_lesen();
        double ours = static_cast<double>(t.elapsed()) / 1000.0;
        garmin().set_PortOpen(false);
        long long bytes = sim.stop();
        double babel = babel_run->seconds();
        if (wayp_last + 1 != n)
            transfer_incomplete(state, std::to_string(wayp_last + 1) + " waypoints arrived");
        babel_download_end(state, *babel_run, gpx, "<wpt ", n);
        report(state, bytes, ours, babel, sim.device_bytes);
    }
}
BENCHMARK(BM_waypoint_download)->Apply(waypoint_sizes);

void BM_waypoint_upload(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string fx = home_file("wpt.sim");
    write_text(fx, fixture(n, 0));
    const std::string empty = home_file("empty.sim");
    write_text(empty, fixture(0, 0));
    for (auto _ : state) {
        host_reset();
        wayp_store_reset();
        route_store_reset();
        // The upload sends the rows of the main window's list: a list without a window.
        wayp_rows_attach(wayp_rows_memory());
        {  // the list to send, as a download leaves it (not timed)
            Sim sim(fx, home_file("dump.txt"), false);
            ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
            com_port = 1;
            dialogs_expect_msg(id_no);
            G_W_lesen();
            garmin().set_PortOpen(false);
        }
        // gpsbabel sends the same waypoints, from the GPX file it wrote of the unit.
        const std::string gpx = home_file("w.gpx");
        babel_file_to_send(state, fx, "-w", gpx, "<wpt ", n);
        host_reset();
        selwp_choice = SendChoice{};
        Sim sim(empty, home_file("dump.txt"));
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
        com_port = 1;
        auto babel_run = babel_upload_start(empty, "-w", gpx);
        QElapsedTimer t;
        t.start();
        G_W_schreiben();
        double ours = static_cast<double>(t.elapsed()) / 1000.0;
        garmin().set_PortOpen(false);
        long long bytes = sim.stop();
        double babel = babel_run->seconds();
        if (wayp_last + 1 != n || sim.uploaded("WPT ") != n || !sim.kept("waypoints", n))
            transfer_incomplete(
                state, "the unit kept " + std::to_string(sim.uploaded("WPT ")) + " waypoints");
        babel_upload_end(state, *babel_run, "waypoints", "WPT ", n);
        report(state, bytes, ours, babel, sim.device_bytes);
    }
}
BENCHMARK(BM_waypoint_upload)->Apply(waypoint_sizes);

void BM_track_download(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string fx = home_file("trk.sim");
    write_text(fx, fixture(0, n));
    const std::string gpx = home_file("b.gpx");
    for (auto _ : state) {
        host_reset();
        track_store_reset();
        Sim sim(fx, home_file("dump.txt"));
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
        com_port = 1;
        auto babel_run = babel_download_start(fx, "-t", gpx);
        QElapsedTimer t;
        t.start();
        G_T_Lesen();
        double ours = static_cast<double>(t.elapsed()) / 1000.0;
        garmin().set_PortOpen(false);
        long long bytes = sim.stop();
        double babel = babel_run->seconds();
        if (track_last + 1 != n)
            transfer_incomplete(state, std::to_string(track_last + 1) + " track points arrived");
        babel_download_end(state, *babel_run, gpx, "<trkpt ", n);
        report(state, bytes, ours, babel, sim.device_bytes);
    }
}
BENCHMARK(BM_track_download)->Apply(track_sizes);

void BM_track_upload(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string fx = home_file("trk.sim");
    write_text(fx, fixture(0, n));
    const std::string empty = home_file("empty.sim");
    write_text(empty, fixture(0, 0));
    for (auto _ : state) {
        host_reset();
        track_store_reset();
        {  // the track to send, as a download leaves it (not timed)
            Sim sim(fx, home_file("dump.txt"), false);
            ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
            com_port = 1;
            G_T_Lesen();
            garmin().set_PortOpen(false);
        }
        const std::string gpx = home_file("t.gpx");
        babel_file_to_send(state, fx, "-t", gpx, "<trkpt ", n);
        host_reset();
        Sim sim(empty, home_file("dump.txt"));
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
        com_port = 1;
        dialogs_expect_msg(id_yes);  // the unnamed first section goes as the ACTIVE LOG
        auto babel_run = babel_upload_start(empty, "-t", gpx);
        QElapsedTimer t;
        t.start();
        G_T_schreiben();
        double ours = static_cast<double>(t.elapsed()) / 1000.0;
        garmin().set_PortOpen(false);
        long long bytes = sim.stop();
        double babel = babel_run->seconds();
        // One section: its header and the points.
        if (track_last + 1 != n || sim.uploaded("TPT ") != n || !sim.kept("track", n + 1))
            transfer_incomplete(
                state, "the unit kept " + std::to_string(sim.uploaded("TPT ")) + " track points");
        babel_upload_end(state, *babel_run, "track", "TPT ", n);
        report(state, bytes, ours, babel, sim.device_bytes);
    }
}
BENCHMARK(BM_track_upload)->Apply(track_sizes);

// An upload of two waypoints to a unit that holds n of its own. When a name must be made up for
// the upload (here two waypoints of one name and different tags: the second is counted on), the
// unit's list is read whole first for the names it holds, so that the made-up name meets none of
// them: a cost that grows with the unit's list, where otherwise only its count is asked.
//   names_read  1 when the list was read (a name was made up), 0 when only counted
//   ours_s      the upload's time, wire_bytes both sides' bytes on the line
// Two waypoints to send: of one name and different tags when 'made_up' (the second is counted
// on), else of two names.
void two_to_send(bool made_up) {
    wayp_store_reset();
    route_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    for (int i = 0; i < 2; ++i) {
        WaypointInput in;
        in.name = made_up ? "HUT" : (i == 0 ? "HUTA" : "HUTB");
        in.comment = made_up ? (i == 0 ? "@AB one" : "@XY two") : "";
        in.lat = 500000000 + i * 100000;
        in.lon = 100000000;
        in.altitude = -32768;
        wayp_insert(in, -1);
    }
    selwp_choice = SendChoice{};
    selwp_choice.ausw_w = true;
}

// One row of upload_names_read: n waypoints held, a name made up or not; Magellan at 9600 baud
// (where a name is made up, its waypoint list is read whole, one sentence a waypoint, each
// confirmed, before the two go; otherwise nothing is read).
void upload_names_read(benchmark::State& state, bool magellan) {
    const int n = static_cast<int>(state.range(0));
    const bool made_up = state.range(1) != 0;
    const std::string fx = home_file("held.sim");
    write_text(fx, fixture(n, 0));
    for (auto _ : state) {
        host_reset();
        if (magellan) {
            transfer_protocol = 2;
            receiver_brand = "Magellan";
        }
        two_to_send(made_up);
        Sim sim(fx, home_file("dump.txt"), true, magellan ? "magellan" : "garmin");
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
        com_port = 1;
        if (made_up) dialogs_expect_msg(id_ok);  // the name made up, told
        QElapsedTimer t;
        t.start();
        G_W_schreiben();
        const double ours = static_cast<double>(t.elapsed()) / 1000.0;
        garmin().set_PortOpen(false);
        const long long bytes = sim.stop();
        if (sim.uploaded("WPT ") != 2 || (!magellan && !sim.kept("waypoints", 2)))
            transfer_incomplete(state, "the unit did not keep the two waypoints");
        if (magellan && made_up && count_in(home_file("dump.txt"), "COMMAND WAYPOINT") != 1)
            transfer_incomplete(state, "the unit's names were not read");
        state.counters["ours_s"] = ours;
        state.counters["wire_bytes"] = static_cast<double>(bytes);
        state.counters["names_read"] = made_up ? 1 : 0;
    }
}

void BM_upload_names_read(benchmark::State& state) {
    upload_names_read(state, false);
}
BENCHMARK(BM_upload_names_read)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_mag_upload_names_read(benchmark::State& state) {
    upload_names_read(state, true);
}
BENCHMARK(BM_mag_upload_names_read)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// One request to a port with nothing behind it (a pty nobody answers on): the wait of its second,
// which sleeps on the port until bytes come or a pass of 10 ms is up. Each repetition reports
//   cpu_ms   the program's processor time during the wait (a wait that sleeps: a few ms; one
//            that spins: most of the second);
//   passes   the wait's wake-ups (about 100; a spin makes tens of thousands);
//   wait_ms  how long the wait lasted (its second and what the machine's load adds).
// The tests count the passes (link_sim_test); processor time grows with the machine's load, so
// run this on a machine otherwise idle.
void BM_unanswered_wait(benchmark::State& state) {
    host_reset();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        state.SkipWithError("no pseudo terminal");
        return;
    }
    // One descriptor of the slave stays open and raw, or the master reads EIO.
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    ini_write(prog_file("pelmora.ini"), "Main", "COM1", ptsname(master));
    com_port = 1;
    double cpu = 0, passes = 0, waited = 0;
    for (auto _ : state) {
        const double c0 = cpu_ms();
        const uint64_t p0 = comm_wait_passes;
        QElapsedTimer t;
        t.start();
        if (!garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0).empty())
            transfer_incomplete(state, "an answer came where nobody answers");
        waited = static_cast<double>(t.elapsed());
        cpu = cpu_ms() - c0;
        passes = static_cast<double>(comm_wait_passes - p0);
        garmin().set_PortOpen(false);
    }
    state.counters["cpu_ms"] = cpu;
    state.counters["passes"] = passes;
    state.counters["wait_ms"] = waited;
    ::close(slave);
    ::close(master);
}
BENCHMARK(BM_unanswered_wait)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
