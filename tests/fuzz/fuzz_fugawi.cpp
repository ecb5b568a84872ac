// Fugawi text as its readers take it: waypoint or track point lines cut into fields, the date
// field and the one after it read in every date form, the coordinates read in degrees.
#include "files/file_date.h"
#include "files/fugawi_file.h"
#include "foreign_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_foreign_init();
    FuzzInput in(data, size);
    const bool track = in.byte() & 1;
    const int datum = in.pick(256);
    for (const std::string& line : fuzz_foreign_lines(in.rest())) {
        if (!line.empty() && line[0] == '#') continue;
        FugawiRecord r = track ? fugawi_point_fields(line) : fugawi_wayp_fields(line);
        fuzz_foreign_position("", r.lon, r.lat, 0, datum);
        file_date_parse(line);
        fugawi_version(line);
    }
    return 0;
}
