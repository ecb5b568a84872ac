// Rules of the waypoint dialog, the search dialog and the main list commands that need no window:
// what a typed key becomes in each field, the coordinate preset, the zone information line, the
// weighted mean of waypoints, the polar entry's units, the proximity texts, the zone lists of the
// position formats and the search test. The windows call these; tests drive them directly.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---- Key filters (cp1252 characters; 0 = key refused) ----

// Latitude/longitude field: the key typed at 'caret' (characters before the caret) into 'text'
// in position format 'format'. 'beep' is set when the key is refused.
char coord_key_filter(int format, bool is_lat, const std::string& text, int caret, char key,
                      bool& beep);
// Zone field: a blank is swallowed without a beep, every other key is upper-cased.
char zone_key_filter(char key);
// Name field: upper case, umlauts spelt out as two letters ('first' is inserted before the
// caret, 0 = none), every character outside A-Z, 0-9 and "-" becomes "-".
char name_key_filter(char key, char& first);
// Comment field: "@" and every key after a "$" followed by a digit stay as typed; otherwise upper
// case with the umlauts spelt out.
char komm_key_filter(const std::string& comment, char key, char& first);
// Search text: every key but "@" upper-cased, umlauts spelt out.
char such_key_filter(char key, char& first);

// ---- Coordinate preset and offsets ----

struct PresetTexts {
    std::string lon, lat;
};
// The preset that the button "Vorgabe" takes from the two fields with the caret at 'caret'
// (0 = none, then the whole length of 'lon'); degree formats are padded with "0" up to the next
// separator.
PresetTexts preset_from_fields(int format, const std::string& lon, const std::string& lat,
                               int caret);
// An offset text gets a "+" in front unless it begins with a sign; "" stays "".
std::string offset_sign_fix(const std::string& text);

// ---- Zone information line ----

// Caption of `zone_halt` for the format (5 from the easting, 3/4/7 from the zone text);
// 'zone_fixed' when the main window's zone choice has an index above 0. 'shown' is false for the
// other formats, which leave the line alone.
std::string zone_halt_text(int format, const std::string& zone, const std::string& lon,
                           bool zone_fixed, bool& shown);

// ---- Mean of waypoints ----

struct MeanInput {
    int32_t lat = 0, lon = 0;
    int32_t time = 0;
    int16_t alt = -32768;
};
struct MeanResult {
    bool ok = false;      // false: fewer than two weights (message 1190)
    bool spread = false;  // a position more than 1.0 distance unit from the first (message 1200)
    int32_t lat = 0, lon = 0;
    int32_t time = 0;        // -(min(weight, 86000) + latest day start)
    int32_t weight = 0;      // total weight A
    int32_t alt_weight = 0;  // weight of the positions with an altitude (0: none)
    double alt_m = 0;        // mean altitude in metres when alt_weight > 0
};
// Weighted mean of the marked waypoints in row order. An averaged waypoint (negative time) counts
// with the weight it carries. Longitudes are averaged around the first waypoint's meridian, so
// points on both sides of 180 degrees give a mean next to them. 'dist_units' measures the
// distance in distance units between two positions (target, origin).
MeanResult wayp_mean(const std::vector<MeanInput>& marked,
                     const std::function<double(int32_t, int32_t, int32_t, int32_t)>& dist_units);

// ---- Polar entry, proximity, map millimetres ----

// Distance typed in the polar entry as distance units (map millimetres at 1:scale in mm mode).
double polar_dist_units(const std::string& text, bool mm_mode, int32_t scale, double dist_unit_m);
// Background of the polar distance field: 0 white, 1 yellow (100 km/units and more), 2 red (1000).
int dist_range_colour(const std::string& text, bool mm_mode, int32_t scale);
// Text of the polar distance for a distance d in units.
std::string polar_dist_text(double d, bool mm_mode, int32_t scale, double dist_unit_m);
// Proximity typed: 100 m units (before rounding) of the text.
double prox_units_from_text(const std::string& text, bool mm_mode, int32_t scale,
                            double dist_unit_m);
// Proximity shown: the text of a proximity of 'prox_value' 100 m units.
std::string prox_text(int prox_value, bool mm_mode, int32_t scale, double dist_unit_m);

// ---- Position format choice ----

struct ZoneList {
    std::vector<std::string> entries;  // empty: no zones, the combo is hidden
    int selected = -1;
};
ZoneList zone_list_for_format(int format);
// Sort criterion text number after a format change (930<->960, 940<->950); 0 = keep.
int sort_criterion_for_format(int format, int text_number);
// Sort criterion text number of a column click; 'current_is_first' tells whether the combo
// already shows the first coordinate criterion (for column 6). 0 = none.
int column_criterion(int column, int format, bool current_is_first);

// ---- Search ----

// A text as the search field holds it when typed: every character but "@" in upper case, the
// letters Ä, Ö, Ü, Æ, Ø and ß spelt out as AE, OE, UE, AE, OE, SS and Å as AA (cp1252).
std::string such_fold(std::string_view text);
// Whether a waypoint matches the search text 's' (at the start or anywhere). A name is compared
// as it stands. A comment matches as it stands, or folded as typed text is (such_fold, applied to
// both sides), its name tag (the first four characters of a comment that begins with "@") kept
// as it stands: "FERRY" finds "Meersburg ferry", "MUELLER" finds "Müller".
bool such_match(const std::string& name, const std::string& comment, const std::string& s,
                bool at_start, bool in_names, bool in_comments);
