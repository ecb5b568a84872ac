// The language file pelmora.res as a start loads it: the header with the language names, the
// records of the chosen language, and texts fetched from it with their placeholders filled.
#include <exception>

#include "frame/lang.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int language = in.pick(4);
    const std::string file = in.rest();
    std::string header;
    std::vector<ResRecord> records;
    res_parse(file, header, records);
    fuzz_write("pelmora.res", file);
    lang_reset();
    lang_index = static_cast<int16_t>(language);
    for (int n : {1, 30, 1000, 1010, 32667, 40000}) res_text(n, "a#b", "#", "c");
    for (const ResRecord& r : records) res_text(r.number, "x");
    lang_reset();
    lang_index = 0;
    return 0;
}
