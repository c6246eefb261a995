/*
 * Scatters star directions over the upper sky from a generator with a fixed seed.
 */
#include "screens/menu_stars.h"

#include <cmath>

namespace game {

std::vector<MenuStar> MakeMenuStars() {
  constexpr int kStars = 260;
  std::vector<MenuStar> stars;
  stars.reserve(kStars);
  uint32_t state = 0x13579BDFu;
  auto draw = [&state]() -> float {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<double>((state >> 8) & 0xFFFFu) / 65535.0);
  };
  while (static_cast<int>(stars.size()) < kStars) {
    const float x = 2.0f * draw() - 1.0f;
    const float y = 2.0f * draw() - 1.0f;
    const float z = 2.0f * draw() - 1.0f;
    const float length = std::sqrt(x * x + y * y + z * z);
    // Short vectors are dropped before the division; a length of zero would give no direction.
    if (length < 0.2f) continue;
    MenuStar star;
    star.x = x / length;
    star.y = y / length;
    star.z = z / length;
    // Rejected points have already used three draws, so moving either limit changes the stars that
    // follow.
    if (star.y < 0.02f) continue;
    star.size = 1.5f + 2.0f * draw();
    star.brightness = 0.45f + 0.55f * draw();
    stars.push_back(star);
  }
  return stars;
}

}  // namespace game
