// The waypoint clipboard text: the clipboard test (what the clipboard holds), the check behind
// the paste button, and the paste into the waypoint store with the duplicate dialog answered as
// the input says.
#include <QRadioButton>

#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "routes/route_store.h"
#include "support.h"
#include "waypoints/einfueg_q.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int how = in.pick(4);
    const uint8_t answers = in.byte();
    name_length_max = static_cast<int16_t>(6 + in.pick(11));
    const std::string body = in.rest();
    // Mostly a text with a right checksum, as a copy makes it; else one with a wrong checksum,
    // a track text or the bare bytes.
    std::string text;
    switch (how) {
        case 0:
            text = clip_text(clip_head_wayp, body);
            break;
        case 1:
            text = std::string(clip_head_wayp) + "\t12345\r\n" + body;
            break;
        case 2:
            text = clip_text(clip_head_track, body);
            break;
        default:
            text = body;
    }
    wayp_store_reset();
    route_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    modal_reset();
    for (int k = 0; k < 4; ++k) {
        const int choice = (answers >> (2 * k)) % 3;
        modal_expect<einfueg_q>([choice](einfueg_q& f) { f.wp_sel[choice]->click(); }, "OK");
    }
    clip_set(text);
    B_test_Click();
    clip_check(4);
    clip_check(0);
    B_einfueg_Click();
    modal_reset();
    dialogs_reset();
    wayp_store_reset();
    return 0;
}
