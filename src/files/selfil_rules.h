// The file chooser's rules as pure functions, tested as tables without widgets; the window
// selfil only wires them. Paths use "/"; several files chosen at once are held as the folder,
// "/", the first name, then "|" and each further name.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Format entries ----
struct SelEntry {
    std::string text;  // "IMPORT Gardown *.gd"
    int32_t id = 0;    // foreign format id 1..9; 0 own formats and CORPSCON
};
// The entries of a mode ("W_O", "W_C", "T_O", "T_C") in list order: the fixed entries (the
// backup entry only with backups on), the foreign ones in 'order' (blank-separated ids), and the
// CORPSCON entry when user_form is "corpscon" (waypoint modes only).
std::vector<SelEntry> sel_entries(const std::string& mode, bool backups_on,
                                  const std::string& order, const std::string& user_form);
// The text the list shows: the part before the first "*", three blanks, and the patterns.
std::string sel_entry_list_text(const std::string& entry);
// The patterns of an entry: the text from its first "*" ("" when none).
std::string sel_entry_patterns(const std::string& entry);
// The Qt name filter of an entry ("IMPORT Gardown (*.gd)").
std::string sel_entry_filter(const std::string& list_text);
// Format key: the second blank-separated word.
std::string sel_format_key(const std::string& list_text);
// Extensions of the patterns: "*.wpt;*.rte" -> {".wpt", ".rte"}.
std::vector<std::string> sel_extensions(const std::string& patterns);
// The path with the entry's first extension appended unless it ends with one of them
// (compared in lower case). An extension of another format of the list ('others', lower case)
// is replaced rather than kept in front of the new one: "hike.wp" becomes "hike.wpt", not
// "hike.wp.wpt", when the format changes to OziExplorer.
std::string sel_ext_complete(const std::string& path, const std::string& patterns,
                             const std::vector<std::string>& others = {});
// Map mode: a final ".cal" removed, then ".bmp", ".jpg" or ".gif" appended by which exists.
std::string sel_map_complete(const std::string& path,
                             const std::function<bool(const std::string&)>& exists);

// ---- Format order (settings key "File_order" + mode) ----
// The ids 1..n in the stored order, repeated and out-of-range ids skipped, missing ids at the
// end in ascending order; items that are no whole numbers are skipped.
std::string sel_order_load(const std::string& stored, int n);
// The value to store after a choice: the chosen id, then the ids of the other entries in list
// order, each after a blank; "" when the chosen entry has no id (nothing is written then).
std::string sel_order_value(const std::vector<int32_t>& ids_in_list, int chosen);

// ---- Recent files ("Last_W0".."Last_W7": path "|" format key) ----
using SelRecent = std::array<std::string, 8>;
// Stores the chosen path (several files as described above) with its format key: entries whose
// file no longer exists are dropped, each file moves to the front (the same file, compared in
// upper case - in map mode without extension - replaces its older entry, else entry 7 falls
// out). The result has no gaps.
SelRecent sel_recent_store(SelRecent recent, const std::string& path, const std::string& key,
                           bool map_mode, const std::function<bool(const std::string&)>& exists);
// Without the entries of 'path' (compared in upper case), the rest moved up: a file that could
// not be read is not proposed again.
SelRecent sel_recent_forget(const SelRecent& recent, const std::string& path);
// Map folder mode: each folder once (later entries with a folder already listed move up).
SelRecent sel_recent_folders_once(SelRecent recent);
// A path shortened from the left to fit 'fits' (whole folders dropped, "..." in front).
std::string sel_shorten(const std::string& text, const std::function<bool(const std::string&)>& fits);

// ---- Option letters and the state of the buttons ----
struct SelBoxes {
    bool w = true, wm = false, r = true, rm = false, b = false;
};
// Letters after a confirmation with button i (0 OK, 2 append, 3 update) in a save mode.
std::string sel_letters(bool waypoint_mode, const SelBoxes& boxes, int button);

struct SelState {
    bool save = false;
    char art = 'W';              // 'W', 'T' or 'K'
    std::string entry;           // the chosen format entry's text
    bool first_entry = true;     // the chosen entry is the list's first
    std::string sel_datei;       // path the chooser holds
    std::string name_box;        // text of the name box
    bool exists = false;
    bool is_current = false;     // sel_datei is the current file (lower-case compare)
    SelBoxes boxes;
};
struct SelView {
    bool routes_possible = true;  // ausw_r / ausw_rm shown
    bool trenn_visible = false;
    bool routen_m_visible = false;
    bool ok_enabled = false;
    int ok_caption = 350;  // 350 open, 360 save, 3590 overwrite
    bool ok_default = true;
    bool append_visible = false;
    bool update_visible = false;
    SelBoxes boxes;  // the boxes after the rules (waypoints, routes or both always chosen)
};
SelView sel_view(const SelState& s);

// ---- Heads of files, for the description ----
// The title the description shows for a file's first bytes: own waypoint file (".wp", ".wpb"),
// own track file (".t", ".tb"); "" otherwise.
std::string sel_head_title(char art, const std::string& path, const std::string& head);
