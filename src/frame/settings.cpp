/*
 * Keeps the program's options in globals and moves them between memory and the ini file, where
 * each profile is a section of its own and [Main] holds the profile list. Decoders and encoders
 * translate between packed numbers and plain structs, and flags_apply and garmin_apply copy those
 * structs into the globals. prof_list_lesen has to run before prof_lesen, because prof_lesen takes
 * an empty profile_name as a first start and creates a profile. Switching and deleting go through
 * prof_lesen again, which also refreshes units, menus, distances and window texts.
 */
#include "frame/settings.h"

#include <QApplication>
#include <QPalette>
#include <cmath>

#include "app/services.h"
#include "frame/lang.h"
#include "geo/services.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "receiver/services.h"
#include "waypoints/services.h"

std::string profile_name;
// Highest index in the list Pr_0, Pr_1 ..., not a count: three profiles give 2. It is 0 both for
// one profile and for none.
int16_t profile_last = 0;

// Indexes into the unit tables. The factors and names on the next lines are derived from them by
// units_set_tables and go stale if an index changes without that call.
int16_t dist_unit = 0, speed_unit = 0, alt_unit = 0;
float dist_unit_m = 1000.0f, speed_unit_m = 1000.0f, alt_unit_m = 1.0f;
std::string dist_unit_name = "km", speed_unit_name = "km/h", alt_unit_name = "m";

// On/off options hold -1 for on and 0 for off, so test them against 0, not against 1.
int16_t print_colour = -1;
int16_t receiver_proximity = 0;
int16_t grid_dot_km = -1;
int16_t symbol_set = 0;
int16_t backup_files = -1;
int32_t pc_clock_option = 0;
int16_t receiver_altitude = 0;
int16_t altitude_column_on = 0;
int32_t back_colour = -1;
int32_t system_menu_colour = -1;

int16_t speed_filter = 0;
int16_t window_raise_mode = 0;
int16_t window_raise_edit = 0;

int16_t limit_waypoints = 512, limit_proximity = 0, limit_routes = 20, limit_route_points = 30,
        limit_track_points = 1024;
int16_t position_protocol = 0;
int16_t transfer_protocol = 0;
int16_t name_length_max = 6;
int16_t route_names_unique = 0;
std::string receiver_brand = "Garmin";

std::string home_zone = "+0";
std::string list_zone = "+0";
int16_t com_port = 0;

namespace {

// Metres per unit. Speeds use the same table, since km/h, mph and kt are km, mi and NM per hour.
const float dist_m_table[3] = {1000.0f, 1609.344f, 1852.0f};
const char* const dist_names[3] = {"km", "mi", "NM"};
const char* const speed_names[3] = {"km/h", "mph", "kt"};
const float alt_m_table[2] = {1.0f, 0.3048f};
const char* const alt_names[2] = {"m", "ft"};

int clamp_index(int i, int hi) {
    return i < 0 ? 0 : (i > hi ? hi : i);
}
int16_t flag(bool b) {
    return b ? -1 : 0;
}

// A number of a settings value as a 16-bit setting; what does not fit is cut to the range.
int16_t to_i16(double v) {
    // NaN fails both comparisons below and would otherwise reach cint.
    if (std::isnan(v)) return 0;
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return cint(v);
}

}  // namespace

// ---- The file ----

std::string ini_path() {
    return prog_file("pelmora.ini");
}

std::string ini_lesen(const std::string& section, const std::string& key) {
    return trim_blanks(ini_get(ini_path(), section, key, ""));
}

int ini_lesen_int(const std::string& section, const std::string& key, int def) {
    return ini_get_int(ini_path(), section, key, def);
}

// Writes one value and reports each failure in a message box, so callers need only test the
// result. An empty optional carries no text and skips both value checks.
bool ini_schreiben(const std::string& section, const std::string& key,
                   const std::optional<std::string>& value) {
    if (value && value->size() > ini_max_value) {
        msg_box(res_text(1276, key, std::to_string(ini_max_value)), mb_ok | mb_critical);
        return false;
    }
    if (value && ini_value_breaks_line(*value)) {
        msg_box(res_text(1278, key), mb_ok | mb_critical);
        return false;
    }
    if (!ini_write(ini_path(), section, key, value)) {
        msg_box(res_text(1277, ini_path()), mb_ok | mb_critical);
        return false;
    }
    return true;
}

