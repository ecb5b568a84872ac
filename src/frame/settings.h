// Settings file pelmora.ini and its profiles.
//
// [Main] holds the program-wide keys and the profile list (Pr_act, Pr_0, Pr_1, ...); every
// profile has a section of its own with the keys a user keeps in several variants: units and
// options (packed into Flags and Units), receiver properties (Garmin), home time zone (Time),
// serial port (Port), window raising and speed filter (st_options2), column widths and the
// drawing options. Every change is written at once; nothing is cached.
//
// The variables below are the settings state of the current profile; prof_lesen fills them,
// the menus and dialogs that change them call prof_schreiben.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- The file ----
// Full path of the settings file in the program folder.
std::string ini_path();
// Value of a key, trimmed; "" when the key or the section is missing.
std::string ini_lesen(const std::string& section, const std::string& key);
// Integer key with a default for a missing key.
int ini_lesen_int(const std::string& section, const std::string& key, int def);
// Writes a key at once; no value removes it. A value longer than the file layer holds (1023
// characters), a value with a line break or a failed write is refused with a message (texts
// 1276, 1278, 1277) and changes nothing; the result says whether the file now holds the value.
bool ini_schreiben(const std::string& section, const std::string& key,
                   const std::optional<std::string>& value);

// ---- Profiles ----
extern std::string profile_name;  // current profile = section of the per-profile keys
extern int16_t profile_last;      // highest profile index (Pr_0 .. Pr_<profile_last>)
constexpr const char* profile_first_name = "Standard";

// ---- Units (indexes 0..2: km, mi, NM; km/h, mph, kt; 0..1: m, ft) ----
extern int16_t dist_unit, speed_unit, alt_unit;
extern float dist_unit_m, speed_unit_m, alt_unit_m;  // metres per unit
extern std::string dist_unit_name, speed_unit_name, alt_unit_name;
// Sets the factors and names from the three indexes.
void units_set_tables();
// Factors and names of an index (clamped to the table).
float dist_unit_m_of(int index);
float alt_unit_m_of(int index);
std::string dist_unit_name_of(int index);
std::string speed_unit_name_of(int index);
std::string alt_unit_name_of(int index);

// ---- Options (flags are -1 true, 0 false) ----
extern int16_t print_colour;
extern int16_t receiver_proximity;
extern int16_t grid_dot_km;
extern int16_t symbol_set;  // 0 none, 1 SYMBOL_2.INI, 2 SYMBOL_3.INI
extern int16_t backup_files;
extern int32_t pc_clock_option;
extern int16_t receiver_altitude;
extern int16_t altitude_column_on;
// Window colours in the program's hex form (blue-green-red): cyan with the blue-background
// option, else the system's menu colour.
constexpr int32_t colour_cyan = 0xFFFF00;
extern int32_t back_colour;
extern int32_t system_menu_colour;
// Reads the system's menu colour from the application palette (start-up).
void system_menu_colour_init();

// ---- Drawing panel options kept in st_options2 ----
extern int16_t speed_filter;       // 0..4
extern int16_t window_raise_mode;  // 0..2
extern int16_t window_raise_edit;  // flag

// ---- Receiver properties (profile key Garmin) ----
extern int16_t limit_waypoints, limit_proximity, limit_routes, limit_route_points,
    limit_track_points;
extern int16_t position_protocol;  // 0 Garmin, 1 NMEA 4800, 2 NMEA 9600
extern int16_t transfer_protocol;  // 0 Garmin, 1 Magellan 4800, 2 Magellan 9600
extern int16_t name_length_max;
extern int16_t route_names_unique;  // flag
extern std::string receiver_brand;  // "Garmin" or "Magellan"

// ---- Time zones and serial port ----
extern std::string home_zone;  // profile key Time
extern std::string list_zone;  // zone of the current list (a copy of home_zone at start-up)
extern int16_t com_port;       // 1..8, 0 = none

// ---- Packed keys (pure; tests use them as tables) ----
struct FlagsFields {
    int16_t dist_unit = 0;
    bool print_colour = true;
    bool receiver_proximity = false;
    bool grid_dot_km = true;
    int16_t symbol_set = 0;
    bool blue = false;
    bool backup_files = false;
    bool pc_clock_option = false;
    bool receiver_altitude = false;
    bool altitude_column_on = false;
};
FlagsFields flags_decode(int value);
int flags_encode(const FlagsFields& f);
struct UnitsFields {
    int16_t dist = 0, speed = 0, alt = 0;
};
// Units key (value -1 = missing) over the distance unit read from Flags.
UnitsFields units_decode(int value, int16_t flags_dist_unit);
int units_encode(const UnitsFields& u);
struct StOptions {
    int16_t speed_filter = 0, window_raise_mode = 0;
    bool window_raise_edit = false;
};
StOptions st_options2_decode(int value);
StOptions st_options_decode_old(int value);
int st_options2_encode(const StOptions& s);
struct GarminFields {
    int16_t v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};
// The nine fields of Garmin with the defaults applied (limits, name length 6).
GarminFields garmin_decode(const std::string& text);
std::string garmin_encode(const GarminFields& g);

// ---- Loading and saving the current profile ----
// Loads the current profile into the settings state (creates "Standard" on a file without
// profiles) and refreshes menus, unit tables and windows.
void prof_lesen();
// Writes Flags, Units and Garmin of the current profile and removes the obsolete keys.
void prof_schreiben();
// Start-up: the profile list from [Main] (profile_name, profile_last, the menu entries).
void prof_list_lesen();
// Start-up, right after the first prof_lesen: moves the older [Main] Port into the profiles.
void prof_port_migrate();
// Names of the profiles in menu order (Pr_0 .. Pr_<profile_last>).
std::vector<std::string> prof_names();

// Profile commands (each writes the file at once).
void prof_Click(int index);  // switch to profile Pr_<index>
void prof_loesch_Click();    // delete the current profile after a question
void prof_neu_Click();       // new profile as a copy of the current one
// Why a name cannot be a profile name: 0 it can; else the text number of the message.
int prof_name_refused(const std::string& name);

