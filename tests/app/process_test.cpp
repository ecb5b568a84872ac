// The program as a process: first start on an empty program folder, the end without Datum.ini,
// and a second start that hands its file over to the running instance.
#include <gtest/gtest.h>
#include <signal.h>

#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>

#include "frame/lang.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "process_end.h"
#include "sim_process.h"
#include "test_support.h"

namespace {
// The program's run with the answers, trace, clicks and exit a test asks for (tests/host).
const QString program = QStringLiteral(PELMORA_BINARY_DIR "/pelmora_test_host");

// A started program with its own standard error collected.
class ProgramRun {
  public:
    ProgramRun(const std::string& home, const std::string& data, const std::string& answers,
               const QStringList& args = {}, bool exit_after_start = false,
               bool map_first = false, const QStringList& more_env = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PELMORA_HOME", QString::fromStdString(home));
        env.insert("PELMORA_DATA", QString::fromStdString(data));
        env.insert("PELMORA_TEST_ANSWERS", QString::fromStdString(answers));
        env.insert("PELMORA_TEST_TRACE", "1");
        if (exit_after_start) env.insert("PELMORA_TEST_EXIT", "1");
        if (map_first) env.insert("PELMORA_TEST_MAP", "1");
        for (const QString& e : more_env) env.insert(e.section('=', 0, 0), e.section('=', 1));
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForStarted(10000);
    }
    ~ProgramRun() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    // Waits until standard error holds 'text'.
    bool wait_for(const std::string& text, int ms = 20000) {
        int64_t end = mono_ms() + ms;
        while (mono_ms() < end) {
            if (err().find(text) != std::string::npos) return true;
            if (p.state() == QProcess::NotRunning) break;
            p.waitForReadyRead(100);
        }
        return err().find(text) != std::string::npos;
    }
    // Whether the program has ended, waiting up to 'ms' (wait_for may have seen the end already).
    bool finish(int ms = 30000) { return process_ended(p, ms); }
    std::string err() {
        out_ += p.readAllStandardError().toStdString();
        return out_;
    }
    QProcess p;

  private:
    std::string out_;
};

// A delivered-data folder with the three tables the start-up installs.
std::string make_delivery(TempHome& d, bool with_datum) {
    // A datum table of two datums: the default datum line, then the records.
    if (with_datum)
        write_all(d.file("Datum.ins"),
                  "WGS 84,WGS 84,WGS 84,WGS 84,WGS 84,WGS 84,WGS 84,WGS 84,WGS 84,WGS 84,WGS 84\r\n"
                  "WGS 84,0,0,0,0,0\r\nWGS 72,2,0.00031211,0,0,4\r\n");
    write_all(d.file("symbol_2.ins"), "[Symbols]\r\n");
    write_all(d.file("symbol_3.ins"), "[Symbols]\r\n");
    write_all(d.file("pelmora.res"), read_all(PELMORA_BINARY_DIR "/data/pelmora.res"));
    return d.path();
}
}  // namespace

TEST(Process, FirstStartOnAnEmptyFolderEndsFromTheMenuWritingItsSettings) {
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, true);
    setenv("PELMORA_HOME", home.c_str(), 1);
    // The language dialog of a first run is answered in the settings tests; here the language
    // is chosen already.
    ini_write(home + "/pelmora.ini", "Main", "Lang3", " 0");

    ProgramRun r(home, data, "", {}, true);
    ASSERT_TRUE(r.finish()) << r.err();
    EXPECT_EQ(r.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(r.p.exitCode(), 0) << r.err();
    std::string ini = home + "/pelmora.ini";
    EXPECT_TRUE(file_exists(home + "/Datum.ini"));
    EXPECT_TRUE(file_exists(home + "/symbol_2.ini"));
    EXPECT_TRUE(file_exists(home + "/symbol_3.ini"));
    EXPECT_EQ(ini_get(ini, "Main", "Last_W0"), "sample.wp|Waypoints");
    EXPECT_EQ(ini_get(ini, "Main", "Last_T0"), "sample.t|Track");
    EXPECT_EQ(ini_get(ini, "Main", "Last_K0"), "sample.cal|maps");
    // The first position format and the datum of format 0 (WGS 84, index 0).
    std::string opt = ini_get(ini, "Main", "Opt");
    ASSERT_GE(opt.size(), 4u);
    EXPECT_EQ(opt.substr(opt.size() - 4), " 0 0") << opt;
    EXPECT_NE(ini_get(ini, "Main", "pos_main"), "");
    EXPECT_NE(ini_get(ini, "Standard", "col_main"), "");
}

