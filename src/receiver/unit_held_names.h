// The names a unit holds already, each with the place of its waypoint, as an upload reads them
// from the unit's waypoint list before it makes a name up. A unit keeps one waypoint per name, so
// a name the upload makes up (cut, its characters replaced, counted on) that the unit holds for a
// waypoint elsewhere would replace that waypoint untold: such a name is counted on past it. Only
// the unit's waypoint at the very place of the waypoint sent may be met under a made up name:
// that is the one an earlier upload of the same list sent, and sending a list twice must not add
// a second copy of it. A name the user gave replaces its namesake, as every upload does; that
// part of the rule is the planners' (GarminUploadNames, mag_names_sent), which ask elsewhere()
// only for the names they make up.
#pragma once
#include <cstdint>
#include <map>
#include <string>

// A waypoint's place in semicircles, as the unit holds places ('known' false: no place given).
struct UnitPlace {
    int32_t lat = 0, lon = 0;
    bool known = false;
};

class UnitHeldNames {
  public:
    // A name the unit holds (as it holds it), at its place.
    void hold(const std::string& name, UnitPlace at) { held_[name] = at; }
    // The unit's names were read whole (also when it holds none). Until then a made up name may
    // meet one of them.
    void all_known() { known_ = true; }
    bool known() const { return known_; }
    // Whether the unit holds 'name' for a waypoint at another place than 'at': a name made up
    // for the waypoint at 'at' must not go so.
    bool elsewhere(const std::string& name, UnitPlace at) const {
        const auto h = held_.find(name);
        return h != held_.end() &&
               !(at.known && h->second.lat == at.lat && h->second.lon == at.lon);
    }
    void clear() {
        held_.clear();
        known_ = false;
    }

  private:
    std::map<std::string, UnitPlace> held_;
    bool known_ = false;
};
