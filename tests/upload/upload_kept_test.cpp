// Uploads that the unit keeps: against a unit that holds to the published Garmin protocol (gpsim
// --strict), which keeps an upload only when it ends with Xfer_Cmplt, its Records count equals
// the data packets that followed and each packet fits its D-type. Every upload to every Garmin
// unit type of the tests must be kept; what the result says is what the unit acknowledged; and a
// record of the unit that does not fit its D-type is left out with a message.
#include <gtest/gtest.h>

#include <QTimer>

#include "receiver/garmin_ident.h"
#include "../receiver/sim_xfer.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The next 'n' lines of the unit's dump after the line at 'at' that are events (not the bytes
// the host sent).
std::vector<std::string> events_after(const std::string& dump, size_t at, size_t n) {
    std::vector<std::string> r;
    size_t p = dump.find('\n', at);
    while (p != std::string::npos && r.size() < n) {
        const size_t e = dump.find('\n', p + 1);
        const std::string line = dump.substr(p + 1, e == std::string::npos ? e : e - p - 1);
        if (!line.empty() && line.rfind("RAW ", 0) != 0) r.push_back(line);
        p = e;
    }
    return r;
}

struct Unit {
    const char* fixture;
    int waypoints;       // what the unit holds before
    bool proximity;      // A400
    bool track;          // A300 or A301
    bool track_headers;  // A301 with D310
};

void PrintTo(const Unit& u, std::ostream* os) {
    *os << u.fixture;
}

const Unit units[] = {
    {"garmin_d100.sim", 2, true, true, false},      // D100, A200 D200, A300 D300, A400 D400
    {"garmin_d103.sim", 4, true, true, false},      // D103, A200 D201, A300 D300, A400 D403
    {"garmin_d108.sim", 4, true, true, true},       // D108, A201 D202 D210, A301 D310 D301
    {"garmin_d109.sim", 4, false, true, true},      // D109, A201, A301, no A400
    {"garmin_l002.sim", 1, true, false, false},     // L002 A011, D150, A200 D201, A400 D450
    {"garmin_noarray.sim", 2, false, true, false},  // protocols from Garmin.ini
};

class UploadKept : public SimXfer, public ::testing::WithParamInterface<Unit> {};

// Waypoints (one of them with a proximity), a route through them and a track of two sections,
// whose first point has no section mark of its own: every upload ends with Xfer_Cmplt, counts
// every packet that follows its Records packet (the track's headers too), sends every record at
// its published size (a D200 header is the route number alone), and the unit keeps them all.
TEST_P(UploadKept, EveryUploadIsKeptByTheUnit) {
    const Unit& u = GetParam();
    SimProcess sim("garmin", fx(u.fixture), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    two_waypoints_and_a_route();
    G_R_Schreiben(G_W_schreiben());
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", std::to_string(u.waypoints + 2), "2"));
    EXPECT_EQ(op2()->anz2_text(), res_text(2810, "1"));
    if (u.track) {
        for (int i = 0; i < 3; ++i) {
            TrackPoint p;
            p.lat = semi(48.5 + i * 0.001);
            p.lon = semi(11.25);
            p.time = 1000000000 + i * 10;
            p.section = i == 2;
            p.pause = i == 2 ? -1 : 0;
            p.text = i == 2 ? "RETURN" : "";
            track_append(p);
        }
        if (u.track_headers) dialogs_expect_msg(id_no);  // the unnamed first track: no ACTIVE LOG
        G_T_schreiben();
        EXPECT_EQ(op2()->anz_text(), res_text(2830, "3"));
    }
    garmin().set_PortOpen(false);
    std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    EXPECT_FALSE(garmin_ident(0).empty());
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("KEPT waypoints: 2 data packets"), std::string::npos) << d;
    EXPECT_EQ(d.find("KEPT proximity waypoints: 1 data packets") != std::string::npos, u.proximity)
        << d;
    EXPECT_NE(d.find("KEPT routes: "), std::string::npos) << d;
    if (u.track) {
        // Two sections: on A301 each begins with its header, counted with the points.
        const std::string kept =
            u.track_headers ? "KEPT track: 5 data packets" : "KEPT track: 3 data packets";
        EXPECT_NE(d.find(kept), std::string::npos) << d;
    }
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    EXPECT_EQ(d.find("NOT KEPT"), std::string::npos) << d;
}

