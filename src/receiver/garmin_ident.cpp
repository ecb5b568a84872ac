#include "receiver/garmin_ident.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>
#include <cstring>

#include "app/services.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/modal.h"
#include "platform/uidx.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_link.h"
#include "receiver/magellan_link.h"
#include "receiver/packet_codec.h"
#include "receiver/rx_settings.h"
#include "receiver/xfer_ui.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_store.h"

namespace {

// Fills the table from tag/number pairs by the rules shared by the protocol array and the table
// file: "L" the link protocol, "A" an A-protocol of row number \ 100 + 1 (rows 1..5 only), "D"
// the next of up to three D-types of the current A-protocol. Tags before the first "A" belong to
// row 1.
struct TableFiller {
    int row = 1;
    int dcount = 0;
    void put(char tag, int number) {
        switch (tag) {
            case 'L':
                garmin_protocols[0][0] = static_cast<int16_t>(number);
                break;
            case 'A':
                row = number >= 0 ? number / 100 + 1 : 6;
                dcount = 0;
                if (row <= 5) garmin_protocols[row][0] = static_cast<int16_t>(number);
                break;
            case 'D':
                if (row >= 1 && row <= 5 && dcount < 3)
                    garmin_protocols[row][++dcount] = static_cast<int16_t>(number);
                break;
            default:
                break;
        }
    }
};

size_t find_nocase(const std::string& s, const std::string& what) {
    std::string a = lower(s);
    return a.find(what);
}

bool is_one_of(int v, std::initializer_list<int> l) {
    return std::find(l.begin(), l.end(), v) != l.end();
}

std::string garmin_ini_path() {
    std::string p = prog_file("Garmin.ini");
    if (file_exists(p)) return p;
    std::string d = find_file_nocase(delivered_data_dir(), "Garmin.ini");
    return file_exists(d) ? d : "";
}

std::string magellan_ident(int mode) {
    std::string ans = mag_transmit("CMD,VERSION", "VER");
    if (ans.empty()) return "";
    mag_transmit("CSM," + ans.substr(ans.size() >= 2 ? ans.size() - 2 : 0), "");
    std::string body = ans.substr(0, ans.find('*'));
    std::string f3 = feld_nr(body, ',', 3), f4 = feld_nr(body, ',', 4);
    std::string text = mode == -1 ? f4 + " " + f3 : f4;
    bool was = receiver_proximity || symbol_set;
    receiver_proximity = 0;
    symbol_set = 0;
    if (was || receiver_altitude) prof_schreiben();
    return text;
}

void derive_capabilities() {
    int w = garmin_protocols[2][1], p = garmin_protocols[5][1];
    int16_t prox = (is_one_of(w, {101, 102, 104, 107, 108, 109, 151, 152, 154, 155}) ||
                    is_one_of(p, {400, 403, 450}))
                       ? -1
                       : 0;
    int16_t alt = is_one_of(w, {108, 109, 150, 151, 152, 154, 155}) ? -1 : 0;
    int16_t sym = is_one_of(w, {101, 102, 104, 105, 106, 108, 109, 154, 155}) ? 2
                  : is_one_of(w, {103, 107})                                  ? 1
                                                                              : 0;
    if (!is_one_of(w, {105, 106, 108, 109}) && name_length_max > 6) {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (waypoints[uidx(i)].name.size() > 6) {
                msg_box(res_text(2037), mb_ok);
                break;
            }
    }
    bool changed = prox != receiver_proximity || alt != receiver_altitude || sym != symbol_set;
    receiver_proximity = prox;
    receiver_altitude = alt;
    symbol_set = sym;
    if (changed) prof_schreiben();
}

}  // namespace

void protocols_from_array(const std::string& data) {
    TableFiller f;
    for (size_t i = 0; i + 3 <= data.size(); i += 3)
        f.put(data[i], get_int16(std::string_view(data).substr(i + 1, 2)));
}

