// What the other subsystems use of the routes beyond the route store (route_store.h): the
// route-from-track operation that the operation window runs for "T_R".
//
// The bodies in services.cpp are neutral until the route functions replace them in place; every
// name here has exactly one definition in the library.
#pragma once
#include <string>

// Runner of "T_R": a new route from the marked track range. 'params': an optional "W", the
// maximum distance, a blank, the route name.
void T_to_R(std::string& params);
