// The protocol table from a protocol array and from Garmin.ini, and the short receiver text.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ini.h"
#include "platform/system.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "test_support.h"

namespace {

std::string array_of(const std::string& tokens) {
    std::string r, t = tokens + " ";
    size_t p = 0;
    while ((p = t.find_first_not_of(' ', p)) != std::string::npos) {
        size_t e = t.find(' ', p);
        std::string tok = t.substr(p, e - p);
        int n = std::stoi(tok.substr(1));
        r += tok[0];
        r += static_cast<char>(n & 0xFF);
        r += static_cast<char>((n >> 8) & 0xFF);
        p = e;
    }
    return r;
}

class Protocols : public ::testing::Test {
  protected:
    void SetUp() override { std::memset(garmin_protocols, 0, sizeof garmin_protocols); }
    void TearDown() override { SetUp(); }
    std::vector<int> row(int r) {
        return {garmin_protocols[r][0], garmin_protocols[r][1], garmin_protocols[r][2],
                garmin_protocols[r][3]};
    }
};

TEST_F(Protocols, ArrayFillsRowsOneToFiveAndIgnoresTheRest) {
    protocols_from_array(
        array_of("L001 A010 A100 D108 A200 D202 D108 A300 D300 A400 D403 A500 "
                 "D501 A600 D600 A700 D700"));
    EXPECT_EQ(row(0), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(row(1), (std::vector<int>{10, 0, 0, 0}));
    EXPECT_EQ(row(2), (std::vector<int>{100, 108, 0, 0}));
    EXPECT_EQ(row(3), (std::vector<int>{200, 202, 108, 0}));
    EXPECT_EQ(row(4), (std::vector<int>{300, 300, 0, 0}));
    EXPECT_EQ(row(5), (std::vector<int>{400, 403, 0, 0}));
}

TEST_F(Protocols, ArrayEdgeCasesStayInsideTheTable) {
    // A fourth D-type is ignored; an A-protocol of a negative or huge number names no row; a
    // record cut short at the end of the packet is not read.
    std::string a = array_of("A201 D202 D110 D210 D999 A-100 D5 A9900 D6 A100 D108") + "D\x01";
    protocols_from_array(a);
    EXPECT_EQ(row(3), (std::vector<int>{201, 202, 110, 210}));
    EXPECT_EQ(row(2), (std::vector<int>{100, 108, 0, 0}));
    EXPECT_EQ(row(0), (std::vector<int>{0, 0, 0, 0}));  // A-100 did not reach row 0
    // D-types before the first A-protocol belong to row 1.
    SetUp();
    protocols_from_array(array_of("L002 D5 A011"));
    EXPECT_EQ(row(1), (std::vector<int>{11, 5, 0, 0}));
    // A second A-protocol of the same hundred starts its row again.
    SetUp();
    protocols_from_array(array_of("A200 D200 D100 A201 D202"));
    EXPECT_EQ(row(3), (std::vector<int>{201, 202, 100, 0}));
}

TEST_F(Protocols, TableLinesByProductAndVersion) {
    const std::string table =
        "; comment\r\n"
        "29 <4.00 L001 A010 A100 D101\r\n"
        "29 L001 A010 A100 D102 X77 A200 D201 D102\r\n"
        "\r\n"
        "44 L001 A010 A100 D101\r\n";
    EXPECT_TRUE(protocols_from_table(table, 29, 350));
    EXPECT_EQ(row(2), (std::vector<int>{100, 101, 0, 0}));
    SetUp();
    EXPECT_TRUE(protocols_from_table(table, 29, 400));
    EXPECT_EQ(row(2), (std::vector<int>{100, 102, 0, 0}));
    EXPECT_EQ(row(3), (std::vector<int>{200, 201, 102, 0}));
    SetUp();
    EXPECT_FALSE(protocols_from_table(table, 44, 100));  // behind the empty line
    EXPECT_EQ(row(0), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Protocols, OneLineWithNumbersOutOfRangeIsSkippedAndTheRestStillCounts) {
    // Each bad line stands before the good line of the same product.
    const char* const bad_lines[] = {
        "29000000000 L001 A010 A100 D101\r\n",     // an id of eleven digits
        "29 <99999999999 L001 A010 A100 D101\r\n",  // a version beyond every integer
        "29 L001 A010 A100 D99999999\r\n",          // a D-type beyond 16 bits
    };
    for (const char* bad : bad_lines) {
        SetUp();
        std::string table = std::string(bad) + "29 L001 A010 A100 D102\r\n";
        EXPECT_TRUE(protocols_from_table(table, 29, 350)) << bad;
        EXPECT_EQ(row(2), (std::vector<int>{100, 102, 0, 0})) << bad;
    }
}

TEST_F(Protocols, DeliveredTableKnowsItsReceivers) {
    auto t = read_file_bytes(delivered_data_dir() + "/Garmin.ini");
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(protocols_from_table(*t, 73, 350));
    EXPECT_EQ(row(2), (std::vector<int>{100, 103, 0, 0}));
    SetUp();
    EXPECT_TRUE(protocols_from_table(*t, 77, 300));
    EXPECT_EQ(row(5), (std::vector<int>{400, 400, 0, 0}));
    SetUp();
    EXPECT_TRUE(protocols_from_table(*t, 77, 350));
    EXPECT_EQ(row(5), (std::vector<int>{400, 403, 0, 0}));
    SetUp();
    EXPECT_TRUE(protocols_from_table(*t, 33, 100));
    EXPECT_EQ(row(0)[0], 2);
    EXPECT_EQ(row(1)[0], 11);
}

// A table edited on another system: the same two lines with each line end a file may have, and
// a UTF-8 byte order mark before the first line. Each line is read on its own; the mark is no
// part of the first product id.
class ProtocolTableLineEnds : public Protocols,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(ProtocolTableLineEnds, EveryLineIsReadOnItsOwn) {
    auto t = read_file_bytes(fixture_path(std::string("receiver/garmin_ini/") + GetParam()));
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(protocols_from_table(*t, 73, 350));
    EXPECT_EQ(row(0), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(row(2), (std::vector<int>{100, 103, 0, 0}));
    EXPECT_EQ(row(4), (std::vector<int>{300, 300, 0, 0}));
    EXPECT_EQ(row(5), (std::vector<int>{0, 0, 0, 0}));  // the next line's A400 is not 73's
    SetUp();
    EXPECT_TRUE(protocols_from_table(*t, 77, 350));
    EXPECT_EQ(row(2), (std::vector<int>{100, 104, 0, 0}));
    EXPECT_EQ(row(5), (std::vector<int>{400, 400, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Files, ProtocolTableLineEnds,
                         ::testing::Values("lf.ini", "crlf.ini", "cr.ini", "bom_crlf.ini"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             return n.substr(0, n.find('.'));
                         });

TEST(IdentShort, CutsBeforeSoftwareVersionOrDoubleBlank) {
    EXPECT_EQ(ident_short("GPS 12 Software Version 4.60"), "GPS 12 ");
    EXPECT_EQ(ident_short("eTrex VERSION 2.1"), "eTrex ");
    EXPECT_EQ(ident_short("GPS III  1.5"), "GPS III");
    EXPECT_EQ(ident_short("Software first"), "Software first");
    EXPECT_EQ(ident_short("GPSMAP 60"), "GPSMAP 60");
}

}  // namespace
