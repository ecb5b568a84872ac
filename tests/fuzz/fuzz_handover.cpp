// The single-instance hand-over as the running instance receives it: the bytes a second start
// sends arrive in chunks of the sizes the input gives, the framing takes the text off them, and
// the text is read as a command line (a waypoint or track file named in it becomes pending; the
// file commands themselves are not wired here).
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "platform/single_instance.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const std::string cuts = in.field();
    const std::string bytes = in.rest();
    std::string buf;
    size_t k = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t n = cuts.empty() ? bytes.size() : 1 + static_cast<uint8_t>(cuts[k++ % cuts.size()]);
        buf.append(bytes, pos, n);
        pos += n;
        std::string text;
        HandoverTake r = single_instance_take(buf, text);
        if (r == HandoverTake::refused) break;
        if (r == HandoverTake::need_more) continue;
        if (text.size() > single_instance_max_text) {
            std::fprintf(stderr, "hand-over: a text beyond the limit was taken\n");
            std::abort();
        }
        wayp_open_named_file(text, false);
        wayp_file_pending.clear();
        track_file_pending.clear();
        buf.clear();
    }
    return 0;
}
