// Falling columns of stalactites and icicles: release, fall, landing and
// the damage a landing deals.
#include <gtest/gtest.h>

#include "creatures/test_world.h"
#include "effects/moving_blocks.h"
#include "world/blocks.h"

namespace {

using namespace game;

// Builds a column at rest whose start height equals its position, so its fall so far is zero. The
// position is the bottom of the column, and the blocks run from top to bottom with the tip last.
FallingColumn Column(float x, float y, float z, std::vector<uint8_t> blocks) {
  FallingColumn c;
  c.position = {x, y, z};
  c.startY = y;
  c.blocks = std::move(blocks);
  return c;
}

TEST(FallingColumns, LandingDamageByFallAndLength) {
  struct Case {
    float fall;
    size_t blocks;
    float damage;
  };
  // The values follow (18 + 6 × fall) × (0.6 + 0.2 × blocks). Ten blocks of fall with three blocks
  // give 78 × 1.2 = 93.6. A negative fall counts as zero, so -2 with two blocks gives 18 × 1.0,
  // and the last case shows no upper limit at 318 × 1.8 = 572.4.
  const Case cases[] = {{10, 3, 93.6f}, {0, 1, 14.4f}, {0, 3, 21.6f}, {-2, 2, 18.0f}, {1, 1, 19.2f}, {50, 6, 572.4f}};
  for (const Case& c : cases) EXPECT_NEAR(ColumnLandingDamage(c.fall, c.blocks), c.damage, 1e-3f) << c.fall;
}

TEST(FallingColumns, AThreeBlockColumnFallingTenBlocksDeals93point6) {
  auto world = creature_test::MakeWorld();  // the ground's top block is at 64: a column rests at 65
  MovingBlockEffects e;
  e.columns.push_back(
      Column(3.5f, 75, 3.5f, {block::kStalactiteStone, block::kStalactiteStone, block::kStalactiteStoneTip}));
  int frames = 0;
  // The frame limit ends the loop if the column never lands; the check for one landing then fails.
  while (e.landings.empty() && frames < 200) {
    e.UpdateFallingBlocks(*world, 1.0f / 60.0f);
    ++frames;
  }
  ASSERT_EQ(e.landings.size(), 1u);
  const ColumnLanding& l = e.landings[0];
  // The landing is put exactly on top of the ground, however far the last frame would have carried
  // the column. The fall is therefore exactly 75 - 65 = 10, and the damage does not depend on the
  // frame rate.
  EXPECT_EQ(l.position.y, 65.0f);
  EXPECT_NEAR(l.damage, 93.6f, 1e-3f);
  EXPECT_FLOAT_EQ(l.radius, 1.45f);
  EXPECT_EQ(l.block, block::kStalactiteStoneTip);
  EXPECT_TRUE(e.columns.empty());
  EXPECT_EQ(world->GetBlock(3, 65, 3), block::kAir);  // a landed column puts nothing back
}

TEST(FallingColumns, ALongFrameCountsOnlyFiveHundredths) {
  auto world = creature_test::MakeWorld();
  MovingBlockEffects e;
  e.columns.push_back(Column(0.5f, 100, 0.5f, {block::kIcicle, block::kIcicleTip}));
  e.UpdateFallingBlocks(*world, 0.2f);
  ASSERT_EQ(e.columns.size(), 1u);
  // The speed is raised first and the column then moves by the new speed: 1.3 after a counted 0.05
  // s, so it drops 0.065 in this frame. Moving before speeding up would leave it at 100.
  EXPECT_FLOAT_EQ(e.columns[0].speed, 1.3f);
  EXPECT_FLOAT_EQ(e.columns[0].position.y, 100.0f - 1.3f * 0.05f);
  // A frame without time must not add speed.
  e.UpdateFallingBlocks(*world, 0.0f);
  EXPECT_FLOAT_EQ(e.columns[0].speed, 1.3f);
}

TEST(FallingColumns, AColumnOnTheGroundLandsAtOnceWithoutFall) {
  auto world = creature_test::MakeWorld();
  MovingBlockEffects e;
  // Three columns end in the same update, so this also checks that removing one does not skip the
  // next. The landings keep the order of the columns.
  e.columns.push_back(Column(0.5f, 65, 0.5f, {block::kIcicleTip}));
  e.columns.push_back(Column(40.5f, 0.5f, 0.5f, {block::kStalactiteLime}));  // below y 1: at once
  e.columns.push_back(Column(8.5f, 90, 0.5f, {}));                           // released empty: no landing
  e.UpdateFallingBlocks(*world, 1.0f / 60.0f);
  ASSERT_EQ(e.landings.size(), 2u);
  // Without fall the base damage of 18 remains, times 0.8 for a single block.
  EXPECT_NEAR(e.landings[0].damage, 18.0f * 0.8f, 1e-4f);
  EXPECT_EQ(e.landings[0].block, block::kIcicleTip);
  EXPECT_EQ(e.landings[1].block, block::kStalactiteLime);
  EXPECT_TRUE(e.columns.empty());
}

TEST(FallingColumns, ColumnsFallThroughWaterLaddersAndTallGrass) {
  auto world = creature_test::MakeWorld([](int32_t x, int32_t y, int32_t) -> uint8_t {
    // The value 255 keeps the block the test world has at that place. Only the layers named below
    // are replaced, and just along x = 2.
    if (x != 2) return 255;
    if (y == 70) return block::kWater;
    if (y == 69) return block::kLadder;
    if (y == 65) return block::kTallGrass;
    return 255;
  });
  MovingBlockEffects e;
  // From 72 to the rest height of 65 the fall is 7 blocks, so the damage is (18 + 42) × 0.8 = 48.
  // Stopping at the water or the ladder would give a smaller fall. The grass fills the very cell
  // the column comes to rest in.
  e.columns.push_back(Column(2.5f, 72, 0.5f, {block::kStalactiteStoneTip}));
  for (int i = 0; i < 200 && e.landings.empty(); ++i) e.UpdateFallingBlocks(*world, 1.0f / 60.0f);
  ASSERT_EQ(e.landings.size(), 1u);
  EXPECT_EQ(e.landings[0].position.y, 65.0f);
  EXPECT_NEAR(e.landings[0].damage, (18.0f + 6.0f * 7.0f) * 0.8f, 1e-3f);
}

TEST(FallingColumns, ReleasingAHangingRunEmptiesItTopFirst) {
  // A ceiling at 80, hanging stone from 79 down to 77 with its tip at 76.
  auto world = creature_test::MakeWorld([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (y == 80) return block::kStone;
    if (x == 4 && z == 4 && y >= 77 && y <= 79) return block::kStalactiteStone;
    if (x == 4 && z == 4 && y == 76) return block::kStalactiteStoneTip;
    return 255;
  });
  std::vector<FallingColumn> columns;
  std::vector<Vector3i> removed;
  // There is no hanging block at x = 5, so the call must return false and add no column; the count
  // of one after the next call depends on that.
  EXPECT_FALSE(ReleaseHangingRun(columns, *world, nullptr, 5, 78, 4, &removed));
  // The run is named by a block in its middle, yet it is released whole, from the block under the
  // ceiling down to the tip.
  ASSERT_TRUE(ReleaseHangingRun(columns, *world, nullptr, 4, 78, 4, &removed));
  ASSERT_EQ(columns.size(), 1u);
  const FallingColumn& c = columns[0];
  // The column stands in the middle of its cell sideways, and its y is that of the lowest block,
  // the tip at 76. Its start height is the same, so the fall is measured from the tip.
  EXPECT_EQ(c.position.x, 4.5f);
  EXPECT_EQ(c.position.y, 76.0f);
  EXPECT_EQ(c.startY, 76.0f);
  EXPECT_EQ(c.speed, 0.0f);
  // These are the numbers of the stalactite stone and its tip, listed from the top down. A landing
  // reports the last of them, so the order matters.
  EXPECT_EQ(c.blocks, (std::vector<uint8_t>{207, 207, 207, 208}));
  ASSERT_EQ(removed.size(), 4u);
  EXPECT_EQ(removed[0], (Vector3i{4, 79, 4}));
  for (int y = 76; y <= 79; ++y) EXPECT_EQ(world->GetBlock(4, y, 4), block::kAir);
  // The ceiling carried the run but is no part of it and must stay.
  EXPECT_EQ(world->GetBlock(4, 80, 4), block::kStone);
}

}  // namespace
