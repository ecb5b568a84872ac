// The calibration file as bytes: the text form written byte for byte, the reader's edge cases in
// both forms, and the folder update of other calibration files.
#include <gtest/gtest.h>

#include "mapwin/cal_file.h"
#include "platform/runtime.h"

namespace {

// Two points whose fractions exercise rounding to one decimal: 100.25 and 1.25 lie exactly halfway
// and are written as 100.3 and 1.3, while 750.04 becomes 750.0. The second point has no name, and
// borders and projection keep their defaults, so each test sets only the ones it needs.
CalData sample() {
    CalData d;
    d.title = "Rhine valley 1:50000";
    d.width = 1000;
    d.height = 800;
    d.p[0] = {100.25, 50, 572662306, 95443717, "WP 01"};
    d.p[1] = {900, 750.04, 579820886, 103000000, ""};
    d.stretch = 1.25f;
    d.dpi = 300;
    return d;
}

// Packs a point as four little-endian 32-bit integers followed by the name. The cast to unsigned
// keeps the shifts well defined for negative values: -2000 becomes the bytes 30 F8 FF FF. The name
// is appended as given, so the caller must pad it to six characters to get the 22 bytes of a
// point.
std::string bin_point(int32_t x, int32_t y, int32_t lat, int32_t lon, const std::string& name6) {
    std::string s;
    for (int32_t v : {x, y, lat, lon})
        for (int k = 0; k < 4; ++k) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    return s + name6;
}
// Low byte first, so 300 gives 2C 01. The braces build the string from two characters, which keeps
// a zero high byte, as in 201 (C9 00), instead of ending the string there.
std::string i16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string i32(int32_t v) {
    std::string s;
    for (int k = 0; k < 4; ++k) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    return s;
}
// Puts the fields in file order: 14 header bytes, version (2), width and height (8), two points
// (44), dpi (2), title length (2), then the title from offset 72. There is no stretch field.
// Whatever follows the title, such as a length and a projection, comes from the caller, so the
// tests can leave it out or cut it short.
std::string binary_file(const std::string& title, const std::string& after_title) {
    return std::string("Pelmora mapcal") + i16(201) + i32(1200) + i32(900) +
           bin_point(10, 20, 1000, -2000, "AB    ") + bin_point(1100, 880, 5000, 7000, " CD12 ") +
           i16(254) + i16(static_cast<int>(title.size())) + title + after_title;
}

TEST(CalFile, TextFormIsWrittenByteForByte) {
    // The unnamed second point still ends with the blank that separates longitude from name, so
    // its line has a space before the line end.
    const std::string want =
        "Pelmora cal\r\n201\r\nRhine valley 1:50000\r\n1000 800\r\n"
        "100.3 50.0 572662306 95443717 WP 01\r\n900.0 750.0 579820886 103000000 \r\n"
        "1.3\r\n300\r\n 0   0   0   0  \r\n";
    EXPECT_EQ(cal_text_make(sample(), false), want);
    CalData d = sample();
    d.borders[0] = 950.5;
    d.borders[1] = -3;
    d.projection = "Mercator";
    const std::string text = cal_text_make(d, true);
    // The marker is 7 characters long, so the comparison starts right after the dpi line and
    // covers the borders and the projection line that the true argument adds.
    EXPECT_EQ(text.substr(text.find("\r\n300\r\n") + 7), " 950.5  -3   0   0  \r\nMercator\r\n");
}

// The round trip is exact except for what the one-decimal text loses: x comes back as 100.3 rather
// than 100.25, and the stretch as 1.3 rather than 1.25.
TEST(CalFile, TextFormReadsBackWhatWasWritten) {
    CalData d = sample();
    d.borders[2] = 12.5;
    d.projection = "Pelmora old";
    CalReadResult r = cal_parse(cal_text_make(d, true));
    ASSERT_EQ(r.status, CalStatus::Ok);
    EXPECT_FALSE(r.binary);
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.data.title, d.title);
    EXPECT_EQ(r.data.width, 1000);
    EXPECT_EQ(r.data.height, 800);
    EXPECT_DOUBLE_EQ(r.data.p[0].x, 100.3);
    EXPECT_EQ(r.data.p[0].lat, 572662306);
    EXPECT_EQ(r.data.p[0].lon, 95443717);
    EXPECT_EQ(r.data.p[0].name, "WP 01");
    EXPECT_EQ(r.data.p[1].name, "");
    EXPECT_FLOAT_EQ(r.data.stretch, 1.3f);
    EXPECT_EQ(r.data.dpi, 300);
    EXPECT_DOUBLE_EQ(r.data.borders[2], 12.5);
    EXPECT_EQ(r.data.projection, "Pelmora old");
}

