// Shared by the fuzz targets of the foreign text formats: the file's lines, and a position read
// from the texts a reader cut, in a position format on a datum of the delivered table.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "files/txt_codec.h"
#include "geo/geo.h"
#include "support.h"

inline void fuzz_foreign_init() {
    fuzz_init();
    static bool tables = false;
    if (!tables) {
        fuzz_datums_default();
        tables = true;
    }
}

inline void fuzz_foreign_position(const std::string& zone, const std::string& east,
                                  const std::string& north, int format, int datum) {
    GeoChoice ch;
    ch.posform = static_cast<int16_t>(format);
    ch.datum = static_cast<int16_t>(datum % static_cast<int>(datums.size()));
    Position p;
    koord_lesen(ch, zone, east, north, p, format, ch.datum);
}

inline std::vector<std::string> fuzz_foreign_lines(const std::string& bytes) {
    std::vector<std::string> v;
    for (const TxtLine& l : txt_lines(bytes)) v.emplace_back(l.text);
    return v;
}
