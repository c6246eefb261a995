// The locomotion step against small hand-built worlds and the generated
// world: standing, landing, walls, ledges, water, unloaded columns and
// random walks that must never end inside a solid block.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "creatures/motion_body.h"
#include "test_world.h"
#include "world/blocks.h"
#include "world/world.h"
#include "worldgen/generator_source.h"

namespace {

using namespace game;

using creature_test::BlockAt;
using creature_test::MakeWorld;

Camera FacingPlusX() {
  Camera c;
  c.yaw = 1.5707964f;  // +x
  return c;
}

MotionBody BodyAt(float x, float y, float z) {
  MotionBody b;
  b.position = Vector3{x, y, z};
  return b;
}

TEST(MotionBody, StandsStillAndReportsTheLandingOnce) {
  auto world = MakeWorld();
  MotionBody body = BodyAt(5.5f, 67.0f, 5.5f);
  Camera cam;
  int landings = 0;
  for (int i = 0; i < 120; ++i) {
    StepMotionBody(0, 0, body, 0, 0, cam, *world);
    if (body.landingSpeed > 0.0f) ++landings;
  }
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(body.position.y, 65.0f);
  EXPECT_TRUE(body.onGround);
  EXPECT_EQ(body.velocity.y, 0.0f);
}

// Ledges of growing height at x = 10: the step climbs up to 1.1 blocks.
struct LedgeCase {
  int height;  // blocks above the ground
  bool climbs;
};
constexpr LedgeCase kLedges[] = {{1, true}, {2, false}, {3, false}};

TEST(MotionBody, StepsUpOneBlockLedgesAndWallsStopTheRest) {
  for (const LedgeCase& c : kLedges) {
    auto world = MakeWorld([&c](int32_t x, int32_t y, int32_t) -> uint8_t {
      return (x >= 10 && y >= 65 && y < 65 + c.height) ? block::kStone : 255;
    });
    MotionBody body = BodyAt(8.5f, 65.0f, 5.5f);
    body.onGround = 1;
    const Camera cam = FacingPlusX();
    float highest = body.position.y;
    for (int i = 0; i < 90; ++i) {
      const float before = body.position.y;
      StepMotionBody(1, 0, body, 0, 0, cam, *world);
      EXPECT_LE(body.position.y - before, 1.1f + 1e-4f) << "ledge " << c.height;
      highest = std::max(highest, body.position.y);
      EXPECT_FALSE(
          BoxCollidesWithBlocks(*world, body.width, body.height, body.position.x, body.position.y, body.position.z));
    }
    if (c.climbs) {
      EXPECT_GT(body.position.x, 10.3f) << "ledge " << c.height;
      EXPECT_FLOAT_EQ(body.position.y, 66.0f);
    } else {
      EXPECT_LE(body.position.x, 10.0f - body.width / 2.0f + 1e-4f) << "ledge " << c.height;
      EXPECT_EQ(highest, 65.0f) << "ledge " << c.height;
    }
  }
}

TEST(MotionBody, CellsOfUnloadedColumnsNeverCollide) {
  auto world = MakeWorld();
  EXPECT_TRUE(BoxCollidesWithBlocks(*world, 0.6f, 1.75f, 5.5f, 64.5f, 5.5f));
  EXPECT_FALSE(BoxCollidesWithBlocks(*world, 0.6f, 1.75f, 5.5f, 65.0f, 5.5f));
  // Column 5 is not loaded: its ground is not there for the box.
  EXPECT_FALSE(BoxCollidesWithBlocks(*world, 0.6f, 1.75f, 5 * 32 + 5.5f, 60.0f, 5.5f));
  // Touching a face is no overlap.
  EXPECT_FALSE(BoxCollidesWithBlocks(*world, 1.0f, 1.0f, 5.5f, 65.0f, 5.5f));
}

TEST(MotionBody, FallsBelowTheWorldBackOntoTheSurface) {
  auto world = MakeWorld();
  MotionBody body = BodyAt(5 * 32 + 5.5f, -9.9f, 5.5f);  // an unloaded column: nothing to stand on
  Camera cam;
  for (int i = 0; i < 30 && body.position.y < 0.0f; ++i) StepMotionBody(0, 0, body, 0, 0, cam, *world);
  EXPECT_EQ(body.position.y, 65.0f);  // the surface of a column that is not loaded
  EXPECT_EQ(body.velocity.y, 0.0f);
}

TEST(MotionBody, FreeFlightPassesThroughBlocks) {
  auto world = MakeWorld();
  MotionBody body = BodyAt(5.5f, 60.0f, 5.5f);
  body.moveMode = 1;
  const Camera cam = FacingPlusX();
  for (int i = 0; i < 30; ++i) StepMotionBody(1, 0, body, 0, 0, cam, *world);
  EXPECT_NEAR(body.position.x, 5.5f + 30 * 8.5f * 1.5f / 60.0f, 1e-3f);
  EXPECT_EQ(body.position.y, 60.0f);
  EXPECT_FALSE(body.onGround);
}

TEST(MotionBody, WaterCountsSmallPlantsUnderIt) {
  // A pool from 60 to 66 over a floor at 59, sea grass at 60.
  auto world = MakeWorld([](int32_t x, int32_t y, int32_t) -> uint8_t {
    if (x < 0 || x > 20) return 255;
    if (y <= 59) return block::kStone;
    if (y == 60) return block::kSeaGrass;
    if (y <= 66) return block::kWater;
    return block::kAir;
  });
  MotionBody body = BodyAt(5.5f, 60.0f, 5.5f);
  Camera cam;
  StepMotionBody(0, 0, body, 0, 0, cam, *world);
  EXPECT_GT(body.submersion, 0.99f);
}

TEST(MotionBody, JumpingAgainstAWallInWaterClimbsOut) {
  auto world = MakeWorld([](int32_t x, int32_t y, int32_t) -> uint8_t {
    if (x >= 12) return y <= 66 ? block::kStone : block::kAir;
    if (y <= 59) return block::kStone;
    return y <= 65 ? block::kWater : block::kAir;
  });
  MotionBody body = BodyAt(11.65f, 64.6f, 5.5f);
  const Camera cam = FacingPlusX();
  StepMotionBody(1, 0, body, 1, 0, cam, *world);
  EXPECT_GE(body.velocity.y, body.climbOutSpeed);
}

// Random walks over the generated world: whatever the input, the body never
// ends a step inside a solid block and never rises more than a jump or a
// step-up allows.
TEST(MotionBody, RandomWalksOnTheGeneratedWorldNeverEndInsideASolid) {
  World world(20261213u, MakeTerrainSourceFactory(), 1);
  const int32_t scx = static_cast<int32_t>(std::floor(world.spawn.x / 32.0f));
  const int32_t scz = static_cast<int32_t>(std::floor(world.spawn.z / 32.0f));
  for (int cz = scz - 1; cz <= scz + 1; ++cz)
    for (int cx = scx - 1; cx <= scx + 1; ++cx) world.EnsureColumn(cx, cz);
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> axis(-1, 1), coin(0, 3);
  std::uniform_real_distribution<float> turn(-0.4f, 0.4f);
  for (int walk = 0; walk < 6; ++walk) {
    MotionBody body = BodyAt(world.spawn.x + static_cast<float>(walk), 120.0f, world.spawn.z);
    Camera cam;
    int collisions = 0;
    for (int i = 0; i < 900; ++i) {
      if (i % 20 == 0) cam.yaw += turn(rng) * 4.0f;
      const float before = body.position.y;
      StepMotionBody(static_cast<float>(axis(rng)), static_cast<float>(axis(rng)), body, coin(rng) == 0 ? 1 : 0,
                     coin(rng) == 0 ? 1 : 0, cam, world);
      if (BoxCollidesWithBlocks(world, body.width, body.height, body.position.x, body.position.y, body.position.z))
        ++collisions;
      EXPECT_LE(body.position.y - before, 1.1f + 9.8f / 60.0f + 1e-3f);
    }
    EXPECT_EQ(collisions, 0) << "walk " << walk;
  }
}

}  // namespace