// ---- Units ----

float dist_unit_m_of(int i) {
    return dist_m_table[clamp_index(i, 2)];
}
float alt_unit_m_of(int i) {
    return alt_m_table[clamp_index(i, 1)];
}
std::string dist_unit_name_of(int i) {
    return dist_names[clamp_index(i, 2)];
}
std::string speed_unit_name_of(int i) {
    return speed_names[clamp_index(i, 2)];
}
std::string alt_unit_name_of(int i) {
    return alt_names[clamp_index(i, 1)];
}

void units_set_tables() {
    dist_unit_m = dist_unit_m_of(dist_unit);
    speed_unit_m = dist_unit_m_of(speed_unit);
    alt_unit_m = alt_unit_m_of(alt_unit);
    dist_unit_name = dist_unit_name_of(dist_unit);
    speed_unit_name = speed_unit_name_of(speed_unit);
    alt_unit_name = alt_unit_name_of(alt_unit);
    geo_options_sync();
}

void system_menu_colour_init() {
    // Colours are packed with red in the lowest byte. Without a QApplication there is no palette
    // to ask, and 240 in each channel packs to 15790320.
    QColor c = QApplication::instance() ? QApplication::palette().color(QPalette::Window)
                                        : QColor(240, 240, 240);
    system_menu_colour = c.red() | (c.green() << 8) | (c.blue() << 16);
    if (back_colour < 0) back_colour = system_menu_colour;
}

// ---- Packed keys ----

FlagsFields flags_decode(int value) {
    // The % of C++ keeps the sign, so adding 15360 brings a negative value into 0..15359: -1
    // becomes 15359.
    int v = ((value % 15360) + 15360) % 15360;
    FlagsFields f;
    f.altitude_column_on = v / 7680 == 1;
    v %= 7680;
    f.receiver_altitude = v / 3840 == 1;
    v %= 3840;
    f.pc_clock_option = v / 1920 == 1;
    v %= 1920;
    f.backup_files = v / 960 == 1;
    v %= 960;
    f.blue = ((v / 120) & 1) == 1;
    v %= 120;
    f.symbol_set = static_cast<int16_t>(v / 24);
    if (f.symbol_set > 2) f.symbol_set = 0;  // 3 and 4 name no symbol table
    v %= 24;
    // Reversed digit: 0 means on, so a missing Flags key, read as 0, leaves the grid on.
    // print_colour below works the same way.
    f.grid_dot_km = v / 12 == 0;
    v %= 12;
    f.receiver_proximity = v / 6 == 1;
    v %= 6;
    f.print_colour = v / 3 == 0;
    f.dist_unit = static_cast<int16_t>(v % 3);
    return f;
}

// Must mirror flags_decode place by place, including the two reversed digits. The clamps keep an
// index from spilling into the next option's place: an unclamped dist_unit of 3 would read back as
// print_colour off.
int flags_encode(const FlagsFields& f) {
    return clamp_index(f.dist_unit, 2) + 3 * (f.print_colour ? 0 : 1) +
           6 * (f.receiver_proximity ? 1 : 0) + 12 * (f.grid_dot_km ? 0 : 1) +
           24 * clamp_index(f.symbol_set, 2) + 120 * (f.blue ? 1 : 0) +
           960 * (f.backup_files ? 1 : 0) + 1920 * (f.pc_clock_option ? 1 : 0) +
           3840 * (f.receiver_altitude ? 1 : 0) + 7680 * (f.altitude_column_on ? 1 : 0);
}

// A negative value stands for a missing Units key: speed and distance then both take the unit kept
// in Flags, and altitude is in metres. Otherwise 14 gives feet (14 / 9 = 1), mph (5 / 3 = 1) and
// NM (14 % 3 = 2).
UnitsFields units_decode(int value, int16_t flags_dist_unit) {
    UnitsFields u;
    if (value < 0) {
        u.alt = 0;
        u.dist = flags_dist_unit;
        u.speed = flags_dist_unit;
        return u;
    }
    int v = value % 18;  // a hand-written value beyond feet counts from metres again
    u.alt = static_cast<int16_t>(v / 9);
    u.speed = static_cast<int16_t>((v % 9) / 3);
    u.dist = static_cast<int16_t>(v % 3);
    return u;
}

