// Where a hero arrives or comes back to life: dry ground with room to stand,
// never inside a bush or a trunk that the ground's height looks through.
#include <gtest/gtest.h>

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

TEST(DryLandSpawn, StepsOutOfWhatStandsWhereTheHeroWouldBe) {
  struct Case {
    const char* what;
    uint8_t feet;
    uint8_t head;
    uint8_t beside;  // east of the feet
    Vector3 expected;
  };
  // The ring of 4 around (8, 8) starts at (4, 4).
  const Case cases[] = {
      {"open meadow", block::kAir, block::kAir, block::kAir, {8.5f, 71.0f, 8.5f}},
      {"tall grass at the feet", block::kTallGrass, block::kAir, block::kTallGrass, {8.5f, 71.0f, 8.5f}},
      {"beside a trunk", block::kAir, block::kAir, block::kWood, {8.5f, 71.0f, 8.5f}},
      {"a bush at the feet", block::kBushLeaves, block::kAir, block::kAir, {4.5f, 71.0f, 4.5f}},
      {"a gap inside a bush", block::kAir, block::kAir, block::kBushLeaves, {4.5f, 71.0f, 4.5f}},
      {"a bough at the head", block::kAir, block::kLeaves, block::kAir, {4.5f, 71.0f, 4.5f}},
      {"a trunk", block::kWood, block::kWood, block::kAir, {4.5f, 71.0f, 4.5f}},
  };
  for (const Case& c : cases) {
    auto world = HighMeadow();
    RecordingDevice device;
    world->EditBlock(8, 71, 8, c.feet, device);
    world->EditBlock(8, 72, 8, c.head, device);
    world->EditBlock(9, 71, 8, c.beside, device);
    world->EditBlock(8, 74, 8, block::kLeaves, device);  // a canopy overhead is no bar
    const Vector3 at = FindDryLandSpawn(*world, 8, 8);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
    EXPECT_EQ(at.z, c.expected.z) << c.what;
  }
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
