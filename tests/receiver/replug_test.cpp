// A Garmin unit pulled off the line in the middle of a packet, and another one plugged in: the
// half packet of the first must not be joined to the first reply of the second. The simulator's
// unplug fault sends half of the named packet and then hangs up the line; the port is closed as
// the operation window closes it, the next unit is put on it and asked again.
#include <gtest/gtest.h>

#include "receiver/garmin_ident.h"
#include "sim_xfer.h"

namespace {

struct Unplug {
    const char* name;
    const char* fault;  // unplug:PACKET:N
    void (*run)(SimXfer& t);
    const char* after = "";  // a line of the unit's dump that comes before the unplug
};

void PrintTo(const Unplug& u, std::ostream* os) {
    *os << u.fault;
}

class Replug : public SimXfer, public ::testing::WithParamInterface<Unplug> {
  public:
    using SimXfer::two_waypoints_and_a_route;
};

void read_waypoints(SimXfer&) {
    G_W_lesen();
}
void read_routes(SimXfer&) {
    G_R_Lesen();
}
void read_track(SimXfer&) {
    G_T_Lesen();
}
void send_all(SimXfer& t) {
    static_cast<Replug&>(t).two_waypoints_and_a_route();
    G_R_Schreiben(G_W_schreiben());
}

// Every kind of packet the unit sends, in each transfer: the identification, the lists of each
// record type (their Records, data and Xfer_Cmplt packets) and the ACKs of an upload.
const Unplug unplugs[] = {
    {"ProductData", "unplug:Product_Data:1", read_waypoints},
    {"ProtocolArray", "unplug:Protocol_Array:1", read_waypoints},
    {"WaypointRecords", "unplug:Records:1", read_waypoints},
    {"WptData", "unplug:Wpt_Data:2", read_waypoints},
    {"WaypointsXferCmplt", "unplug:Xfer_Cmplt:1", read_waypoints},
    {"ProximityRecords", "unplug:Records:2", read_waypoints},
    {"RteHdr", "unplug:Rte_Hdr:1", read_routes},
    {"RteWptData", "unplug:Rte_Wpt_Data:2", read_routes},
    {"RteLinkData", "unplug:Rte_Link_Data:1", read_routes},
    {"TrkHdr", "unplug:Trk_Hdr:1", read_track},
    {"TrkData", "unplug:Trk_Data:3", read_track},
    {"UploadAckOfRecords", "unplug:Ack_Byte:6", send_all, "RECORDS 1"},
    {"UploadAckOfWptData", "unplug:Ack_Byte:12", send_all, "WPT HOME|"},
    {"UploadAckOfRteWptData", "unplug:Ack_Byte:19", send_all, "RTE "},
};

TEST_P(Replug, TheNextUnitAnswersItsFirstCommand) {
    {
        SimProcess first("garmin", fx("garmin_d108.sim"), {"--fault", GetParam().fault}, dump_path);
        ASSERT_TRUE(first.ok());
        map_port(first.pty());
        // The user is told that the unit went; what the transfer then says of its end (a list
        // not taken over, routes not read) is not the matter here.
        for (int i = 0; i < 4; ++i) dialogs_expect_msg(id_no);
        GetParam().run(*this);
        // The operation window closes the port after each receiver operation.
        garmin().set_PortOpen(false);
        first.stop();
        const std::string d = dump();
        ASSERT_NE(d.find("UNPLUGGED"), std::string::npos) << d;
        EXPECT_LT(d.find(GetParam().after), d.find("UNPLUGGED")) << d;
        bool told = false;
        for (const DialogQuestion& q : dialogs_take_log())
            told = told || q.prompt == res_text(1116, first.pty());
        EXPECT_TRUE(told);
        dialogs_reset();  // the answers not needed
    }
    wayp_store_reset();  // what the first unit's transfer left is not the matter either
    SimProcess second("garmin", fx("garmin_d103.sim"), {}, dump_path);
    ASSERT_TRUE(second.ok());
    map_port(second.pty());
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    EXPECT_FALSE(garmin_ident(0).empty());
    EXPECT_EQ(garmin_protocols[2][1], 103);
    EXPECT_EQ(garmin_list_count(7), 4);
    EXPECT_TRUE(dialogs_take_log().empty());
    garmin().set_PortOpen(false);
}

INSTANTIATE_TEST_SUITE_P(Positions, Replug, ::testing::ValuesIn(unplugs),
                         [](const ::testing::TestParamInfo<Unplug>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
