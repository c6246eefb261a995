#pragma once

// Brings every column within a view distance of a point in, lit and meshed,
// through the world's own streaming and workers, and waits for it: for the
// tools and measurements that need a finished scene before the first frame.

#include <cstdint>

#include "world/world.h"

namespace game {

// False when the surroundings were not complete after `maxSeconds`.
bool LoadTerrainAround(World& world, IMeshDevice& device, float x, float z, int32_t viewDistance, double maxSeconds);

}  // namespace game
