#pragma once

// The four side planes of a view-projection matrix, for culling figures by
// a bounding sphere. No near or far plane: the distance tests come first.

#include <cmath>

#include "core/vector.h"
#include "render/camera.h"

namespace game {

struct Frustum {
  FrustumPlanes side;
  explicit Frustum(const float* m) : side(SideFrustumPlanes(m)) {}
  bool Culls(const Vector3& c, float r) const {
    for (int i = 0; i < side.count; ++i) {
      const float* p = side.plane[i];
      const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r * n) return true;
    }
    return false;
  }
};

}  // namespace game
