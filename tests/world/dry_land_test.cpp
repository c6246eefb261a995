// Where a hero arrives or comes back to life: dry ground with room to stand,
// never inside a bush or a trunk that the ground's height looks through, nor
// with one at arm's length filling his first sight.
#include <gtest/gtest.h>

#include <vector>

#include "world/blocks.h"
#include "world_fixture.h"

namespace game {
namespace {

using test::FlatSource;
using test::MakeWorldOf;
using test::RecordingDevice;

// Grass at 70: the surface height is 71, above the sea's 65.
std::unique_ptr<World> HighMeadow() {
  return MakeWorldOf(
      [](uint32_t) {
        auto source = std::make_unique<FlatSource>();
        source->ground = 70;
        return source;
      },
      1);
}

TEST(DryLandSpawn, StepsAwayFromWhatStandsWhereTheHeroWouldBe) {
  struct Case {
    const char* what;
    uint8_t block;
    std::vector<Vector3i> cells;  // from the hero's feet at (8, 71, 8)
    bool stays;
  };
  const Vector3i feet{0, 0, 0}, head{0, 1, 0}, east{1, 0, 0}, west{-1, 0, 0}, south{0, 0, 1}, north{0, 0, -1};
  const Case cases[] = {
      {"open meadow", block::kAir, {}, true},
      {"tall grass at the feet and beside", block::kTallGrass, {feet, east, west}, true},
      {"a step of rock on every side", block::kStone, {east, west, south, north}, true},
      {"a bush a step away", block::kBushLeaves, {{2, 0, 0}, {2, 1, 0}, {-2, 0, 2}}, true},
      {"a bough above the head", block::kLeaves, {{0, 2, 0}, {1, 2, 0}}, true},
      {"at the edge of a bush", block::kBushLeaves, {east}, false},
      {"a bush at the corner, head high", block::kBushLeaves, {{1, 1, 1}}, false},
      {"a gap inside a bush", block::kBushLeaves, {east, west, south, north}, false},
      {"beside a trunk", block::kWood, {south, {0, 1, 1}}, false},
      {"a bush at the feet", block::kBushLeaves, {feet}, false},
      {"a bough at the head", block::kLeaves, {head}, false},
      {"a trunk", block::kWood, {feet, head}, false},
  };
  for (const Case& c : cases) {
    auto world = HighMeadow();
    RecordingDevice device;
    for (const Vector3i& cell : c.cells) world->EditBlock(8 + cell.x, 71 + cell.y, 8 + cell.z, c.block, device);
    world->EditBlock(8, 74, 8, block::kLeaves, device);  // a canopy overhead is no bar
    const Vector3 at = FindDryLandSpawn(*world, 8, 8);
    // The ring of 4 around (8, 8) starts at (4, 4).
    const float x = c.stays ? 8.5f : 4.5f, z = c.stays ? 8.5f : 4.5f;
    EXPECT_EQ(at.x, x) << c.what;
    EXPECT_EQ(at.y, 71.0f) << c.what;
    EXPECT_EQ(at.z, z) << c.what;
  }
}

// At the edge of the land in memory the ground beyond cannot be judged: the
// search passes on to ground whose neighbours are loaded, so machines that
// hold more land around it give the same point.
TEST(DryLandSpawn, GroundBesideUnloadedLandIsPassedOver) {
  auto world = HighMeadow();  // x from -32 to 63
  const Vector3 at = FindDryLandSpawn(*world, -32, 8);
  EXPECT_EQ(at.x, -27.5f);
  EXPECT_EQ(at.y, 71.0f);
  EXPECT_EQ(at.z, 4.5f);
}

TEST(DryLandSpawn, AWoodWithNoRoomAnywhereStillGivesItsFirstDryGround) {
  auto world = HighMeadow();
  RecordingDevice device;
  // Every candidate on the rings of 4 around (8, 8) over the loaded land.
  for (int z = -32; z < 64; z += 4)
    for (int x = -32; x < 64; x += 4) world->EditBlock(x, 71, z, block::kBushLeaves, device);
  const Vector3 at = FindDryLandSpawn(*world, 8, 8);
  EXPECT_EQ(at.x, 8.5f);
  EXPECT_EQ(at.y, 71.0f);
  EXPECT_EQ(at.z, 8.5f);
}

}  // namespace
}  // namespace game
