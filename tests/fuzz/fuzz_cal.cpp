// The map calibration file in both forms, and the folder update of another calibration file.
// A text calibration read whole must come back the same when written and read again. What the
// reader takes goes on to the fit (cal_set), as the drawing pass and the calibration panel run
// it: whatever the file holds, the fit reports a fault or places the corners, never worse.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "geo/geo.h"
#include "geo/lon_wrap.h"
#include "mapwin/cal_file.h"
#include "mapwin/services.h"
#include "render/drawing_state.h"
#include "support.h"

namespace {

// The fit of both points read, in each projection of the drawing (conic, Mercator, the sphere, a
// grid), over the overview's extent (the points' middle, where the conic and Mercator fit on the
// sphere) and over the extent between the points; for the drawing (the corners placed) and for
// the panel's live check (map index -1).
void fit(const CalData& d) {
    map_list.assign(1, MapRecord{});
    map_last = 0;
    map_list[0].width = d.width;
    map_list[0].height = d.height;
    map_list[0].projection = d.projection;
    cal_stretch = d.stretch;
    PositionBox box;
    box.add({d.p[0].lat, d.p[0].lon});
    box.add({d.p[1].lat, d.p[1].lon});
    Position sw, ne;
    box.take(sw, ne);
    const Position centre{static_cast<int32_t>((static_cast<int64_t>(sw.lat) + ne.lat) / 2),
                          lon_wrap(sw.lon + lon_east(sw.lon, ne.lon) / 2)};
    for (const int16_t mode : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{3}}) {
        for (bool overview : {true, false}) {
            projection_mode = mode;
            geo_cur.posform = mode == 3 ? 3 : 0;
            extent_centre = centre;
            extent_min = overview ? centre : sw;
            extent_max = overview ? centre : ne;
            try {
                // The grid zone of the points' middle, as the drawing pass fixes it.
                std::string zone, e, n;
                pos_to_text(centre, zone, e, n, 0);
            } catch (const std::exception&) {
                // A middle beyond a pole has no zone: the fit meets the fault itself.
            }
            for (const int16_t map_index : {int16_t{0}, int16_t{-1}}) {
                float scale = 0;
                cal_set(d.p[0], d.p[1], scale, map_index);
            }
        }
    }
    geo_cur.posform = 0;
    projection_mode = 0;
    extent_min = extent_max = extent_centre = Position{};
    map_list.assign(1, MapRecord{});
    cal_stretch = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CalReadResult r = cal_parse(bytes);
    bool binary = false;
    try {
        cal_folder_update(bytes, size % 2 == 0, "Conic", size % 3 == 0, 1.5f, binary);
    } catch (const std::exception&) {
        // A file that ends early is reported by the caller.
    }
    if (r.points == 2) fit(r.data);
    if (r.status != CalStatus::Ok || r.binary) return 0;
    // Names and titles are single lines; a name with outer blanks cannot come back as it was.
    const CalData& d = r.data;
    const bool with_proj = !d.projection.empty();
    CalReadResult again = cal_parse(cal_text_make(d, with_proj));
    bool ok = again.status == CalStatus::Ok && again.data.title == d.title &&
              again.data.width == d.width && again.data.height == d.height &&
              again.data.dpi == d.dpi && again.data.projection == d.projection;
    for (int k = 0; ok && k < 2; ++k)
        ok = again.data.p[k].lat == d.p[k].lat && again.data.p[k].lon == d.p[k].lon &&
             again.data.p[k].name == d.p[k].name;
    if (!ok) {
        std::fprintf(stderr, "calibration does not read back as written\n");
        std::abort();
    }
    return 0;
}
