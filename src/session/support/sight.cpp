/*
 * Turns a pair of points into a block raycast that is cut off at their distance, and a list lookup
 * into a drop weight.
 */
#include "session/support/sight.h"

#include <algorithm>
#include <cmath>

namespace game {

BlockRayHit BlockBetween(const World& world, const Vector3& from, const Vector3& to) {
  BlockRayHit hit;
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Also keeps the divisions below away from zero.
  if (distance < 0.01f) return hit;
  const Vector3 direction{dx / distance, dy / distance, dz / distance};
  RaycastBlocks(hit, world, from, direction, distance);
  return hit;
}

float ItemFactor(const std::vector<uint16_t>& favoured, uint16_t item) {
  return std::find(favoured.begin(), favoured.end(), item) != favoured.end() ? 2.0f : 1.0f;
}

}  // namespace game
