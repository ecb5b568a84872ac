// StreetAtlas text as its readers take it: every line a position and a text.
#include "files/streetatlas_file.h"
#include "foreign_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_foreign_init();
    FuzzInput in(data, size);
    const int datum = in.pick(256);
    for (const std::string& line : fuzz_foreign_lines(in.rest())) {
        StreetAtlasRecord r = streetatlas_fields(line);
        fuzz_foreign_position("", r.lon, r.lat, 0, datum);
    }
    return 0;
}
