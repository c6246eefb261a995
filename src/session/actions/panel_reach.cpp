/*
 * Decides whether a panel opened from the world may stay open, judging from the block in its cell
 * and the eye's distance to that cell's centre. The functions change nothing; closing is left to
 * the caller.
 */
#include "session/actions/panel_reach.h"

#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

float EyeDistanceSquared(const Vector3i& cell, const Vector3& eye) {
  const float dx = static_cast<float>(cell.x) + 0.5f - eye.x;
  const float dy = static_cast<float>(cell.y) + 0.5f - eye.y;
  const float dz = static_cast<float>(cell.z) + 0.5f - eye.z;
  return dx * dx + dy * dy + dz * dz;
}

bool IsFurnitureBlock(uint8_t b) { return b == block::kFurniture || b == block::kFurnitureLight; }

}  // namespace

bool ContainerStaysOpen(const World& world, const OpenContainerState& c, const Vector3& eye, bool inventoryOpen,
                        const std::function<bool(uint32_t key)>& vehicleInReach) {
  if (!c.open || !inventoryOpen) return false;
  if (c.cell.y == kNonBlockContainerY) {
    // The hold's key is split over the anchor cell, z above bit 24 and x below it: x = 5 with z =
    // 2 gives 0x02000005.
    const uint32_t key = static_cast<uint32_t>(c.cell.z) << 24 | static_cast<uint32_t>(c.cell.x);
    return vehicleInReach && vehicleInReach(key);
  }
  // The block is read again at each check, so a chest that was removed closes its panel too.
  const uint8_t b = world.GetBlock(c.cell.x, c.cell.y, c.cell.z);
  if (b != block::kChest && !IsFurnitureBlock(b)) return false;
  return EyeDistanceSquared(c.cell, eye) <= kContainerReach * kContainerReach;
}

bool FurniturePanelStaysOpen(const World& world, const Vector3i& cell, const Vector3& eye, bool inventoryOpen) {
  return inventoryOpen && IsFurnitureBlock(world.GetBlock(cell.x, cell.y, cell.z)) &&
         EyeDistanceSquared(cell, eye) <= kContainerReach * kContainerReach;
}

bool SameHeldStack(const ItemStack& a, const ItemStack& b) { return ItemStack::SameKind(a, b); }

}  // namespace game
