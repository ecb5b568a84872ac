#include "receiver/rx_settings.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/runtime.h"

// The receiver settings themselves (limits, protocols, name length, zones) live in
// app/settings.cpp.
int16_t nmea_receive_on = 0;

namespace {
ReceiverHooks make_defaults() {
    ReceiverHooks h;
    h.prof_schreiben = [] {};
    // Without the zone rules of the application frame: the whole hours the zone text begins with.
    h.time_zone_offset = [](double) { return val(list_zone) / 24.0; };
    h.wayp_count = [] { return 0; };
    h.wayp_name = [](int) { return std::string(); };
    h.wayp_names_shorten = [](int) {};
    h.op_status = [](const std::string&) {};
    h.properties_applied = [](bool) {};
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
        r = receiver_hooks().time_zone_offset(date);
    } catch (...) {
        list_zone = keep;
        throw;
    }
    list_zone = keep;
    return r;
}
