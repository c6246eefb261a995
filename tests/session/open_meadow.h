#pragma once

// Levels a square of meadow around the hero where he arrived, so that a play
// test's creatures walk, and its camera looks, over the same open ground
// wherever the world put him: grass under his feet with dirt below it, and
// nothing but air above it, trees, bushes and slopes alike.

#include <cmath>
#include <cstdint>

#include "world/blocks.h"
#include "world/world.h"

namespace game::test {

inline void LevelMeadowAround(World& world, const Vector3& feet, int32_t radius, int32_t height, IMeshDevice& device) {
  const int32_t cx = static_cast<int32_t>(std::floor(feet.x)), cz = static_cast<int32_t>(std::floor(feet.z));
  const int32_t y0 = static_cast<int32_t>(std::floor(feet.y));
  EditBatch batch;
  batch.low = Vector3i{cx - radius, y0 - 3, cz - radius};
  batch.high = Vector3i{cx + radius, y0 + height - 1, cz + radius};
  for (int32_t z = cz - radius; z <= cz + radius; ++z)
    for (int32_t x = cx - radius; x <= cx + radius; ++x)
      for (int32_t y = y0 - 3; y < y0 + height; ++y)
        batch.cells.push_back(BlockEdit{x, y, z, y < y0 - 1 ? block::kDirt : y < y0 ? block::kGrass : block::kAir});
  world.EditBlocks(batch, device);
}

}  // namespace game::test
