// Gardown files as their readers take them: each line by its mark, waypoint and track point
// bodies with positions in degrees and minutes and month-name dates, route heads and points.
#include "files/gardown_file.h"
#include "foreign_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_foreign_init();
    FuzzInput in(data, size);
    const int format = in.pick(3);
    const int datum = in.pick(256);
    for (const std::string& line : fuzz_foreign_lines(in.rest())) {
        std::string mark = line.substr(0, 3);
        std::string body = line.size() > 3 ? line.substr(3) : std::string();
        if (mark == "W  " || mark == "T  ") {
            GardownFields f = mark == "W  " ? gardown_wayp_fields(body) : gardown_point_fields(body);
            fuzz_foreign_position("", f.lon, f.lat, format, datum);
        } else if (mark == "R  ") {
            gardown_route_name(body);
        }
    }
    return 0;
}
