// Garmin waypoint data types (D100-D109, D150-D155, D400, D403, D450) both ways.
//
// Each D-type is a table of fields (what the field holds, how it is coded, its width); one reader
// and one writer walk the tables, so a layout is stated once and read and written by the same
// description. On top of the fields sit the program's rules: the receiver's class, country, state,
// city, facility, colour and depth have no field in the waypoint store and travel in the comment
// as markers ("@" + class letter + country + blank at the start; "&R", "&DG", ... colour and
// "$ 12.3 m " depth at the end), which the encoder takes back out; proximity distances are
// metres on the wire and 100 m units in the store; symbols go through the symbol table.
//
// The field layer (wpt_fields_read / wpt_fields_write) is pure. The decoder and encoder read the
// current settings (name length, altitude unit, symbol set) and may ask once about an unknown
// D-type or an unknown symbol code.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "receiver/unit_held_names.h"
#include "waypoints/wayp_store.h"

// The raw fields of one waypoint record as the D-type tables name them. Texts are the bytes as
// they stand in the packet (fixed fields not trimmed); single fields keep their four bytes, so
// that the "no value" marker 1.0e25 is seen as such.
struct GarminWptFields {
    std::string ident, comment, facility, city, state, country, link, address, cross_road;
    int32_t lat = 0, lon = 0;
    std::string time;       // 4 bytes of the time field (D100 family), else ""
    std::string proximity;  // 4 bytes (single), "" when the type has none
    std::string altitude;   // 4 bytes (single, D108/D109)
    std::string depth;      // 4 bytes (single, D108/D109)
    int32_t altitude16 = 0;
    int32_t symbol = 0, display = 0, colour = 0, wpt_class = 0, index = 0;
    bool has_symbol = false, has_display = false, has_colour = false, has_proximity = false;
};

// True for the D-types the tables know.
bool garmin_wpt_known(int dtype);
// How many characters of a name the D-type's name field holds; 0 for a NUL-ended name of any
// length (D105, D106, D108, D109). A type the tables do not know is written as D100: 6.
size_t garmin_wpt_name_width(int dtype);

// The name field of a record as the unit holds it: its width (0: any length) and whether the
// unit holds the name in upper case. The published ident of D100-D104, D107, D150-D155 and the
// proximity types built on them (D400, D403, D450) holds upper-case letters and digits; such a
// unit takes "Hut" as "HUT", so names that differ in case only are one name to it. D105, D106,
// D108 and D109 take a name as it stands.
struct GarminNameField {
    size_t width = 0;
    bool upper = false;
    explicit GarminNameField(size_t w = 0, bool u = false) : width(w), upper(u) {}
};
GarminNameField garmin_wpt_name_field(int dtype);

// The name field that fits two others: a name that fits it fits both (the shorter width, and
// upper case where either holds it).
GarminNameField garmin_name_field_both(GarminNameField a, GarminNameField b);

// The names of the records sent together to a unit (the proximity waypoints, waypoints and
// route points of one upload). A unit keeps one waypoint per name, so the name each waypoint goes
// under is unique among them, compared as the unit holds names. A name longer than the name
// field of its record's D-type is cut. In a field that holds upper case a name goes as the
// receiver-safe name without blanks: upper case, an umlaut and its kin as one letter, every other
// character (a blank, a sign, a control character) as "-", so that names that differ in case only
// are one name. A waypoint with a name tag (a comment beginning with "@") goes under its bare
// name, which another waypoint of the same full name but another tag goes under too. Such a name,
// when another waypoint of the upload goes under it already, is counted up (wayp_name_next, as
// the waypoint list makes names unique) until it is free. Untagged names that fit and whose
// characters the field holds (its upper case aside) go unchanged and are served first, in the
// order reserved, a name in a field that keeps case before one the unit upper-cases; any other
// name yields to every name reserved before. A waypoint keeps the name it got in every record
// that name fits: one waypoint is one name to the unit, in its waypoint, proximity and route
// point records alike. Every name that went out changed beyond the unit's upper case is noted by
// full name.
//
// The names the unit holds already (read from its list before the upload, with their places)
// bound the names made up: a name the user gave (as the unit holds it) replaces the unit's
// waypoint of that name, as every upload does, but a name changed for the upload (cut, its
// characters replaced, counted up) is counted on past the unit's names, so that it replaces
// none of them. Only the unit's waypoint at the waypoint's own place may be replaced under a made
// up name: that is the waypoint an earlier upload sent under the same name.
// A waypoint's place in semicircles, as the upload's names know it.
using GarminPlace = UnitPlace;