// A program that ended while the test still read its output has ended: the question is whether
// it has, not whether an end is yet to come (a quick program on a loaded machine ends so).
TEST(Process, AProgramWhoseEndCameWhileItsOutputWasReadHasEnded) {
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, true);
    ini_write(home + "/pelmora.ini", "Main", "Lang3", " 0");
    ProgramRun r(home, data, "", {}, true);
    // Read until the output closes: the end is taken in here.
    EXPECT_FALSE(r.wait_for("a line the program never writes", 60000)) << r.err();
    ASSERT_EQ(r.p.state(), QProcess::NotRunning) << r.err();
    EXPECT_TRUE(r.finish(1000)) << r.err();
    EXPECT_EQ(r.p.exitCode(), 0) << r.err();
}

TEST(Process, SavedPlaceAndColumnWidthsComeBack) {
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, true);
    setenv("PELMORA_HOME", home.c_str(), 1);
    std::string ini = home + "/pelmora.ini";
    // An earlier run left the window off the screen's top left and saved seven column widths
    // without the altitude column, which is now on (Flags 960 + 7680).
    write_all(ini,
              "[Main]\r\nLang3= 0\r\nPr_act=Standard\r\nPr_0=Standard\r\n"
              "pos_main=-500 -20 0,6000.0 9000.0\r\n"
              "[Standard]\r\nFlags= 8640\r\n"
              "col_main=1000.0 900.0 800.0 700.0 600.0 450.0 400.0 \r\n");
    ProgramRun r(home, data, "", {}, true);
    ASSERT_TRUE(r.finish()) << r.err();
    EXPECT_EQ(ini_get(ini, "Main", "pos_main"), "0.0 0.0 0,6000.0 9000.0");
    EXPECT_EQ(ini_get(ini, "Standard", "col_main")
                  .rfind("1000.0 900.0 500.0 800.0 700.0 600.0 "
                         "450.0 400.0",
                         0),
              0u)
        << read_all(ini);
}

// Ending the program ends it whatever windows are open: with the map window shown, File / Exit
// ends the process, and the next start comes up as the only instance.
TEST(Process, ExitWithTheMapWindowShownEndsTheProgramAndTheNextStartComesUp) {
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, true);
    setenv("PELMORA_HOME", home.c_str(), 1);
    ini_write(home + "/pelmora.ini", "Main", "Lang3", " 0");

    ProgramRun first(home, data, "", {}, true, true);
    ASSERT_TRUE(first.finish()) << first.err();
    EXPECT_NE(first.err().find("trace: map shown"), std::string::npos) << first.err();
    EXPECT_EQ(first.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.p.exitCode(), 0);
    EXPECT_NE(ini_get(home + "/pelmora.ini", "Main", "pos_map"), "");

    ProgramRun next(home, data, "", {}, true);
    ASSERT_TRUE(next.finish()) << next.err();
    EXPECT_EQ(next.p.exitCode(), 0);
    EXPECT_NE(next.err().find("trace: listening"), std::string::npos) << next.err();
    EXPECT_EQ(next.err().find("handed over"), std::string::npos) << next.err();
    EXPECT_EQ(next.err().find("question: "), std::string::npos) << next.err();
}

// Exit while the live position records from an NMEA receiver: after the answer to the track's
// question nothing more is recorded, the live loop ends as its Stop button would end it, the port
// is given back and the process ends by itself, while the receiver goes on sending.
TEST(Process, ExitDuringLivePositionEndsTheLoopAndTheProgram) {
    SimProcess sim("nmea", fixture_path("live/walk.sim"), {"--interval", "250"});
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, true);
    // Port 1 is the simulator's; the profile reads positions as NMEA at 4800 baud and records
    // every 2 s.
    write_all(home + "/pelmora.ini",
              "[Main]\r\nLang3= 0\r\nPr_act=Standard\r\nPr_0=Standard\r\nCOM1=" + sim.pty() +
                  "\r\n[Standard]\r\nPort=1\r\nGarmin=512 0 20 30 1024 1 0 6 0\r\n"
                  "Map_rec=1\r\n");
    ProgramRun r(home, data, "no", {}, true, false, {"PELMORA_TEST_LIVE=3"});
    ASSERT_TRUE(r.wait_for("exit chosen after", 40000)) << r.err();
    // The receiver sends four times a second for as long as it runs: a program whose loop
    // outlived File / Exit would never end.
    ASSERT_TRUE(r.finish(120000)) << "the program lives on after File / Exit:\n" << r.err();
    EXPECT_EQ(r.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(r.p.exitCode(), 0) << r.err();
    const std::string err = r.err();
    // In this order: Exit chosen, the track's question asked (its answer is listed at the end),
    // the loop ended with the points it had when Exit was chosen.
    const size_t at = err.find("exit chosen after ");
    ASSERT_NE(at, std::string::npos);
    const std::string points = err.substr(at + 18, err.find(' ', at + 18) - at - 18);
    const size_t ended = err.find("live position ended with " + points + " points");
    EXPECT_NE(ended, std::string::npos) << err;
    EXPECT_LT(at, ended) << err;
    EXPECT_NE(err.find("question: ", ended), std::string::npos) << err;
}

