// CORPSCON files as the reader takes them: comment lines naming a UTM zone, data lines read as
// geographic or UTM positions by the kind the first data line settles.
#include "files/corpscon_file.h"
#include "foreign_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_foreign_init();
    FuzzInput in(data, size);
    std::string zone;
    bool started = false, utm = false;
    for (const std::string& line : fuzz_foreign_lines(in.rest())) {
        if (!line.empty() && line[0] == ';') {
            corpscon_zone(line, zone);
            continue;
        }
        if (!started) {
            started = true;
            utm = !zone.empty();
        }
        CorpsconRecord r = corpscon_fields(line, utm);
        fuzz_foreign_position(utm ? zone : std::string(), r.east, r.north, utm ? 3 : 2, datum_wgs84);
    }
    return 0;
}
