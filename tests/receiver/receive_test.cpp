// The receive handler fed directly, as the port's receive event does: packet assembly, every
// packet of a read delivered in turn, damaged packets, and line mode with its checksum test.
#include <gtest/gtest.h>

#include <vector>

#include "frame/comlog.h"
#include "platform/serial.h"
#include "receiver/garmin_link.h"
#include "receiver/rx_settings.h"

namespace {

std::string B(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += static_cast<char>(x);
    return s;
}

class ReceiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        garmin_link_reset();
        garmin_retry_ok = 0;
        transfer_protocol = 0;
        nmea_receive_on = 0;
    }
    void TearDown() override { SetUp(); }
};

const std::string ack = garmin_frame(6, B({254, 0}));

// What the slot holds and what waits behind it, in turn.
std::vector<std::string> delivered() {
    std::vector<std::string> r;
    for (; !comm_received.empty(); comm_next()) r.push_back(comm_received);
    return r;
}

// Two packets in one read are two packets: the slot takes the first, the second waits behind it
// for the slot to be looked at: a request takes its answer by what it names.
TEST_F(ReceiveTest, AckAndDataInOneInputAreDeliveredInTurn) {
    const std::string data = garmin_frame(255, B({73, 0, 94, 1, 'X', 0}));
    const std::string stale = garmin_frame(6, B({12, 0}));
    Garmin_OnComm(ack + data);
    EXPECT_EQ(delivered(), (std::vector<std::string>{ack, data}));
    Garmin_OnComm(stale + ack + data);
    EXPECT_EQ(delivered(), (std::vector<std::string>{stale, ack, data}));
    // A packet that arrives while the slot is full waits behind it.
    Garmin_OnComm(ack);
    Garmin_OnComm(data);
    EXPECT_EQ(comm_received, ack);
    EXPECT_EQ(delivered(), (std::vector<std::string>{ack, data}));
}

// The unit's reply came in the same read behind a damaged frame (half a packet of a unit that
// went away, a frame hit by the line): it is delivered by that one receive event, as no other
// event comes for it; the damaged frame is counted and answered with a NAK.
TEST_F(ReceiveTest, AReplyBehindADamagedFrameInTheSameReadIsDelivered) {
    const std::string data = garmin_frame(255, B({73, 0, 94, 1, 'X', 0}));
    std::string bad = data;
    bad[bad.size() - 3] ^= 1;  // the checksum
    const std::string half = data.substr(0, 5);
    for (const std::string& front : {bad, half, bad + half}) {
        garmin_link_reset();
        Garmin_OnComm(front + ack + data);
        EXPECT_EQ(delivered(), (std::vector<std::string>{ack, data})) << hex_dump(front);
        EXPECT_GE(comm_damaged, 1);
    }
}

TEST_F(ReceiveTest, ShortAckAloneIsDelivered) {
    std::string ack7 = garmin_frame(6, B({254}));
    ASSERT_EQ(ack7.size(), 7u);
    Garmin_OnComm(ack7);
    EXPECT_EQ(comm_received, ack7);
}

TEST_F(ReceiveTest, PacketInPiecesIsAssembledAndThresholdFollowsIt) {
    std::string p = garmin_frame(35, std::string(40, 'Q'));
    Garmin_OnComm(p.substr(0, 2));
    EXPECT_EQ(garmin().RThreshold, 1);
    Garmin_OnComm(p.substr(2, 10));
    EXPECT_EQ(garmin().RThreshold, 46 - 12);
    EXPECT_EQ(comm_received, "");
    Garmin_OnComm(p.substr(12));
    EXPECT_EQ(comm_received, p);
}

TEST_F(ReceiveTest, JunkBeforeThePacketIsDropped) {
    std::string p = garmin_frame(14, B({5, 1, 0xE8, 7, 12, 0, 34, 56}));
    Garmin_OnComm("\x01\x02garbage" + p);
    EXPECT_EQ(comm_received, p);
}

TEST_F(ReceiveTest, SecondPacketBehindACompleteOneWaitsItsTurn) {
    std::string a = garmin_frame(35, "AAAA"), b = garmin_frame(35, "BBBB");
    Garmin_OnComm(a + b.substr(0, 4));
    EXPECT_EQ(comm_received, a);
    EXPECT_EQ(garmin().RThreshold, 10 - 4);  // the rest of b
    Garmin_OnComm(b.substr(4));
    EXPECT_EQ(delivered(), (std::vector<std::string>{a, b}));
}

