// The own waypoint/route file (".wp", backup ".wpb"): a binary header with the list's settings
// (datum, position format, time zone, sort criterion, reference point, map scale, title), then a
// stream of records each introduced by a one-letter marker: "W" waypoint, "R" route, "A" and "U"
// the start of an appended or an update block carrying its own version. Integers are 16-bit and
// Longs 32-bit little-endian; texts are Windows-1252 bytes.
//
// The reader accepts every version up to 204 (the layouts differ in the header, the waypoint
// record and the route record; old position format indexes are renumbered); the writer writes
// version 204. Both are pure: bytes in, records out, and records in, bytes out. The file
// operation (file_op.h) hands the records to the stores and asks the user at a block.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "files/bin_io.h"
#include "routes/route_store.h"
#include "waypoints/wayp_store.h"

constexpr const char* wp_magic = "Pelmora waypoints";  // 17 bytes
constexpr int16_t wp_version = 204;

struct WpHeader {
    int16_t version = wp_version;
    // Versions from 203 name the datum and the position format; earlier ones give list indexes
    // (the position format index already renumbered to today's list), -1 in the other case.
    std::string datum_name, posform_name;
    int16_t datum_index = -1, posform_index = -1;
    bool has_zone = true;  // versions from 111 carry the time zone and the sort criterion
    std::string list_zone;
    int16_t sort_index = 0;
    RefPointRecord ref;
    int32_t scale = 0;
    std::string title;
};

// An old position format index as today's list numbers it.
int16_t wp_posform_renumber(int16_t index, int16_t version);

enum class WpItem { Waypoint, Route, Block, End, BadMarker };

// Pull reader: header() once, then next() until End or BadMarker. At a Block the caller asks
// the user and either stops or calls block_version() to go on in the block's version. A file
// that ends inside a field throws BinTruncated with the byte offset.
class WpReader {
  public:
    explicit WpReader(std::string_view bytes) : r_(bytes) {}
    // 0 when the header was read; else the text number of the fault: 2520 not an own waypoint
    // file, 2390 a version newer than this program.
    int header(WpHeader& h);
    // The next record. Waypoint fills w (name trimmed), Route fills r, Block sets block_kind
    // ('A' or 'U'); BadMarker: a byte that starts no record, or a waypoint whose latitude lies
    // beyond a pole (text 2430).
    WpItem next(WaypointInput& w, RouteRecord& r, char& block_kind);
    // Reads the version of the block just announced; the following records use it.
    void block_version();
    int16_t version() const { return version_; }
    size_t pos() const { return r_.pos(); }
    size_t size() const { return r_.size(); }

  private:
    void read_waypoint(WaypointInput& w);
    void read_route(RouteRecord& r);
    BinReader r_;
    int16_t version_ = 0;
};

// Writer of version 204: a header for a new file, or the start of a block ('A' append, 'U'
// update) at the end of an existing one; then the records. Throws BinTooLong for a text that
// its Integer length cannot hold.
void wp_write_header(std::string& out, const WpHeader& h);
void wp_write_block(std::string& out, char kind);
// The comment as a waypoint record holds it: trimmed, but never into its name tag, nor into one
// it did not have (an "@" after blanks keeps one blank before it).
std::string wp_comment_written(const std::string& comment);
void wp_write_waypoint(std::string& out, const WaypointRecord& w);
void wp_write_route(std::string& out, const RouteRecord& r);

// The title stored in the head of an own waypoint file, for the chooser's preview: "" when the
// bytes are no such head or the title is empty or longer than 255 characters.
std::string wp_head_title(std::string_view head);
