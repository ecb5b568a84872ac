#include "receiver/rx_settings.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/runtime.h"

int16_t com_port = 0;
int16_t transfer_protocol = 0;
int16_t position_protocol = 0;
int16_t limit_waypoints = 512, limit_proximity = 0, limit_routes = 20, limit_route_points = 30,
        limit_track_points = 1024, name_length_max = 6, route_names_unique = 0;
int16_t receiver_proximity = 0, receiver_altitude = 0, symbol_set = 0, altitude_column_on = 0;
std::string receiver_brand = "Garmin";
int16_t pc_clock_option = 0;
std::string list_zone = "+0", home_zone = "+0";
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
