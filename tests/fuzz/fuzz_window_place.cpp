// Window places and list options kept in the settings: [Main] pos_main (left top state,height
// width), Opt (sort posform datum) and the profile's col_main column widths, each turned into
// pixels as the main window applies them.
#include <exception>

#include "app/startup.h"
#include "platform/twips.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int columns = in.pick(12);
    const bool altitude = in.byte() & 1;
    const std::string text = in.rest();
    // A number beyond the integer range is a run-time fault that the start-up reports.
    try {
        WindowPlace p = pos_main_parse(text, 1600 * 15, 1000 * 15, 9000, 6000);
        tw_to_px(p.left);
        tw_to_px(p.top);
        if (p.sized) {
            tw_to_px(p.width);
            tw_to_px(p.height);
        }
    } catch (const std::exception&) {
    }
    try {
        for (const auto& w : col_main_parse(text, columns, altitude))
            if (w) tw_to_px(*w);
    } catch (const std::exception&) {
    }
    try {
        list_options_parse(text);
    } catch (const std::exception&) {
    }
    return 0;
}