TEST(Process, WithoutDatumIniTheProgramEndsBeforeTheWindowShows) {
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, false);
    ini_write(home + "/pelmora.ini", "Main", "Lang3", " 0");  // no language dialog
    ProgramRun r(home, data, "");
    ASSERT_TRUE(r.finish()) << r.err();
    EXPECT_EQ(r.p.exitStatus(), QProcess::NormalExit);
    std::string err = r.err();
    // Message 1010 names the file; the window was never shown, nothing asked for a file.
    EXPECT_TRUE(err.find("question: Missing text 1010") != std::string::npos ||
                err.find("Datum.ini") != std::string::npos)
        << err;
    EXPECT_EQ(err.find("open waypoint file"), std::string::npos) << err;
    EXPECT_FALSE(file_exists(home + "/Datum.ini"));
}

TEST(Process, SecondStartHandsItsFileToTheRunningInstance) {
    std::string home = prog_dir();
    TempHome delivery;
    std::string data = make_delivery(delivery, true);
    setenv("PELMORA_HOME", home.c_str(), 1);
    std::string socket = single_instance_socket_path();
    ASSERT_FALSE(socket.empty());
    // A language chosen earlier: no language dialog on this start.
    ini_write(home + "/pelmora.ini", "Main", "Lang3", " 0");

    ProgramRun first(home, data, "");
    ASSERT_TRUE(first.wait_for("trace: listening")) << first.err();
    ASSERT_TRUE(first.wait_for("trace: open waypoint file \n")) << first.err();

    std::string wp = home + "/Tour 1.wp";
    ProgramRun second(home, data, "no", {QString::fromStdString(wp)});
    ASSERT_TRUE(second.finish()) << second.err();
    EXPECT_EQ(second.p.exitCode(), 0);
    EXPECT_NE(second.err().find("trace: handed over"), std::string::npos) << second.err();
    EXPECT_NE(second.err().find("question: " + res_text(990)), std::string::npos) << second.err();

    EXPECT_TRUE(first.wait_for("trace: handover " + wp)) << first.err();
    EXPECT_TRUE(first.wait_for("trace: raise")) << first.err();
    EXPECT_TRUE(first.wait_for("trace: open waypoint file " + wp)) << first.err();
    EXPECT_EQ(first.p.state(), QProcess::Running);

    // A running instance that does not answer: the second start says so and still ends.
    ::kill(static_cast<pid_t>(first.p.processId()), SIGSTOP);
    ProgramRun third(home, data, "no", {QString::fromStdString(wp)});
    ASSERT_TRUE(third.finish()) << third.err();
    EXPECT_NE(third.err().find("trace: hand-over not answered"), std::string::npos) << third.err();
    EXPECT_NE(third.err().find("question: " + res_text(995, wp)), std::string::npos) << third.err();
    ::kill(static_cast<pid_t>(first.p.processId()), SIGCONT);

    // Answered Yes: a second, independent instance runs on.
    ProgramRun fourth(home, data, "yes", {}, true);
    ASSERT_TRUE(fourth.finish()) << fourth.err();
    EXPECT_EQ(fourth.err().find("handed over"), std::string::npos) << fourth.err();
    EXPECT_NE(fourth.err().find("trace: caption Pelmora2"), std::string::npos) << fourth.err();
    EXPECT_NE(fourth.err().find("trace: open waypoint file"), std::string::npos) << fourth.err();

    first.p.kill();
    first.p.waitForFinished(5000);
    QLocalServer::removeServer(QString::fromStdString(socket));
}

// The shipped program takes no answers, clicks or exit from its environment: no variable of the
// tests is even named in it (they live in the test host).
TEST(Process, TheShippedProgramReadsNoTestVariable) {
    const std::string exe = read_all(PELMORA_BINARY_DIR "/pelmora");
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.find("PELMORA_TEST_"), std::string::npos);
    EXPECT_NE(read_all(PELMORA_BINARY_DIR "/pelmora_test_host").find("PELMORA_TEST_ANSWERS"),
              std::string::npos);
}
