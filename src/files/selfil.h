// The file chooser `selfil`.
#pragma once

// Whether route i is selected in the chooser's route list Routen_m (a route without a line there
// is not chosen).
bool selfil_route_chosen(int i);