// One input with the result expected of it. The bytes are a std::string because binary input
// contains zero bytes; the name becomes the suffix of the generated test, so it must be unique and
// hold no blanks.
struct ReaderCase {
    const char* name;
    std::string bytes;
    CalStatus status;
    int points;
    std::string projection;
    double border0;
    const char* fault;
};

// The shortest text form that reads without a fault: eight lines ending at the dpi, with no
// borders or projection. Tests append further lines to it, so it has to end with a line break.
std::string head8() {
    return "Pelmora cal\r\n201\r\nT\r\n1000.5 800\r\n1 2 3 4  name  \r\n5 6 7 8\r\n0.0\r\n300\r\n";
}

class CalReader : public testing::TestWithParam<ReaderCase> {};

// The checks don't stop at the first failure, and they also hold for refused or faulty input: the
// points count and the data then show how far the reader got.
TEST_P(CalReader, ReadsAsTheTableSays) {
    const ReaderCase& c = GetParam();
    CalReadResult r = cal_parse(c.bytes);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.points, c.points);
    EXPECT_EQ(r.data.projection, c.projection);
    EXPECT_DOUBLE_EQ(r.data.borders[0], c.border0);
    EXPECT_EQ(r.fault, c.fault);
}

// A point counts only once its whole line is read: 3e10 exceeds 2147483647, so that case ends with
// 0 points, whereas a missing stretch ends with 2. The header must match exactly, so one trailing
// blank refuses the file. A single byte after a binary title is too short for a length and reads
// as no projection. The cut at 75 bytes leaves three of the seven title characters, since the
// title starts at offset 72.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalReader,
    testing::Values(
        ReaderCase{"EightLinesHaveNoBorders", head8(), CalStatus::Ok, 2, "", 0, ""},
        ReaderCase{"NineLinesHaveNoProjection", head8() + "7 1 2 3\r\n", CalStatus::Ok, 2, "",
                   7, ""},
        ReaderCase{"TenthLineIsTheProjection", head8() + "7\r\nConic\r\nignored\r\n",
                   CalStatus::Ok, 2, "Conic", 7, ""},
        ReaderCase{"LfLineEndsReadToo", "Pelmora cal\n201\nT\n1 1\n1 2 3 4\n5 6 7 8\n0\n0\n",
                   CalStatus::Ok, 2, "", 0, ""},
        ReaderCase{"NewerVersionIsRefused", "Pelmora cal\r\n202\r\n", CalStatus::NewerVersion, 0,
                   "", 0, ""},
        ReaderCase{"OtherHeaderIsRefused", "Pelmora cal \r\n201\r\n", CalStatus::WrongHeader, 0,
                   "", 0, ""},
        ReaderCase{"EmptyFileIsAReadFault", "", CalStatus::Fault, 0, "", 0,
                   "Input past end of file"},
        ReaderCase{"MissingStretchAfterBothPoints",
                   "Pelmora cal\r\n201\r\nT\r\n1 1\r\n1 2 3 4\r\n5 6 7 8\r\n", CalStatus::Fault,
                   2, "", 0, "Input past end of file"},
        ReaderCase{"LatitudeBeyond32BitsOverflows",
                   "Pelmora cal\r\n201\r\nT\r\n1 1\r\n1 2 3e10 4\r\n", CalStatus::Fault, 0, "", 0,
                   "Overflow"},
        ReaderCase{"BinaryWithoutProjection", binary_file("Old map", ""), CalStatus::Ok, 2, "", 0,
                   ""},
        ReaderCase{"BinaryWithOneByteAfterTitle", binary_file("Old map", "x"), CalStatus::Ok, 2,
                   "", 0, ""},
        ReaderCase{"BinaryWithProjection", binary_file("Old map", i16(5) + "Conic"),
                   CalStatus::Ok, 2, "Conic", 0, ""},
        ReaderCase{"BinaryCutInsideTheTitle", binary_file("Old map", "").substr(0, 75),
                   CalStatus::Fault, 2, "", 0, "Input past end of file"},
        ReaderCase{"BinaryNewerVersion", std::string("Pelmora mapcal") + i16(300),
                   CalStatus::NewerVersion, 0, "", 0, ""}),
    [](const testing::TestParamInfo<ReaderCase>& i) { return std::string(i.param.name); });

