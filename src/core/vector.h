#pragma once
#include <cstdint>

namespace game {

// A world position or direction.
struct Vector3 {
  float x = 0, y = 0, z = 0;
};

// A block position.
struct Vector3i {
  int32_t x = 0, y = 0, z = 0;
  bool operator==(const Vector3i&) const = default;
};

}  // namespace game
