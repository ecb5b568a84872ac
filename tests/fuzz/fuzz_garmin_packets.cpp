// The receive handler of the serial port: Garmin packets (DLE framing, stuffing, checksum, every
// packet of a read delivered in turn) and, for Magellan and NMEA, "$" lines with their
// checksum, assembled from the chunks the port delivers. Two parts:
// - the input's bytes arrive in chunks of the sizes it gives; whatever the handler delivers must
//   be one whole packet with a right checksum, or one line from "$" to CR LF;
// - a packet framed by our own sender from the input's data must arrive whole, however the
//   chunks cut it.
#include <cstdio>
#include <cstdlib>

#include "frame/settings.h"
#include "receiver/garmin_link.h"
#include "receiver/rx_settings.h"
#include "support.h"

namespace {

void fail(const char* what, const std::string& got) {
    std::fprintf(stderr, "receive handler: %s (%zu bytes delivered)\n", what, got.size());
    std::abort();
}

uint8_t ub(char c) {
    return static_cast<uint8_t>(c);
}

void check_delivered(bool lines) {
    const std::string& r = comm_received;
    if (r.empty()) return;
    if (lines) {
        if (r[0] != '$' || r.size() < 2 || r[r.size() - 2] != '\r' || r.back() != '\n')
            fail("a line without its start or end", r);
        return;
    }
    if (r.size() < 6 || r[0] != 0x10 || r[r.size() - 2] != 0x10 || r.back() != 0x03)
        fail("a packet without its frame", r);
    if (r.size() != ub(r[2]) + 6u) fail("a packet whose size byte disagrees", r);
    unsigned sum = 0;
    for (size_t i = 1; i + 2 < r.size(); ++i) sum += ub(r[i]);
    if (sum % 256 != 0) fail("a packet with a wrong checksum", r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    transfer_protocol = static_cast<int16_t>(mode % 3);  // 0 Garmin, 1 and 2 Magellan lines
    const bool lines = transfer_protocol != 0;
    garmin_retry_ok = 0;  // no NAK goes out: the port is closed
    garmin_link_reset();
    const uint8_t id = in.byte();
    const std::string cuts = in.field();
    const std::string bytes = in.rest();

    size_t k = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t n = cuts.empty() ? bytes.size() : 1 + ub(cuts[k++ % cuts.size()]) % 64;
        comm_received.clear();
        Garmin_OnComm(bytes.substr(pos, n));
        // Each packet of the read in turn (line mode delivers one text).
        check_delivered(lines);
        if (!lines)
            for (comm_next(); !comm_received.empty(); comm_next()) check_delivered(lines);
        pos += n;
    }

    if (!lines && bytes.size() <= 255) {
        garmin_link_reset();
        const std::string frame = garmin_frame(id, bytes);
        std::string want = std::string(1, 0x10) + static_cast<char>(id) +
                           static_cast<char>(bytes.size()) + bytes;
        unsigned sum = 0;
        for (size_t i = 1; i < want.size(); ++i) sum += ub(want[i]);
        want += static_cast<char>((256 - sum % 256) % 256);
        want += "\x10\x03";
        std::string got;
        for (size_t pos = 0; pos < frame.size();) {
            size_t n = cuts.empty() ? frame.size() : 1 + ub(cuts[k++ % cuts.size()]) % 64;
            comm_received.clear();
            Garmin_OnComm(frame.substr(pos, n));
            for (; !comm_received.empty(); comm_next()) got = comm_received;
            pos += n;
        }
        if (got != want) fail("a framed packet did not arrive whole", got);
    }
    garmin_link_reset();
    transfer_protocol = 0;
    return 0;
}
