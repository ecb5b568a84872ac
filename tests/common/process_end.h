// Whether a program a test started has ended. QProcess::waitForFinished() answers false for a
// program whose end was already taken in (by an event loop, or by a waitForReadyRead() that found
// the output closed): a test that asks it whether the program ends would fail exactly when the
// program was quick. These ask whether it has ended, waiting as long as the caller allows.
#pragma once
#include <QProcess>

// True once the program has ended (normally or by a signal), waiting up to 'ms' for it; false
// while it still runs after that, and for a program that never started.
inline bool process_ended(QProcess& p, int ms) {
    if (p.state() != QProcess::NotRunning) p.waitForFinished(ms);
    return p.state() == QProcess::NotRunning && p.error() != QProcess::FailedToStart;
}

// Gives the program 'ms' to end as the caller asked it to (a signal sent, its input closed),
// then kills it.
inline void process_end(QProcess& p, int ms) {
    if (process_ended(p, ms) || p.state() == QProcess::NotRunning) return;
    p.kill();
    process_ended(p, 10000);
}
