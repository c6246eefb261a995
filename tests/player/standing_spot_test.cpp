#include "player/standing_spot.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/world.h"
#include "world/world_fixture.h"

namespace {

using namespace game;

// A bed two blocks long facing +z on the grass of a flat world (surface
// 65), its own cells solid. Walls go up step by step around it and the spot
// moves from its front to its right, its left, its back and on top of it.
TEST(StandingSpot, FrontThenRightLeftBackThenOnTop) {
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  test::RecordingDevice device;
  PlacedObject bed;
  bed.x = 4;
  bed.y = 65;
  bed.z = 4;
  bed.depth = 2;
  world->EditBlock(4, 65, 4, block::kStone, device);
  world->EditBlock(4, 65, 5, block::kStone, device);
  struct Case {
    std::vector<Vector3i> walls;  // added before the search
    Vector3 spot;
  };
  const Case cases[] = {
      {{}, {4.5f, 65.0f, 6.5f}},                        // in front of the foot end
      {{{4, 65, 6}}, {5.5f, 65.0f, 4.5f}},              // its right
      {{{5, 65, 4}, {5, 65, 5}}, {3.5f, 65.0f, 4.5f}},  // its left
      {{{3, 66, 4}, {3, 66, 5}}, {4.5f, 65.0f, 3.5f}},  // no head room left: its back
      {{{4, 65, 3}}, {4.5f, 66.0f, 4.5f}},              // walled in: on top
  };
  for (const Case& c : cases) {
    for (const Vector3i& w : c.walls) world->EditBlock(w.x, w.y, w.z, block::kStone, device);
    const Vector3 spot = FindStandingSpot(*world, bed);
    EXPECT_EQ(spot.x, c.spot.x);
    EXPECT_EQ(spot.y, c.spot.y);
    EXPECT_EQ(spot.z, c.spot.z);
  }
}

// Over a hole there is nothing to stand on; a quarter turn turns the
// order of the sides.
TEST(StandingSpot, NeedsGroundAndTurnsWithTheFacing) {
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  test::RecordingDevice device;
  PlacedObject seat;
  seat.x = 4;
  seat.y = 65;
  seat.z = 4;
  world->EditBlock(4, 64, 5, block::kAir, device);
  Vector3 spot = FindStandingSpot(*world, seat);
  EXPECT_EQ(spot.x, 5.5f);
  EXPECT_EQ(spot.z, 4.5f);
  seat.facing = 1;  // front +x, then -z
  world->EditBlock(5, 64, 4, block::kAir, device);
  spot = FindStandingSpot(*world, seat);
  EXPECT_EQ(spot.x, 4.5f);
  EXPECT_EQ(spot.z, 3.5f);
}

}  // namespace
