#include "platform/system.h"

#include <errno.h>
#include <time.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/runtime.h"
#include "platform/sys_error.h"

void do_events() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void do_events_no_input() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::BusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

void do_events_for(int ms) {
    do_events_until([] { return false; }, ms);
}

bool do_events_until(const std::function<bool()>& done, int ms) {
    const int64_t end = ms < 0 ? -1 : mono_ms() + ms;
    if (!QCoreApplication::instance()) {
        // No event loop: nothing can change what the caller waits for but the time.
        if (done()) return true;
        if (end >= 0) QThread::msleep(static_cast<unsigned long>(ms));
        return done();
    }
    // The timer wakes the sleeping event loop at the end of the wait; every other wake comes
    // from an event. A sleep between passes of events would wake the program for nothing.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    if (end >= 0) wake.start(ms);
    do_events();
    for (;;) {
        if (done()) return true;
        if (end >= 0 && mono_ms() >= end) return false;
        if (end >= 0 && !wake.isActive()) wake.start(static_cast<int>(end - mono_ms()));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

std::string prog_dir() {
    const char* h = std::getenv("PELMORA_HOME");
    QString d;
    if (h && *h) {
        d = QString::fromLocal8Bit(h);
    } else {
        d = QDir::homePath() + "/.local/share/pelmora";
    }
    QDir().mkpath(d);
    while (d.size() > 1 && d.endsWith('/')) d.chop(1);
    return d.toLocal8Bit().toStdString();
}

std::string delivered_data_dir() {
    const char* h = std::getenv("PELMORA_DATA");
    if (h && *h) return h;
    QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : ".";
    QDir d(app + "/data");
    if (!d.exists()) d = QDir(app + "/../data");
    return d.absolutePath().toLocal8Bit().toStdString();
}

std::string find_file_nocase(const std::string& dir, const std::string& name) {
    QDir d(QString::fromLocal8Bit(dir));
    QString n = QString::fromLocal8Bit(name);
    if (d.exists(n)) return dir + "/" + name;
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(n, Qt::CaseInsensitive) == 0)
            return dir + "/" + e.toLocal8Bit().toStdString();
    return dir + "/" + name;
}

bool prog_dir_exists() {
    return QDir(QString::fromLocal8Bit(prog_dir())).exists();
}

std::string prog_file(const std::string& name) {
    return find_file_nocase(prog_dir(), name);
}

int64_t mono_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double timer_seconds() {
    QTime t = QTime::currentTime();
    return t.msecsSinceStartOfDay() / 1000.0;
}

double now_day_number() {
    QDateTime n = QDateTime::currentDateTime();
    QDate d = n.date();
    return date_serial(d.year(), d.month(), d.day()) + n.time().msecsSinceStartOfDay() / 86400000.0;
}

namespace {
QDateTime day_to_qdt(double d) {
    DateParts p = date_split(d);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Setting the system clock needs CAP_SYS_TIME on Linux.
bool system_clock_set(double local_day, std::string& error) {
    QDateTime local = day_to_qdt(local_day);
    qint64 ms = local.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
        error = sys_error_text(errno);
        return false;
    }
    return true;
}
}  // namespace

double (*pc_clock_now)() = now_day_number;
bool (*pc_clock_set)(double local_day, std::string& error) = system_clock_set;

void pc_clock_reset() {
    pc_clock_now = now_day_number;
    pc_clock_set = system_clock_set;
}
