#include "receiver/rx_settings.h"

#include <QApplication>
#include <QMainWindow>

#include "frame/zeit.h"

int16_t nmea_receive_on = 0;

namespace {
ReceiverHooks make_defaults() {
    ReceiverHooks h;
    h.prof_schreiben = [] { prof_schreiben(); };
    h.wayp_count = [] { return 0; };
    h.wayp_name = [](int) { return std::string(); };
    h.op_status = [](const std::string&) {};
    h.properties_applied = [](bool) {
        if (settings_hooks().wayp_sort_combo_fill) settings_hooks().wayp_sort_combo_fill();
    };
    h.receiver_menu_update = [] {};
    h.main_window_close = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w)) {
                m->close();
                return;
            }
    };
    return h;
}
}  // namespace

ReceiverHooks& receiver_hooks() {
    static ReceiverHooks h = make_defaults();
    return h;
}

double zone_offset_for(const std::string& zone, double date) {
    std::string keep = list_zone;
    list_zone = zone;
    double r = 0;
    try {
        r = time_zone_offset(date, false);
    } catch (...) {
        list_zone = keep;
        throw;
    }
    list_zone = keep;
    return r;
}

BusyCursor::BusyCursor() {
    if (QApplication::instance()) QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    if (QApplication::instance()) QApplication::restoreOverrideCursor();
}
