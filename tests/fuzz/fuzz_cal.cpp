// The map calibration file in both forms, and the folder update of another calibration file.
// A text calibration read whole must come back the same when written and read again.
#include <cstdio>
#include <cstdlib>

#include "mapwin/cal_file.h"
#include "support.h"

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
