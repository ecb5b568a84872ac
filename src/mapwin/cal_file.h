// The calibration file ".cal" beside a map picture, as bytes: the text form headed "Pelmora cal"
// (read and written) and the older binary form headed "Pelmora mapcal" (read, and its projection
// rewritten by the folder update, never created).
//
// Text form, one item per line, lines ending CR LF, numbers with "." as decimal sign:
//   1 "Pelmora cal"   2 version (201)   3 title   4 width height
//   5, 6 the two reference points: picture x, picture y (pixels from the left and bottom edge),
//        latitude, longitude (semicircles), waypoint name (the rest of the line, may be empty)
//   7 y stretch in percent   8 scan resolution in dpi
//   9 borders right, bottom, left, top (optional)   10 projection name (optional)
// Binary form, little-endian: the 14-byte header, i16 version, i32 width, i32 height, two points
// of i32 x, y, lat, lon and 6 blank-padded name bytes, i16 dpi, i16 title length and the title,
// then optionally i16 projection name length and the name. It holds no stretch and no borders.
//
// Pure functions of their inputs; nothing here touches the program's state or a file.
#pragma once
#include <cstdint>
#include <string>

#include "mapwin/services.h"

constexpr const char* cal_text_head = "Pelmora cal";
constexpr const char* cal_binary_head = "Pelmora mapcal";
constexpr int cal_version = 201;

// What one calibration file holds. The title is as stored ("" when the file has none).
struct CalData {
    std::string title;
    int32_t width = 0, height = 0;
    CalPoint p[2];
    float stretch = 0;
    int16_t dpi = 0;
    double borders[4] = {0, 0, 0, 0};  // right, bottom, left, top; 0 = none
    std::string projection;            // "Conic", "Mercator", "Pelmora old" or ""
};

enum class CalStatus {
    Ok,            // both points and the rest read
    WrongHeader,   // neither header
    NewerVersion,  // version above 201
    Fault,         // reading stopped: `fault` says why; `points` tells how far it came
};

struct CalReadResult {
    CalStatus status = CalStatus::Fault;
    bool binary = false;
    int points = 0;     // reference points read completely (2 = the calibration is usable)
    // How far a read that stopped came: each item counts once it was read whole.
    bool title_read = false, size_read = false, stretch_read = false, dpi_read = false;
    std::string fault;  // the run-time error text for CalStatus::Fault
    CalData data;       // what was read up to the end or the fault
};

// Reads either form. Never throws; every length and count is bounded by the bytes given.
CalReadResult cal_parse(const std::string& bytes);

// The text form of a calibration; line 10 only when with_projection.
std::string cal_text_make(const CalData& d, bool with_projection);

// The folder update of one other calibration file: the new projection (when proj_changed) and
// the new stretch (when stretch_changed) written into its bytes. A text file keeps lines 1 to 6
// and 8 to 9 and ends after line 10; a binary file gets the projection after its title and cannot
// take the stretch (binary_met tells the caller). Bytes of neither form come back unchanged.
// Throws Fault when the file ends early.
std::string cal_folder_update(const std::string& bytes, bool proj_changed,
                              const std::string& projection, bool stretch_changed, float stretch,
                              bool& binary_met);

// "0.0" with "." as decimal sign (the stretch and picture coordinates as stored).
std::string cal_num1(double x);
