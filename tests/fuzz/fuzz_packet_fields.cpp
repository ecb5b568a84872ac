// Field decoders of Garmin packets: the product data (id, software version, description), the
// protocol array, the date and time (D600), integers, IEEE singles and doubles (positions) and
// NUL-ended texts. Integers and singles must read back to the bytes they came from.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/packet_codec.h"
#include "receiver/receiver_clock.h"
#include "support.h"

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "packet fields: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string d(reinterpret_cast<const char*>(data), size);
    const std::string_view v(d);
    // Product data as the identification reads it.
    try {
        int product = get_int16(v);
        int version = get_int16(v.substr(2));
        std::string desc = d.substr(4);
        std::string text = nul_text_take(desc);
        ident_short(text);
        (void)product;
        (void)version;
    } catch (const std::exception&) {
        // Too short: a fault the identification traps.
    }
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    protocols_from_array(d);
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    double t = 0;
    try {
        d600_decode(d, t);
    } catch (const std::exception&) {
    }
    for (size_t at = 0; at + 8 <= d.size() && at < 64; ++at) {
        std::string_view f = v.substr(at);
        if (int16_bytes(get_int16(f)) != f.substr(0, 2)) fail("a 16-bit field does not read back");
        if (long_bytes(get_int32(f)) != f.substr(0, 4)) fail("a 32-bit field does not read back");
        float s = bytes_single(f);
        if (s != 0 && single_bytes(s) != f.substr(0, 4)) fail("a single does not read back");
        bytes_double_pos(f);
    }
    std::string buf = d;
    for (int i = 0; i < 8 && !buf.empty(); ++i) nul_text_take(buf);
    hex_dump(d.substr(0, 256));
    return 0;
}
