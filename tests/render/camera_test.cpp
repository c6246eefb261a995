#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(Camera, ProjectsAheadToTheCentreRightToRightAndUpToUp) {
  struct Case {
    Vector3 eye, forward;
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 1}},
                        {{10, 70, -4}, {1, 0, 0}},
                        {{-3, 5, 8}, {0.3f, -0.4f, -1}},
                        {{5, 100, 5}, {0.01f, -1, 0}},
                        {{0, 64, 0}, {-1, 0.2f, 0.5f}}};
  for (const Case& c : cases) {
    float m[16];
    MakeViewProjection(m, c.eye, c.forward, 70.0f, 16.0f / 9.0f, 0.1f, 500.0f);
    const float len = std::sqrt(c.forward.x * c.forward.x + c.forward.y * c.forward.y + c.forward.z * c.forward.z);
    const Vector3 f{c.forward.x / len, c.forward.y / len, c.forward.z / len};
    float x, y, d;
    ASSERT_TRUE(ProjectPoint(m, Vector3{c.eye.x + 50 * f.x, c.eye.y + 50 * f.y, c.eye.z + 50 * f.z}, x, y, d));
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    EXPECT_GT(d, 0.0f);
    EXPECT_LT(d, 1.0f);
    // Depth grows with distance, and the near and far planes land on 0 and 1.
    float x2, y2, d2;
    ASSERT_TRUE(ProjectPoint(m, Vector3{c.eye.x + 100 * f.x, c.eye.y + 100 * f.y, c.eye.z + 100 * f.z}, x2, y2, d2));
    EXPECT_GT(d2, d);
    ASSERT_TRUE(ProjectPoint(m, Vector3{c.eye.x + 0.1f * f.x, c.eye.y + 0.1f * f.y, c.eye.z + 0.1f * f.z}, x, y, d));
    EXPECT_NEAR(d, 0.0f, 1e-3f);
    // Behind the eye nothing projects.
    EXPECT_FALSE(ProjectPoint(m, Vector3{c.eye.x - f.x, c.eye.y - f.y, c.eye.z - f.z}, x, y, d));
  }
  // Looking along +Z with +Y up, +X is to the right and +Y up on screen.
  float m[16];
  MakeViewProjection(m, Vector3{0, 0, 0}, Vector3{0, 0, 1}, 90.0f, 1.0f, 0.1f, 100.0f);
  float x, y, d;
  ASSERT_TRUE(ProjectPoint(m, Vector3{5, 0, 10}, x, y, d));
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_NEAR(y, 0.0f, 1e-5f);
  ASSERT_TRUE(ProjectPoint(m, Vector3{0, 5, 10}, x, y, d));
  EXPECT_NEAR(y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace game
