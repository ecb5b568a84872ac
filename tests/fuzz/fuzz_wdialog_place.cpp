// The waypoint dialog's place kept in the settings ([Main] pos_wp, "left top" in twips): the
// dialog reads it while it is built, so each input builds one and puts it on the screen.
#include "platform/ini.h"
#include "platform/system.h"
#include "support.h"
#include "waypoints/WAYPOINT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ini_value_breaks_line(text) || text.size() > ini_max_value) return 0;
    if (!ini_write(prog_file("pelmora.ini"), "Main", "pos_wp", text)) return 0;
    delete new WAYPOINT();
    wayp_dialog_loaded = 0;
    return 0;
}
