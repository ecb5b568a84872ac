/*
 * Answers questions about the symbols of the current receiver set from one table held in st. Three
 * numbers are in play: the slot, which indexes the table and is what a waypoint stores; the list
 * position, which orders the chooser; and the receiver's code. Lookups go through load() first, so
 * a change of symbol_set takes effect at the next one. symb_code_to_slot turns a received code
 * into a slot and, if the user agrees, adds an unknown one to the table and the file.
 */
#include "waypoints/symbols.h"

#include <cstdio>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "waypoints/wayp_store.h"

namespace {

// table is indexed by slot and list holds slots in file order, with list_pos as the way back from
// table to list. grow() keeps max_slot equal to the table size minus 1.
struct SymbolState {
    std::vector<SymbolEntry> table;
    std::vector<int16_t> list;
    int16_t loaded_set = 0;
    std::string file_name;
    int16_t max_slot = -1;
    int16_t short_width = 0;
    std::string combo_key;
    // 0 until the question about a missing code has been asked, then the button chosen; it lasts
    // until symb_reset.
    int16_t missing_code_answer = 0;
};
SymbolState st;

std::string set_file_name(int set) {
    return "SYMBOL_" + std::to_string(set + 1) + ".INI";
}

// Reads hex digits up to the first other character and keeps the low 16 bits as a signed number:
// "1A" gives 26, "FFFF" gives -1, and no digits give 0.
int hex_value(const std::string& s) {
    int v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        v = (v * 16 + d) & 0xFFFF;
    }
    return static_cast<int16_t>(v);
}

void grow(int slot) {
    if (slot > st.max_slot) {
        st.max_slot = static_cast<int16_t>(slot);
        st.table.resize(uidx(slot + 1));
    }
}

// A line holds a slot, optionally a colon and a hex code, then a short name and a text. "05:1A HS
// Harbour" fills slot 5 with code 26, short name HS and text Harbour. "7 Boat" has no third part,
// so Boat becomes the text, the short name stays empty and the code equals the slot.
void read_file(const std::string& path) {
    auto data = read_file_bytes(path);
    if (!data) return;
    st.list.clear();
    for (const TextLine& l : text_lines(*data)) {
        std::string rest = trim_blanks(l.text);
        // Lines that do not begin with a slot number (blank lines, notes) are skipped.
        if (rest.empty() || rest[0] < '0' || rest[0] > '9') continue;
        std::string first = feld_next(rest, ' ');
        std::string second = feld_next(rest, ' ');
        std::string tail = trim_blanks(rest);
        size_t colon = first.find(':');
        // A slot out of range (even beyond any integer) skips this line only.
        double slot_value = round_even(val(first.substr(0, colon)));
        if (!(slot_value >= 0 && slot_value <= 255)) continue;
        int slot = static_cast<int>(slot_value);
        int code = colon == std::string::npos ? slot : hex_value(first.substr(colon + 1));
        // Growing comes before the reference is taken, since resize can move the entries.
        grow(slot);
        SymbolEntry& e = st.table[uidx(slot)];
        e.list_pos = static_cast<int16_t>(st.list.size());
        st.list.push_back(static_cast<int16_t>(slot));
        e.code = static_cast<int16_t>(code);
        if (tail.empty()) {
            e.short_name.clear();
            e.text = second;
        } else {
            e.short_name = second;
            e.text = tail;
        }
        if (static_cast<int>(e.short_name.size()) > st.short_width)
            st.short_width = static_cast<int16_t>(e.short_name.size());
    }
    for (int s = 0; s <= st.max_slot; ++s) {
        SymbolEntry& e = st.table[uidx(s)];
        if (trim_blanks(e.short_name).empty() && e.text.empty()) e.list_pos = -1;
    }
    for (auto& e : st.table)
        if (static_cast<int>(e.short_name.size()) < st.short_width)
            e.short_name.append(uidx(st.short_width) - e.short_name.size(), ' ');
}

