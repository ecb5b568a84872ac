/*
 * Works out, from strings and flags alone, which formats the chooser lists, how a chosen path is
 * completed and remembered, and which buttons and boxes show. An order from sel_order_load gives
 * sel_entries its foreign ids, and sel_order_value turns the list after a choice back into such an
 * order. An entry's text from its first "*" drives the name filter and the completion of
 * extensions, and its second word is the format key kept with recent files. sel_view corrects the
 * boxes that sel_letters turns into option letters. Nothing is kept between calls, and the disk is
 * asked only through the `exists` functions passed in.
 */
#include "files/selfil_rules.h"

#include <algorithm>

#include "files/t_codec.h"
#include "files/wp_codec.h"
#include "platform/helpers.h"
#include "platform/text.h"

namespace {
// Foreign entries by id (1..9) for a mode; "" where the mode has none.
const char* foreign(const std::string& mode, int id) {
    static const char* const wo[] = {"IMPORT Fugawi Text *.txt",
                                     "IMPORT Gardown *.gd",
                                     "IMPORT Garlink *.swp",
                                     "IMPORT OziExplorer *.wpt;*.rte",
                                     "IMPORT PCX5 *.wpt;*.prx;*.rte;*.grm",
                                     "IMPORT Waypoint+ Text *.txt",
                                     "IMPORT StreetAtlas 7.0 *.txt",
                                     "IMPORT Mapsource *.txt",
                                     "IMPORT Atlas GIS *.bna"};
    // There is no Mapsource export, so the ids shift: id 8 is Mapsource when opening but Atlas GIS
    // when saving. An order stored for one mode therefore must not be used for another. The empty
    // ninth text keeps id 9 inside the array.
    static const char* const wc[] = {"EXPORT Fugawi Text *.txt",     "EXPORT Gardown *.gd",
                                     "EXPORT Garlink *.swp",         "EXPORT OziExplorer *.wpt;*.rte",
                                     "EXPORT PCX5 *.wpt",            "EXPORT Waypoint+ Text *.txt",
                                     "EXPORT StreetAtlas 7.0 *.txt", "EXPORT Atlas GIS *.bna",
                                     ""};
    static const char* const to[] = {"IMPORT Fugawi Text *.txt",
                                     "IMPORT Gardown *.gd",
                                     "IMPORT Garlink Track *.twp",
                                     "IMPORT OziExplorer *.plt",
                                     "IMPORT PCX5 Track *.trk",
                                     "IMPORT Waypoint+ Text *.txt",
                                     "IMPORT StreetAtlas 7.0 *.txt",
                                     "IMPORT Mapsource *.txt",
                                     "IMPORT Atlas GIS *.bna"};
    static const char* const tc[] = {"EXPORT Fugawi Text *.txt",     "EXPORT Gardown *.gd",
                                     "EXPORT Garlink *.twp",         "EXPORT OziExplorer *.plt",
                                     "EXPORT PCX5 Track *.trk",      "EXPORT Waypoint+ Text *.txt",
                                     "EXPORT StreetAtlas 7.0 *.txt", "EXPORT Atlas GIS *.bna",
                                     ""};
    if (id < 1 || id > 9) return "";
    // A mode that matches none of the first three gets the track export table.
    const char* const* t = mode == "W_O" ? wo : mode == "W_C" ? wc : mode == "T_O" ? to : tc;
    return t[id - 1];
}
}  // namespace

