// A whole file read as PCX5 files ("PCX5") through the file operation frame, into the stores, with
// the report of the lines it could not read (read_fuzz.h).
#include "read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_read_whole("PCX5", true, true, data, size);
    return 0;
}