void load() {
    if (symbol_set == 0) st.max_slot = -1;
    if (symbol_set == st.loaded_set) return;
    st.max_slot = -1;
    st.table.clear();
    st.list.clear();
    // Noted before the file is read, so a missing file is reported once and not again at later
    // lookups.
    st.loaded_set = symbol_set;
    if (symbol_set <= 0) {
        st.file_name.clear();
        return;
    }
    st.file_name = set_file_name(symbol_set);
    std::string path = prog_file(st.file_name);
    if (file_exists(path)) {
        read_file(path);
    } else {
        msg_box(res_text(1010, st.file_name, prog_dir()), mb_critical);
        st.list.clear();
        st.max_slot = -1;
        st.file_name.clear();
    }
}

// A receiver's waypoint name as it may stand in the symbol file: no control character, which
// could start a new line there, and nothing beyond one line.
std::string file_safe_name(const std::string& name) {
    std::string s;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) continue;
        s.push_back(c);
    }
    return s;
}

}  // namespace

std::string symb_ext_text(int value, int16_t mode) {
    load();
    switch (mode) {
        case 0:
        case 1: {
            if (value > st.max_slot) return "?";
            if (value < 0) {
                report_fault_text("Subscript out of range", "symb_ext");
                return "";
            }
            const SymbolEntry& e = st.table[uidx(value)];
            return mode == 0 ? e.short_name : e.short_name + " " + e.text;
        }
        case 11: {
            // "?" tells wayp_symb_liste, which counts upwards, that the list has ended. The size
            // is cast to int before subtracting, because an unsigned 0 - 1 would wrap to a huge
            // number.
            if (value > static_cast<int>(st.list.size()) - 1) return "?";
            if (value < 0) {
                report_fault_text("Subscript out of range", "symb_ext");
                return "";
            }
            const SymbolEntry& e = st.table[uidx(st.list[uidx(value)])];
            return e.short_name + " " + e.text;
        }
        case 4:
            return str_int(symbol_set) + str_int(st.max_slot);
        default:
            return "";
    }
}

int16_t symb_ext_num(int value, int16_t mode) {
    load();
    switch (mode) {
        case 2:
        case 3:
            if (value > st.max_slot) return mode == 2 ? 0 : -1;
            if (value < 0) {
                report_fault_text("Subscript out of range", "symb_ext");
                return 0;
            }
            return mode == 2 ? st.table[uidx(value)].code : st.table[uidx(value)].list_pos;
        case 31:
            if (value > static_cast<int>(st.list.size()) - 1) return -1;
            if (value < 0) {
                report_fault_text("Subscript out of range", "symb_ext");
                return 0;
            }
            return st.list[uidx(value)];
        case 32:
            // Free slots are skipped because their default code 0 would otherwise match a search
            // for 0. When two slots share a code, the lower one is returned.
            for (int s = 0; s <= st.max_slot; ++s)
                if (st.table[uidx(s)].list_pos >= 0 &&
                    st.table[uidx(s)].code == static_cast<int16_t>(value))
                    return static_cast<int16_t>(s);
            return -1;
        default:
            return 0;
    }
}