// The own formats come first with id 0, so a choice never reorders them. Ids repeated in 'order'
// would give repeated entries; sel_order_load has already removed them from what it returns.
std::vector<SelEntry> sel_entries(const std::string& mode, bool backups_on,
                                  const std::string& order, const std::string& user_form) {
    std::vector<SelEntry> e;
    bool open = mode == "W_O" || mode == "T_O";
    bool wayp = mode[0] == 'W';
    if (wayp) {
        e.push_back({"Pelmora Waypoints *.wp", 0});
        if (open && backups_on) e.push_back({"Pelmora Waypoints Backup *.wpb", 0});
    } else {
        e.push_back({"Pelmora Track *.t", 0});
        if (open && backups_on) e.push_back({"Pelmora Track Backup *.tb", 0});
    }
    e.push_back({open ? "IMPORT Pelmora Text *.txt" : "EXPORT Pelmora Text *.txt", 0});
    int n = open ? 9 : 8;
    std::string rest = order;
    while (!rest.empty()) {
        std::string item = feld_next(rest, ' ');
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos) continue;
        // Items of three or more digits become 99, which the range test drops, so std::stoi cannot
        // overflow on a long run of digits.
        int id = item.size() > 2 ? 99 : std::stoi(item);
        if (id >= 1 && id <= n) e.push_back({foreign(mode, id), id});
    }
    if (wayp && user_form == "corpscon")
        e.push_back({open ? "IMPORT CORPSCON *.geo;*.utm" : "EXPORT CORPSCON *.geo;*.utm", 0});
    return e;
}

// The blanks go in behind the format name, so the second word, and with it the format key, is the
// same in the entry and in its list text.
std::string sel_entry_list_text(const std::string& entry) {
    size_t star = entry.find('*');
    if (star == std::string::npos) return entry;
    return entry.substr(0, star) + "   " + entry.substr(star);
}

std::string sel_entry_patterns(const std::string& entry) {
    size_t star = entry.find('*');
    return star == std::string::npos ? "" : entry.substr(star);
}

std::string sel_entry_filter(const std::string& list_text) {
    std::string pats = sel_entry_patterns(list_text);
    std::string name = trim_blanks(list_text.substr(0, list_text.find('*')));
    std::string q = pats;
    // Qt separates the patterns of a name filter by blanks, the entries by ";": "*.wpt;*.rte"
    // becomes "(*.wpt *.rte)".
    std::replace(q.begin(), q.end(), ';', ' ');
    return name + " (" + q + ")";
}

std::string sel_format_key(const std::string& list_text) {
    return feld_nr(list_text, ' ', 2);
}

std::vector<std::string> sel_extensions(const std::string& patterns) {
    std::vector<std::string> v;
    std::string rest = patterns;
    while (!rest.empty()) {
        std::string piece = feld_next(rest, ';');
        size_t star = piece.find('*');
        if (star != std::string::npos) piece = piece.substr(star + 1);
        piece = trim_blanks(piece);
        // Lower case here lets sel_ext_complete compare directly with the lowered path.
        if (!piece.empty()) v.push_back(lower(piece));
    }
    return v;
}

std::string sel_ext_complete(const std::string& path, const std::string& patterns,
                             const std::vector<std::string>& others) {
    std::vector<std::string> ext = sel_extensions(patterns);
    // An entry without patterns has no extension to offer, so the path stays as typed.
    if (ext.empty()) return path;
    std::string low = lower(path);
    for (const std::string& e : ext)
        if (low.ends_with(e)) return path;
    // The longest extension of another format that the name ends with goes (".wpb" before
    // ".wp"); a name that is only that extension keeps it.
    size_t cut = 0;
    for (const std::string& e : others)
        if (e.size() > cut && low.size() > e.size() && low.ends_with(e) &&
            low[low.size() - e.size() - 1] != '/')
            cut = e.size();
    // The cut was measured on the lowered copy but is taken from the path itself, which keeps the
    // user's capitals: "Hike.WP" becomes "Hike.wpt". This relies on both having the same length.
    return path.substr(0, path.size() - cut) + ext[0];
}

std::string sel_map_complete(const std::string& path,
                             const std::function<bool(const std::string&)>& exists) {
    std::string p = path;
    if (lower(p).ends_with(".cal")) p = p.substr(0, p.size() - 4);
    std::string e = lower(datei_ext(p));
    // A picture name is taken without asking whether it exists: "town.jpg.cal" gives "town.jpg".
    if (e == ".gif" || e == ".bmp" || e == ".jpg") return p;
    for (const char* x : {".bmp", ".jpg"})
        if (exists(p + x)) return p + x;
    return p + ".gif";
}

