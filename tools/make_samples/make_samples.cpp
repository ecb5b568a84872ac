// Writes the sample files delivered with the program (sample.wp, sample.t) with the program's
// own writers: a few waypoints and a route around the Lake of Constance, and a short walk.
// Usage: make_samples <folder>
#include <cmath>
#include <cstdio>
#include <string>

#include "files/t_codec.h"
#include "files/wp_codec.h"
#include "platform/ini.h"

namespace {
// Scales degrees so that 180 becomes 2^31: 90 gives 1073741824. Exactly +180 would give
// 2147483648, one more than int32_t holds, so inputs must stay below it.
int32_t semi(double deg) {
    return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180.0));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    WpHeader h;
    h.datum_name = "WGS 84";
    // A hex escape runs on while hex digits follow; the m ends this one, so \xB0 stays a single
    // byte.
    h.posform_name = "hddd\xB0mm.mmm'";
    h.list_zone = "+1";
    h.ref = {"KONSTA", semi(47.6603), semi(9.1758)};
    h.scale = 50000;
    h.title = "Bodensee";
    std::string wp;
    wp_write_header(wp, h);
    struct W {
        const char *name, *comment;
        double lat, lon;
        int16_t alt;
    } ws[] = {{"KONSTA", "Konstanz harbour", 47.6603, 9.1758, 396},
              {"MEERSB", "Meersburg ferry", 47.6931, 9.2710, 400},
              {"LINDAU", "Lindau island", 47.5460, 9.6835, 401},
              {"BREGEN", "Bregenz pier", 47.5049, 9.7428, 398},
              {"ROMANS", "Romanshorn", 47.5652, 9.3791, 399},
              {"PFAEND", "Pf\xE4nder summit", 47.5095, 9.7794, 1064}};
    for (const W& w : ws) {
        WaypointRecord r;
        r.name = w.name;
        r.comment = w.comment;
        r.lat = semi(w.lat);
        r.lon = semi(w.lon);
        r.altitude = w.alt;
        r.time = 0;
        r.proximity = -1;
        wp_write_waypoint(wp, r);
    }
    RouteRecord route;
    route.name = "ROUND THE LAKE  ";
    // Every name here must match one in ws, and a $ follows each, the last included. KONSTA stands
    // at both ends to close the loop.
    route.points = "KONSTA$MEERSB$LINDAU$BREGEN$ROMANS$KONSTA$";
    route.colour = 3;
    wp_write_route(wp, route);

    std::string t;
    t_write_header(t, "Pf\xE4nder walk");
    // From Bregenz up to the Pfaender: one point a minute.
    const int n = 60;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes f run from 0 to exactly 1, so n must be at least 2.
        double f = static_cast<double>(i) / (n - 1);
        TFilePoint p;
        // The sine bends the straight line. At f = 1 it still adds about 0.0006 degrees, so the
        // walk ends slightly north of PFAEND.
        p.lat = semi(47.5049 + (47.5095 - 47.5049) * f + 0.0015 * std::sin(f * 9));
        p.lon = semi(9.7428 + (9.7794 - 9.7428) * f);
        p.time = 1056358800 + 60 * i;  // 2023-06-23, 09:00 UTC
        p.flags = t_flags(i == 0 ? 1 : 0, i == 0);
        // The cast drops the fraction: the second point, at 409.29, is stored as 409.
        p.alt = static_cast<int16_t>(398 + (1064 - 398) * f);
        if (i == n - 1) p.text = "Summit";
        t_write_point(t, p);
    }
    // If sample.wp fails, sample.t is not tried.
    bool ok = write_file_atomic(dir + "/sample.wp", wp) && write_file_atomic(dir + "/sample.t", t);
    if (!ok) std::fprintf(stderr, "make_samples: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