INSTANTIATE_TEST_SUITE_P(Units, UploadKept, ::testing::ValuesIn(units),
                         [](const ::testing::TestParamInfo<Unit>& i) {
                             std::string n = i.param.fixture;
                             return n.substr(7, n.find('.') - 7);
                         });

// An upload of nothing (only marked waypoints, none marked) still ends with Xfer_Cmplt: the unit
// takes no other command in the middle of an upload it was announced.
TEST_F(SimXfer, AnUploadOfNoRecordsEndsWithXferCmpltToo) {
    SimProcess sim("garmin", fx("garmin_d109.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0);
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_wm = true;  // no row is marked
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(), res_text(2870));
    garmin().set_PortOpen(false);
    EXPECT_FALSE(garmin_ident(0).empty());
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("KEPT nothing: 0 data packets, END 7"), std::string::npos) << d;
    EXPECT_EQ(d.find("NOT KEPT"), std::string::npos) << d;
}

// The result says what the unit acknowledged: an upload whose closing Xfer_Cmplt the unit never
// acknowledges is told as not confirmed, whatever went before it (the unit may keep none of it),
// and never as sent.
struct Unacked {
    const char* name;
    void (*fill)(SimXfer& t);
    void (*run)();
    int records;  // what the unit acknowledged packet by packet: all of it
    int sent;     // the text of the upload sent whole
};

void PrintTo(const Unacked& c, std::ostream* os) {
    *os << c.name;
}

class UploadEndNotAcknowledged : public SimXfer, public ::testing::WithParamInterface<Unacked> {
  public:
    using SimXfer::two_waypoints_and_a_route;
};

const Unacked unacked[] = {
    {"waypoints",
     [](SimXfer& t) {
         static_cast<UploadEndNotAcknowledged&>(t).two_waypoints_and_a_route();
         waypoints[1].proximity = 0;  // no proximity upload before the waypoints
         selwp_choice.ausw_r = false;
     },
     [] { G_W_schreiben(); }, 2, 2965},
    {"routes",
     [](SimXfer& t) {
         static_cast<UploadEndNotAcknowledged&>(t).two_waypoints_and_a_route();
         selwp_choice.ausw_w = false;
     },
     [] { G_R_Schreiben(true); }, 4, 2810},
    {"track",
     [](SimXfer&) {
         TrackPoint p;
         p.lat = semi(48.5);
         p.lon = semi(11.25);
         p.section = 1;
         p.text = "WALK";
         track_append(p);
     },
     G_T_schreiben, 2, 2830},
};

TEST_P(UploadEndNotAcknowledged, IsNoUploadSent) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:12"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    GetParam().fill(*this);
    dialogs_expect_msg(id_no);  // no retry after the time-out
    GetParam().run();
    const std::string result = op2()->anz_text();
    EXPECT_EQ(result, res_text(2971, std::to_string(GetParam().records)));
    const std::string sent = res_text(GetParam().sent, "");
    EXPECT_EQ(result.find(sent.substr(0, sent.find('#'))), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UploadEndNotAcknowledged, ::testing::ValuesIn(unacked),
                         [](const ::testing::TestParamInfo<Unacked>& i) {
                             return std::string(i.param.name);
                         });

// Every upload that sent its Records packet ends with Xfer_Cmplt, also when the unit did not
// acknowledge the Records packet: it may have taken it, and then takes no other command until the
// upload it was announced ends. The Records packet waits for its ACK as every packet of an upload
// does: the user is asked whether to retry (here: No), and the result says that nothing went out.
struct RecordsCase {
    const char* name;
    void (*fill)(SimXfer& t);
    void (*run)();
    const char* end;  // the unit's dump line of the host's Xfer_Cmplt
    int result;
};