// With n = 8, "3 3 12 1" gives " 3 1 2 4 5 6 7 8": the second 3 and the 12 are skipped, the
// missing ids follow. An empty text gives the plain order 1 to n.
std::string sel_order_load(const std::string& stored, int n) {
    std::vector<bool> taken(static_cast<size_t>(n) + 1, false);
    std::string out;
    std::string rest = stored;
    while (!rest.empty()) {
        std::string item = feld_next(rest, ' ');
        // Six digits at most keep std::stoi within the range of int.
        if (item.empty() || item.size() > 6 ||
            item.find_first_not_of("0123456789") != std::string::npos)
            continue;
        int id = std::stoi(item);
        if (id >= 1 && id <= n && !taken[static_cast<size_t>(id)]) {
            taken[static_cast<size_t>(id)] = true;
            out += " " + std::to_string(id);
        }
    }
    for (int id = 1; id <= n; ++id)
        if (!taken[static_cast<size_t>(id)]) out += " " + std::to_string(id);
    return out;
}

// For ids {0, 0, 3, 1, 2} and chosen = 4 the result is " 2 3 1"; the zeros of the own formats are
// left out.
std::string sel_order_value(const std::vector<int32_t>& ids, int chosen) {
    if (chosen < 0 || chosen >= static_cast<int>(ids.size()) || ids[static_cast<size_t>(chosen)] <= 0)
        return "";
    std::string v = " " + std::to_string(ids[static_cast<size_t>(chosen)]);
    for (size_t i = 0; i < ids.size(); ++i)
        if (static_cast<int>(i) != chosen && ids[i] > 0) v += " " + std::to_string(ids[i]);
    return v;
}

SelRecent sel_recent_store(SelRecent recent, const std::string& path, const std::string& key,
                           bool map_mode, const std::function<bool(const std::string&)>& exists) {
    for (std::string& e : recent)
        if (!e.empty() && !exists(feld_nr(e, '|', 1))) e.clear();
    // Close the gaps, so that "entry 7" is the oldest.
    SelRecent packed{};
    size_t k = 0;
    for (const std::string& e : recent)
        if (!e.empty()) packed[k++] = e;
    recent = packed;

    // The folder is cut from the text before the first "|", as only the first name carries it:
    // "C:/m/a.wp|b.wp" gives "C:/m/", and b.wp is stored as "C:/m/b.wp".
    std::string folder = path.find('|') != std::string::npos || path.find('/') != std::string::npos
                             ? path.substr(0, path.substr(0, path.find('|')).rfind('/') + 1)
                             : "";
    std::vector<std::string> files;
    std::string rest = path;
    files.push_back(feld_next(rest, '|'));
    while (!rest.empty()) files.push_back(folder + feld_next(rest, '|'));
    auto same = [map_mode](const std::string& a, const std::string& b) {
        // In map mode "town.gif" and "town.bmp" count as one map, so the later choice replaces the
        // earlier.
        if (map_mode) return equal_nocase(datei_ohne_ext(a), datei_ohne_ext(b));
        return equal_nocase(a, b);
    };
    for (const std::string& f : files) {
        // Without a match, slot 7 is the one overwritten, which loses an entry only when the list
        // is full.
        size_t i = 7;
        for (size_t j = 0; j < 8; ++j)
            if (!recent[j].empty() && same(feld_nr(recent[j], '|', 1), f)) {
                i = j;
                break;
            }
        // Entries in front of slot i move down one and cover it; those behind it stay. As each
        // file goes to the front in turn, the last of several ends up first.
        for (size_t j = i; j > 0; --j) recent[j] = recent[j - 1];
        recent[0] = f + "|" + key;
    }
    packed = SelRecent{};
    k = 0;
    for (const std::string& e : recent)
        if (!e.empty()) packed[k++] = e;
    return packed;
}

SelRecent sel_recent_forget(const SelRecent& recent, const std::string& path) {
    SelRecent out{};
    size_t k = 0;
    for (const std::string& e : recent)
        if (!e.empty() && !equal_nocase(feld_nr(e, '|', 1), path)) out[k++] = e;
    return out;
}

