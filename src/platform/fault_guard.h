// The last net under the event handlers: a fault that no procedure trapped is reported as
// "<message> in <control>" and the program runs on, so the user can still save the data.
#pragma once
#include <QApplication>
#include <functional>

// Runs 'deliver' (one event's delivery to 'receiver'); a std::exception escaping it is reported
// through report_fault with the receiver's name, and the event counts as not handled.
bool fault_guard_notify(QObject* receiver, const std::function<bool()>& deliver);

// The program's application object: every event goes through fault_guard_notify.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override;
};
