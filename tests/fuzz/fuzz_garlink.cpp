// Garlink files as their readers take them: after the head line, waypoint lines cut at blanks
// with their dates, or track lines in fixed columns with dates and times, positions in degrees
// and minutes.
#include "files/garlink_file.h"
#include "foreign_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_foreign_init();
    FuzzInput in(data, size);
    const bool track = in.byte() & 1;
    const int datum = in.pick(256);
    std::vector<std::string> lines = fuzz_foreign_lines(in.rest());
    for (size_t i = 1; i < lines.size(); ++i) {
        GarlinkRecord r = track ? garlink_point_fields(lines[i]) : garlink_wayp_fields(lines[i]);
        fuzz_foreign_position("", r.lon, r.lat, 1, datum);
        garlink_date(lines[i]);
    }
    return 0;
}
