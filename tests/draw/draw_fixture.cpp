/*
 * Feeds the given waypoints to wayp_insert in list order, then one empty input with 1 to end the
 * batch, even after an empty list.
 */
#include "draw_fixture.h"

void add_waypoints(std::initializer_list<WaypSpec> list) {
    add_waypoints(std::vector<WaypSpec>(list));
}

void add_waypoints(const std::vector<WaypSpec>& list) {
    for (const WaypSpec& w : list) {
        WaypointInput in;
        in.name = w.name;
        in.comment = w.comment;
        in.lat = w.pos.lat;
        in.lon = w.pos.lon;
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
}
