// The track clipboard text: the paste of the range menu into a small track (in order or
// reversed, after or before the current point, as the input says), and the reader alone.
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "support.h"
#include "tracks/auswert.h"
#include "tracks/mark_click.h"
#include "tracks/track_clip.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int how = in.pick(3);
    const int points = in.pick(4);
    const int current = in.pick(4);
    const uint8_t flags = in.byte();
    const std::string body = in.rest();
    track_store_reset();
    auswert_reset();
    for (int i = 0; i < points; ++i) {
        TrackPoint p;
        p.lat = i * 1000;
        p.pause = (flags & (1 << i)) ? -1 : 0;
        track_append(p);
    }
    zeich_pu_form().Edit_t_Click();
    track_set_point(current);
    // Mostly a text with a right checksum, as a copy makes it; else a wrong one or bare bytes.
    if (how == 0)
        clip_set(clip_text(clip_head_track, body));
    else if (how == 1)
        clip_set(std::string(clip_head_track) + "\t1\r\n" + body);
    else
        clip_set(body);
    mark_click(9);
    const int32_t last = track_last;
    if (last >= 0 && track_points.size() != static_cast<size_t>(last) + 1) __builtin_trap();
    try {
        TrackClipRead r = track_clip_read(body);
        if (r.error_text == 0 && r.points.empty()) __builtin_trap();
    } catch (const std::exception&) {
    }
    zeich_pu_destroy();
    dialogs_reset();
    modal_reset();
    track_store_reset();
    return 0;
}