int units_encode(const UnitsFields& u) {
    return clamp_index(u.alt, 1) * 9 + clamp_index(u.speed, 2) * 3 + clamp_index(u.dist, 2);
}

// The places are 15, 5 and 1: 22 gives window_raise_edit on (22 / 15 = 1), window_raise_mode 1 (7
// / 5) and speed_filter 2 (22 % 5).
StOptions st_options2_decode(int value) {
    StOptions s;
    int v = value < 0 ? 0 : value;
    s.window_raise_edit = (v % 30) / 15 > 0;
    s.window_raise_mode = static_cast<int16_t>((v % 15) / 5);
    s.speed_filter = static_cast<int16_t>(v % 5);
    return s;
}

StOptions st_options_decode_old(int value) {
    StOptions s;
    int v = value < 0 ? 0 : value;
    s.window_raise_edit = (v % 18) / 9 > 0;
    s.window_raise_mode = static_cast<int16_t>((v % 9) / 3);
    s.speed_filter = static_cast<int16_t>(v % 3);
    // The older key knew three filters, and its 1 and 2 are 3 and 4 in the newer numbering. An old
    // value of 13 thus gives edit on, mode 1 and filter 3.
    if (s.speed_filter > 0) s.speed_filter = static_cast<int16_t>(s.speed_filter + 2);
    return s;
}

// Nothing is clamped here: speed_filter must be 0 to 4 and window_raise_mode 0 to 2, or
// st_options2_decode reads back other values.
int st_options2_encode(const StOptions& s) {
    return s.speed_filter + 5 * s.window_raise_mode + (s.window_raise_edit ? 15 : 0);
}

GarminFields garmin_decode(const std::string& text) {
    GarminFields g;
    std::string t = text;
    for (int i = 0; i < 9; ++i) g.v[i] = to_i16(val(feld_next(t, ' ')));
    // A waypoint limit of 0 marks the whole group of limits as unset, so all five are replaced,
    // even if the others were given.
    if (g.v[0] == 0) {
        const int16_t d[5] = {512, 0, 20, 30, 1024};
        for (int i = 0; i < 5; ++i) g.v[i] = d[i];
    }
    if (g.v[7] == 0) g.v[7] = 6;
    return g;
}

std::string garmin_encode(const GarminFields& g) {
    std::string r;
    for (int i = 0; i < 9; ++i) {
        if (i) r += ' ';
        r += std::to_string(g.v[i]);
    }
    return r;
}

// ---- Loading and saving ----

namespace {

void flags_apply(const FlagsFields& f) {
    dist_unit = f.dist_unit;
    print_colour = flag(f.print_colour);
    receiver_proximity = flag(f.receiver_proximity);
    grid_dot_km = flag(f.grid_dot_km);
    symbol_set = f.symbol_set;
    if (system_menu_colour < 0) system_menu_colour_init();
    back_colour = f.blue ? colour_cyan : system_menu_colour;
    backup_files = flag(f.backup_files);
    pc_clock_option = flag(f.pc_clock_option);
    receiver_altitude = flag(f.receiver_altitude);
    altitude_column_on = flag(f.altitude_column_on);
    geo_options_sync();
}

FlagsFields flags_current() {
    FlagsFields f;
    f.dist_unit = dist_unit;
    f.print_colour = print_colour != 0;
    f.receiver_proximity = receiver_proximity != 0;
    f.grid_dot_km = grid_dot_km != 0;
    f.symbol_set = symbol_set;
    // The blue flag is not kept separately but recovered from the colour, so any colour other than
    // colour_cyan is saved as not blue.
    f.blue = back_colour == colour_cyan;
    f.backup_files = backup_files != 0;
    f.pc_clock_option = pc_clock_option != 0;
    f.receiver_altitude = receiver_altitude != 0;
    f.altitude_column_on = altitude_column_on != 0;
    return f;
}

void garmin_apply(const GarminFields& g) {
    limit_waypoints = g.v[0];
    limit_proximity = g.v[1];
    limit_routes = g.v[2];
    limit_route_points = g.v[3];
    limit_track_points = g.v[4];
    position_protocol = g.v[5];
    transfer_protocol = g.v[6];
    name_length_max = g.v[7];
    route_names_unique = g.v[8] ? -1 : 0;
}

GarminFields garmin_current() {
    GarminFields g;
    const int16_t v[9] = {limit_waypoints,    limit_proximity,    limit_routes,
                          limit_route_points, limit_track_points, position_protocol,
                          transfer_protocol,  name_length_max,    route_names_unique};
    for (int i = 0; i < 9; ++i) g.v[i] = v[i];
    return g;
}

}  // namespace

