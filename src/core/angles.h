#pragma once

// Angles as they are saved and sent.

#include <cmath>

#include "core/vector_math.h"

namespace game {

// An angle turned into [0, 2π): a whole turn reads 0, as a yaw is saved
// and read. Anything not finite reads 0.
inline float YawInTurn(float a) {
  if (!std::isfinite(a)) return 0.0f;
  float r = std::fmod(a, kTwoPi);
  if (r < 0.0f) r += kTwoPi;
  return r >= kTwoPi ? 0.0f : r;
}

}  // namespace game