void PrintTo(const RecordsCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordsUnanswered : public SimXfer, public ::testing::WithParamInterface<RecordsCase> {
  public:
    using SimXfer::add;
};

const RecordsCase records_cases[] = {
    {"waypoints",
     [](SimXfer& t) {
         static_cast<RecordsUnanswered&>(t).add("HOME", 48.5, 11.25, 520, 0);
         selwp_choice.ausw_w = true;
     },
     [] { G_W_schreiben(); }, "END 7", 2979},
    {"proximity",
     [](SimXfer& t) {
         static_cast<RecordsUnanswered&>(t).add("WORK", 48.25, 11.5, 0, 5);
         selwp_choice.ausw_w = true;
     },
     [] { G_W_schreiben(); }, "END 3", 2979},
    {"no_route_chosen",
     [](SimXfer&) {
         selwp_choice.ausw_w = false;
         selwp_choice.ausw_r = true;
         selwp_choice.ausw_rm = true;  // and none selected
     },
     [] { G_R_Schreiben(true); }, "END 4", 2800},
    {"empty_track", [](SimXfer&) {}, G_T_schreiben, "END 6", 2870},
};

TEST_P(RecordsUnanswered, TheUploadEndsWithXferCmpltAllTheSame) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", "silence:27"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    GetParam().fill(*this);
    dialogs_expect_msg(id_no);  // no retry after the time-out
    GetParam().run();
    EXPECT_EQ(op2()->anz_text(), res_text(GetParam().result));
    sim.stop();
    EXPECT_NE(dump().find(GetParam().end), std::string::npos) << dump();
}

// The unit took the Records packet, but its ACK was lost on the line: the Records packet goes
// again after the time-out (the user allowed retries), the unit takes it as the same announcement
// (no record came between) and acknowledges it, and the upload goes on; the unit keeps it whole.
// Before, the host ended the upload at once and the unit kept nothing.
struct LostRecordsAck {
    const char* name;
    void (*fill)(SimXfer& t);
    void (*run)();
    const char* kept;  // the unit's dump line of what it kept
    const char* fault;
};

void PrintTo(const LostRecordsAck& c, std::ostream* os) {
    *os << c.name;
}

class RecordsAckLost : public SimXfer, public ::testing::WithParamInterface<LostRecordsAck> {
  public:
    using SimXfer::add;
    using SimXfer::two_waypoints_and_a_route;
};

const LostRecordsAck lost_records_acks[] = {
    {"waypoints",
     [](SimXfer& t) {
         static_cast<RecordsAckLost&>(t).add("HOME", 48.5, 11.25, 520, 0);
         selwp_choice.ausw_w = true;
     },
     [] { G_W_schreiben(); }, "KEPT waypoints: 1 data packets", "noack:Records:1"},
    {"proximity",
     [](SimXfer& t) {
         static_cast<RecordsAckLost&>(t).add("WORK", 48.25, 11.5, 0, 5);
         selwp_choice.ausw_w = true;
     },
     [] { G_W_schreiben(); }, "KEPT proximity waypoints: 1 data packets", "noack:Records:1"},
    {"waypoints_after_proximity",
     [](SimXfer& t) {
         static_cast<RecordsAckLost&>(t).add("WORK", 48.25, 11.5, 0, 5);
         selwp_choice.ausw_w = true;
     },
     [] { G_W_schreiben(); }, "KEPT waypoints: 1 data packets", "noack:Records:2"},
    {"routes",
     [](SimXfer& t) {
         static_cast<RecordsAckLost&>(t).two_waypoints_and_a_route();
         selwp_choice.ausw_w = false;
     },
     [] { G_R_Schreiben(true); }, "KEPT routes: 4 data packets", "noack:Records:1"},
    {"track",
     [](SimXfer&) {
         for (int i = 0; i < 2; ++i) {
             TrackPoint p;
             p.lat = semi(48.5 + i * 0.001);
             p.lon = semi(11.25);
             p.section = i == 0;
             p.text = i == 0 ? "WALK" : "";
             track_append(p);
         }
     },
     G_T_schreiben, "KEPT track: 3 data packets", "noack:Records:1"},
};

