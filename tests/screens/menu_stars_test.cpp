/*
 * Builds the menu's stars and compares each with one worked out here from the same seed, so any
 * change in the order of the random draws shows up.
 */
#include "screens/menu_stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The sky is checked against an independent transcription of its rule.
TEST(MenuStars, TheSameSkyEveryRun) {
  const std::vector<game::MenuStar> stars = game::MakeMenuStars();
  ASSERT_EQ(stars.size(), 260u);
  uint32_t state = 0x13579BDF;
  auto draw = [&] {
    state = state * 1664525u + 1013904223u;
    return ((state >> 8) & 0xFFFF) / 65535.0;
  };
  std::size_t kept = 0;
  while (kept < 260) {
    double v[3] = {2 * draw() - 1, 2 * draw() - 1, 2 * draw() - 1};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A direction too short or too near the horizon is dropped after three draws, before size and
    // brightness are drawn. Drawing those first would put the later stars out of step.
    if (length < 0.2 || v[1] / length < 0.02) continue;
    const double size = 1.5 + 2 * draw();
    const double brightness = 0.45 + 0.55 * draw();
    const game::MenuStar& s = stars[kept++];
    ASSERT_NEAR(s.x, v[0] / length, 1e-5);
    ASSERT_NEAR(s.y, v[1] / length, 1e-5);
    ASSERT_NEAR(s.z, v[2] / length, 1e-5);
    ASSERT_NEAR(s.size, size, 1e-5);
    ASSERT_NEAR(s.brightness, brightness, 1e-5);
    ASSERT_GE(s.y, 0.02f);
  }
}

}  // namespace
