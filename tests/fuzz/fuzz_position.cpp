// Typed positions: every field the waypoint dialog reads a position from (zone, easting or
// longitude, northing or latitude, the map-millimetre offsets after them, the preset of the
// relative entry and the map scale), in every position format and datum, typed key by key through
// the fields' key filters, read, written back and measured from a reference.
#include <exception>

#include "geo/geo.h"
#include "platform/helpers.h"
#include "support.h"
#include "waypoints/wdialog_rules.h"

namespace {
const char kTab = '\t';

// What the field holds after the text was typed into it key by key.
std::string typed(int format, bool is_lat, const std::string& keys) {
    std::string t;
    for (char k : keys) {
        bool beep = false;
        char c = coord_key_filter(format, is_lat, t, static_cast<int>(t.size()), k, beep);
        if (c) t += c;
    }
    return t;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    GeoChoice ch;
    const int formats = 11 + static_cast<int>(user_grids.size());
    ch.posform = static_cast<int16_t>(in.pick(formats));
    ch.datum = static_cast<int16_t>(in.pick(static_cast<int>(datums.size())));
    ch.zone = static_cast<int16_t>(in.pick(8));
    ch.grid_dot_km = static_cast<int16_t>(in.byte() & 1 ? -1 : 0);
    const bool filtered = in.byte() & 1;
    ch.relativ = static_cast<int16_t>(in.byte() & 1);
    const int caret = in.pick(16);
    std::string zone = in.field();
    std::string lon = in.field();
    std::string lon_rel = in.field();
    std::string lat = in.field();
    std::string lat_rel = in.field();
    ch.coord_preset_zone = in.field();
    ch.coord_preset_lon = in.field();
    ch.coord_preset_lat = in.field();
    const int32_t scale = massstab_zahl(in.rest());
    scale_denominator = scale >= 1 ? scale : 50000;
    if (filtered) {
        lon = typed(ch.posform, false, lon);
        lat = typed(ch.posform, true, lat);
        std::string z;
        for (char k : zone)
            if (char c = zone_key_filter(k)) z += c;
        zone = z;
    }
    lon_rel = offset_sign_fix(lon_rel);
    lat_rel = offset_sign_fix(lat_rel);
    geo_cur = ch;
    try {
        Position p;
        if (koord_lesen(ch, zone, lon + kTab + lon_rel, lat + kTab + lat_rel, p, -1, -1)) {
            ZoneMemory mem;
            std::string z, e, n;
            pos_to_text(ch, mem, p, z, e, n, 0, -1);
            pos_to_text(ch, mem, p, z, e, n, -1, -1);
            float d = 0, b = 0;
            dist_dir_sphere(p, Position{561986000, 134217728}, d, b, 1000);
        }
    } catch (const std::exception&) {
        // The dialog traps a fault and reports it; nothing worse may happen.
    }
    try {
        grad_lesen(lon, "EW");
        grad_lesen(lat, "NS");
        dist_feld(lon_rel, scale_denominator);
        gitter_zahl(lon, 6);
        gitter_zahl(lat, 7);
    } catch (const std::exception&) {
    }
    mgrs_col_index(zone);
    mgrs_row_offset(zone);
    preset_from_fields(ch.posform, lon, lat, caret);
    bool shown = false;
    zone_halt_text(ch.posform, zone, lon, ch.zone > 0, shown);
    fuzz_datums_default();
    scale_denominator = 50000;
    return 0;
}
