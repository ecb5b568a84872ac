// CORPSCON files ("CORPSCON"): waypoint lists of geographic positions (*.geo, and any extension
// other than .utm) or UTM positions (*.utm) on WGS 84, one waypoint a line after a block of
// comment lines starting ";". The writer copies the comment block from the header template
// "c_header" + the target's extension (c_header.geo, c_header.utm), looked up in the program
// folder and then among the delivered files.
//   geographic: «HOME              ,47 12 34.5,008 01 02.3» (name, 14 blanks, ",", latitude as
//               degrees minutes seconds, ",", longitude the same with three degree digits);
//               latitudes north and longitudes west are positive, a "-" before the degrees
//               marks a south latitude or an east longitude;
//   UTM:        «HOME              , 500000, 5200000» (easting and northing in metres), the zone
//               named by a comment line holding "UTM Zone", from the 12th character counted from
//               its "U" up to the next "," («; UTM Zone = 32U, WGS 84»).
// A "," in a name would end the name field: it is written as the low quotation mark "‚" (0x82)
// and read back as ",".
// The template's first "##" in a line becomes the zone text (number and latitude band) of the
// first waypoint; every waypoint of the file is written in that zone. After a read the main
// window shows the list in the file's coordinates on WGS 84.
#pragma once
#include <string>

#include "files/foreign_text.h"

class WaypReadOp;
class WaypWriteOp;

// The zone text a comment line names; false when it names none.
bool corpscon_zone(const std::string& line, std::string& zone);
// The zone text to read positions with. A zone number alone ("30") is the northern hemisphere;
// "30 S" or "30 South" the southern, "30 N" or "30 North" the northern (given as a band letter
// of that hemisphere, which is all the reading takes from it); a zone with its latitude band
// ("32U", "10S") stays as it is.
std::string corpscon_zone_hemisphere(const std::string& zone);
// A template's lines with the first "##" of each line replaced by the zone text.
std::string corpscon_header(const std::string& templ, const std::string& zone);
// The name field of a data line: "," written as 0x82 (read back as ","), a line break as "-",
// a blank in front of a ";" that would make the line a comment line.
std::string corpscon_name_field(std::string name);
// A data line as written (without CR LF), from the texts of format 2 or 3.
std::string corpscon_line(const std::string& name, const PosTexts& pos, bool utm);
// A data line's fields as position texts for koord_lesen: name, then longitude or easting and
// latitude or northing.
struct CorpsconRecord {
    std::string name, east, north;
    bool complete = true;  // the line holds the name and both coordinate fields
};
CorpsconRecord corpscon_fields(std::string line, bool utm);
// The template of a target path: "c_header" + its extension in lower case.
std::string corpscon_template_name(const std::string& target);

void corpscon_wayp_read_branch(WaypReadOp& op);
void corpscon_wayp_write_branch(WaypWriteOp& op);
