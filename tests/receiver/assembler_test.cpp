// The Garmin packet assembler as a table: chunks as they arrive -> what each one delivers
// (nothing yet, the packets in it in turn, damaged frames and whether each draws a NAK).
#include <gtest/gtest.h>

#include "receiver/garmin_link.h"
#include "receiver/garmin_packet.h"

namespace {

struct Chunk {
    std::string bytes;  // hex
    // What the chunk delivers, item by item (feed, then feed("") until nothing is complete):
    // packets in hex, "NAK" for a damaged frame answered with a NAK, "BAD" for damaged bytes that
    // draw none; "" nothing.
    std::string expect;
    int threshold = 0;  // 0: not checked
};
struct Case {
    const char* name;
    std::vector<Chunk> chunks;
};

// The packets carry their real checksums (the last tests check them against the framer).
const Case cases[] = {
    {"WholePacketInOneChunk", {{"10 23 02 41 42 58 10 03", "10 23 02 41 42 58 10 03"}}},
    {"PacketInThreePieces",
     {{"10 23", "", 1}, {"02 41", "", 4}, {"42 58 10 03", "10 23 02 41 42 58 10 03"}}},
    {"JunkBeforeTheFrameIsDropped",
     {{"FF 00 03 10 23 02 41 42 58 10 03", "10 23 02 41 42 58 10 03"}}},
    {"ShortAckAloneIsAPacket", {{"10 06 01 FE FB 10 03", "10 06 01 FE FB 10 03"}}},
    {"StuffedDleInSizeAndDataArrivesSingle",
     {{"10 23 10 10 41 41 41 10 10 41 41 41 41 41 41 41 41 41 41 41 41 EE 10 03",
       "10 23 10 41 41 41 10 41 41 41 41 41 41 41 41 41 41 41 41 EE 10 03"}}},
    {"FrameCutRightBehindAStuffedDleEtxWaits",
     {{"10 23 03 10 10 03", ""}, {"41 86 10 03", "10 23 03 10 03 41 86 10 03"}}},
    {"BadChecksumIsDamaged", {{"10 23 02 41 42 59 10 03", "NAK"}}},
    {"OneByteShortIsDamaged", {{"10 23 03 41 42 57 10 03", "NAK"}}},
    // Two packets in one read are two packets, delivered in the order they came: the ACK of our
    // request and the reply, or a late ACK of an earlier packet before them.
    {"TwoPacketsInOneChunkAreTwoPackets",
     {{"10 23 02 41 42 58 10 03 10 23 02 41 42 58 10 03",
       "10 23 02 41 42 58 10 03 | 10 23 02 41 42 58 10 03"}}},
    {"AStaleAckTheAckAndTheReplyInOneChunk",
     {{"10 06 02 0C 00 EC 10 03 10 06 02 FE 00 FA 10 03 10 23 02 41 42 58 10 03",
       "10 06 02 0C 00 EC 10 03 | 10 06 02 FE 00 FA 10 03 | 10 23 02 41 42 58 10 03"}}},
    {"APacketAndHalfTheNextWaitForTheRestOfIt",
     {{"10 06 02 FE 00 FA 10 03 10 23 02", "10 06 02 FE 00 FA 10 03", 5},
      {"41 42 58 10 03", "10 23 02 41 42 58 10 03"}}},
    // A damaged frame costs itself only: a whole reply behind it in the same read is delivered
    // too, not lost with it.
    {"AGoodFrameBehindABadChecksumInTheSameReadIsKept",
     {{"10 23 02 41 42 59 10 03 10 23 02 41 42 58 10 03", "NAK | 10 23 02 41 42 58 10 03"}}},
    {"AGoodFrameBehindAShortFrameInTheSameReadIsKept",
     {{"10 23 03 41 42 57 10 03 10 06 02 23 00 D5 10 03", "NAK | 10 06 02 23 00 D5 10 03"}}},
    // Half a packet (a unit unplugged in the middle of it) and then another unit's whole reply:
    // a DLE that is neither doubled nor followed by ETX begins the next frame. The half draws no
    // NAK: the reply came whole, and a NAK would bring it twice.
    {"HalfAPacketBeforeAWholeOneIsDroppedAlone",
     {{"10 23 02 41", ""}, {"10 23 02 41 42 58 10 03", "BAD | 10 23 02 41 42 58 10 03"}}},
    // One frame the unit sent draws one NAK, however many pieces it falls into: "10 23 04 41 42
    // 43 44 CF 10 03" with its 42 hit into a DLE and its checksum wrong.
    {"AFrameDamagedInTwoPlacesDrawsOneNak", {{"10 23 04 41 10 43 44 CE 10 03", "BAD | NAK"}}},
    // "10 23 05 41 03 42 10 10 43 FF 10 03" with its 41 hit into a DLE: a false frame end, and
    // the rest of the frame, found by skipping bytes, holds a stuffed DLE.
    {"AFrameCutByAFalseEndDrawsOneNak",
     {{"10 23 05 10 03 42 10 10 43 FF 10 03", "NAK | BAD | BAD"},
      {"10 23 02 41 42 58 10 03", "10 23 02 41 42 58 10 03"}}},
    // The unit's answer to our NAK is a frame of its own: damaged again, it draws a NAK again.
    {"ADamagedResendDrawsItsOwnNak",
     {{"10 23 02 41 42 59 10 03", "NAK"}, {"10 23 02 41 42 59 10 03", "NAK"}}},
    {"AfterDamageTheNextFrameIsTakenAfresh",
     {{"10 23 02 41 42 59 10 03", "NAK"}, {"10 23 02 41 42 58 10 03", "10 23 02 41 42 58 10 03"}}},
};

class Assembler : public ::testing::TestWithParam<Case> {};

std::string hexs(const std::string& b) {
    std::string d = hex_dump(b), r;
    // hex_dump lines: "XX XX ... >chars<"; keep the hex part.
    for (size_t p = 0; p < d.size();) {
        size_t e = d.find("\r\n", p);
        std::string line = d.substr(p, e == std::string::npos ? std::string::npos : e - p);
        line = line.substr(0, line.find(" >"));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        r += (r.empty() ? "" : " ") + line;
        if (e == std::string::npos) break;
        p = e + 2;
    }
    return r;
}

TEST_P(Assembler, DeliversWhatTheTableSays) {
    GarminAssembler a;
    int i = 0;
    for (const Chunk& c : GetParam().chunks) {
        std::string got;
        auto r = a.feed(hex_bytes(c.bytes));
        for (; r.kind != GarminAssembler::Kind::none; r = a.feed("")) {
            const std::string item = r.kind == GarminAssembler::Kind::packet ? hexs(r.packet)
                                     : r.nak                                 ? "NAK"
                                                                             : "BAD";
            got += (got.empty() ? "" : " | ") + item;
        }
        EXPECT_EQ(got, c.expect) << "chunk " << i;
        if (c.threshold) {
            EXPECT_EQ(r.threshold, c.threshold) << "chunk " << i;
        }
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Assembler, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AssemblerChecksum, TablePacketsCarryTheirRealChecksums) {
    EXPECT_EQ(hexs(garmin_frame(35, "AB")), "10 23 02 41 42 58 10 03");
    EXPECT_EQ(hexs(garmin_frame(6, std::string("\xFE\0", 2))), "10 06 02 FE 00 FA 10 03");
    EXPECT_EQ(hexs(garmin_frame(6, std::string("\x0C\0", 2))), "10 06 02 0C 00 EC 10 03");
    EXPECT_EQ(hexs(garmin_frame(35, "ABCD")), "10 23 04 41 42 43 44 CF 10 03");
    EXPECT_EQ(hexs(garmin_frame(35,
                                "A\x03"
                                "B\x10"
                                "C")),
              "10 23 05 41 03 42 10 10 43 FF 10 03");
}

// A damaged frame that draws a NAK hands over what can be read of it: the frame as it came, or,
// when it fell into pieces, its first piece (its id, and what an ACK names when that came whole).
TEST(AssemblerDamage, TellsWhatCanBeReadOfTheFrame) {
    const struct {
        const char* chunk;
        const char* frame;
    } cases[] = {
        {"10 06 02 23 00 D6 10 03", "10 06 02 23 00 D6 10 03"},  // a wrong checksum
        {"10 06 02 10 00 D6 10 03", "10 06 02"},                 // the 23 hit into a DLE
        {"10 23 04 41 10 43 44 CE 10 03", "10 23 04 41"},
    };
    for (const auto& c : cases) {
        GarminAssembler a;
        std::string got;
        for (auto r = a.feed(hex_bytes(c.chunk)); r.kind != GarminAssembler::Kind::none;
             r = a.feed(""))
            if (r.nak) got = hexs(r.frame);
        EXPECT_EQ(got, c.frame) << c.chunk;
    }
}

TEST(AssemblerNoise, EndlessNoiseWithoutAFrameEndIsNotKeptForever) {
    GarminAssembler a;
    std::string noise(5000, '\x10');
    noise[1] = 'x';
    for (int i = 0; i < 10; ++i) a.feed(noise);
    EXPECT_LT(a.pending().size(), 1100u);
}

}  // namespace