TEST_P(RecordsAckLost, TheRecordsPacketGoesAgainAndTheUploadIsKept) {
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--fault", GetParam().fault}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    GetParam().fill(*this);
    dialogs_expect_msg(id_yes);  // retry after the time-out
    GetParam().run();
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, res_text(1530, "Garmin"));
    const std::string result = op2()->anz_text();
    EXPECT_EQ(result.find(res_text(2730)), std::string::npos) << result;
    EXPECT_EQ(result.find(res_text(2979)), std::string::npos) << result;
    EXPECT_EQ(result.find(res_text(1110)), std::string::npos) << result;
    sim.stop();
    const std::string d = dump();
    // The Records packet whose ACK was lost came again before any record: the unit took it as
    // the same announcement.
    const size_t lost = d.find("LOST OUR ACK Records");
    ASSERT_NE(lost, std::string::npos) << d;
    const std::vector<std::string> next = events_after(d, lost, 2);
    ASSERT_EQ(next.size(), 2u) << d;
    EXPECT_EQ(next[0].rfind("RECORDS ", 0), 0u) << d;
    EXPECT_EQ(next[1], next[0]) << d;
    EXPECT_NE(d.find(GetParam().kept), std::string::npos) << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    EXPECT_EQ(d.find("NOT KEPT"), std::string::npos) << d;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordsAckLost, ::testing::ValuesIn(lost_records_acks),
                         [](const ::testing::TestParamInfo<LostRecordsAck>& i) {
                             return std::string(i.param.name);
                         });

// A Records packet the unit never acknowledges, sent again up to three times: the upload ends
// with Xfer_Cmplt, the unit keeps nothing, and the result says that nothing went out (not that
// no receiver answers, nor that the transfer ended early).
TEST_F(SimXfer, ARecordsPacketNeverAcknowledgedIsToldAsNothingSent) {
    struct Kind {
        void (*run)();
        bool waypoints;
    };
    for (const Kind& k : {Kind{[] { G_W_schreiben(); }, true}, Kind{G_T_schreiben, false}}) {
        SCOPED_TRACE(k.waypoints ? "waypoints" : "track");
        reset();
        wayp_store_reset();
        track_store_reset();
        op2()->set_anz("");
        std::vector<std::string> args;
        for (int i = 0; i < 4; ++i) args.insert(args.end(), {"--fault", "silence:27"});
        SimProcess sim("garmin", fx("garmin_d108.sim"), args, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        add("HOME", 48.5, 11.25, 520, 0);
        selwp_choice.ausw_w = true;
        TrackPoint p;
        p.lat = semi(48.5);
        p.lon = semi(11.25);
        p.section = 1;
        p.text = "WALK";
        track_append(p);
        dialogs_expect_msg(id_yes);
        k.run();
        EXPECT_EQ(op2()->anz_text(), res_text(2979));
        garmin().set_PortOpen(false);
        sim.stop();
        const std::string d = dump();
        EXPECT_EQ(d.find("KEPT " + std::string(k.waypoints ? "waypoints" : "track")),
                  std::string::npos)
            << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordsUnanswered, ::testing::ValuesIn(records_cases),
                         [](const ::testing::TestParamInfo<RecordsCase>& i) {
                             return std::string(i.param.name);
                         });

// The protocol array of the route part's identification arrives damaged every time it is asked
// for: the routes are not sent, and their result line says why below the waypoints' result,
// instead of a table lookup, "protocols not known" and a result that names only the waypoints.
// (The waypoint part's array arrived damaged once: the unit sent it again, and it came whole.)
TEST_F(SimXfer, AProtocolArrayThatStaysDamagedStopsItsPartWithATrueResult) {
    SimProcess sim("garmin", fx("garmin_d108.sim"),
                   {"--fault", "badsum:253", "--fault", "badsum:253:20"}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    two_waypoints_and_a_route();
    op_request("W_S");
    EXPECT_EQ(op2()->anz_text(), res_text(2980, "Garmin", "6", "2"));
    EXPECT_EQ(op2()->anz2_text(), res_text(1112));
    EXPECT_TRUE(dialogs_take_log().empty());
    sim.stop();
    const std::string d = dump();
    EXPECT_NE(d.find("KEPT waypoints: 2 data packets"), std::string::npos) << d;
    EXPECT_EQ(d.find("KEPT routes"), std::string::npos) << d;
}

// A unit unplugged in the middle of an upload: the user is told so once, in the language in use,
// without a question about retrying and without the system's text; the result says how far the
// upload came and, for a Garmin unit (which keeps an upload only when it confirms its end), that
// the unit has not confirmed it.
TEST_F(SimXfer, AUnitUnpluggedMidUploadIsToldAndItsUploadIsNotCalledSent) {
    for (int16_t protocol : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(protocol);
        reset();
        transfer_protocol = protocol;
        receiver_brand = protocol ? "Magellan" : "Garmin";
        wayp_store_reset();
        op2()->set_anz("");
        lang_index = 1;
        SimProcess sim(protocol ? "magellan" : "garmin", fx("garmin_d108.sim"),
                       {"--baud-pace", "9600"}, dump_path);
        ASSERT_TRUE(sim.ok());
        map_port(sim.pty());
        for (int i = 0; i < 200; ++i)
            add("WP" + std::to_string(i), 48 + i * 0.001, 11.0, -32768, 0);
        selwp_choice.ausw_w = true;
        // Pulled out once the unit has taken a few waypoints.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::string d = read_all(dump_path);
            int n = 0;
            for (size_t p = d.find("WPT "); p != std::string::npos; p = d.find("WPT ", p + 1)) ++n;
            if (n >= 5) {
                watch.stop();
                sim.unplug();
            }
        });
        watch.start(5);
        dialogs_expect_msg(id_ok);
        G_W_schreiben();
        watch.stop();
        const std::vector<DialogQuestion> asked = dialogs_take_log();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].prompt, res_text(1116, sim.pty()));
        EXPECT_EQ(asked[0].prompt.rfind("Der Empf", 0), 0u) << asked[0].prompt;
        const std::string result = op2()->anz_text(), ended = res_text(2970);
        EXPECT_EQ(result.rfind(ended.substr(0, ended.find('#')), 0), 0u) << result;
        // Garmin: the record under way when the unit went may have reached it.
        bool unconfirmed = false;
        for (int k = 0; k < 200 && !unconfirmed; ++k)
            unconfirmed = result == res_text(2970, std::to_string(k)) + " " +
                                        res_text(2972, std::to_string(k));
        EXPECT_EQ(unconfirmed, protocol == 0) << result;
        lang_index = 0;
        garmin().set_PortOpen(false);
        sim.stop();
        if (protocol == 0) {
            EXPECT_NE(dump().find("NOT KEPT waypoints"), std::string::npos) << dump();
        }
    }
}