int16_t symb_ext_add(int code, const std::string& name) {
    load();
    if (st.file_name.empty()) return -1;
    int slot = -1;
    for (int s = 0; s <= st.max_slot; ++s)
        if (st.table[uidx(s)].list_pos == -1) {
            slot = s;
            break;
        }
    if (slot < 0) {
        if (st.max_slot >= 255) return -1;  // slots are 0..255
        grow(st.max_slot + 1);
        slot = st.max_slot;
    }
    std::string safe = file_safe_name(name);
    SymbolEntry& e = st.table[uidx(slot)];
    e.list_pos = static_cast<int16_t>(st.list.size());
    st.list.push_back(static_cast<int16_t>(slot));
    e.short_name = "??";
    if (static_cast<int>(e.short_name.size()) < st.short_width)
        e.short_name.append(uidx(st.short_width) - e.short_name.size(), ' ');
    e.text = "<" + safe + ">";
    e.code = static_cast<int16_t>(code);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(static_cast<uint16_t>(code)));
    std::string line = format_num(slot, "00") + ":" + hex + " ?? <" + safe + ">\r\n";
    std::string path = prog_file(st.file_name);
    std::string data = read_file_bytes(path).value_or("");
    // Without this, the new entry would be joined to a last line that lacks its line end.
    if (!data.empty() && data.back() != '\n') data += "\r\n";
    if (!write_file_atomic(path, data + line))
        msg_box(res_text(1010, st.file_name, prog_dir()), mb_critical);
    return static_cast<int16_t>(slot);
}

// Packs slot and display mode into one number: in set 2, attribute 5 means mode 2, so slot 10
// becomes 10 + 256 * 2 = 522. A slot above 255 would spill into the mode.
int16_t symb_code_to_slot(int16_t code, int16_t attribute, const std::string& name) {
    int mode;
    if (symbol_set == 2)
        mode = attribute == 1 ? 1 : attribute == 5 ? 2 : 0;
    else
        mode = attribute >= 0 && attribute <= 2 ? attribute : 0;
    int slot = symb_ext_num(code, 32);
    if (slot < 0 && symbol_set != 0) {
        if (st.missing_code_answer == 0) {
            st.missing_code_answer =
                static_cast<int16_t>(msg_box(res_text(1780, name), mb_yes_no | mb_exclamation));
            if (st.missing_code_answer == id_yes)
                msg_box(res_text(1790, set_file_name(symbol_set)), mb_exclamation);
        }
        // An answer other than yes also applies to later unknown codes, which then get slot 0 and
        // mode 0 without a question.
        if (st.missing_code_answer != id_yes) return 0;
        slot = symb_ext_add(code, name);
    }
    // No symbol set: the store keeps slots 0..255, so an unknown code stands as slot 0.
    if (slot < 0) slot = 0;
    return static_cast<int16_t>(slot + 256 * mode);
}

std::string symb_disp_text(int16_t mode) {
    if (mode == 0) return " + " + res_text(1650);
    if (mode == 2) return " + " + res_text(1800);
    return "";
}

void wayp_symb_liste(ComboBox* symb, OptionButton* const* Symbmode, int index) {
    // st keeps one key for whichever box is passed, so a second box would stay unfilled while the
    // set and the highest slot are unchanged.
    if (symb && symbol_set != 0 && symb_ext_text(0, 4) != st.combo_key) {
        st.combo_key = symb_ext_text(0, 4);
        symb->Clear();
        for (int i = 0;; ++i) {
            std::string t = symb_ext_text(i, 11);
            if (t == "?") break;
            symb->AddItem(t);
            symb->SetItemData(symb->NewIndex(), symb_ext_num(i, 31));
        }
    }
    if (index < 0 || index > wayp_last) return;
    const WaypointRecord& r = waypoints[uidx(index)];
    if (symb) {
        int p = symb_ext_num(r.symbol, 3);
        symb->SetListIndex(p >= 0 && p < symb->ListCount() ? p : -1);
    }
    if (Symbmode && r.display >= 0 && r.display <= 2 && Symbmode[r.display])
        Symbmode[r.display]->SetValue(true);
}

const std::vector<SymbolEntry>& symbol_table() {
    load();
    return st.table;
}
const std::vector<int16_t>& symbol_list() {
    load();
    return st.list;
}
int16_t symb_max_slot() {
    load();
    return st.max_slot;
}
// Also forgets the filled chooser and the missing-code answer. With loaded_set back at 0, the next
// lookup reads the file again if a set is chosen.
void symb_reset() {
    st = SymbolState{};
}
