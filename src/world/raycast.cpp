/*
 * Walks a ray from block to block and reports the first block that stops it. The two public
 * functions share one walk and differ only in whether small plants let the ray through. A miss, a
 * direction of almost no length or a start outside the integer range all return a default hit
 * record.
 */
#include "world/raycast.h"

#include <cmath>
#include <limits>

#include "world/world.h"

namespace game {

namespace {

// tMax[a] is the ray distance at which the next block border on axis a is crossed, and tDelta[a]
// the distance between two such borders. Each step crosses the nearest border.
template <bool kPassPlants>
BlockRayHit& Cast(BlockRayHit& out, const World& world, const Vector3& origin, const Vector3& direction,
                  float maxDistance) {
  out = BlockRayHit{};
  const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // Written as a negation so that a NaN length is refused too.
  if (!(len > 1e-5f)) return out;
  const float d[3] = {direction.x / len, direction.y / len, direction.z / len};
  const float o[3] = {origin.x, origin.y, origin.z};
  int32_t p[3];
  int32_t step[3];
  float tDelta[3], tMax[3];
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (int a = 0; a < 3; ++a) {
    const float f = std::floor(o[a]);
    // Positions beyond the integer range cannot name a block.
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return out;
    p[a] = static_cast<int32_t>(f);
    if (d[a] > 0) {
      step[a] = 1;
      tDelta[a] = std::fabs(1.0f / d[a]);
      // From 2.25 with d = 0.5, tDelta is 2 and the border at 3 is reached at 0.75 * 2 = 1.5.
      tMax[a] = (static_cast<float>(p[a]) + 1.0f - o[a]) * tDelta[a];
    } else if (d[a] < 0) {
      step[a] = -1;
      tDelta[a] = std::fabs(1.0f / d[a]);
      tMax[a] = (o[a] - static_cast<float>(p[a])) * tDelta[a];
    } else {
      step[a] = 0;
      tDelta[a] = kInf;
      tMax[a] = kInf;
    }
  }
  float t = 0;
  int32_t normal[3] = {0, 0, 0};
  // At most 200 blocks are looked at, however large maxDistance is.
  for (int i = 0; i < 200; ++i) {
    if (!(maxDistance >= t)) return out;
    const uint8_t b = world.GetBlock(p[0], p[1], p[2]);
    const bool passes = b == block::kAir || b == block::kWater || (kPassPlants && IsSmallPlant(b));
    if (!passes) {
      out.hit = 1;
      out.cellX = p[0], out.cellY = p[1], out.cellZ = p[2];
      // Points back to the side the ray came from, and is all zero when the ray starts inside the
      // block.
      out.normalX = normal[0], out.normalY = normal[1], out.normalZ = normal[2];
      out.pointX = o[0] + d[0] * t;
      out.pointY = o[1] + d[1] * t;
      out.pointZ = o[2] + d[2] * t;
      out.distance = t;
      out.block = b;
      return out;
    }
    // Ties go to z before y before x.
    int a;
    if (tMax[0] < tMax[1] && tMax[0] < tMax[2])
      a = 0;
    else if (tMax[1] <= tMax[0] && tMax[1] < tMax[2])
      a = 1;
    else
      a = 2;
    if (step[a] == 0) return out;  // nothing left to step: the ray is stuck in open space
    t = tMax[a];
    tMax[a] += tDelta[a];
    // Added as unsigned, since signed overflow at the edge of the range would be undefined.
    p[a] = static_cast<int32_t>(static_cast<uint32_t>(p[a]) + static_cast<uint32_t>(step[a]));
    normal[0] = normal[1] = normal[2] = 0;
    normal[a] = -step[a];
  }
  return out;
}

}  // namespace

BlockRayHit& RaycastBlocks(BlockRayHit& out, const World& world, const Vector3& origin, const Vector3& direction,
                           float maxDistance) {
  return Cast<true>(out, world, origin, direction, maxDistance);
}

// Small plants stop this ray, so they can be picked.
BlockRayHit& PickBlockRay(BlockRayHit& out, const World& world, const Vector3& origin, const Vector3& direction,
                          float maxDistance) {
  return Cast<false>(out, world, origin, direction, maxDistance);
}

}  // namespace game
