#pragma once

// The creatures the vehicles call by name: a carriage's team, driver and
// guard, the kobolds of a mine raid and the bandits or wolves of a road
// ambush. A name is a creature type's id; a name of the form
// "<faction>_<role>" that no type carries (kobolds_shooter, bandits_leader)
// is the first type of that faction in that role, so the calls keep working
// whatever the faction's members are named.

#include <cstdint>
#include <string_view>
#include <vector>

#include "content/creature_defs/creature_type.h"

namespace game {

// The type's index, -1 when no type answers to the name.
int32_t FindCrewTypeIndex(const std::vector<CreatureType>& types, std::string_view name);

}  // namespace game
