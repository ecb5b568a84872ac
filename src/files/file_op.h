// The file operation frame: the four operations that move data between the stores and a file
// ("W_O" D_W_Lesen, "W_C" D_W_Schreiben, "T_O" D_T_Lesen_click, "T_C" D_T_Schreiben), each run by
// the operation window. The frame reads the whole file, picks the format's branch from the table
// of formats (formats.h) by the format key, hands the branch a context with the shared steps, and
// does the endings. A branch knows only its own layout.
//
// Writing never touches the target until everything is ready: the branch fills a buffer, and the
// frame writes it to a temporary file in the target's folder and renames that over the target.
// A cancelled or failed write leaves the old file as it was and reports no "OK".
//
// Shared steps a branch uses:
//  - progress tick: at most once a second on the monotonic clock, draws op's bar, writes the
//    count text, lets events run and reports a cancel (tick returns false);
//  - waypoint hand-over (wayp_insert), route hand-over (route_append_checked);
//  - datum fixing (datum_lesen / datum_schreiben with the saved choice restored at the end);
//  - waypoint selection and route selection for writers (computed before the branch runs);
//  - track append with the first-point rule, and the gap rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/read_issues.h"
#include "files/services.h"
#include "files/txt_codec.h"
#include "geo/geo.h"
#include "routes/route_store.h"
#include "waypoints/wayp_store.h"

// Inputs of an operation (set by the requester): datei_wahl, wayp_format, track_format; the four
// operations D_W_Lesen, D_W_Schreiben, D_T_Lesen_click, D_T_Schreiben (services.h). A current
// file ending in "/" names a folder only (after a file was added to the list).

// Selects in Form1.Datum the datum a file names: the WGS 84 name when it occurs in the text, else
// the first datum of the list whose name occurs in it; else a warning or a question.
void datum_lesen(const std::string& text, const std::string& wgs84_name);
// Offers the switch to WGS 84 before an export; returns the datum name to write.
std::string datum_schreiben(const std::string& wgs84_name);
// Appends a route read from a file to the route table, dropping (and naming) points that name no
// waypoint; applies the renames of this operation first (each point's name once), and a point
// whose waypoint the insert left out (renamed to "") leaves the route, told by the route's
// name. Leaves r.points "".
void route_append_checked(RouteRecord& r);
// The same for a route whose entries are the names its points' waypoints hold as the insert
// answered for each point (no renames apply); 'left_out' names the points left out with their
// waypoints, told by the route's name.
void route_append_held(RouteRecord& r, const std::vector<std::string>& left_out);

// Whether a coordinate text of a file is a number form of the position format 'posform' (a
// file's field is a position only then; what the user types in the waypoint dialog is read
// more freely). Degree formats (0 to 2): a hemisphere letter of 'letters' ("NS" for a
// latitude, "EW" for a longitude) before or after the value, or a sign before it; then one to
// three plain numbers (degrees, minutes, seconds; digits with one "." or "," decimal point),
// separated and followed by "°", "'", '"' or blanks. Grid formats: an optional sign, digits and
// one decimal point. Blanks around are allowed; anything else (a word, an exponent, a second
// letter, a control character) is not.
bool file_coord_form(std::string_view text, int posform, const char* letters);

// Whether a progress tick is due at 'now' (monotonic ms) after the tick at 'last' (0 = none yet).
bool file_tick_due(int64_t now, int64_t last, bool force);

// ---- What every reader has ----
// The file, its bytes, the lines it could not take whole (reported once when the read ends),
// and the reading of a record's position.
class FileReadOp {
  public:
    std::string path;
    std::string_view bytes;
    FileReadIssues issues;
    // The position of a record's coordinate texts in the current position format and datum.
    // False when they hold none (an empty or cut coordinate, a text that is no position); the
    // line (1-based) is then noted as skipped. A longitude beyond 180 degrees (a point near the
    // date line on another datum) is the meridian that far on the other side.
    bool position(const std::string& zone, const std::string& east, const std::string& north,
                  size_t line, Position& p);
    // Notes the fields a line's record was stored without.
    void without(size_t line, FileFieldBits bad) { issues.without(line, bad); }
    // The last line of the file without its line end, when its record lacks a field the format
    // writes ('complete' false): the end of the file cut it off, and what it holds may be cut
    // too (a hemisphere letter, the last digits). It is skipped and named; true then.
    bool cut_off(const TxtLine& l, size_t line, bool complete) {
        if (l.ended || complete) return false;
        issues.skipped(line, FileField::cut);
        return true;
    }
    // The file's position format and datum stay chosen after the read (own files, CORPSCON);
    // otherwise the list gets its own back, however the read ends.
    bool keeps_choice = false;
};

// ---- Context of a waypoint reader ----
class WaypReadOp : public FileReadOp {
  public:
    bool list_was_empty = false;
    // Waypoints read, and routes the route table keeps (counted by the route hand-over).
    int32_t wcount = 0, rcount = 0;

