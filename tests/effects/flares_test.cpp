// Flares: rebounds, where a settling flare may go, burning out, the scan for
// flare blocks nobody placed, embers and the caps.
#include <gtest/gtest.h>

#include <cmath>

#include "creatures/test_world.h"
#include "effects/flares.h"
#include "world/blocks.h"

namespace {

using namespace game;

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint8_t kCrop = 188, kRail = 198, kRailSwitch = 199, kSpikes = 200;

// A world with its flares and a player standing at the origin. The list behind FlareChanges() is
// shared by all tests, so the constructor empties it; making a second Field within a test would
// also wipe the changes of the first.
struct Field {
  std::unique_ptr<World> world;
  MovingBlockEffects e;
  Vector3 player{0.5f, 65, 0.5f};
  explicit Field(creature_test::BlockAt extra = {}) : world(creature_test::MakeWorld(std::move(extra))) {
    FlareChanges().clear();
    e.scanTimer = 1000.0f;  // no scan unless a test asks
  }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) e.UpdateFlares(*world, nullptr, player, dt);
  }
};

TEST(Flares, AFlareThrownAgainstAWallComesBackWithFortyPercent) {
  // A stone wall at x = 3.
  Field f([](int32_t x, int32_t, int32_t) -> uint8_t { return x == 3 ? block::kStone : 255; });
  // One frame would take the flare from 2.9 to 3.07, inside the wall. The move is refused, so x
  // stays at 2.9, and the speed turns from 10 to -4.
  f.e.ThrowFlare({2.9f, 70.5f, 0.5f}, {10, 0, 0});
  f.Frames(1);
  ASSERT_EQ(f.e.thrownFlares.size(), 1u);
  EXPECT_FLOAT_EQ(f.e.thrownFlares[0].velocity.x, -4.0f);
  EXPECT_FLOAT_EQ(f.e.thrownFlares[0].position.x, 2.9f);
}

TEST(Flares, WhereASettlingFlareGoes) {
  struct Case {
    const char* what;
    uint8_t cell;   // the block in the cell where the flare comes to rest (y 65)
    uint8_t above;  // the block above it (y 66)
    int placedAt;   // 65, 66 or 0 for lost
  };
  // The flare takes its own cell if that holds air or a plant it may replace, otherwise the cell
  // above under the same condition, otherwise it is lost. Water, ladders, crops, rails and spikes
  // are not replaced. Tall grass gives way above too, as the last row shows.
  const Case cases[] = {
      {"air", block::kAir, block::kAir, 65},
      {"tall grass", block::kTallGrass, block::kAir, 65},
      {"a flower", block::kFlowerRed, block::kAir, 65},
      {"water, air above", block::kWater, block::kAir, 66},
      {"water under a ceiling", block::kWater, block::kStone, 0},
      {"a ladder", block::kLadder, block::kAir, 66},
      {"a crop", kCrop, block::kAir, 66},
      {"a rail", kRail, block::kAir, 66},
      {"a rail switch", kRailSwitch, block::kAir, 66},
      {"spikes", kSpikes, block::kAir, 66},
      {"spikes under a ladder", kSpikes, block::kLadder, 0},
      {"kelp", block::kKelp, block::kWater, 0},
      {"another flare", block::kFlare, block::kTallGrass, 66},
  };
  for (const Case& c : cases) {
    Field f([&](int32_t x, int32_t y, int32_t z) -> uint8_t {
      if (x != 0 || z != 0) return 255;
      if (y == 65) return c.cell;
      if (y == 66) return c.above;
      return 255;
    });
    f.e.ThrowFlare({0.5f, 65.2f, 0.5f}, {0, -0.1f, 0});
    f.Frames(30);
    EXPECT_TRUE(f.e.thrownFlares.empty()) << c.what;
    if (c.placedAt == 0) {
      EXPECT_TRUE(f.e.placedFlares.empty()) << c.what;
      EXPECT_TRUE(FlareChanges().empty()) << c.what;
      // A lost flare must leave both cells as they were.
      EXPECT_EQ(f.world->GetBlock(0, 65, 0), c.cell) << c.what;
      EXPECT_EQ(f.world->GetBlock(0, 66, 0), c.above) << c.what;
      continue;
    }
    ASSERT_EQ(f.e.placedFlares.size(), 1u) << c.what;
    EXPECT_EQ(f.e.placedFlares[0].cell, (Vector3i{0, c.placedAt, 0})) << c.what;
    EXPECT_EQ(f.world->GetBlock(0, c.placedAt, 0), block::kFlare) << c.what;
    if (c.placedAt == 66) {
      EXPECT_EQ(f.world->GetBlock(0, 65, 0), c.cell) << c.what;
    }
    // A placed flare is reported exactly once.
    ASSERT_EQ(FlareChanges().size(), 1u) << c.what;
    EXPECT_EQ(FlareChanges()[0].block, block::kFlare);
  }
}

TEST(Flares, ABouncingFlareSettlesAfterSixSecondsWhereverItIs) {
  // A shaft between two walls; the flare ricochets between them high up.
  Field f([](int32_t x, int32_t, int32_t) -> uint8_t { return x == -1 || x == 2 ? block::kStone : 255; });
  f.e.ThrowFlare({0.5f, 150.0f, 0.5f}, {40, 0, 0});
  f.e.thrownFlares[0].velocity.y = 0;
  int frames = 0;
  while (!f.e.thrownFlares.empty() && frames < 1000) {
    // One frame of gravity at 20 blocks a second squared, given in advance so that the fall
    // cancels out. The flare stays in the cells of y 150 and never comes to rest on the ground.
    f.e.thrownFlares[0].velocity.y = 20.0f * kFrame;  // hold it in the air
    f.Frames(1);
    ++frames;
  }
  // 6 seconds are 360 frames; the two extra leave room for rounding in the summed time.
  EXPECT_GE(frames, 360);
  EXPECT_LE(frames, 362);
  ASSERT_EQ(f.e.placedFlares.size(), 1u);
  EXPECT_EQ(f.e.placedFlares[0].cell.y, 150);
}

