// Garmin track downloads: any sequence of track point and track header packets in the track
// protocols (D300, D301 with D310 headers, with depths or not), appended to the track store.
// Decoding reads nothing past a packet; the track keeps its first point a section start and
// its array in step with track_last.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "support.h"
#include "tracks/track_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    garmin_protocols[0][0] = static_cast<int16_t>(1 + in.pick(2));  // link L001 or L002
    const bool d301 = in.pick(2) != 0;
    garmin_protocols[4][0] = static_cast<int16_t>(d301 ? 301 : 300);
    garmin_protocols[4][1] = static_cast<int16_t>(d301 ? 310 : 300);
    garmin_protocols[4][2] = 301;
    split_at_pauses = static_cast<int16_t>(in.pick(2) ? -1 : 0);
    GarminTrackDownload d;
    d.depth_mode = in.pick(3);
    track_store_reset();
    int packets = 0;
    while (!in.empty() && packets < 500) {
        const int choice = in.byte();
        const int id = choice < 128 ? 34 : choice < 224 ? 99 : choice;  // Trk_Data, Trk_Hdr
        const size_t len = in.byte();
        std::string body;
        for (size_t i = 0; i < len && !in.empty(); ++i) body += static_cast<char>(in.byte());
        garmin_track_packet(fuzz_garmin_packet(garmin_pid_map(id), body), d);
        ++packets;
    }
    if (track_last >= 0 &&
        (track_points.size() < static_cast<size_t>(track_last) + 1 || track_points[0].section == 0)) {
        std::fprintf(stderr, "track of %d points breaks the store's rules\n", track_last + 1);
        std::abort();
    }
    track_store_reset();
    split_at_pauses = 0;
    return 0;
}
