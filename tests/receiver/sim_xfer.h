// The transfer tests' common set-up: a program folder with the receiver's symbol sets, an
// empty waypoint, route and track store, receiver limits, and a port mapped to a simulated unit
// (tools/gpsim, strict: it takes nothing the published protocols do not allow).
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "../waypoints/wayp_fixture.h"
#include "app/op.h"
#include "files/file_op.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "receiver/rx_settings.h"
#include "routes/route_store.h"
#include "sim_process.h"
#include "test_support.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

class SimXfer : public WaypTest {
  protected:
    std::string dump_path;
    void SetUp() override {
        WaypTest::SetUp();
        reset();
        dump_path = prog_dir() + "/sim_dump.txt";
        // The receiver's symbol sets (D103: the small one, D108: the large one).
        for (const char* n : {"2", "3"})
            write_all(prog_dir() + "/SYMBOL_" + n + ".INI",
                      read_all(std::string(PELMORA_BINARY_DIR) + "/data/symbol_" + n + ".ins"));
        symb_reset();
        op_names_old.clear();
        op_names_new.clear();
        selwp_choice = SendChoice{};
        limit_waypoints = 500;
        limit_proximity = 50;
        limit_routes = 20;
        limit_route_points = 50;
        limit_track_points = 10000;
        track_store_reset();
        track_titel.clear();
        op2()->set_anz("");
    }
    void TearDown() override {
        WaypTest::TearDown();
        track_store_reset();
        track_titel.clear();
        split_at_pauses = 0;
        reset();
        wayp_store_reset();
        route_store_reset();
        selwp_choice = SendChoice{};
    }
    static void reset() {
        garmin().set_PortOpen(false);
        garmin_link_reset();
        garmin_retry_ok = 0;
        transfer_protocol = 0;
        receiver_brand = "Garmin";
        abort_requested = 0;
        log_on = 0;
        com_port = 0;
        symbol_set = 0;
        name_length_max = 10;
        std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    }
    void map_port(const std::string& pty) {
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", pty);
        com_port = 1;
    }
    std::string dump() { return read_all(dump_path); }
    std::string fx(const char* name) { return fixture_path(std::string("receiver/") + name); }
    int32_t find(const std::string& name) {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (waypoints[i].name == name) return i;
        return -1;
    }
    // Two waypoints (WORK with a proximity) and a route COMMUTE through them, both chosen to
    // send.
    void two_waypoints_and_a_route() {
        add("HOME", 48.5, 11.25, 520, 0, "Haus");
        add("WORK", 48.25, 11.5, -32768, 5);
        route_ensure(0);
        routes[0].name = route_name16("COMMUTE");
        routes[0].points = "HOME$WORK$";
        selwp_choice.ausw_w = true;
        selwp_choice.ausw_r = true;
    }
    // The waypoints of the route the fixtures' units hold (TOUR: ALPHA, BRAVO, CHARLIE).
    void route_waypoints() {
        add("ALPHA", 48.1173, 11.5167, 519, 0);
        add("BRAVO", 47.4213, 10.9851, 2962, 0);
        add("CHARLIE", -33.8568, 151.2153, 5, 0);
    }
    void add(const std::string& name, double lat, double lon, int16_t alt, int16_t prox,
             const std::string& comment = "") {
        WaypointInput in;
        in.name = name;
        in.comment = comment;
        in.lat = semi(lat);
        in.lon = semi(lon);
        in.altitude = alt;
        in.proximity = prox;
        wayp_insert(in, -1);
    }
};

// The same with a Magellan receiver on the port.
class MagXfer : public SimXfer {
  protected:
    void SetUp() override {
        SimXfer::SetUp();
        transfer_protocol = 1;
        receiver_brand = "Magellan";
    }
};