// A proximity upload the unit refuses in part: the waypoint result that follows says how many
// proximity waypoints the unit took.
TEST_F(SimXfer, RefusedProximityWaypointsAreToldWithTheResult) {
    SimProcess sim(
        "garmin", fx("garmin_d108.sim"),
        {"--fault", "nak:19", "--fault", "nak:19", "--fault", "nak:19", "--fault", "nak:19"},
        dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0);
    add("WORK", 48.25, 11.5, 0, 5);
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(),
              res_text(2980, "Garmin", "6", "2") + " " + res_text(2976, "0", "1"));
}

// Records of the unit that do not fit their D-type (a unit of product 7 that sends D103 waypoints
// of 60 bytes where Garmin.ini knows D100 of 58) are not read as that type: left out, with a
// message once the unit has ended its list.
TEST_F(SimXfer, RecordsThatDoNotFitTheirTypeAreLeftOutWithAMessage) {
    SimProcess sim("garmin", fx("garmin_misfit.sim"), {}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    dialogs_expect_msg(id_ok);  // the message about the records left out
    dialogs_expect_msg(id_no);  // no routes
    G_W_lesen();
    EXPECT_EQ(wayp_last, -1);
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].prompt, res_text(2692, "2", "D100"));
    sim.stop();
    EXPECT_EQ(count_of(dump(), "UNACKED"), 0) << dump();
}

// ---- Counts that come late ----

// The unit's count of its waypoints comes 6 s after our command (a unit busy gathering its list),
// beyond the wait for it: a count that did not come is not a count of 0, and an upload the unit
// acknowledged whole is told as sent, with what the unit said it holds where that came. The
// lists are numbered as the unit sent them (latelist:Records:N): the count before, on a unit
// with A400 the proximity list before and after the proximity upload, the count after.
struct LateCount {
    const char* name;
    const char* fixture;
    std::vector<int> late;  // the unit's lists that come late
    int16_t prox;           // proximity of the second waypoint
    std::string (*result)();
};

void PrintTo(const LateCount& c, std::ostream* os) {
    *os << c.name;
}

const LateCount late_counts[] = {
    {"Before", "garmin_d109.sim", {1}, 0, [] { return res_text(2984, "Garmin", "6"); }},
    {"After", "garmin_d109.sim", {2}, 0, [] { return res_text(2965, "2"); }},
    {"BeforeAndAfter", "garmin_d109.sim", {1, 2}, 0, [] { return res_text(2965, "2"); }},
    {"ProximityBefore",
     "garmin_d108.sim",
     {2},
     5,
     [] { return res_text(2980, "Garmin", "6", "2"); }},
    {"ProximityAfter",
     "garmin_d108.sim",
     {3},
     5,
     [] { return res_text(2980, "Garmin", "6", "2"); }},
};

