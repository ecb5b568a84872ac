// The Garmin packet assembler as a table: chunks as they arrive -> what each one delivers
// (nothing yet, a packet, or a damaged frame that is answered with a NAK).
#include <gtest/gtest.h>

#include "receiver/garmin_link.h"
#include "receiver/garmin_packet.h"

namespace {

struct Chunk {
    std::string bytes;  // hex
    bool skip_ack;
    std::string expect;  // "" nothing, "NAK", or the delivered packet in hex
    int threshold = 0;   // 0: not checked
};
struct Case {
    const char* name;
    std::vector<Chunk> chunks;
};

// The packets carry their real checksums (the last test checks two of them against the framer).
const Case cases[] = {
    {"WholePacketInOneChunk", {{"10 23 02 41 42 58 10 03", false, "10 23 02 41 42 58 10 03"}}},
    {"PacketInThreePieces",
     {{"10 23", false, "", 1},
      {"02 41", false, "", 4},
      {"42 58 10 03", false, "10 23 02 41 42 58 10 03"}}},
    {"JunkBeforeTheFrameIsDropped", {{"FF 00 03 10 23 02 41 42 58 10 03", false,
                                      "10 23 02 41 42 58 10 03"}}},
    {"LeadingAckIsSkippedWhenAnotherReplyIsAwaited",
     {{"10 06 02 FE 00 FA 10 03 10 23 02 41 42 58 10 03", true, "10 23 02 41 42 58 10 03"}}},
    {"LeadingAckIsTheReplyWhenAnAckIsAwaited",
     {{"10 06 02 FE 00 FA 10 03 10 23 02 41 42 58 10 03", false, "10 06 02 FE 00 FA 10 03"}}},
    {"ShortAckAloneIsNotSkipped", {{"10 06 01 FE FB 10 03", true, "10 06 01 FE FB 10 03"}}},
    {"StuffedDleInSizeAndDataArrivesSingle",
     {{"10 23 10 10 41 41 41 10 10 41 41 41 41 41 41 41 41 41 41 41 41 EE 10 03", false,
       "10 23 10 41 41 41 10 41 41 41 41 41 41 41 41 41 41 41 41 EE 10 03"}}},
    {"FrameCutRightBehindAStuffedDleEtxWaits",
     {{"10 23 03 10 10 03", false, ""},
      {"41 86 10 03", false, "10 23 03 10 03 41 86 10 03"}}},
    {"BadChecksumIsDamaged", {{"10 23 02 41 42 59 10 03", false, "NAK"}}},
    {"OneByteShortIsDamaged", {{"10 23 03 41 42 57 10 03", false, "NAK"}}},
    {"SecondPacketBehindACompleteOneIsDiscarded",
     {{"10 23 02 41 42 58 10 03 10 23 02 41 42 58 10 03", false, "10 23 02 41 42 58 10 03"},
      {"", false, ""}}},
    // A damaged frame costs itself only: a whole reply behind it in the same read is delivered
    // by the next look ("" fed), not lost with it.
    {"AGoodFrameBehindABadChecksumInTheSameReadIsKept",
     {{"10 23 02 41 42 59 10 03 10 23 02 41 42 58 10 03", false, "NAK"},
      {"", false, "10 23 02 41 42 58 10 03"}}},
    {"AGoodFrameBehindAShortFrameInTheSameReadIsKept",
     {{"10 23 03 41 42 57 10 03 10 06 02 23 00 D5 10 03", false, "NAK"},
      {"", false, "10 06 02 23 00 D5 10 03"}}},
    // Half a packet (a unit unplugged in the middle of it) and then another unit's whole reply:
    // a DLE that is neither doubled nor followed by ETX begins the next frame.
    {"HalfAPacketBeforeAWholeOneIsDroppedAlone",
     {{"10 23 02 41", false, ""},
      {"10 23 02 41 42 58 10 03", false, "NAK"},
      {"", false, "10 23 02 41 42 58 10 03"}}},
    {"AnAckBehindADamagedFrameIsSkippedWhenAnotherReplyIsAwaited",
     {{"10 23 02 41 42 59 10 03 10 06 02 FE 00 FA 10 03 10 23 02 41 42 58 10 03", true, "NAK"},
      {"", true, "10 23 02 41 42 58 10 03"}}},
    {"AfterDamageTheNextFrameIsTakenAfresh",
     {{"10 23 02 41 42 59 10 03", false, "NAK"},
      {"10 23 02 41 42 58 10 03", false, "10 23 02 41 42 58 10 03"}}},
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
        auto r = a.feed(hex_bytes(c.bytes), c.skip_ack);
        std::string got = r.kind == GarminAssembler::Kind::damaged ? "NAK"
                          : r.kind == GarminAssembler::Kind::packet ? hexs(r.packet)
                                                                    : "";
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
}

TEST(AssemblerNoise, EndlessNoiseWithoutAFrameEndIsNotKeptForever) {
    GarminAssembler a;
    std::string noise(5000, '\x10');
    noise[1] = 'x';
    for (int i = 0; i < 10; ++i) a.feed(noise, false);
    EXPECT_LT(a.pending().size(), 1100u);
}

}  // namespace
