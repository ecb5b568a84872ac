// Build step: turns the text source pelmora.txt and the subsystems' texts/*.tsv into the
// language file pelmora.res, with the same builder the program runs for "$$$res_gen$$$".
//   res_gen <pelmora.txt> <texts folder> <pelmora.res>
#include <cstdio>
#include <string>

#include "frame/lang.h"
#include "platform/ini.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: res_gen <pelmora.txt> <texts folder> <pelmora.res>\n");
        return 2;
    }
    auto txt = read_file_bytes(argv[1]);
    if (!txt) {
        std::fprintf(stderr, "res_gen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string out, err;
    if (!res_build(*txt, res_extra_sources(argv[2]), out, err)) {
        std::fprintf(stderr, "res_gen: %s\n", err.c_str());
        return 1;
    }
    if (!write_file_atomic(argv[3], out)) {
        std::fprintf(stderr, "res_gen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
