// The own track file (".t", backup ".tb"): magic "Pelmora track", an Integer version and the
// title, then one record per point. Version 203 introduces each point with "T" and each appended
// block with "A" and the block's version; versions 200 to 202 have no markers and no altitude;
// versions up to 199 have no text either. A file of an old version that a newer program appended
// to holds "A", 203, "T" after its last old record; read as an old latitude these bytes give
// 1409338177, which is how the reader recognises them.
//
// Repair: old files exist whose records switch, from some point on, to the layout with a text
// (written by a program that mixed versions). The reader finds the damage that this causes (a
// flags byte above 15, a negative time, a latitude beyond 90 degrees, a bad text length) and takes
// the records from a switch index on as version 200, moving the switch back one record for each
// further damage until the file reads cleanly or the switch reaches the first record. Every
// candidate is tried from the record where its layout differs, and the outcome of each
// (offset, layout) state is remembered, so the whole search costs one pass over the file.
//
// Pure: bytes in, points out; the file operation (file_op.h) appends them to the track store.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* t_magic = "Pelmora track";  // 13 bytes
constexpr int16_t t_version = 203;
// "A", Integer 203, "T" read as a little-endian Long.
constexpr int32_t t_block_as_lat = 1409338177;

// One point as the file holds it.
struct TFilePoint {
    int32_t lat = 0, lon = 0;
    int32_t time = 0;   // 2147483647 in the file is read as 0
    uint8_t flags = 0;  // bit 0 break before the point, bits 1..7 section
    std::string text;
    int16_t alt = -32768;
};

struct TDecoded {
    int fault = 0;  // 0; 2380 not a track file; 2390 newer version; 2430 damaged or unknown record
    bool truncated = false;  // the file ends inside a record (fault stays 0)
    bool head_cut = false;   // ... inside its head already
    size_t fault_at = 0;     // byte offset of the damage or the cut
    int16_t version = 0;
    std::string title;
    std::vector<TFilePoint> points;  // everything read before a fault
    int32_t switch_index = -1;       // the repair read the records from here on as version 200
};

TDecoded t_decode(std::string_view bytes);

// The points of a file one at a time, as t_decode gives them, without holding them all: the
// head, the first pass over the records and the repair run at construction; next() then reads
// the points in order. After next() has returned false, result() holds what t_decode gives
// but the points (the fault, the cut, fault_at). A fault in the head (fault 2380, 2390 or
// head_cut) leaves no points to read.
class TPointReader {
  public:
    explicit TPointReader(std::string_view bytes);
    const TDecoded& result() const { return d_; }
    TDecoded& result() { return d_; }
    // The points the first pass found (the repair may read a few more or fewer).
    size_t points_expected() const { return expected_; }
    // Byte offset of the next record: how far the reading has come.
    size_t offset() const { return off_; }
    bool next(TFilePoint& p);

  private:
    std::string_view bytes_;
    TDecoded d_;
    size_t expected_ = 0, off_ = 0;
    int32_t n_ = 0;
    uint8_t layout_ = 0;
    bool done_ = true;
};

void t_write_header(std::string& out, const std::string& title);
void t_write_block(std::string& out);  // "A" and the version, before points appended to a file
// Flags byte of a point: section x 2 (the section brought into 0..7), plus 1 with a break.
uint8_t t_flags(int16_t section, bool pause);
void t_write_point(std::string& out, const TFilePoint& p);

// The title in the head of an own track file, for the chooser's preview; "" when none.
std::string t_head_title(std::string_view head);