TEST(CalFile, PointLineKeepsInnerBlanksOfTheNameAndSizeRoundsHalfToEven) {
    CalReadResult r = cal_parse(head8());
    ASSERT_EQ(r.status, CalStatus::Ok);
    EXPECT_EQ(r.data.p[0].name, "name");
    EXPECT_EQ(r.data.width, 1000);  // 1000.5 goes to the even 1000
    EXPECT_DOUBLE_EQ(r.data.p[1].y, 6);
    // An empty title line is kept as an empty title and does not shift the lines after it. Only
    // the outer blanks of a name go, so the two blanks inside "WP  01 x" survive.
    r = cal_parse("Pelmora cal\r\n201\r\n\r\n1 1\r\n1 2 3 4 WP  01 x \r\n5 6 7 8 \r\n0\r\n0\r\n");
    EXPECT_EQ(r.data.title, "");
    EXPECT_EQ(r.data.p[0].name, "WP  01 x");
    EXPECT_EQ(r.data.p[1].name, "");
}

TEST(CalFile, BinaryFormGivesPointsDpiTitleAndTrimmedNames) {
    CalReadResult r = cal_parse(binary_file("Old map", i16(8) + "Mercator"));
    ASSERT_EQ(r.status, CalStatus::Ok);
    EXPECT_TRUE(r.binary);
    EXPECT_EQ(r.data.width, 1200);
    EXPECT_EQ(r.data.height, 900);
    EXPECT_DOUBLE_EQ(r.data.p[0].x, 10);
    EXPECT_EQ(r.data.p[0].lon, -2000);
    EXPECT_EQ(r.data.p[0].name, "AB");
    EXPECT_EQ(r.data.p[1].name, "CD12");
    EXPECT_EQ(r.data.dpi, 254);
    EXPECT_EQ(r.data.title, "Old map");
    // The binary form carries no stretch, so the reader leaves it at 0.
    EXPECT_FLOAT_EQ(r.data.stretch, 0);
    EXPECT_EQ(r.data.projection, "Mercator");
}

TEST(CalFolderUpdate, TextFileEndsAfterItsNewTenthLine) {
    CalData d = sample();
    d.projection = "Mercator";
    // The extra line stands after the tenth, and the update must drop it.
    const std::string old = cal_text_make(d, true) + "trailing junk\r\n";
    bool binary = false;
    std::string out = cal_folder_update(old, true, "", true, -2.5f, binary);
    EXPECT_FALSE(binary);
    // The position found in the old text also fits the freshly made one, because both are
    // identical up to the stretch line; only the projection differs, and it comes later.
    const std::string first6 = cal_text_make(d, false).substr(0, old.find("1.3\r\n"));
    EXPECT_EQ(out, first6 + "-2.5\r\n300\r\n 0   0   0   0  \r\n\r\n");
    // Unchanged items stay; a file without borders gets empty lines 9 and 10.
    std::string eight = head8();
    out = cal_folder_update(eight, false, "", true, 3, binary);
    EXPECT_EQ(out, eight.substr(0, eight.find("0.0\r\n")) + "3.0\r\n300\r\n\r\n\r\n");
}

TEST(CalFolderUpdate, BinaryFileTakesTheProjectionAfterItsTitleAndReportsItself) {
    bool binary = false;
    // A stretch of 2 is requested too, but the binary form has no place for it, so only the
    // projection and its length (5 to 11) change.
    std::string out =
        cal_folder_update(binary_file("T", i16(5) + "Conic"), true, "Pelmora old", true, 2, binary);
    EXPECT_TRUE(binary);
    EXPECT_EQ(out, binary_file("T", i16(11) + "Pelmora old"));
    EXPECT_EQ(cal_parse(out).data.projection, "Pelmora old");
    // Cleared again so that the check below proves this call sets the flag even when it changes
    // nothing in the file.
    binary = false;
    EXPECT_EQ(cal_folder_update(binary_file("T", ""), false, "x", true, 2, binary),
              binary_file("T", ""));
    EXPECT_TRUE(binary);
}

TEST(CalFolderUpdate, OtherFilesAreLeftAloneAndShortTextFilesFault) {
    bool binary = false;
    EXPECT_EQ(cal_folder_update("not a calibration\r\n", true, "Conic", true, 1, binary),
              "not a calibration\r\n");
    EXPECT_FALSE(binary);
    // Unlike cal_parse, which returns a fault as a status, the update throws it. The header is
    // accepted here, but the lines from the title on are missing.
    EXPECT_THROW(cal_folder_update("Pelmora cal\r\n201\r\n", true, "Conic", false, 0, binary),
                 Fault);
    // A binary file that ends before its title is a fault too, not a read beyond its end.
    EXPECT_THROW(cal_folder_update(std::string(cal_binary_head) + "xy", true, "Conic", false, 0, binary),
                 Fault);
}

}  // namespace
