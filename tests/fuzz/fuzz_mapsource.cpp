// Mapsource text as the readers cut it: the grid of line 1, then every line's position, altitude
// and date fields in that grid, with dates in the order the file shows, else in the notation of a
// locale the input picks.
#include <QLocale>

#include "files/mapsource_codec.h"
#include "files/txt_codec.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "support.h"

namespace {
double no_offset(double) {
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    static const char* const locales[] = {"en_US", "en_GB", "de_DE"};
    QLocale::setDefault(QLocale(QString::fromLatin1(locales[in.pick(3)])));
    const std::string bytes = in.rest();
    std::vector<TxtLine> lines = txt_lines(bytes);
    int grid = lines.empty() ? -1 : mapsource_grid(std::string(lines[0].text));
    if (grid < 0) grid = 0;
    const std::string order = mapsource_date_order(lines);
    for (const TxtLine& l : lines) {
        std::string rest(l.text);
        feld_next(rest, '\t');
        std::string field = feld_next(rest, '\t');
        std::string lat, lon;
        mapsource_position(field, grid, lat, lon);
        Position pos;
        koord_lesen("", lon, lat, pos, static_cast<int16_t>(grid), -1);
        mapsource_time(feld_next(rest, '\t'), order, no_offset);
        FileFieldBits bad = 0;
        mapsource_alt(feld_next(rest, '\t'), bad);  // beyond 16 bits: none, and marked
    }
    return 0;
}
