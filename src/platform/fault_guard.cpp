#include "platform/fault_guard.h"

#include <exception>
#include <string>

#include "platform/dialogs.h"

bool fault_guard_notify(QObject* receiver, const std::function<bool()>& deliver) {
    // Caught at the innermost delivery, so a fault never unwinds through the event loop (nor a
    // modal window's loop inside a handler).
    try {
        return deliver();
    } catch (const std::exception& e) {
        std::string name = receiver ? receiver->objectName().toStdString() : std::string();
        if (name.empty() && receiver) name = receiver->metaObject()->className();
        report_fault(e, name);
        return false;
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* e) {
    return fault_guard_notify(receiver, [&] { return QApplication::notify(receiver, e); });
}
