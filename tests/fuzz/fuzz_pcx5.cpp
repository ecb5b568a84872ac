// PCX5 files as the readers cut them: the record type of every line, the coordinate system of a
// "U" record, the tokens of "W" and "T" lines and their positions in each form. A time read must
// come back the same when written in a line and read again.
#include <cstdio>
#include <cstdlib>

#include "files/pcx5_codec.h"
#include "files/txt_codec.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int form = 1;
    for (const TxtLine& l : txt_lines(bytes)) {
        std::string rest(l.text);
        std::string type = feld_next(rest, ' ');
        if (type == "U") {
            int f = pcx5_form(trim_blanks(rest));
            if (f >= 0) form = f;
            continue;
        }
        if (type != "W" && type != "T") continue;
        Pcx5Point p;
        try {
            p = pcx5_point_fields(rest, type == "W");
        } catch (const Fault&) {
            continue;  // an altitude or proximity beyond its range ends the read with a message
        }
        Position pos;
        koord_lesen("", pcx5_coord_text(p.lon, form, true), pcx5_coord_text(p.lat, form, false), pos,
                    static_cast<int16_t>(form), -1);
        std::string again =
            pcx5_track_line("N4830.12300 ", "E01130.12300 ", p.time, p.alt);
        again.resize(again.size() - 2);
        feld_next(again, ' ');
        Pcx5Point b = pcx5_point_fields(again, false);
        if (b.time != p.time || b.alt != p.alt) {
            std::fprintf(stderr, "a PCX5 point does not come back the same\n");
            std::abort();
        }
    }
    return 0;
}