bool protocols_from_table(const std::string& table, int product, int version100) {
    // A table edited on another system may end its lines with CR LF, LF or a lone CR and begin
    // with a UTF-8 byte order mark.
    for (const TextLine& line : text_lines(table)) {
        std::string t = trim_blanks(line.text);
        for (char& c : t)
            if (c == '\t') c = ' ';
        if (trim_blanks(t).empty()) return false;  // an empty line ends the table
        std::string f0 = feld_next(t, ' ');
        f0 = trim_blanks(f0);
        if (f0.empty() || f0.find_first_not_of("0123456789") != std::string::npos) continue;
        // A number that does not fit (an id of eleven digits, a version or a D-type far out of
        // range) makes this one line unusable; the lines after it still count.
        std::vector<std::pair<char, int>> put;
        try {
            if (clng(val(f0)) != product) continue;
            std::vector<std::string> tokens;
            while (!t.empty()) {
                std::string tok = trim_blanks(feld_next(t, ' '));
                if (!tok.empty()) tokens.push_back(tok);
            }
            size_t k = 0;
            if (k < tokens.size() && tokens[k][0] == '<') {
                int limit = clng(val(tokens[k].substr(1)) * 100);
                if (version100 >= limit) continue;
                ++k;
            }
            for (; k < tokens.size(); ++k) {
                const std::string& tok = tokens[k];
                char tag = upper_char(tok[0]);
                if ((tag == 'L' || tag == 'A' || tag == 'D') && tok.size() > 1)
                    put.emplace_back(tag, cint(val(tok.substr(1))));
            }
        } catch (const Fault&) {
            continue;
        }
        TableFiller f;
        for (const auto& [tag, number] : put) f.put(tag, number);
        return true;
    }
    return false;
}

std::string ident_short(const std::string& d) {
    size_t p = find_nocase(d, "soft");
    if (p == std::string::npos) p = find_nocase(d, "vers");
    if (p == std::string::npos) p = d.find("  ");
    if (p == std::string::npos || p == 0) return d;
    return d.substr(0, p);
}

bool garmin_array_damaged = false;

std::string garmin_ident(int mode) {
    garmin_array_damaged = false;
    if (com_port == 0) {
        msg_box(res_text(1000), mb_exclamation);
        return "";
    }
    BusyCursor busy;
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    std::string text;
    try {
        if (transfer_protocol == 1 || transfer_protocol == 2) return magellan_ident(mode);
        std::string r = garmin_comm(pid_product_rqst, std::string(), pid_product_data, 0);
        if (r.size() <= 10) return "";
        // The data field runs from the fourth character to the checksum.
        std::string data = r.substr(3, r.size() - 6);
        int product = get_int16(data);
        int version = get_int16(data.substr(2));
        std::string desc = data.substr(4);
        desc = nul_text_take(desc);
        text = mode == 0 ? ident_short(desc) : desc;

        std::string arr = garmin_comm(pid_ack, pid_product_data, pid_protocol_array, 0);
        garmin_protocols[0][2] = static_cast<int16_t>(product);
        garmin_protocols[0][3] = static_cast<int16_t>(version);
        // The array follows the product data. One that arrives damaged (refused by the receive
        // handler, or not whole records of three bytes) is asked for again with a NAK, on which
        // the unit sends it again; a Product_Data that comes again (our ACK of it was lost) is
        // acknowledged again. Only a unit that sends no array at all is looked up in Garmin.ini.
        bool whole = false, damaged = false;
        for (int asked = 0;; ++asked) {
            const int id = arr.size() >= 2 ? static_cast<uint8_t>(arr[1]) : -1;
            whole = id == pid_protocol_array && arr.size() >= 6 && (arr.size() - 6) % 3 == 0;
            damaged = !whole && (id == pid_protocol_array || (arr.empty() && comm_damaged > 0));
            if (whole || asked == 3 || (!damaged && id != pid_product_data)) break;
            if (damaged)
                arr = garmin_comm(pid_nak, std::string{static_cast<char>(pid_protocol_array), 0},
                                  pid_protocol_array, 0);
            else
                arr = garmin_comm(pid_ack, pid_product_data, pid_protocol_array, 0);
        }
        if (whole) {
            garmin_comm(pid_ack, pid_protocol_array, wait_none, 0);
            garmin_protocols[0][1] = -1;
            protocols_from_array(arr.substr(3, arr.size() - 6));
        } else if (damaged) {
            // The unit sends it again until it is acknowledged, and takes no command meanwhile.
            garmin_comm(pid_ack, pid_protocol_array, wait_none, 0);
            garmin_protocols[0][1] = -1;
            garmin_array_damaged = true;
            if (log_on) log_event(" protocol array damaged");
            return text;
        } else {
            std::string path = garmin_ini_path();
            if (path.empty()) {
                // Without the table the protocols stay unknown; the caller's transfer then ends
                // with its own message, and nothing the user has not saved is lost.
                msg_box(res_text(1010, "Garmin.ini", prog_dir()), mb_critical);
                return text;
            }
            protocols_from_table(read_file_bytes(path).value_or(""), product, version);
        }
        if (log_on) {
            log_empty();
            log_text(" protocols");
            for (auto& row : garmin_protocols) {
                std::string l;
                for (int v : row) l += str_int(v);
                log_text(l);
            }
        }
        if ((garmin_protocols[0][0] != 1 && garmin_protocols[0][0] != 2) ||
            (garmin_protocols[1][0] != 10 && garmin_protocols[1][0] != 11)) {
            msg_box(res_text(1550, std::to_string(product)), mb_critical);
            return text;
        }
        derive_capabilities();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in garmin_ident", mb_critical);
    }
    return text;
}

