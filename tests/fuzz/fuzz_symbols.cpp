// A symbol file (SYMBOL_2.INI or SYMBOL_3.INI) as the symbol lookups load it, then every lookup
// the lists and the waypoint dialog make, the chooser filled from it, and a receiver code the
// file lacks appended to it. A bad line is skipped: no lookup throws, which would cut the table
// at that line.

#include "frame/settings.h"
#include "platform/controls.h"
#include "support.h"
#include "waypoints/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    const int16_t set = static_cast<int16_t>(1 + in.pick(2));
    const int16_t code = static_cast<int16_t>(in.int32());
    fuzz_write(set == 1 ? "symbol_2.ini" : "symbol_3.ini", in.rest());
    symb_reset();
    symbol_set = set;
    const int max = symb_max_slot();
    for (int s = -1; s <= max + 1; ++s) {
        symb_ext_text(s, 0);
        symb_ext_text(s, 1);
        symb_ext_num(s, 2);
        symb_ext_num(s, 3);
    }
    const int listed = static_cast<int>(symbol_list().size());
    for (int i = -1; i <= listed; ++i) {
        symb_ext_text(i, 11);
        symb_ext_num(i, 31);
    }
    symb_ext_text(0, 4);
    static ComboBox* chooser = new ComboBox;
    wayp_symb_liste(chooser, nullptr, -1);
    for (int16_t attr : {int16_t{0}, int16_t{1}, int16_t{5}})
        symb_code_to_slot(code, attr, "WPT\x01\r\nNAME");
    symb_reset();
    symbol_set = 0;
    return 0;
}
