// The own track file as the file operation reads it, with the repair of files that switch their
// record layout part way, and the chooser's preview of the title. What it reads must come back
// the same when written in today's version and read again.
#include <cstdio>
#include <cstdlib>

#include "files/t_codec.h"
#include "support.h"

namespace {
bool same(const TFilePoint& a, const TFilePoint& b) {
    return a.lat == b.lat && a.lon == b.lon && a.time == b.time && a.flags == b.flags &&
           a.text == b.text && a.alt == b.alt;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    t_head_title(bytes.substr(0, 512));
    TDecoded d = t_decode(bytes);
    if (d.fault != 0 || d.head_cut || d.title.size() > 255) return 0;
    std::string out;
    t_write_header(out, d.title);
    for (const TFilePoint& p : d.points) t_write_point(out, p);
    TDecoded again = t_decode(out);
    bool ok = again.fault == 0 && !again.truncated && again.title == d.title &&
              again.points.size() == d.points.size();
    for (size_t i = 0; ok && i < d.points.size(); ++i) ok = same(d.points[i], again.points[i]);
    if (!ok) {
        std::fprintf(stderr, "a track read from a file does not come back the same when written\n");
        std::abort();
    }
    return 0;
}