class LateCounts : public SimXfer, public ::testing::WithParamInterface<LateCount> {};

TEST_P(LateCounts, AreNotTakenForCountsOfNothing) {
    std::vector<std::string> faults;
    for (int n : GetParam().late) {
        faults.push_back("--fault");
        faults.push_back("latelist:Records:" + std::to_string(n) + ":6000");
    }
    SimProcess sim("garmin", fx(GetParam().fixture), faults, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("HOME", 48.5, 11.25, 520, 0);
    add("WORK", 48.25, 11.5, 0, GetParam().prox);
    selwp_choice.ausw_w = true;
    G_W_schreiben();
    EXPECT_EQ(op2()->anz_text(), GetParam().result());
    EXPECT_TRUE(dialogs_take_log().empty());
    sim.stop();
    const std::string d = dump();
    // The unit sent those lists late, kept the upload and holds what it held and the two.
    for (int n : GetParam().late)
        EXPECT_NE(d.find("LATE LIST " + std::to_string(n) + " 6000 ms"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT waypoints: 2 data packets"), std::string::npos) << d;
    if (GetParam().prox > 0) {
        EXPECT_NE(d.find("KEPT proximity waypoints: 1 data packets"), std::string::npos) << d;
    }
    EXPECT_EQ(count_of(d, "\nHOLDS "), 6) << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

INSTANTIATE_TEST_SUITE_P(Lists, LateCounts, ::testing::ValuesIn(late_counts),
                         [](const ::testing::TestParamInfo<LateCount>& i) {
                             return std::string(i.param.name);
                         });

// Names the upload makes up, on a unit that holds names already (HUT2 among them) whose names do
// not come (Garmin: its list comes too late to read them; Magellan: it never answers the command
// that asks for them): the user is told that a changed name may have replaced one of the unit's
// waypoints (here it did: the unit's HUT2 is the list's HUT now), and the counts go without the
// one that did not come.
struct NamesNotGiven {
    const char* name;
    const char* device;
    const char* fixture;
    const char* fault;
    int renames_text;  // the message that tells the names changed
    std::string (*result)();
};

const NamesNotGiven names_not_given[] = {
    {"Garmin", "garmin", "garmin_d104_held.sim", "latelist:Records:1:6000", 2969,
     [] { return res_text(2984, "Garmin", "6"); }},
    {"Magellan", "magellan", "magellan_held.sim", "silence:WAYPOINT", 2967,
     [] { return res_text(2965, "2"); }},
};

void PrintTo(const NamesNotGiven& c, std::ostream* os) {
    *os << c.name;
}

class MadeUpNames : public SimXfer, public ::testing::WithParamInterface<NamesNotGiven> {};

TEST_P(MadeUpNames, WithoutTheUnitsNamesAreToldSo) {
    const NamesNotGiven& c = GetParam();
    if (std::string(c.device) == "magellan") {
        transfer_protocol = 1;
        receiver_brand = "Magellan";
    }
    SimProcess sim(c.device, fx(c.fixture), {"--fault", c.fault}, dump_path);
    ASSERT_TRUE(sim.ok());
    map_port(sim.pty());
    add("Hut", 46.50, 8.00, -32768, 0);
    add("HUT", 46.51, 8.01, -32768, 0);
    selwp_choice.ausw_w = true;
    dialogs_expect_msg(id_ok);
    G_W_schreiben();
    const std::vector<DialogQuestion> asked = dialogs_take_log();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt,
              res_text(c.renames_text, "\r\nHUT  ->  HUT2") + "\r\n\r\n" + res_text(2986));
    EXPECT_EQ(op2()->anz_text(), c.result());
    garmin().set_PortOpen(false);
    sim.stop();
    EXPECT_NE(dump().find("HOLDS HUT2|46.510000|8.010000|"), std::string::npos) << dump();
}

INSTANTIATE_TEST_SUITE_P(Units, MadeUpNames, ::testing::ValuesIn(names_not_given),
                         [](const ::testing::TestParamInfo<NamesNotGiven>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
