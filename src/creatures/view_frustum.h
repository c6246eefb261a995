#pragma once

// The four side planes of a view-projection matrix, for culling figures by
// a bounding sphere. No near or far plane: the distance tests come first.

#include <cmath>

#include "core/vector.h"

namespace game {

struct Frustum {
  float planes[4][4];
  explicit Frustum(const float* m) {
    // Rows of the column-major matrix: row r is (m[r], m[4 + r], m[8 + r], m[12 + r]).
    auto row = [m](int r, int k) { return m[k * 4 + r]; };
    for (int k = 0; k < 4; ++k) {
      planes[0][k] = row(3, k) + row(0, k);
      planes[1][k] = row(3, k) - row(0, k);
      planes[2][k] = row(3, k) + row(1, k);
      planes[3][k] = row(3, k) - row(1, k);
    }
  }
  bool Culls(const Vector3& c, float r) const {
    for (const auto& p : planes) {
      const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r * n) return true;
    }
    return false;
  }
};

}  // namespace game
