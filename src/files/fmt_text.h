// Pieces shared by the foreign text formats (OziExplorer, Mapsource text, PCX5, Waypoint+): the
// decimal-degree fields cut from the texts of position format 0, the route that a reader
// assembles from a route head and the points after it, and the conversions of altitudes and
// dates those formats carry. Pure except where a function says it reads a current choice.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "routes/route_store.h"

class WaypReadOp;

// Latitude and longitude fields of a position, from the texts of position format 0 on the datum
// chosen now (pos_to_text): " 48.50500" and " 011.50000", " -" in place of the blank in the
// south and west; each followed by 'end' (the Ozi and Waypoint+ writers put "," there).
struct DegFields {
    std::string lat, lon;
};
DegFields deg_fields(int32_t lat, int32_t lon, char end = ',');
// The same from the two texts as pos_to_text gives them ("E011.50000°", "N 48.50500°").
DegFields deg_fields_of(std::string lon_text, std::string lat_text, char end);

// A text made fit for one field of a format whose fields a separator splits: the separator,
// CR and LF become 'with'.
std::string field_fit(std::string text, char sep, char with = '-');
// A comment as a field carries it to a reader that trims the field ('field' is what the writer
// puts out for 'comment'): an "@" that begins the trimmed field where the comment itself does
// not begin with one (it follows blanks, or line breaks the field holds as blanks) is written
// "-", so that the reader takes no name tag the comment did not have.
std::string field_no_new_tag(std::string field, const std::string& comment);
// The comment as such a reader gives it back, which is how the format holds every comment:
// trimmed, with a name tag only where the comment had one.
std::string comment_trimmed(const std::string& comment);
// A name written at the start of a line, of a format whose readers take a line that begins with
// 'comment' for a comment line; the line may be the file's first, whose first bytes every reader
// skips when they are those of a UTF-8 byte order mark (EF BB BF, "ï»¿" in cp1252). A
// name that begins so goes with a blank in front, which the insert trims off again: its line
// stays a record, and the name whole.
std::string field_line_start(std::string name, char comment);

// Receiver time of a day number (days since 1899-12-30); 0 ("no time") when the day lies
// outside what a receiver time holds (before 1989-12-31 or beyond 2^31 s after it).
// 'date_only' drops the time of day.
int32_t time_of_day_number(double day, bool date_only);
// Day number of a receiver time as the Ozi files write it: " 36524.4210069444" (a blank, up to
// 15 significant digits, no exponent, "." whatever the locale).
std::string day_number_item(int32_t t);

// Whole feet of an altitude in metres (halves to even).
int32_t m_to_feet(int16_t alt);

// The name a foreign text reader gives a route from the text of its head: cut or padded to 16,
// a NUL a blank, "_" when blank.
std::string file_route_name(const std::string& text);

// The route a reader is assembling: a name, the names of its points (at most limit_route_points;
// later ones are read and left out) and the hand-over to the route table.
class FileRoute {
  public:
    FileRoute() { reset_name(); }
    void name(const std::string& text);  // file_route_name
    void reset_name() { r_.name = std::string(16, ' '); }
    bool named() const;
    bool has_points() const { return count_ > 0 || !left_out_.empty(); }
    void add(const std::string& point);  // the name without blanks in front, and "$"
    // A point whose waypoint the insert left out (no free name): it leaves the route, and the
    // hand-over names it.
    void left_out(const std::string& point) { left_out_.push_back(point); }
    // Route hand-over (colour 0: the next automatic one); the point list is empty afterwards.
    void hand_over(WaypReadOp& op);

  private:
    RouteRecord r_;
    int32_t count_ = 0;
    std::vector<std::string> left_out_;
};

// Whether s begins with p (case counts).
bool fmt_starts_with(std::string_view s, std::string_view p);

// Datum fixing: sets Form1.posform to the format's position format, puts back the datum that the
// format change chose, then datum_lesen with the file's text (reading) or datum_schreiben
// (writing, which returns the name to write).
void fmt_datum_read(int posform, const std::string& text, const std::string& wgs84);
std::string fmt_datum_write(int posform, const std::string& wgs84);

// The main window's position format and datum as a reader found them; restore() puts them back.
struct FmtChoiceKeep {
    int posform, datum;
    FmtChoiceKeep();
    void restore() const;
    void restore_datum() const;
};

// Branches of the foreign text formats (rows of the table in formats.cpp).
class WaypWriteOp;
class TrackReadOp;
class TrackWriteOp;
void ozi_wayp_read_branch(WaypReadOp& op);
void ozi_wayp_write_branch(WaypWriteOp& op);
void ozi_track_read_branch(TrackReadOp& op);
void ozi_track_write_branch(TrackWriteOp& op);
void wpplus_wayp_read_branch(WaypReadOp& op);
void wpplus_wayp_write_branch(WaypWriteOp& op);
void wpplus_track_read_branch(TrackReadOp& op);
void wpplus_track_write_branch(TrackWriteOp& op);
void pcx5_wayp_read_branch(WaypReadOp& op);
void pcx5_wayp_write_branch(WaypWriteOp& op);
void pcx5_track_read_branch(TrackReadOp& op);
void pcx5_track_write_branch(TrackWriteOp& op);

// A date with an optional time of day in the notation of the user's locale, as the system reads
// a typed date: the date's numbers in the order of the locale's short date ("18/02/2002",
// "18.02.2002", "2/18/2002"), separated by "/", "." or "-", or a year of four digits first
// ("2002-02-18"); a two-digit year is 1930..2029; then "h:mm" or "h:mm:ss" with an optional
// AM or PM. Gives the day number; false when the text is no such date.
bool fmt_locale_date(const std::string& text, double& day);
// The order of day, month and year in the locale's short date: "dmy", "mdy" or "ymd".
std::string fmt_locale_date_order();
// The same with the order of the date's numbers given ("dmy", "mdy" or "ymd"; "" for the
// locale's): the notation a file was written in.
bool fmt_date_in_order(const std::string& text, const std::string& order, double& day);
// The order of day, month and year a date text shows by itself: "ymd" for a year of four digits
// first, "dmy" for "." between the numbers or a first number above 12, "mdy" for a second
// number above 12; "" when the text leaves it open (or is no date).
std::string fmt_date_order_of(std::string_view text);
void mapsource_wayp_read_branch(WaypReadOp& op);
void mapsource_track_read_branch(TrackReadOp& op);
