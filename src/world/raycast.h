#pragma once
#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;

// The block that stopped a ray, and where the ray entered it.
struct BlockRayHit {
  uint8_t hit = 0;
  int32_t cellX = 0, cellY = 0, cellZ = 0;
  int32_t normalX = 0, normalY = 0, normalZ = 0;  // (0,0,0) when the start cell stopped it
  float pointX = 0, pointY = 0, pointZ = 0;
  float distance = 0;
  uint8_t block = 0;
};

// Line of sight: air, water and small plants let the ray through.
BlockRayHit& RaycastBlocks(BlockRayHit& out, const World& world, const Vector3& origin, const Vector3& direction,
                           float maxDistance);
// Picking: only air and water let the ray through, so plants can be targeted.
BlockRayHit& PickBlockRay(BlockRayHit& out, const World& world, const Vector3& origin, const Vector3& direction,
                          float maxDistance);

}  // namespace game
