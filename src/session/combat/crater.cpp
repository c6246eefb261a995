/*
 * Clears a box of blocks around a struck cell, sparing the kinds that blasts must leave alone, and
 * counts what it removed.
 */
#include "session/combat/crater.h"

#include <algorithm>
#include <cmath>

#include "world/blocks.h"
#include "world/world.h"

namespace game {

bool KeptFromBlasts(uint8_t b) {
  return b == block::kAir || b == block::kWater || b == block::kChest || b == block::kFurniture ||
         b == block::kFurnitureLight || b == block::kLockedGate;
}

int32_t CarveCrater(World& world, IMeshDevice& device, const Vector3i& cell, float radius) {
  // Written as a negated test so that a NaN radius is refused along with a negative one.
  if (!(radius >= 0.0f)) return 0;
  const float cx = static_cast<float>(cell.x) + 0.5f;
  const float cy = static_cast<float>(cell.y) + 0.5f;
  const float cz = static_cast<float>(cell.z) + 0.5f;
  // Bounds run from the cell's centre: for cell 10, radius 1 gives floor(9.5) = 9 to floor(11.5) =
  // 11, and radius 0.4 only cell 10. Height is then held to 0..191.
  const int32_t x0 = static_cast<int32_t>(std::floor(cx - radius)), x1 = static_cast<int32_t>(std::floor(cx + radius));
  const int32_t y0 = static_cast<int32_t>(std::floor(cy - radius)), y1 = static_cast<int32_t>(std::floor(cy + radius));
  const int32_t z0 = static_cast<int32_t>(std::floor(cz - radius)), z1 = static_cast<int32_t>(std::floor(cz + radius));
  int32_t carved = 0;
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t y = std::max(y0, 0); y <= std::min(y1, 191); ++y)
      for (int32_t z = z0; z <= z1; ++z) {
        if (KeptFromBlasts(world.GetBlock(x, y, z))) continue;
        world.EditBlock(x, y, z, block::kAir, device);
        ++carved;
      }
  return carved;
}

}  // namespace game
