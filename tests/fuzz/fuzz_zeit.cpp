// Time-zone texts as the time-zone menus take them from the user ("other" zone, for the list and
// for the profile) and as the list, the clock and the receiver times use them; the date and time
// texts the receivers and the files give ("DD-MMM-YY hh:mm:ss", "MM/DD/YYYY ...").
#include <exception>

#include "frame/settings.h"
#include "app/settings_menus.h"
#include "frame/zeit.h"
#include "platform/dialogs.h"
#include "receiver/rx_settings.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int32_t t = in.int32();
    const std::string text = in.rest();
    profile_name = "Standard";
    list_zone = home_zone = "+0";
    time_zone_cache_reset();
    dialogs_reset();
    dialogs_expect_input(text);
    Zeit_LZ_Click(5);
    dialogs_reset();
    dialogs_expect_input(text);
    Zeit_Z_Click(5);
    dialogs_reset();
    // What a stored zone text gives, whether or not the menu took it.
    for (const std::string& z : {list_zone, text}) {
        list_zone = z;
        time_zone_cache_reset();
        try {
            for (double d : {0.0, 33000.25, 45000.5, 45100.0, 2958465.0}) time_zone_offset(d, false);
            zeit_text(t, false);
            zeit_text_var(t);
            zeit_status(t);
            zone_offset_for(z, 45000.5);
        } catch (const std::exception&) {
            // A fault here is reported by the caller's trap; nothing worse may happen.
        }
    }
    zeit_text_lesen(text);
    date_mdy_to_time(text);
    list_zone = home_zone = "+0";
    time_zone_cache_reset();
    return 0;
}