    // Progress tick after an item; false when the user cancelled (message 2420 shown).
    bool tick(size_t pos);
    // Waypoint hand-over: the foreign formats use the modes -1 / -3, the own files 0 / -2 (pass
    // own = true), which also note renamed waypoints for the routes that follow.
    void waypoint(WaypointInput& w, bool own = false);
    // The same with the foreign modes, noting renamed waypoints for the routes that follow.
    void waypoint_noting(WaypointInput& w);
    // Route hand-over. A route without points is appended only with 'keep_empty' (the own
    // waypoint file, which gives back every route it was saved with). 'left_out' names points
    // the reader left out with their waypoints (the insert found no free name for them).
    void route(RouteRecord& r, bool keep_empty = false,
               const std::vector<std::string>& left_out = {});
    // Ends the insert batch (mode 2, own files 1), writes the summary into op2 and makes the
    // first row the current waypoint.
    void finish(int16_t mode);
    // Datum fixing for a foreign text format: the position format the file holds, then the datum
    // the file names.
    void datum_fix(int posform_index, const std::string& datum_text, const std::string& wgs84);
    // The main window's choice under which the rows of this read were made (list indices of
    // the position format, the datum and the zone); mixed when it changed between rows.
    bool rows_added = false, rows_mixed = false;
    int rows_posform = -1, rows_datum = -1, rows_zone = -1;
    void note_row_choice();
    // The branch stopped with a message of its own: the read ending skips the route tidying.
    bool stopped_early = false;
    bool cancelled = false;
    WaypInsertBatchGuard* guard = nullptr;  // the batch of this read (set by the frame)
};

// ---- Context of a waypoint writer ----
// A further file that an export writes beside its target (the .wpt of an OziExplorer route
// export); the frame writes it together with the target or not at all.
struct FileOut {
    std::string path, bytes;
};

struct WaypChosen {
    int32_t index;    // into waypoints
    int32_t row;      // list row
    bool by_listing;  // chosen by the letters "W"/"WM" (not only as a point of a chosen route)
};
class WaypWriteOp {
  public:
    std::string path, letters;
    bool target_has_data = false;       // the target exists and is not empty (appending formats)
    std::vector<WaypChosen> waypoints;  // waypoint selection, in list order
    std::vector<int32_t> routes;        // route selection, in table order
    int32_t last_row = 0;
    int32_t wcount = 0, rcount = 0;
    std::string out;                  // what the branch writes
    std::vector<FileOut> side_files;  // written before the target, only when it is written
    bool append_to_target = false;    // out goes after the target's bytes
    bool cancelled = false;
    bool failed = false;           // the branch reported a fault of its own
    bool ok_when_written = true;   // own file: only a complete "WR" save counts as saved
    bool clears_modified = false;  // a successful write marks the list as saved
    bool keeps_choice = false;     // the main window keeps the format's position format and datum

    // Progress tick after the waypoint of a row; false when the user cancelled (2500 shown).
    bool tick(int32_t row, bool last);
    std::string datum_write(int posform_index, const std::string& wgs84);
};

// ---- Track readers and writers ----
// A point as a track reader hands it over.
struct TrackIn {
    int32_t lat = 0, lon = 0, time = 0;
    int16_t alt = -32768;
    bool pause = false;   // the file marks a break before the point
    int32_t section = 0;  // as the file gives it; track append brings it into 0..7
    std::string text;
};
class TrackReadOp : public FileReadOp {
  public:
    bool track_was_empty = false;
    int32_t count = 0;  // points of this read
    // Track append: the first point of the read gets the break flag and section 1 (unless the
    // file gives a section); later points take the file's values. A section mark outside 0..7
    // is set to the nearest of these and counted; the frame names the count after the read.
    void append(const TrackIn& p);
    int32_t sections_fitted = 0;
    // Gap rule after an append: a break when the time step exceeds 300 s; 'clear' (Gardown,
    // Garlink) also removes a break the append gave.
    void gap_rule(bool clear);
    bool tick(size_t pos);  // false after a cancel (2420 shown)
    // The title of the file: the track's title when the track was empty, else joined with " & ".
    void title(const std::string& t);
    bool stopped_early = false;  // a fault with its own message: the read ending's first step
    bool cancelled = false;
};
class TrackWriteOp {
  public:
    std::string path, letters;
    bool target_has_data = false;
    int32_t first = 0, last = -1;  // the range to write
    int32_t count = 0;
    std::string out;
    bool append_to_target = false;
    bool cancelled = false;
    bool failed = false;
    bool clears_modified = false;  // a successful write marks the track as saved
    bool tick(int32_t index);      // after the point 'index'; false after a cancel (2500 shown)
};

// The title of the current track and the caption of the current track file (the drawing
// panel's title field and file label, held here until the panel exists).
extern std::string track_titel;
extern std::string track_file_label;

// Frame state: 2 while an operation runs (re-sorts wait), kept in the list's sort_hold.
// Counts of the last operation, for tests and the requesters.
struct FileOpResult {
    bool written = false;  // a write reached the disk
    int32_t waypoints = 0, routes = 0, points = 0;
    // A read found the file cut inside a record: what stood before was read, the rest is lost.
    // The list or track then belongs to no file, so that no save writes it over the damaged one.
    bool incomplete = false;
    // A write: the names that read back otherwise than the format has every name (full name,
    // full name read back), as the user was told them.
    std::vector<std::pair<std::string, std::string>> renamed;
    // A write: the routes whose names read back otherwise than the route table tidies every
    // name (the route's index, its name, the name its reader takes), as the user was told them.
    struct RouteRenamed {
        int32_t route;
        std::string name, back;
    };
    std::vector<RouteRenamed> renamed_routes;
    // A write: the routes (indexes) written without points, which the format's reader does not
    // keep, as the user was told them.
    std::vector<int32_t> routes_not_kept;
};
extern FileOpResult file_op_last;

// Resets the file exchange's state (tests).
void file_op_reset();