// Loads the profile named by profile_name, or creates the first one when that name is empty. Both
// paths share the refreshes at the end, where the units must be set before the menus, distances
// and windows that follow.
void prof_lesen() {
    bool first = profile_name.empty();
    if (!first) {
        const std::string& p = profile_name;
        // Flags come first, because units_decode below falls back on the distance unit they set.
        flags_apply(flags_decode(ini_lesen_int(p, "Flags", 0)));
        int st2 = ini_lesen_int(p, "st_options2", -1);
        StOptions so;
        // The older key is read only while st_options2 is missing or negative; once the newer one
        // exists, the old one is dropped.
        if (st2 < 0) {
            so = st_options_decode_old(ini_lesen_int(p, "st_options", 0));
        } else {
            so = st_options2_decode(st2);
            ini_write(ini_path(), p, "st_options", std::nullopt);
        }
        speed_filter = so.speed_filter;
        window_raise_mode = so.window_raise_mode;
        window_raise_edit = flag(so.window_raise_edit);
        UnitsFields u = units_decode(ini_lesen_int(p, "Units", -1), dist_unit);
        dist_unit = u.dist;
        speed_unit = u.speed;
        alt_unit = u.alt;
        garmin_apply(garmin_decode(ini_lesen(p, "Garmin")));
        receiver_brand = transfer_protocol != 0 ? "Magellan" : "Garmin";
        home_zone = ini_lesen(p, "Time");
        com_port = to_i16(val(ini_lesen(p, "Port")));
        if (com_port != 0) garmin_port_set();
        if (drawing_panel_open) prof_karte_lesen();
    } else {
        profile_name = profile_first_name;
        profile_last = 0;
        ini_schreiben("Main", "Pr_act", profile_name);
        ini_schreiben("Main", "Pr_0", profile_name);
        grid_dot_km = -1;
        print_colour = -1;
        backup_files = -1;
        home_zone = "+0";
        ini_schreiben(profile_name, "Time", home_zone);
        prof_menu_rebuild();  // built from the empty list before the profile existed
        receiver_brand = "Garmin";
        if (system_menu_colour < 0) system_menu_colour_init();
    }
    // After a read, garmin_decode has already replaced a 0; this covers the first-start path,
    // which leaves the limits as they stand in memory.
    if (limit_waypoints == 0) {
        limit_waypoints = 512;
        limit_proximity = 0;
        limit_routes = 20;
        limit_route_points = 30;
        limit_track_points = 1024;
    }
    if (name_length_max == 0) name_length_max = 6;
    // The first profile's options go to the file at once, so that the next start reads what
    // this one used (backups among them) rather than the defaults of a missing Flags key.
    if (first) prof_schreiben();
    units_set_tables();
    settings_menus_refresh();
    wayp_dist_all();
    lang_set_forms();
    geo_options_sync();
}

// Only the three packed keys are written; st_options2, Time and Port are not. Without a profile
// name just the geo options are brought up to date.
void prof_schreiben() {
    geo_options_sync();
    const std::string& p = profile_name;
    if (p.empty()) return;
    ini_schreiben(p, "Flags", str_int(flags_encode(flags_current())));
    ini_schreiben(p, "Units", str_int(units_encode({dist_unit, speed_unit, alt_unit})));
    ini_schreiben(p, "Garmin", garmin_encode(garmin_current()));
    for (const char* k : {"fil_k", "fil_t", "fil_wp"}) ini_write(ini_path(), p, k, std::nullopt);
    settings_menus_refresh_ei_alt();
}

