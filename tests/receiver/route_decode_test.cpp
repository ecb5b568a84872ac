// Route packets of a Garmin download decoded into the route store: each link text stays with
// the point that follows it, whatever extra or damaged packets the receiver sends.
#include <gtest/gtest.h>

#include <cstring>

#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "receiver/garmin_xfer.h"
#include "routes/route_store.h"
#include "geo/geo.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

// The name is padded with zeros to 21 bytes, so "T" gives 22 data bytes with the leading 1. A name
// over 21 characters would wrap the unsigned pad count.
std::string header(const std::string& name) {
    return garmin_frame(29, std::string(1, '\x01') + name + std::string(21 - name.size(), '\0'));
}
// All points share one longitude and differ only in latitude. The record is encoded as type 100,
// which must agree with the point type the test puts in the protocol table.
std::string point(const std::string& name, int32_t lat) {
    WaypointRecord r;
    r.name = name;
    r.lat = lat;
    r.lon = 130000000;
    return garmin_frame(30, garmin_wpt_encode(r, 100, false));
}
// The text starts at data offset 20, behind the class byte and 19 zeros, and ends with a zero
// byte.
std::string link(const std::string& text) {
    return garmin_frame(98, std::string(1, '\x03') + std::string(19, '\0') + text + std::string(1, '\0'));  // class 3: a plain line
}
// The frame itself is well formed; only its five data bytes are too few for a waypoint record, so
// the decoder has to reject it by content.
std::string damaged_point() {
    return garmin_frame(30, "SHORT");
}

TEST(RouteDecode, LinkTextsStayWithThePointTheyLeadTo) {
    struct Case {
        const char* what;
        std::vector<std::string> packets;
        const char* points;
        // Entry i is the link leading to point i. The first is empty, as no link precedes the
        // first point, hence the leading "$".
        const char* texts;
    };
    const std::vector<Case> cases = {
        {"plain", {header("T"), point("A", 1000000), link("TO B"), point("B", 2000000),
                   link("TO C"), point("C", 3000000)},
         "A$B$C$", "$TO B$TO C$"},
        {"a second link in a row is not a leg",
         {header("T"), point("A", 1000000), link("TO B"), link("EXTRA"), point("B", 2000000)},
         "A$B$", "$TO B$"},
        {"the link of a damaged point goes with it",
         {header("T"), point("A", 1000000), link("LOST"), damaged_point(), link("TO C"),
          point("C", 3000000)},
         "A$C$", "$TO C$"},
        {"a link after the last point stays as the final row's preset",
         {header("T"), point("A", 1000000), link("TO B"), point("B", 2000000), link("NEXT")},
         "A$B$", "$TO B$NEXT$"},
    };
    for (const Case& c : cases) {
        wayp_store_reset();
        route_store_reset();
        std::memset(garmin_protocols, 0, sizeof garmin_protocols);
        // Row 3 holds the A2xx protocol: 201 for the header, 100 for the points, 210 for the
        // links, matching the packets built above.
        garmin_protocols[3][0] = 201;
        garmin_protocols[3][1] = 201;
        garmin_protocols[3][2] = 100;
        garmin_protocols[3][3] = 210;
        wayp_rows_attach(wayp_rows_memory());
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        datum_wgs84 = 0;
        geo_cur.datum = 0;
        geo_cur.posform = 0;
        EXPECT_EQ(garmin_routes_decode(c.packets, wayp_last), 1) << c.what;
        // route_last is the index of the last route, so 0 means exactly one; the assertion guards
        // the routes[0] accesses below.
        ASSERT_EQ(route_last, 0) << c.what;
        EXPECT_EQ(routes[0].points, c.points) << c.what;
        EXPECT_EQ(routes[0].texts, c.texts) << c.what;
    }
}

}  // namespace
