// Packet field codecs, frame building and the dump layout of the link log.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/runtime.h"
#include "receiver/garmin_link.h"
#include "receiver/magellan_link.h"
#include "receiver/packet_codec.h"

namespace {

std::string B(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += static_cast<char>(x);
    return s;
}

TEST(PacketCodec, IntegersLittleEndianSigned) {
    EXPECT_EQ(get_int16(B({0xFF, 0xFF})), -1);
    EXPECT_EQ(get_int16(B({0x00, 0x80})), -32768);
    EXPECT_EQ(get_int16(B({0xFF, 0x7F})), 32767);
    EXPECT_EQ(get_int32(B({0xFF, 0xFF, 0xFF, 0xFF})), -1);
    EXPECT_EQ(get_int32(B({0x00, 0x00, 0x00, 0x80})), INT32_MIN);
    EXPECT_EQ(long_bytes(-1), B({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(long_bytes(1), B({1, 0, 0, 0}));
    EXPECT_EQ(get_int32(long_bytes(-123456789)), -123456789);
    // Fewer bytes than the field is a fault for the caller's handler, never a read past the end.
    EXPECT_THROW(get_int16(B({1})), Fault);
    EXPECT_THROW(get_int32(B({1, 2, 3})), Fault);
}

TEST(PacketCodec, Singles) {
    EXPECT_EQ(single_bytes(1.0e25f), B({0x51, 0x59, 0x04, 0x69}));
    EXPECT_EQ(bytes_single(B({0x51, 0x59, 0x04, 0x69})), 1.0e25f);
    EXPECT_EQ(bytes_single(B({0, 0, 0, 0})), 0.0f);
    EXPECT_EQ(bytes_single(B({0, 0, 0x80, 0x3F})), 1.0f);
    EXPECT_EQ(bytes_single(B({0, 0, 0x80, 0xBF})), -1.0f);
    EXPECT_EQ(bytes_single(B({0, 0, 0x80, 0x7F})), 0.0f);  // infinity
    EXPECT_EQ(bytes_single(B({0, 0, 0xC0, 0x7F})), 0.0f);  // not a number
    EXPECT_EQ(bytes_single(B({0, 0, 0x80})), 0.0f);        // too short
    EXPECT_EQ(single_bytes(0.0f), B({0, 0, 0, 0}));
    EXPECT_EQ(bytes_single(single_bytes(-2962.5f)), -2962.5f);
}

TEST(PacketCodec, DoublePositionsPassThroughSinglePrecision) {
    EXPECT_EQ(bytes_double_pos(std::string(8, '\0')), 0);
    EXPECT_EQ(bytes_double_pos(B({0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0xF9, 0x3F})), 1073741854);
    EXPECT_EQ(bytes_double_pos(B({0x18, 0x2D, 0x44})), 0);
    double big = 1.0e10;
    std::string s(8, '\0');
    std::memcpy(s.data(), &big, 8);
    EXPECT_EQ(bytes_double_pos(s), 0);
}

TEST(PacketCodec, NulTextTake) {
    std::string b = std::string("ABC") + '\0' + "DE";
    EXPECT_EQ(nul_text_take(b), "ABC");
    EXPECT_EQ(b, "DE");
    b = "ABC";
    EXPECT_EQ(nul_text_take(b), "ABC");
    EXPECT_EQ(b, "");
    b = std::string(1, '\0') + "X";
    EXPECT_EQ(nul_text_take(b), "");
    EXPECT_EQ(b, "X");
    b = "";
    EXPECT_EQ(nul_text_take(b), "");
}

TEST(GarminFrame, StuffsEveryDleButTheClosingOne) {
    // Fixed packets of the link.
    EXPECT_EQ(garmin_frame(21, B({0x22, 0})), hex_bytes("10 15 02 22 00 C7 10 03"));
    EXPECT_EQ(garmin_frame(12, B({7, 0})), hex_bytes("10 0C 02 07 00 EB 10 03"));
    // Size 16 and a data byte 16: both doubled, the size counts the data once.
    std::string data(16, 'A');
    data[3] = 0x10;
    std::string f = garmin_frame(35, data);
    EXPECT_EQ(f.substr(0, 4), B({0x10, 35, 0x10, 0x10}));
    EXPECT_EQ(f.size(), 1u + 1 + 2 + 17 + 1 + 2);
    EXPECT_EQ(f.substr(f.size() - 2), B({0x10, 0x03}));
}

TEST(GarminFrame, DataBeyondTheOneByteSizeIsRefusedNotWrapped) {
    std::string f = garmin_frame(35, std::string(255, 'A'));
    EXPECT_EQ(static_cast<uint8_t>(f[2]), 255);
    // 256 bytes would go out with size 0 and be read as an empty packet followed by noise.
    EXPECT_THROW(garmin_frame(35, std::string(256, 'A')), Fault);
    EXPECT_THROW(garmin_frame(35, std::string(300, 'A')), Fault);
}

TEST(GarminFrame, IdAndCommandTranslation) {
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    EXPECT_EQ(garmin_pid_map(35), 35);
    EXPECT_EQ(garmin_cmd_map(7), 7);
    garmin_protocols[0][0] = 2;
    garmin_protocols[1][0] = 11;
    const int l1[] = {10, 14, 17, 27, 29, 30, 35, 6, 12, 19, 21, 34, 253, 255, -1, -2};
    // Proximity waypoints travel as 27 on L002 (the published id; 19 does not exist there).
    const int l2[] = {11, 20, 24, 35, 37, 39, 43, 6, 12, 27, 21, 34, 253, 255, -1, -2};
    for (size_t i = 0; i < std::size(l1); ++i) EXPECT_EQ(garmin_pid_map(l1[i]), l2[i]) << l1[i];
    EXPECT_EQ(garmin_cmd_map(4), 8);
    EXPECT_EQ(garmin_cmd_map(5), 20);
    EXPECT_EQ(garmin_cmd_map(7), 21);
    EXPECT_EQ(garmin_cmd_map(8), 26);
    EXPECT_EQ(garmin_cmd_map(3), 17);  // proximity waypoints on A011
    EXPECT_EQ(garmin_cmd_map(2), 2);
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
}

TEST(GarminFrame, HexDumpLayout) {
    EXPECT_EQ(hex_dump(""), "");
    std::string a = "0123456789abcdefXYZ";
    a[1] = 0x10;
    a[2] = '\x7B';  // above 122: shown as the degree sign
    std::string d = hex_dump(a);
    EXPECT_EQ(d,
              "30 10 7B 33 34 35 36 37 38 39 61 62 63 64 65 66  >0\xB0\xB0"
              "3456789abcdef<\r\n"
              "58 59 5A " +
                  std::string(39, ' ') + " >XYZ<");
}

TEST(MagellanSentence, ChecksumAndLayout) {
    std::string s = mag_sentence("CMD,VERSION");
    EXPECT_EQ(s, "$PMGNCMD,VERSION*" + mag_checksum("PMGNCMD,VERSION") + "\r\n");
    EXPECT_EQ(s.substr(s.size() - 4), "28\r\n");  // as a Magellan unit computes it
    EXPECT_EQ(mag_checksum(std::string("\x01", 1)), "01");
}

// The confirmation of a damaged line must not confirm it, wherever the damage lies: the unit
// compares it with the checksum of what it sent.
TEST(MagellanSentence, ConfirmationOfADamagedLineMatchesNeitherItsTextNorItsDigits) {
    const std::string good = mag_sentence("WPL,4807.038,N,01131.000,E,520,M,HOME,HAUS,c");
    const std::string sent = good.substr(good.size() - 4, 2);
    std::string in_text = good, in_digits = good;
    in_text[10] = 'X';
    in_digits[in_digits.size() - 3] = in_digits[in_digits.size() - 3] == '0' ? '1' : '0';
    for (const std::string& damaged : {in_text, in_digits, std::string("$PMGNWPL,48")}) {
        const std::string c = mag_checksum_refusing(damaged);
        EXPECT_NE(c, sent) << damaged;
        EXPECT_EQ(c.size(), 2u);
        size_t star = damaged.find('*');
        EXPECT_NE(c, mag_checksum(damaged.substr(
                         1, star == std::string::npos ? std::string::npos : star - 1)))
            << damaged;
    }
}

}  // namespace