void garmin_port_search() {
    SerialPort& port = garmin();
    for (int p = 8; p >= 1; --p) {
        port.set_PortOpen(false);
        xfer_status(res_text(2370, std::to_string(p)));
        if (abort_requested) {
            com_port = 0;
            break;
        }
        try {
            port.set_CommPort(p);
            com_port = static_cast<int16_t>(p);
            if (!trim_blanks(garmin_ident(-1)).empty()) return;
        } catch (const std::exception&) {
        }
        com_port = 0;
    }
    com_port = 0;
    msg_box(res_text(1110), mb_ok);
}

std::string garmin_ident_message(const std::string& text, bool& warn) {
    std::string msg;
    warn = false;
    std::string port_txt = std::to_string(com_port);
    if (text.empty()) {
        std::string t = res_text(1110);
        msg = com_port ? res_text(1120, t, port_txt) : t + "\r\n" + res_text(1130);
        warn = true;
    } else if (transfer_protocol > 0) {
        msg = receiver_brand + " " + res_text(1140, text, port_txt);
    } else {
        msg = receiver_brand + " " + res_text(1140, text, port_txt) + "\r\nID " +
              std::to_string(garmin_protocols[0][2]) + (garmin_protocols[0][1] ? "G" : "L");
        if (garmin_array_damaged) {
            msg += ". " + res_text(1111);
            warn = true;
        } else if ((garmin_protocols[0][0] != 1 && garmin_protocols[0][0] != 2) ||
                   (garmin_protocols[1][0] != 10 && garmin_protocols[1][0] != 11)) {
            msg += ". " + res_text(1150);
            warn = true;
        }
    }
    return msg;
}

void gar_ident_Click() {
    if (log_on) {
        log_empty();
        log_event(" receiver properties command");
    }
    int16_t old_len = name_length_max;
    std::string text = garmin_ident(-1);
    bool warn = false;
    const std::string msg = garmin_ident_message(text, warn);
    {
        Garmin_prop dlg;
        dlg.set_message(msg, warn);
        dlg.fill();
        modal_run(&dlg);
    }
    if (name_length_max < old_len) wayp_names_shorten(0);
    garmin().set_PortOpen(false);
}

void gar_off_Click() {
    {
        BusyCursor busy;
        garmin_comm(pid_command_data, 8, pid_ack, 0);
        garmin().set_PortOpen(false);
    }
    if (msg_box(res_text(1160), mb_yes_no | mb_critical) == id_yes) main_window_close();
}
