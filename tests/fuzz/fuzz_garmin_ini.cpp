// Garmin.ini, the protocol table of receivers that send no protocol array: looked up for the
// product and software version a receiver reports, and for the products the table itself names.
#include <cstring>

#include "platform/runtime.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "support.h"

namespace {
// A bad line is skipped like a line of another product: the lookup never throws, which would
// leave the receiver without the rest of the table.
void lookup(const std::string& table, int product, int version) {
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    protocols_from_table(table, product, version);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int product = static_cast<int16_t>((in.byte() << 8) | in.byte());
    const int version = static_cast<int16_t>((in.byte() << 8) | in.byte());
    const std::string table = in.rest();
    lookup(table, product, version);
    // Every product the first lines name, so that the matching lines are read whole.
    size_t start = 0;
    for (int n = 0; n < 16 && start < table.size(); ++n) {
        size_t end = table.find('\n', start);
        double id = val(std::string_view(table).substr(start, end - start));
        if (id >= 0 && id < 32768) lookup(table, static_cast<int>(id), version);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    return 0;
}