SelRecent sel_recent_folders_once(SelRecent recent) {
    SelRecent out{};
    size_t k = 0;
    std::vector<std::string> seen;
    for (const std::string& e : recent) {
        // Stopping at the first empty entry relies on a list without gaps, such as
        // sel_recent_store and sel_recent_forget return.
        if (e.empty()) break;
        std::string f = datei_pfad(feld_nr(e, '|', 1));
        if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
        seen.push_back(f);
        out[k++] = e;
    }
    return out;
}

std::string sel_shorten(const std::string& text,
                        const std::function<bool(const std::string&)>& fits) {
    std::string t = text;
    bool cut = false;
    // The dots count from the first test on. With room for 12 characters, "a/bb/cc.wp" becomes
    // "...bb/cc.wp". The last name is kept even when it does not fit.
    while (!fits("..." + t) && t.find('/') != std::string::npos) {
        t = t.substr(t.find('/') + 1);
        cut = true;
    }
    return cut ? "..." + t : t;
}

// An "M" qualifies the letter before it, so the order matters: w, r and rm with button 3 give
// "WRMU". wm without w, or rm without r, adds nothing.
std::string sel_letters(bool waypoint_mode, const SelBoxes& b, int button) {
    std::string l;
    if (waypoint_mode) {
        if (b.w) l += "W";
        if (b.w && b.wm) l += "M";
        if (b.r) l += "R";
        if (b.r && b.rm) l += "M";
    } else if (b.b) {
        l += "B";
    }
    if (button == 2) l += "A";
    if (button == 3) l += "U";
    return l;
}

SelView sel_view(const SelState& s) {
    SelView v;
    v.boxes = s.boxes;
    // Opening needs an existing file and leaves the boxes as they are; append and update stay
    // hidden by their defaults.
    if (!s.save) {
        v.ok_enabled = s.exists;
        v.ok_caption = 350;
        v.ok_default = true;
        v.routes_possible = s.art == 'W';
        return v;
    }
    bool wayp = s.art == 'W';
    auto holds = [&s](const char* w) { return s.entry.find(w) != std::string::npos; };
    v.routes_possible =
        wayp && !holds("PCX5") && !holds("Garlink") && !holds("Fugawi") && !holds("StreetAtlas");
    // A format that cannot hold routes leaves only waypoints to write, so w is forced on.
    if (wayp && !v.routes_possible) v.boxes.w = true;
    v.trenn_visible = holds("Pelmora Text");
    if (v.boxes.rm) v.boxes.r = true;
    if (v.boxes.wm) v.boxes.w = true;
    // This must follow the rm rule: with only rm set, r is switched on first and w stays off.
    // Tested earlier, the missing r would switch w on as well.
    if (!v.boxes.r) v.boxes.w = true;
    v.routen_m_visible = wayp && v.routes_possible && v.boxes.r && v.boxes.rm;
    bool several = s.sel_datei.find('|') != std::string::npos;
    // A bare folder, several files or an empty name box give no single target to write, so the
    // button is disabled.
    v.ok_enabled = !datei_name(s.sel_datei).empty() && !several && !s.name_box.empty();
    v.ok_caption = s.exists ? 3590 : 360;
    // Appending is offered only for the first entry, the own format. Several files chosen at once
    // can be appended to in waypoint mode although OK is disabled for them.
    v.append_visible = (s.exists && !s.is_current && s.first_entry) ||
                       (wayp && several && s.first_entry);
    v.update_visible = wayp && v.append_visible;
    bool whole = wayp ? (v.boxes.w && v.boxes.r && !v.boxes.wm && !v.boxes.rm) : !v.boxes.b;
    // OK is the default for a new file or for the whole content going back into the current file.
    // Overwriting another file, or the current one with wm set, takes a deliberate choice.
    v.ok_default = !s.exists || (s.is_current && whole);
    return v;
}

// The extension must belong to the kind: a ".t" file under 'W' gives "", so a head is never handed
// to the other format's reader.
std::string sel_head_title(char art, const std::string& path, const std::string& head) {
    std::string e = lower(datei_ext(path));
    if (art == 'W' && (e == ".wp" || e == ".wpb")) return wp_head_title(head);
    if (art == 'T' && (e == ".t" || e == ".tb")) return t_head_title(head);
    return "";
}
