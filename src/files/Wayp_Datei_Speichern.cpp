// The save front ends: the waypoint list with its routes (Wayp_Datei_Speichern) and the track
// (track_datei_speichern). Each settles the target (the current file, or a choice in the
// chooser), makes the backup of an own file, runs the write operation and afterwards makes the
// target the current file when the save wrote everything. The result says whether the write
// reported "OK".
#include <QMenu>

#include "app/services.h"
#include "files/file_op.h"
#include "files/selfil.h"
#include "frame/datei_backup.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"

std::string file_title_asked(const std::string& path) {
    const std::string t = datei_name(path);
    return t.empty() ? res_text(1061) : t;
}

namespace {
bool has(const std::string& s, char c) {
    return s.find(c) != std::string::npos;
}
bool folder_only(const std::string& p) {
    return !p.empty() && (p.back() == '/' || p.back() == '\\');
}
// The chooser in a save mode, proposing the current file or the folder of the newest recent one;
// false when cancelled.
bool choose(const char* mode, int caption, const std::string& current, const char* last_key,
            std::string& format) {
    class selfil* s = selfil();
    s->setWindowTitle(to_q(res_text(caption)));
    s->set_akt(mode);
    std::string target = current;
    if (target.empty()) {
        std::string last = ini_lesen("Main", last_key);
        std::string p = feld_next(last, '|');
        target = p.empty() ? "" : datei_pfad(p) + "/";
        format = last;
    }
    datei_wahl = target;
    selfil_run();
    if (datei_wahl.empty()) return false;
    format = s->format_key();
    return true;
}
}  // namespace

bool Wayp_Datei_Speichern(int16_t mode) {
    bool result = false;
    try {
        if (route_window_open) route_schliessen();
        std::string target = wayp_datei;
        std::string letters;
        bool prepare = true;
        if (!target.empty() && !folder_only(target) && mode != 1) {
            letters = "WR";
        } else {
            if (!choose("W_C", 1950, target, "Last_W0", wayp_format)) return false;
            target = datei_wahl;
            letters = selfil()->akt_text();
            prepare = !has(letters, 'U') && !has(letters, 'A');
        }
        if (has(target, '|')) {
            // Several files: each confirmed on its own; the current file is refused.
            std::string rest = target;
            std::string first = feld_next(rest, '|');
            std::string folder = datei_pfad(first);
            std::vector<std::string> names{datei_name(first)};
            while (!rest.empty()) names.push_back(feld_next(rest, '|'));
            bool any = false;
            for (const std::string& n : names) {
                std::string p = datei_pfad_name(folder, n);
                if (p == wayp_datei) {
                    msg_box(res_text(1960, datei_name(p)), mb_critical);
                    continue;
                }
                if (msg_box(res_text(1970, datei_name(p)), mb_ok_cancel | mb_question) != id_ok)
                    break;
                if (prepare && !datei_backup(p, backup_files != 0)) continue;
                datei_wahl = p;
                op_request("W_C" + letters);
                any = any || file_op_last.written;
            }
            if (any) msg_box(res_text(1980), mb_exclamation);
            return false;
        }
        if (prepare && !datei_backup(target, backup_files != 0)) return false;
        datei_wahl = target;
        op_request("W_C" + letters);
        bool block = has(letters, 'U') || has(letters, 'A');
        if (block && file_op_last.written) msg_box(res_text(1990, target), mb_exclamation);
        result = op_code() == "OK";
        bool all = has(letters, 'W') && letters.find("WM") == std::string::npos && !block;
        if (result && (all || wayp_datei.empty())) {
            wayp_datei = target;
            main_file_label_set(datei_name(target));
        }
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " Wayp_Datei_Speichern", mb_critical);
    }
    return result;
}

bool track_datei_speichern(int16_t mode) {
    bool result = false;
    try {
        std::string target = track_datei;
        std::string letters;
        bool prepare = true;
        if (target.empty() || folder_only(target) || mode == 1) {
            if (!choose("T_C", 1810, target, "Last_T0", track_format)) return false;
            target = datei_wahl;
            letters = selfil()->akt_text();
            prepare = !has(letters, 'A');
        }
        if (prepare && !datei_backup(target, backup_files != 0)) return false;
        datei_wahl = target;
        op_request("T_C" + letters);
        result = op_code() == "OK";
        if (result && ((!has(letters, 'B') && !has(letters, 'A')) || track_datei.empty())) {
            track_datei = target;
            track_file_label = res_text(1820, datei_name(target));
            zeich_st_track_labels();
        }
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " track_datei_speichern", mb_critical);
    }
    return result;
}
