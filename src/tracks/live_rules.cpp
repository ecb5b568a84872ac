#include "tracks/live_rules.h"

#include <cmath>

#include "platform/runtime.h"

int32_t rec_interv_seconds(const std::string& text) {
    double v = val(text);
    if (text.find(" min") != std::string::npos)
        v *= 60;
    else if (text.find(" h") != std::string::npos)
        v *= 3600;
    return clng(v);
}

bool live_rec_tick_due(double now, double last_tick, int32_t rec_seconds) {
    return now < last_tick || now >= last_tick + rec_seconds - 0.5;
}

int16_t live_stale_next(int16_t stale, bool first_fix, const Position& pos, const Position& prev) {
    if (!first_fix || pos == prev) return stale < 32000 ? static_cast<int16_t>(stale + 1) : stale;
    return 0;
}

void live_heading_update(LiveHeadingRing& ring, const Position& pos, int32_t time, int32_t scale,
                         double unit_m, float& length, float& heading) {
    for (int k = 0; k < 5; ++k) {
        ring.pos[k] = ring.pos[k + 1];
        ring.time[k] = ring.time[k + 1];
    }
    ring.pos[5] = pos;
    ring.time[5] = time;
    int j = 4;
    for (;; --j) {
        if (ring.time[j] <= 0) {
            ++j;
            break;
        }
        if (static_cast<int64_t>(time) - ring.time[j] >= 5 || j == 0) break;
    }
    int64_t dt = static_cast<int64_t>(time) - ring.time[j];
    if (dt < 1 || scale <= 0) {
        length = 0;
        return;
    }
    float d = 0, b = 0;
    dist_dir_sphere(pos, ring.pos[j], d, b, unit_m);
    length = static_cast<float>(d * unit_m * 1000.0 / scale * 30.0 / static_cast<double>(dt));
    heading = static_cast<float>(b * geo_pi / 180.0);
}
