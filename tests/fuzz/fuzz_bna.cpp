// Atlas GIS BNA as its readers take it: head lines with their quoted names, kind and count,
// and coordinate lines with and without a zone, in every position format.
#include "files/bna_file.h"
#include "foreign_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_foreign_init();
    FuzzInput in(data, size);
    const int format = in.pick(11 + static_cast<int>(user_grids.size()));
    const int datum = in.pick(256);
    std::vector<std::string> lines = fuzz_foreign_lines(in.rest());
    std::string zone;
    for (size_t i = 0; i < lines.size();) {
        const std::optional<BnaHead> h = bna_head(lines[i++]);
        if (!h) continue;
        for (int32_t count = h->count; count > 0 && i < lines.size(); --count) {
            BnaCoords c = bna_coord_fields(lines[i++], zone);
            fuzz_foreign_position(c.zone, c.x, c.y, format, datum);
        }
    }
    return 0;
}
