// Program-wide state of the coordinate code: the current choices, the map scale, the zone
// memory of the formatting, the datum tables and the beep.
#include <QApplication>

#include "geo/geo.h"

GeoChoice geo_cur;
int32_t scale_denominator = 50000;
ZoneMemory zone_memory;

std::vector<DatumRecord> datums;
std::vector<UserGrid> user_grids;
std::vector<std::string> format_datums;
std::vector<std::string> user_grid_names;
int16_t datum_wgs84 = -1;

const char* const posform_builtin[11] = {
    "hddd.ddddd\xB0",
    "hddd\xB0mm.mmm'",
    "hddd\xB0mm'ss.s\"",
    "UTM",
    "MGRS",
    "(D) Gau\xDF-Kr\xFCger",
    "(CH) Swiss Grid",
    "(F) Lambert",
    "(GB) British Grid",
    "(IRL) Irish Grid",
    "(NZ) New Zealand Grid",
};

std::vector<std::string> posform_names() {
    std::vector<std::string> r(posform_builtin, posform_builtin + 11);
    r.insert(r.end(), user_grid_names.begin(), user_grid_names.end());
    return r;
}

static long beep_count = 0;

void geo_beep() {
    ++beep_count;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

long geo_beep_count() {
    return beep_count;
}

void geo_state_reset() {
    geo_cur = GeoChoice{};
    scale_denominator = 50000;
    zone_memory = ZoneMemory{};
    datums.clear();
    user_grids.clear();
    format_datums.clear();
    user_grid_names.clear();
    datum_wgs84 = -1;
}
