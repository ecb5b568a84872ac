#include "receiver/rx_settings.h"

#include "frame/zeit.h"

int16_t nmea_receive_on = 0;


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
