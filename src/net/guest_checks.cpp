/*
 * Judges a guest's pose by its position alone, and its edit by the slot's last pose and explosion
 * allowance.
 */
#include "net/guest_checks.h"

#include <cmath>

namespace game::lan {

bool PoseInsideWorld(const Vector3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return std::fabs(p.x) <= kWorldHalfWidth && std::fabs(p.z) <= kWorldHalfWidth && p.y >= kLowestPoseY &&
         p.y <= kHighestPoseY;
}

bool AllowGuestEdit(LanPeerSlot& slot, const EditRecord& edit) {
  if (edit.y < 0 || edit.y > kHighestBlockY || !slot.hasPose) return false;
  // Adding 0.5 measures from the block's centre: block 10 counts as 10.5.
  const double dx = edit.x + 0.5 - slot.position.x;
  const double dy = edit.y + 0.5 - slot.position.y;
  const double dz = edit.z + 0.5 - slot.position.z;
  if (dx * dx + dy * dy + dz * dz > double(kEditReach) * kEditReach) return false;
  if (edit.radiusTenths == 0) return true;
  // Tenths of a block, so 120 is radius 12. A refused blast spends nothing.
  if (edit.radiusTenths > kLargestBlastTenths || slot.explosionAllowance < 1.0f) return false;
  slot.explosionAllowance -= 1.0f;
  return true;
}

}  // namespace game::lan
