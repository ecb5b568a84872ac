// The polar entry of the waypoint dialog (distance and bearing from the reference waypoint, in
// distance units or map millimetres) and the proximity field: the texts read as the dialog reads
// them, the new position computed and written back as the dialog shows it.
#include <exception>

#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "support.h"
#include "waypoints/wdialog_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    static const double units[3] = {1000, 1609.344, 1852};
    const double unit_m = units[in.pick(3)];
    const bool mm = in.byte() & 1;
    const int format = in.pick(11);
    Position ref;
    ref.lat = in.int32() % 1073741824;
    ref.lon = in.int32();
    const std::string dist = in.field();
    const std::string bear = in.field();
    const std::string prox = in.field();
    const int32_t scale_typed = massstab_zahl(in.rest());
    const int32_t scale = scale_typed >= 1 ? scale_typed : 50000;
    scale_denominator = scale;
    geo_cur.posform = static_cast<int16_t>(format);
    try {
        dist_range_colour(dist, mm, scale);
        double d = polar_dist_units(dist, mm, scale, unit_m);
        float b = static_cast<float>(val(komma_punkt(bear)));
        Position p;
        dist_to_wgs(static_cast<float>(d), b, ref, p, unit_m);
        std::string z, e, n;
        pos_to_text(p, z, e, n, 0);
        float back_d = 0, back_b = 0;
        dist_dir_sphere(p, ref, back_d, back_b, unit_m);
        polar_dist_text(back_d, mm, scale, unit_m);
    } catch (const std::exception&) {
        // The dialog traps a fault and reports it; nothing worse may happen.
    }
    try {
        double a = prox_units_from_text(prox, mm, scale, unit_m);
        if (a >= 0 && a <= 999) prox_text(cint(a), mm, scale, unit_m);
    } catch (const std::exception&) {
    }
    fuzz_datums_default();
    scale_denominator = 50000;
    return 0;
}