class GarminUploadNames {
  public:
    using Place = GarminPlace;
    // Makes a name that goes unchanged known as waypoint 'id''s before any name is cut or
    // counted up ('comment' the waypoint's comment, whose "@" tag completes its full name). A
    // waypoint that has a name of this upload already reserves nothing more.
    void reserve(int32_t id, const std::string& name, GarminNameField field,
                 const std::string& comment = "");
    // The name waypoint 'id' (stored name 'name', comment 'comment', at 'at') goes under in a
    // record with that name field.
    std::string name(int32_t id, const std::string& name, GarminNameField field,
                     const std::string& comment = "", Place at = {});
    // A name the unit holds ('ident' as it holds it), at its place.
    void hold(const std::string& ident, int32_t lat, int32_t lon);
    // The unit's names were read whole (also when it holds none): made up names are counted on
    // past them. Until then a made up name may meet one of them.
    void held_all_known() { held_.all_known(); }
    bool held_known() const { return held_.known(); }
    // Full name -> name sent, for every name that went out changed, in the order given.
    const std::vector<std::pair<std::string, std::string>>& changed() const { return changed_; }
    void clear();

  private:
    struct Owner {
        int32_t id;
        bool as_it_stands;  // reserved in a field that keeps case
    };
    std::map<std::string, Owner> owner_;
    std::map<std::tuple<int32_t, size_t, bool>, std::string> given_;
    std::map<int32_t, std::string> first_given_;  // the name a waypoint got first
    UnitHeldNames held_;
    std::vector<std::pair<std::string, std::string>> changed_;
};

// Size of the fixed part of a D-type's record: a record shorter than this is damaged.
size_t garmin_wpt_min_size(int dtype);
// Reads the fields of 'data' by the table of 'dtype'. False when the data end inside a fixed
// field (a damaged packet); nothing is read past the end. Texts ending in NUL may run to the end.
bool wpt_fields_read(int dtype, std::string_view data, GarminWptFields& f);
// Writes the fields by the table of 'dtype': fixed texts cut or padded with blanks, NUL-ended
// texts followed by their NUL, fills as the protocol asks.
std::string wpt_fields_write(int dtype, const GarminWptFields& f);

// Whether 'data' is one whole record of a fixed part of 'fixed' bytes followed by 'texts'
// NUL-ended texts, and nothing more: the published sizes of the D-types.
bool garmin_record_fits(std::string_view data, size_t fixed, int texts);
// The same for a waypoint D-type by its table (a type the tables do not know: at least a D100).
bool garmin_wpt_fits(int dtype, std::string_view data);
// A received Wpt_Data, Rte_Wpt_Data or Prx_Wpt_Data packet (whole, as the link delivers it) as
// the record wayp_insert takes. A packet of another id or a wrong length gives the empty record;
// 'damaged' (when given) is set when the data do not fit the D-type's record (garmin_wpt_fits).
WaypointInput garmin_wpt_decode(const std::string& packet, int dtype, bool* damaged = nullptr);
// The data part of a Wpt_Data (route flag clear) or Rte_Wpt_Data (route flag set) packet.
std::string garmin_wpt_encode(const WaypointRecord& w, int dtype, bool route);
// The fixed 40-character comment field: receiver-safe, 16 "_" for an empty comment, NUL-ended
// when it is shorter than 40.
std::string garmin_kom_feld(const std::string& comment);
// Receiver time of a decoded waypoint: the 4 time bytes, else a date in the comment, else today
// without time of day.
int32_t wpdat(const std::string& time_bytes, const std::string& comment);
// Proximity distance (4 bytes of a single, metres) in 100 m units; the none value gives 0.
int16_t garmin_prox_units(std::string_view bytes4);
// The first two-byte-count messages shown per run (unknown D-type), cleared for tests.
void garmin_wpt_reset();
