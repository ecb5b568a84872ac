// The settings file pelmora.ini as a start reads it: the profile list and the current profile,
// the older keys moved into the profiles, the language choice, the month names, the port
// devices, the list options and window places, and a switch to another profile.
#include <exception>

#include "frame/lang.h"
#include "frame/settings.h"
#include "app/startup.h"
#include "frame/zeit.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/twips.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    fuzz_write("pelmora.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    profile_name.clear();
    profile_last = 0;
    try {
        prof_list_lesen();
        prof_lesen();
        prof_port_migrate();
        lang_index_from_ini();
        month_names_init();
        zeit_text_lesen("12-MAR-05 10:11:12");
        for (int n = 1; n <= 8; ++n) serial_port_device(n);
        const std::string ini = ini_path();
        list_options_parse(ini_get(ini, "Main", "Opt"));
        WindowPlace p = pos_main_parse(ini_get(ini, "Main", "pos_main"), 1600 * 15, 1000 * 15,
                                       9000, 6000);
        tw_to_px(p.left);
        tw_to_px(p.top);
        if (p.sized) {
            tw_to_px(p.width);
            tw_to_px(p.height);
        }
        for (const auto& w : col_main_parse(ini_lesen(profile_name, "col_main"), 9, true))
            if (w) tw_to_px(*w);
        list_zone = home_zone;
        time_zone_cache_reset();
        time_zone_offset(45000.5, false);
        std::vector<std::string> names = prof_names();
        if (profile_last > 0) prof_Click(profile_last);
    } catch (const std::exception&) {
        // A fault of the start-up is reported and the start goes on; what matters here is that
        // nothing worse than a fault happens.
    }
    time_zone_cache_reset();
    return 0;
}
