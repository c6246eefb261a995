#pragma once

// Brings every column within a view distance of a point in, lit and meshed,
// through the world's own streaming and workers, and waits for it: for the
// tools and measurements that need a finished scene before the first frame.

#include <cstdint>

#include "world/world.h"

namespace game {

// True once the streaming has planned around a player and nothing is
// waiting: no column to generate or finish, no section to light or mesh.
bool StreamingSettled(const World& world);

// False when the surroundings were not complete after `maxSeconds`.
bool LoadTerrainAround(World& world, IMeshDevice& device, float x, float z, int32_t viewDistance, double maxSeconds);

}  // namespace game
