#pragma once

// Small sums the creature code does everywhere: the block a coordinate
// falls in, and squared distances along the ground.

#include <cmath>
#include <cstdint>

#include "core/vector.h"

namespace game {

inline int32_t Floor(float v) { return static_cast<int32_t>(std::floor(v)); }

inline float HorizontalSq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace game
