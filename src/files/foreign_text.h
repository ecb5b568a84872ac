// Pieces shared by the foreign text formats Fugawi, StreetAtlas, Garlink, Gardown, Atlas GIS BNA
// and CORPSCON, beside those of fmt_text.h: cutting the position texts of the main window's
// formats into the fields these layouts write, the waypoint and track point records the readers
// hand over, and the writers' loops.
//
// The position texts come from pos_to_text in the current position format and datum (cp1252,
// "°" is 0xB0):
//   format 0: latitude "N 48.12345°", longitude "E008.12345°";
//   format 1: latitude "N 51°30.123'", longitude "E007°12.345'";
//   format 2: latitude "N 47°12'34.5\"", longitude "E008°01'02.3\"".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "geo/geo.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

// The texts of a position in the current position format and datum, "." as decimal sign. Zone
// mode -1 takes each position's zone afresh (and never the waypoint dialog's offsets); 1 keeps
// the zone of the position before.
struct PosTexts {
    std::string zone, x, y;  // zone, easting or longitude, northing or latitude
};
PosTexts foreign_pos_texts(int32_t lat, int32_t lon, int16_t zone_mode = -1);

// A format-0 degree text as a signed number text: the hemisphere letter (and, for a latitude,
// the blank after it) dropped, "-" in front for "S" and "W", the degree sign dropped:
// "S 05.50000°" -> "-05.50000", "E008.12345°" -> "008.12345".
std::string foreign_deg_signed(const std::string& text);

// A format-1 or format-2 text cut into its hemisphere letter and the numbers after it:
// "N 51°30.123'" -> 'N', "51", "30.123"; "W122°30'00.0\"" -> 'W', "122", "30", "00.0".
struct DegParts {
    char letter = 0;
    std::string deg, min, sec;
};
DegParts foreign_deg_parts(const std::string& text);

// A name in a layout whose fields a blank ends (Garlink, Gardown): each blank of the name travels
// as a no-break blank (0xA0), and a no-break blank read back becomes a blank, so that a name
// with blanks keeps its field and comes back whole. An empty name is written as a no-break blank
// alone; a CR or LF, which would end the line, as "-". A no-break blank of the name itself reads
// back as a blank: the file's names are planned so (FileNames).
std::string foreign_name_out(std::string name);
std::string foreign_name_in(std::string name);
// The comment of such a layout's waypoint line, which runs to the line's end: CR and LF become
// blanks, and a leading "@" (a name tag) becomes "-".
std::string foreign_comment_out(std::string comment);

// A waypoint as the foreign readers hand it over: no proximity, symbol 0, no altitude.
WaypointInput foreign_wayp(const std::string& name, const std::string& comment, const Position& p,
                           int32_t time);

class WaypWriteOp;
class TrackWriteOp;
// Shows what is written in op's progress text and lets events run.
void foreign_show_writing(const char* what);
// The waypoint loop of writers that take the letters "W" and "WM" only (a route adds no
// waypoint): each chosen waypoint's line and CR LF go out, counted, with the progress tick.
// False after a cancel.
bool foreign_write_listed(WaypWriteOp& op,
                          const std::function<std::string(const WaypointRecord&)>& line);
// The track writers' loop over the range: each point's line and CR LF, counted, with the tick.
void foreign_write_points(TrackWriteOp& op,
                          const std::function<std::string(const TrackPoint&)>& line);

class TrackReadOp;
// Track append of a point read with its position and time (no altitude).
void foreign_track_point(TrackReadOp& op, const Position& p, int32_t time,
                         const std::string& text = "");