namespace {
// The profile list holds at most this many names (Pr_0 .. Pr_32766): its indexes are 16-bit.
constexpr int profile_count_max = 32767;

// The profile names Pr_0, Pr_1 ... of [Main] from one reading of the file (a key given twice
// counts with its first value, as a lookup finds it). 'cut' tells whether the file names more
// profiles than the list holds.
std::vector<std::string> profile_keys(bool* cut = nullptr) {
    IniReader ini(ini_path());
    auto name = [&](int i) { return trim_blanks(ini.get("Main", "Pr_" + std::to_string(i))); };
    std::vector<std::string> r;
    for (int i = 0; i < profile_count_max; ++i) {
        std::string n = name(i);
        // The list ends at the first gap: with Pr_0, Pr_1 and Pr_3 in the file, only two names are
        // returned. Deleting a profile must therefore keep the numbers contiguous.
        if (n.empty()) break;
        r.push_back(std::move(n));
    }
    if (cut)
        *cut = static_cast<int>(r.size()) == profile_count_max && !name(profile_count_max).empty();
    return r;
}
}  // namespace

std::vector<std::string> prof_names() {
    std::vector<std::string> r = profile_keys();
    // Fits the result to profile_last + 1 entries, padding with empty names if the file now holds
    // fewer, so an index up to profile_last is valid.
    r.resize(static_cast<size_t>(std::max(0, profile_last + 1)));
    return r;
}

// When both Pr_act and Pr_0 are missing, profile_name stays empty, which makes a following
// prof_lesen create the first profile.
void prof_list_lesen() {
    profile_name = ini_lesen("Main", "Pr_act");
    profile_last = 0;
    // A list without its current name (or the reverse) is mended rather than started afresh:
    // the first-run branch of prof_lesen would write "Standard" over Pr_0.
    std::string first = ini_lesen("Main", "Pr_0");
    if (profile_name.empty() && !first.empty()) {
        profile_name = first;
        ini_schreiben("Main", "Pr_act", profile_name);
    } else if (!profile_name.empty() && first.empty()) {
        ini_schreiben("Main", "Pr_0", profile_name);
    }
    bool cut = false;
    if (!profile_name.empty()) {
        int last = static_cast<int>(profile_keys(&cut).size()) - 1;
        profile_last = static_cast<int16_t>(last < 0 ? 0 : last);
    }
    prof_menu_rebuild();
    if (cut) {
        const std::string n = std::to_string(profile_count_max);
        msg_box(res_text(1273, n, n), mb_ok | mb_exclamation);
    }
}

// Moves the port from the old shared [Main] key into the profiles. It relies on profile_last and
// com_port, so the list and the current profile must be loaded first.
void prof_port_migrate() {
    int old = ini_lesen_int("Main", "Port", 0);
    if (old == 0) return;
    ini_schreiben("Main", "Port", std::nullopt);
    if (com_port != 0) return;
    com_port = to_i16(old);
    for (const std::string& n : prof_names())
        if (!n.empty()) ini_schreiben(n, "Port", str_int(com_port));
}

// ---- Profile commands ----

int prof_name_refused(const std::string& name) {
    if (name.size() > ini_max_value) return 1276;
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII letters would be negative and count as
        // control characters.
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || c == '[' || c == ']' || c == '=' || c == ';') return 1272;
    }
    // The file layer drops one pair of enclosing quotes from a value: Pr_act would name another
    // section than the one written.
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
        name.back() == name.front())
        return 1272;
    // [Main] holds the profile list itself, so a profile of that name would mix its keys with the
    // list.
    if (upper(name) == "MAIN") return 1270;
    for (const std::string& n : prof_names()) {
        std::string t = trim_blanks(n);
        if (name == t) return 1270;
        // Section names match without regard to case: two such profiles would share one.
        if (equal_nocase(name, t)) return 1271;
    }
    return 0;
}

// The drawing options and column widths of the old profile are saved before profile_name changes.
// If Pr_act cannot be stored, the switch is abandoned and the old profile stays current.
void prof_Click(int index) {
    if (index < 0 || index > profile_last) return;
    std::string name = ini_lesen("Main", "Pr_" + std::to_string(index));
    if (name.empty()) return;
    // A panel closed earlier wrote its options when it closed; what its controls still hold
    // would otherwise land in the profile switched to later.
    if (drawing_panel_open) prof_karte_schreiben();
    int16_t old_len = name_length_max;
    col_widths_save();
    if (!ini_schreiben("Main", "Pr_act", name)) return;
    profile_name = name;
    prof_menu_check(index);
    prof_anz_refresh();
    sort_hold = 2;
    prof_lesen();
    wayp_sort_combo_fill();
    col_widths_restore();
    if (name_length_max < old_len) wayp_names_shorten(0);
}

