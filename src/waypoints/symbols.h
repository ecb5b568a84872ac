// Symbol tables: names, receiver codes and chooser order of the waypoint symbols of the current
// receiver symbol set, read from SYMBOL_2.INI (set 1) or SYMBOL_3.INI (set 2) in the program
// folder, loaded on the first lookup after the set changed. Codes a receiver sends that the file
// lacks can be appended to the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ComboBox;
class OptionButton;

struct SymbolEntry {
    std::string short_name;
    std::string text;
    int16_t code = 0;
    int16_t list_pos = -1;  // -1 = free slot
};

// Lookups by mode (see symb_ext modes 0, 1, 11 and 4): text results.
std::string symb_ext_text(int value, int16_t mode);
// Lookups by mode 2, 3, 31, 32: number results.
int16_t symb_ext_num(int value, int16_t mode);
// Appends a receiver code missing from the file under 'name'; the slot, -1 when no file.
int16_t symb_ext_add(int code, const std::string& name);
inline std::string symb_short(int slot) {
    return symb_ext_text(slot, 0);
}

// Slot + 256 x display mode for a waypoint read from the receiver.
int16_t symb_code_to_slot(int16_t code, int16_t attribute, const std::string& name);
// " + " and the display mode's name; "" for symbol only.
std::string symb_disp_text(int16_t mode);
// Fills the waypoint dialog's symbol chooser when the set or the table changed and, for
// index >= 0, selects that waypoint's symbol and display mode.
void wayp_symb_liste(ComboBox* symb, OptionButton* const* Symbmode, int index);

// Table state (read-only views for the list and the tests).
const std::vector<SymbolEntry>& symbol_table();
const std::vector<int16_t>& symbol_list();
int16_t symb_max_slot();
void symb_reset();
