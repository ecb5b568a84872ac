// The own text format as its readers cut it: the position format of the head line, the
// separator, and every row's coordinates, numbers, times and altitude in each kind of format.
#include "files/txt_codec.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    static const int formats[] = {0, 1, 2, 3, 5, 8};
    const int pf = formats[in.pick(6)];
    const std::string bytes = in.rest();
    std::vector<TxtLine> lines = txt_lines(bytes);
    if (lines.empty()) return 0;
    txt_find_posform({"hddd.ddddd\xb0", "hddd\xb0mm.mmm'", "hddd\xb0mm'ss.s\"", "UTM"},
                     std::string(lines[0].text));
    char sep = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        if (!sep && !(sep = txt_detect_sep(rest))) continue;
        feld_next(rest, sep);
        TxtCoords c = txt_cut_coords(rest, pf, sep);
        Position pos;
        koord_lesen(c.zone, c.east, c.north, pos, static_cast<int16_t>(pf), -1);
        try {
            txt_track_time(feld_next(rest, sep));
            txt_int(feld_next(rest, sep));
            txt_alt(rest);
        } catch (const Fault&) {
            // a number beyond its field's range or a date that is none ends the read
        }
    }
    return 0;
}
