// Runs tools/gpsim (a simulated receiver on a pty) for the life of the object, as a strict unit:
// one that takes nothing the published protocols do not allow. The extra argument "--lax" runs it
// as a lax unit instead (one that keeps what it got as far as it can).
#pragma once
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "process_end.h"
#include "test_support.h"

class SimProcess {
  public:
    // device: "garmin", "magellan" or "nmea"; fixture: path; extra: more arguments (faults).
    SimProcess(const std::string& device, const std::string& fixture,
               const std::vector<std::string>& extra = {}, const std::string& dump = "") {
        QStringList args{"--device", QString::fromStdString(device), "--fixture",
                         QString::fromStdString(fixture)};
        bool strict = true;
        for (const auto& e : extra) strict = strict && e != "--lax";
        if (strict) args << "--strict";
        if (!dump.empty()) args << "--dump" << QString::fromStdString(dump);
        for (const auto& e : extra)
            if (e != "--lax") args << QString::fromStdString(e);
        proc_.setProgram(QStringLiteral(PELMORA_BINARY_DIR "/tools/gpsim/gpsim"));
        proc_.setArguments(args);
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start();
        // Generous: on a loaded machine a start can take seconds.
        if (!proc_.waitForStarted(30000)) return;
        while (!proc_.canReadLine() && proc_.waitForReadyRead(30000)) {
        }
        QString line = QString::fromLocal8Bit(proc_.readLine()).trimmed();
        if (line.startsWith("PTY ")) pty_ = line.mid(4).toStdString();
    }
    ~SimProcess() { stop(); }
    void stop() {
        if (proc_.state() == QProcess::NotRunning) return;
        proc_.closeWriteChannel();
        process_end(proc_, 10000);
    }
    // The unit pulled off the line: it ends at once and its terminal hangs up, as a USB adapter
    // pulled out does; unlike stop(), nothing waits for it.
    void unplug() { proc_.closeWriteChannel(); }
    const std::string& pty() const { return pty_; }
    bool ok() const { return !pty_.empty(); }
    std::string error_text() { return proc_.readAllStandardError().toStdString(); }

  private:
    QProcess proc_;
    std::string pty_;
};