TEST(Flares, PlacedFlaresBurnFortySecondsAndFoundOnesTwenty) {
  Field f([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (y != 65) return 255;
    if (x == 5 && z == 5) return block::kFlare;   // from the world's file
    if (x == 25 && z == 0) return block::kFlare;  // beyond the scan's 20 blocks
    if (x == 0 && z == 0) return block::kFlare;   // this one is ours
    return 255;
  });
  f.e.placedFlares.push_back(PlacedFlare{{0, 65, 0}, 40.0f});
  // A timer at 0 makes the scan due in the next frame.
  f.e.scanTimer = 0.0f;
  f.Frames(1, 0.05f);
  // Our own flare is not listed a second time, and the one 24.5 blocks away is not found.
  ASSERT_EQ(f.e.placedFlares.size(), 2u);
  EXPECT_EQ(f.e.placedFlares[1].cell, (Vector3i{5, 65, 5}));
  // The found flare already burns in the frame of the scan, so a frame's 0.05 is gone from its 20
  // seconds.
  EXPECT_FLOAT_EQ(f.e.placedFlares[1].timeLeft, 20.0f - 0.05f);
  EXPECT_FLOAT_EQ(f.e.scanTimer, 5.0f);
  f.Frames(20 * 20 + 1, 0.05f);  // 20 s and a frame
  ASSERT_EQ(f.e.placedFlares.size(), 1u);
  EXPECT_EQ(f.world->GetBlock(5, 65, 5), block::kAir);
  // Our flare has burnt for 20.1 of its 40 seconds. The scans that ran again meanwhile, one every
  // 5 seconds, have not added it anew or renewed its time.
  EXPECT_EQ(f.world->GetBlock(0, 65, 0), block::kFlare);
  EXPECT_EQ(f.world->GetBlock(25, 65, 0), block::kFlare);
  f.Frames(20 * 20, 0.05f);
  EXPECT_TRUE(f.e.placedFlares.empty());
  EXPECT_EQ(f.world->GetBlock(0, 65, 0), block::kAir);
  int burnt = 0;
  for (const FlareChange& c : FlareChanges()) burnt += c.block == block::kAir;
  // One change to air for each flare that burnt out; the distant one was never on the list and
  // keeps its block.
  EXPECT_EQ(burnt, 2);
}

TEST(Flares, AFlareWhoseBlockIsGoneBurnsOutWithoutAChange) {
  Field f;
  // The time left is less than a frame, and the cell holds air. Burning out clears a cell only if
  // the flare is still in it, so a block put there since would not be erased.
  f.e.placedFlares.push_back(PlacedFlare{{0, 70, 0}, 0.01f});
  f.Frames(1);
  EXPECT_TRUE(f.e.placedFlares.empty());
  EXPECT_TRUE(FlareChanges().empty());
  EXPECT_EQ(f.world->GetBlock(0, 70, 0), block::kAir);
}

TEST(Flares, FarFlaresShedNoEmbersButKeepBurning) {
  Field f;
  f.e.placedFlares.push_back(PlacedFlare{{60, 65, 0}, 30.0f});  // 59.85 + 0.5 blocks away
  const uint32_t before = f.e.rng;
  f.Frames(30);
  EXPECT_TRUE(f.e.embers.empty());
  // An unchanged state shows that no random number was drawn for the distant flare, not merely
  // that no ember appeared.
  EXPECT_EQ(f.e.rng, before);
  EXPECT_NEAR(f.e.placedFlares[0].timeLeft, 29.5f, 1e-4f);
  f.player = {50, 65, 0};
  f.Frames(60);
  EXPECT_FALSE(f.e.embers.empty());
  for (const FlareEmber& m : f.e.embers) EXPECT_GT(m.life, 0.0f);
}

TEST(Flares, CapsOfFlaresAndEmbers) {
  Field f;
  for (int i = 0; i < 17; ++i) f.e.ThrowFlare({static_cast<float>(i), 150, 0}, {0, 0, 0});
  ASSERT_EQ(f.e.thrownFlares.size(), 16u);
  // The seventeenth throw pushes out the oldest flare, the one at x = 0, so the list now begins
  // with x = 1.
  EXPECT_EQ(f.e.thrownFlares[0].position.x, 1.0f);
  for (const ThrownFlare& t : f.e.thrownFlares) {
    EXPECT_GE(t.spin, 0.0f);
    EXPECT_LE(t.spin, 6.0f);
  }
  // A life of 10 seconds keeps the embers from dying in the frame, so the list stays full and a
  // new one has no room.
  f.e.embers.resize(kMaxFlareEmbers, FlareEmber{{0, 100, 0}, {}, 10.0f});
  f.Frames(1);
  EXPECT_EQ(f.e.embers.size(), kMaxFlareEmbers);
}

TEST(Flares, TheThrowStartsBeforeTheEyeAndRises) {
  const Vector3 look{0, 0, 1};
  // The start lies half a block along the look. The speed is 12 along the look plus 3 upwards, so
  // a level throw still rises at first.
  const Vector3 from = FlareThrowStart({1, 70, 1}, look);
  const Vector3 v = FlareThrowVelocity(look);
  EXPECT_EQ(from.z, 1.5f);
  EXPECT_EQ(v.z, 12.0f);
  EXPECT_EQ(v.y, 3.0f);
}

}  // namespace
