#include "effects/debris_blast.h"

#include <cmath>

#include "effects/debris_system.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

constexpr uint8_t kChest = 57;
constexpr uint8_t kFurniture = 185;
constexpr uint8_t kFurnitureLight = 186;
constexpr uint8_t kLockedGate = 206;

int32_t FloorDiv32(int32_t v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }

}  // namespace

bool ExplosionKeeps(uint8_t b) {
  return b == block::kAir || b == block::kWater || b == kChest || b == kFurniture || b == kFurnitureLight ||
         b == kLockedGate;
}

int32_t Explode(World& world, IRenderDevice* device, DebrisSystem& debris, float x, float y, float z, float radius) {
  if (device == nullptr || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  const int32_t r = static_cast<int32_t>(std::ceil(radius));
  const int32_t cx = static_cast<int32_t>(std::floor(x)), cy = static_cast<int32_t>(std::floor(y)),
                cz = static_cast<int32_t>(std::floor(z));
  const float limit = radius * radius;
  int32_t removed = 0;
  for (int32_t dz = -r; dz <= r; ++dz)
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx) {
        const int32_t bx = cx + dx, by = cy + dy, bz = cz + dz;
        if (static_cast<float>(dx * dx + dy * dy + dz * dz) > limit || by < 0 || by > 191) continue;
        // A column that is not loaded keeps its blocks: nothing is known
        // there of what the blast would take.
        if (world.ColumnAt(FloorDiv32(bx), FloorDiv32(bz)) == nullptr) continue;
        const uint8_t b = world.GetBlock(bx, by, bz);
        if (ExplosionKeeps(b)) continue;
        if ((dx + dy + dz) % 3 == 0)
          SpawnBlockParticles(
              debris,
              Vector3{static_cast<float>(bx) + 0.5f, static_cast<float>(by) + 0.5f, static_cast<float>(bz) + 0.5f}, b,
              2);
        world.EditBlock(bx, by, bz, block::kAir, *device);
        ++removed;
      }
  return removed;
}

}  // namespace game
