// Appends a route read from outside (a receiver, a file) to the route store: point names follow
// the renames of the running operation, names that are no waypoint's full name are left out
// (and named in a message), a route without a colour gets its default one. The record's point
// list is emptied; its name, colour and leg lists stay. Nothing happens for an empty point list.
#pragma once
#include "routes/route_store.h"

void route_append_checked(RouteRecord& r);
