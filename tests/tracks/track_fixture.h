// Shared set-up of the track tests: an empty track, metric units, English texts, the Edit Track
// frame open (editing on) and no window scripts left over.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "tracks/SelTrack.h"
#include "tracks/auswert.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_store.h"

inline int32_t semi(double deg) {
    return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180));
}

// A point 'metres' east of 48 N 11 E (about 1.34e-5 degrees of longitude a metre there).
inline TrackPoint tp(double metres_east, int32_t time = 0, int16_t alt = track_alt_none,
                     int16_t pause = 0, int16_t section = 0, const std::string& text = "") {
    TrackPoint p;
    p.lat = semi(48.0);
    p.lon = semi(11.0 + metres_east / (6378137.0 * std::cos(48.0 * 3.14159265358979 / 180)) * 180 /
                            3.14159265358979);
    p.time = time;
    p.alt = alt;
    p.pause = pause;
    p.section = section;
    p.text = text;
    return p;
}

class TrackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        track_store_reset();
        auswert_reset();
        zeich_pu_destroy();
        SelTrack_reset();
        wayp_store_reset();
        lang_index = 0;
        dist_unit_m = 1000;
        speed_unit_m = 1000;
        alt_unit_m = 1;
        dist_unit_name = "km";
        speed_unit_name = "km/h";
        alt_unit_name = "m";
        speed_filter = 0;
        geo_cur.dist_unit_m = 1000;
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        geo_cur.datum = 0;
        geo_cur.posform = 0;
        geo_cur.zone = 0;
    }
    void TearDown() override {
        zeich_pu_destroy();
        SelTrack_reset();
    }
    // The frame open with editing on, as the user opens it.
    static zeich_pu& open_frame() {
        zeich_pu& f = zeich_pu_form();
        f.Edit_t_Click();
        return f;
    }
    static void load(const std::vector<TrackPoint>& pts) {
        for (const TrackPoint& p : pts) track_append(p);
    }
    // A track of n points one metre apart, point i with time 1000 + i and lat offset by i.
    static void straight(int32_t n) {
        for (int32_t i = 0; i < n; ++i) track_append(tp(i, 1000 + i));
    }
};