void prof_loesch_Click() {
    int n = profile_last;
    // At least one profile must remain, so the only one cannot be deleted.
    if (n <= 0) return;
    if (msg_box(res_text(1230, profile_name), mb_ok_cancel | mb_exclamation) != id_ok) return;
    std::vector<std::string> names = prof_names();
    int k = -1;
    for (int i = 0; i <= n; ++i)
        if (names[uidx(i)] == profile_name) {
            k = i;
            break;
        }
    if (k < 0) return;
    std::string old = profile_name;
    std::string now;
    // The last profile moves into the gap. With A, B and C, deleting B writes C to Pr_1 and makes
    // it current, then Pr_2 goes; deleting C makes B current and moves nothing.
    if (k == n) {
        now = names[uidx(n - 1)];
    } else {
        now = names[uidx(n)];
        if (!ini_schreiben("Main", "Pr_" + std::to_string(k), now)) return;
    }
    ini_schreiben("Main", "Pr_act", now);
    ini_schreiben("Main", "Pr_" + std::to_string(n), std::nullopt);
    ini_delete_section(ini_path(), old);
    profile_last = static_cast<int16_t>(n - 1);
    profile_name = now;
    prof_menu_rebuild();
    prof_lesen();
    wayp_sort_combo_fill();
}

void prof_neu_Click() {
    // One more would be a profile that the next start no longer lists.
    if (profile_last + 1 >= profile_count_max) {
        msg_box(res_text(1274, std::to_string(profile_count_max)), mb_ok | mb_exclamation);
        return;
    }
    // The suggested number counts from 1: with two profiles, profile_last is 1 and the suggestion
    // ends in 3.
    std::string def = res_text(1260) + " " + std::to_string(profile_last + 2);
    std::string name = trim_blanks(input_box(res_text(1240), res_text(1250), def));
    if (name.empty()) {
        QApplication::beep();
        return;
    }
    if (int t = prof_name_refused(name)) {
        msg_box(res_text(t, name, std::to_string(ini_max_value)), mb_ok | mb_critical);
        return;
    }
    std::string index = std::to_string(profile_last + 1);
    if (!ini_schreiben("Main", "Pr_" + index, name)) return;
    ini_schreiben("Main", "Pr_act", name);
    // The new section starts as a copy of the current one. This must precede the assignment to
    // profile_name below, which until then names the source section.
    for (const std::string& key : ini_keys(ini_path(), profile_name)) {
        std::string v = ini_lesen(profile_name, key);
        if (!v.empty()) ini_schreiben(name, key, v);
    }
    ++profile_last;
    profile_name = name;
    prof_menu_rebuild();
}

// Puts the globals back to their initial values above, so a setting added there needs a line here
// too. The file, the menus and the geo options are not touched.
void settings_reset() {
    profile_name.clear();
    profile_last = 0;
    dist_unit = speed_unit = alt_unit = 0;
    dist_unit_m = speed_unit_m = 1000.0f;
    alt_unit_m = 1.0f;
    dist_unit_name = "km";
    speed_unit_name = "km/h";
    alt_unit_name = "m";
    print_colour = -1;
    receiver_proximity = 0;
    grid_dot_km = -1;
    symbol_set = 0;
    backup_files = -1;
    pc_clock_option = 0;
    receiver_altitude = 0;
    altitude_column_on = 0;
    back_colour = -1;
    system_menu_colour = -1;
    speed_filter = 0;
    window_raise_mode = 0;
    window_raise_edit = 0;
    limit_waypoints = 512;
    limit_proximity = 0;
    limit_routes = 20;
    limit_route_points = 30;
    limit_track_points = 1024;
    position_protocol = 0;
    transfer_protocol = 0;
    name_length_max = 6;
    route_names_unique = 0;
    receiver_brand = "Garmin";
    home_zone = "+0";
    list_zone = "+0";
    com_port = 0;
}
