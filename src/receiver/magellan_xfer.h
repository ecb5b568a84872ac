// The Magellan transfers (the twins of the Garmin ones, run by them for a Magellan protocol) and
// the sentence codecs they use: $PMGNWPL / $GPWPL (or the WPL of another talker), $PMGNRTE and
// $PMGNTRK as read, and the WPL, RTE and TRK bodies as written (mag_transmit adds "$PMGN", the
// checksum and CR LF).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "receiver/unit_held_names.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

void M_W_lesen();
void M_R_Lesen();
void M_T_Lesen();
// The waypoint and route parts of one "W_S". The waypoint upload returns whether every waypoint
// chosen reached the unit (true when none was chosen); the route upload of the same operation
// takes that answer: a Magellan route names its waypoints only, so it does not follow waypoints
// that stopped midway.
bool M_W_schreiben();
void M_R_Schreiben(bool waypoints_whole);
void M_T_schreiben();

// ddmm.mmm / dddmm.mmm and the hemisphere letter in semicircles ("S" and "W" negate).
int32_t mag_coord(const std::string& text, const std::string& hemi, int degree_digits);
// The altitude text and its unit ("F" feet, else metres); "" = none (-32768).
int16_t mag_altitude(const std::string& text, const std::string& unit);
// A received waypoint line into the insert record; false for a line of another kind.
bool mag_wpl_read(const std::string& line, WaypointInput& w);
// One $PMGNRTE line: the sentence count, its number, its kind ("c" points, "m" texts), the
// route name and the point names in order (icons and "<<>>" dropped) or the texts.
struct MagRteLine {
    int total = 0;
    int number = 0;
    std::string kind;
    std::string name;
    std::vector<std::string> points;
    std::string texts;
};
void mag_rte_read(const std::string& line, MagRteLine& m);
// One $PMGNTRK line: the position and altitude into p, the time field (hhmmss) and what
// follows the status field; false for a line of another kind or not valid ("A").
bool mag_trk_read(const std::string& line, TrackPoint& p, std::string& time_text,
                  std::string& rest);
// "ddmm.mmm,N,dddmm.mmm,E" of a position.
std::string mag_position(int32_t lat, int32_t lon);
// A text as it can stand in a sentence field, which carries printable ASCII only: "," (which ends
// a field), "*" (which begins the checksum), "$" (which begins a sentence) and control characters
// (CR and LF end the line) become "-"; of the characters beyond ASCII, Ä Ö Ü ß Å Ø Æ (either case)
// become one letter (A O U S A O A) and every other one "-". The length stays, and the unit keeps
// the rest of the sentence as sent.
std::string mag_field_text(std::string text);
// A waypoint's name in field text, trimmed: what its WPL sentence carries unless another name of
// the list goes so already (mag_names_sent).
std::string mag_wpl_name(const std::string& name);

// What a waypoint (by its full name) goes to the unit as: the name sent, and whether that differs
// from the waypoint's own name (the user is told).
struct MagNameSent {
    std::string name;
    bool changed = false;
};
using MagNames = std::unordered_map<std::string, MagNameSent>;
// The place of a waypoint as a WPL sentence carries it (to a thousandth of a minute), read back:
// the place the unit holds for it, to which the places of its own list are compared alike.
UnitPlace mag_place(int32_t lat, int32_t lon);
// The names a Magellan unit gets for the waypoints of 'list', by full name: each waypoint's name
// in field text (mag_wpl_name; a name tag stays in the comment). A unit keeps one waypoint per
// name and holds names in upper case, so a name that would go twice as the unit holds it (one
// changed to field text, the bare name of a tagged waypoint, "Hut" beside "HUT") is counted on as
// the list makes names unique (wayp_name_next, within lim characters or the name's own length).
// Names that go as they stand keep theirs (the first in store order of those the unit holds
// alike), and replace the unit's waypoint of that name, as every upload does; the others take
// their turn in store order. A name made up so (changed to field text or counted on) is counted
// on past the names 'unit' holds (in upper case, at places as mag_place gives them), but for the
// unit's waypoint at the waypoint's own place: it replaces none of the unit's waypoints. Holds
// only the full names sent otherwise than mag_wpl_name makes them.
MagNames mag_names_sent(const std::vector<WaypointRecord>& list, size_t lim,
                        const UnitHeldNames& unit = UnitHeldNames{});
// The name sent for a waypoint or route point of that full name (a name no waypoint of the list
// has goes as mag_wpl_name makes it).
MagNameSent mag_name_sent(const MagNames& names, const std::string& full);
// The WPL body of a waypoint sent under 'name'.
std::string mag_wpl(const WaypointRecord& w, const std::string& name);
// The RTE bodies of a route whose points go by 'names', two points a sentence, as route 'number'.
std::vector<std::string> mag_rte(const std::vector<std::string>& names, int number);
std::string mag_trk(const TrackPoint& p);
// Gives the points of a track download their receiver times: each entry is a point index and
// its time of day in seconds, in the order received, on 'date' (a day number) and the days after
// it, a day later at each time of day earlier than the one before. Throws an overflow for a date
// beyond what receiver times hold.
void mag_track_times(const std::vector<std::pair<int32_t, int>>& times, double date);
// The title of a track read from a Magellan unit, from the text of its first point (the track's
// name and date as the unit sent them): the name, or "" when the unit gave none.
std::string mag_track_title(const std::string& first_text);
