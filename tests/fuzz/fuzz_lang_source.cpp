// The language builder: the text source pelmora.txt and one subsystem text table (texts/*.tsv)
// into the language file. What the builder accepts must read back whole and load.
#include <cstdio>
#include <cstdlib>

#include "frame/lang.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const std::string txt = in.field();
    const std::string tsv = in.rest();
    std::string out, error;
    std::vector<ResSource> extra;
    if (!tsv.empty()) extra.push_back({"extra.tsv", tsv});
    if (!res_build(txt, extra, out, error)) return 0;
    std::string header;
    std::vector<ResRecord> records;
    if (!res_parse(out, header, records)) {
        std::fprintf(stderr, "a language file the builder made does not read back\n");
        std::abort();
    }
    fuzz_write("pelmora.res", out);
    lang_reset();
    for (const ResRecord& r : records) res_text(r.number, "x", "y", "z");
    lang_reset();
    return 0;
}