TEST_F(ReceiveTest, StuffedDleArrivesSingle) {
    std::string data = B({0x10, 0x03, 0x10, 0x10, 1});
    std::string wire = garmin_frame(35, data);
    std::string expect = B({0x10, 35, 5}) + data;
    unsigned sum = 35 + 5;
    for (char c : data) sum += static_cast<uint8_t>(c);
    expect += static_cast<char>((256 - sum % 256) % 256);
    expect += B({0x10, 0x03});
    // Cut right behind a stuffed "10 10 03": not yet complete, though it ends in DLE ETX.
    size_t cut = wire.find(B({0x10, 0x10, 0x03})) + 3;
    Garmin_OnComm(wire.substr(0, cut));
    EXPECT_EQ(comm_received, "");
    Garmin_OnComm(wire.substr(cut));
    EXPECT_EQ(comm_received, expect);
}

TEST_F(ReceiveTest, DamagedPacketsAreDropped) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string good = garmin_frame(35, "ABCDEFGH");
    std::string bad_sum = good;
    bad_sum[bad_sum.size() - 3] ^= 1;
    std::string one_short = good;
    one_short.erase(5, 1);  // a data byte lost on the line
    std::string size_too_big = garmin_frame(35, "ABCDEFGH");
    size_too_big[2] = 60;  // the size claims more than arrived
    const Case cases[] = {{"checksum", bad_sum},
                          {"one byte short", one_short},
                          {"size beyond the frame", size_too_big},
                          {"no data at all", B({0x10, 0x10, 0x03, 0x10, 0x03, 0x10, 0x03})}};
    for (const Case& c : cases) {
        garmin_link_reset();
        Garmin_OnComm(c.bytes);
        EXPECT_EQ(comm_received, "") << c.name;
        // The buffer was emptied (or keeps waiting): a good packet after it is delivered whole.
        garmin_link_reset();
        Garmin_OnComm(good);
        EXPECT_EQ(comm_received, good) << c.name;
    }
}

TEST_F(ReceiveTest, EndlessNoiseIsNotKeptForever) {
    // A DLE that never begins a frame, followed by more than a frame's worth of noise.
    std::string noise(600, 'x');
    noise[0] = 0x10;
    std::string p = garmin_frame(35, "ABCD");
    Garmin_OnComm(noise);
    Garmin_OnComm(p);
    EXPECT_EQ(comm_received, p);
    transfer_protocol = 1;
    Garmin_OnComm("$" + std::string(5000, 'y'));
    Garmin_OnComm("$PMGNCMD,END*3D\r\n");
    EXPECT_EQ(comm_received, "$PMGNCMD,END*3D\r\n");
}

TEST_F(ReceiveTest, LineModeSentences) {
    transfer_protocol = 1;
    Garmin_OnComm("noise$PMGNVER,24,1.08,GPS 315*");
    EXPECT_EQ(comm_received, "");
    Garmin_OnComm("XX\r\n");
    EXPECT_EQ(comm_received, "");  // bad checksum
    Garmin_OnComm("$PMGNCMD,END*3D\r\n");
    EXPECT_EQ(comm_received, "$PMGNCMD,END*3D\r\n");
    // Two sentences together are delivered together, each tested.
    Garmin_OnComm("$PMGNCSM,71*63\r\n$PMGNCMD,END*3D\r\n");
    EXPECT_EQ(comm_received, "$PMGNCSM,71*63\r\n$PMGNCMD,END*3D\r\n");
    Garmin_OnComm("$PMGNCSM,71*63\r\n$PMGNCMD,END*3E\r\n");
    EXPECT_EQ(comm_received, "");
    // Without "*" there is no test; a "*" at the very end compares against nothing read.
    Garmin_OnComm("$GPXYZ,1\r\n");
    EXPECT_EQ(comm_received, "$GPXYZ,1\r\n");
    Garmin_OnComm("$A*");
    Garmin_OnComm("\r\n");
    EXPECT_EQ(comm_received, "");
}

TEST_F(ReceiveTest, NmeaReadingUsesLineModeToo) {
    nmea_receive_on = 1;
    Garmin_OnComm("$PGRMM,WGS 84*06\r\n");
    EXPECT_EQ(comm_received, "$PGRMM,WGS 84*06\r\n");
}

}  // namespace
