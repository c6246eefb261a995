// Block fragments, pickaxe sparks and bombs: the one generator they draw
// from, the order of the draws, the step's bounces and removals, and the
// frame's instance lists.
#include <gtest/gtest.h>

#include <random>

#include "core/vector_math.h"
#include "creatures/test_world.h"
#include "effects/debris_blast.h"
#include "effects/debris_system.h"
#include "render/null_render_device.h"
#include "world/blocks.h"
#include "core/sim_step.h"

namespace {

using namespace game;

// The standard library's own uniform conversion of the same generator.
struct Oracle {
  std::mt19937 generator{777u};
  float Next(float a, float b) { return std::uniform_real_distribution<float>(a, b)(generator); }
};

TEST(DebrisRandom, FollowsTheStandardTwisterSeededWith777) {
  RestartRandomFloat();
  Oracle oracle;
  const float ranges[][2] = {{0, 1}, {-6, 6}, {4, 10}, {0.8f, 1.8f}, {-0.3f, 0.3f}, {0.045f, 0.075f}};
  for (int i = 0; i < 3000; ++i) {
    const float* r = ranges[i % 6];
    ASSERT_EQ(RandomFloat(r[0], r[1]), oracle.Next(r[0], r[1])) << "draw " << i;
  }
}

TEST(DebrisSpawns, AFragmentDrawsItsOffsetsSpeedLifeAndSizeInOrder) {
  RestartRandomFloat();
  Oracle o;
  DebrisSystem d;
  SpawnBlockParticles(d, {10, 70, -3}, block::kStone, 0);
  SpawnBlockParticles(d, {10, 70, -3}, block::kStone, -4);
  EXPECT_TRUE(d.particles.empty());
  SpawnScaledBlockParticles(d, {10, 70, -3}, block::kSand, 2, 0.5f);
  ASSERT_EQ(d.particles.size(), 2u);
  for (const DebrisParticle& p : d.particles) {
    const float ox = o.Next(-0.3f, 0.3f), oy = o.Next(-0.3f, 0.3f), oz = o.Next(-0.3f, 0.3f);
    EXPECT_EQ(p.position.x, 10.0f + ox);
    EXPECT_EQ(p.position.y, 70.0f + oy);
    EXPECT_EQ(p.position.z, -3.0f + oz);
    EXPECT_EQ(p.velocity.x, o.Next(-6, 6));
    EXPECT_EQ(p.velocity.y, o.Next(4, 10));
    EXPECT_EQ(p.velocity.z, o.Next(-6, 6));
    const float life = o.Next(0.8f, 1.8f);
    EXPECT_EQ(p.life, life);
    EXPECT_EQ(p.maxLife, life);
    EXPECT_EQ(p.size, o.Next(0.2f, 0.35f) * 0.5f);
    EXPECT_EQ(p.block, block::kSand);
  }
  // Nothing was drawn for the empty calls: the next draw is the oracle's next.
  EXPECT_EQ(RandomFloat(0, 1), o.Next(0, 1));
}

TEST(DebrisSpawns, SparksFanAcrossTheStrikeInTheirFourColours) {
  RestartRandomFloat();
  DebrisSystem d;
  SpawnSparkParticles(d, {0, 70, 0}, {0, 0, 2});
  ASSERT_EQ(d.particles.size(), 14u);
  const uint8_t colours[14] = {75, 51, 41, 51, 75, 51, 10, 51, 75, 51, 41, 51, 75, 51};
  for (int i = 0; i < 14; ++i) {
    const DebrisParticle& p = d.particles[i];
    EXPECT_EQ(p.block, colours[i]) << i;
    EXPECT_GE(p.life, 0.2f);
    EXPECT_LT(p.life, 0.38f);
    EXPECT_GE(p.size, 0.045f);
    EXPECT_LT(p.size, 0.075f);
    // Ahead of the strike point along +z, thrown back across it (r = -x
    // for a strike along +z, so the sideways speed s pushes toward +x).
    EXPECT_GT(p.position.z, 0.0f + 0.95f * 0.9f - 0.01f);
    EXPECT_GT(p.velocity.x, 4.0f - 0.6f - 1e-4f);
  }
  // The first spark leans to one side of the fan, the last to the other.
  EXPECT_LT(d.particles[0].position.x, 0.0f);
  EXPECT_GT(d.particles[13].position.x, 0.0f);
  // The same call again draws new numbers.
  DebrisSystem again;
  SpawnSparkParticles(again, {0, 70, 0}, {0, 0, 2});
  EXPECT_NE(again.particles[0].position.x, d.particles[0].position.x);
}

TEST(DebrisSpawns, AStraightDownStrikeStillFans) {
  DebrisSystem d;
  SpawnSparkParticles(d, {0, 70, 0}, {0, -1, 0});
  ASSERT_EQ(d.particles.size(), 14u);
  for (const DebrisParticle& p : d.particles) EXPECT_LT(p.position.y, 70.0f);
}

struct Fragment {
  Vector3 at;
  Vector3 velocity;
};

TEST(DebrisUpdate, FragmentsFallBounceOffSolidsAndSinkThroughWater) {
  // Grass to 64, a pool of water at x 10..12 from 60 up to 64.
  auto world = creature_test::MakeWorld([](int32_t x, int32_t y, int32_t) -> uint8_t {
    return x >= 10 && x <= 12 && y >= 60 && y <= 64 ? block::kWater : 255;
  });
  DebrisSystem d;
  d.particles.push_back(DebrisParticle{{0.5f, 70.5f, 0.5f}, {0, 0, 0}, 3, 1.0f, 1.0f, 0.3f});    // in the air
  d.particles.push_back(DebrisParticle{{0.5f, 65.01f, 0.5f}, {3, -2, 0}, 3, 1.0f, 1.0f, 0.3f});  // on the grass
  d.particles.push_back(DebrisParticle{{11.5f, 63.5f, 0.5f}, {0, -1, 0}, 3, 1.0f, 1.0f, 0.3f});  // in water
  d.particles.push_back(DebrisParticle{{0.5f, 63.5f, 0.5f}, {0, 0, 0}, 3, 3.0f, 3.0f, 0.3f});    // buried
  d.Update(*world, nullptr);
  const float vy = -22.0f / 60.0f;
  EXPECT_FLOAT_EQ(d.particles[0].velocity.y, vy);
  EXPECT_FLOAT_EQ(d.particles[0].position.y, 70.5f + vy * kSimStep);
  // Bounced: it stays, its speed turns and loses most of itself.
  EXPECT_FLOAT_EQ(d.particles[1].position.y, 65.01f);
  EXPECT_FLOAT_EQ(d.particles[1].velocity.x, 1.8f);
  EXPECT_FLOAT_EQ(d.particles[1].velocity.y, (-2.0f + vy) * -0.35f);
  EXPECT_FLOAT_EQ(d.particles[2].position.y, 63.5f + (-1.0f + vy) * kSimStep);
  EXPECT_FLOAT_EQ(d.particles[3].position.y, 63.5f);
  for (int i = 0; i < 100; ++i) d.Update(*world, nullptr);
  EXPECT_FLOAT_EQ(d.particles[3].position.y, 63.5f);  // still buried, bouncing in place
  for (int i = 0; i < 100; ++i) d.Update(*world, nullptr);
  EXPECT_TRUE(d.particles.empty());
}

TEST(DebrisUpdate, TheRecordMovedIntoARemovedPlaceIsStillStepped) {
  auto world = creature_test::MakeWorld();
  DebrisSystem d;
  d.particles.push_back(DebrisParticle{{0, 80, 0}, {}, 3, 0.01f, 1.0f, 0.3f});  // dies this step
  d.particles.push_back(DebrisParticle{{0, 80, 0}, {}, 3, 1.0f, 1.0f, 0.3f});
  d.particles.push_back(DebrisParticle{{0, 90, 0}, {}, 4, 1.0f, 1.0f, 0.3f});
  d.Update(*world, nullptr);
  ASSERT_EQ(d.particles.size(), 2u);
  EXPECT_EQ(d.particles[0].block, 4);
  EXPECT_FLOAT_EQ(d.particles[0].life, 1.0f - kSimStep);
  EXPECT_FLOAT_EQ(d.particles[1].life, 1.0f - kSimStep);
}

TEST(DebrisBombs, ABombComesDownAndBlowsUpInTheFirstSolidCellItEnters) {
  // Tall grass on the ground at the bomb's column: it flies through it.
  auto world = creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t { return x == 0 && z == 0 && y == 65 ? block::kTallGrass : 255; });
  DebrisSystem d;
  std::vector<Vector3> explosions;
  d.explode = [&](World&, IRenderDevice*, DebrisSystem&, float x, float y, float z, float r) {
    explosions.push_back({x, y, z});
    EXPECT_EQ(r, 3.0f);
  };
  d.Launch({0.5f, 66.5f, 0.5f}, {0, 1, 0}, 2.0f, 3.0f);
  ASSERT_EQ(d.bombs.size(), 1u);
  EXPECT_FLOAT_EQ(d.bombs[0].velocity.y, 2.0f);
  EXPECT_EQ(d.bombs[0].fuse, 4.0f);
  int steps = 0;
  while (!d.bombs.empty() && steps < 300) {
    d.Update(*world, nullptr);
    ++steps;
  }
  ASSERT_EQ(explosions.size(), 1u);
  EXPECT_EQ(explosions[0].x, 0.5f);
  EXPECT_EQ(explosions[0].y, 64.5f);  // the grass block under the tall grass
  ASSERT_EQ(d.blasts.size(), 1u);
  EXPECT_EQ(d.blasts[0].cell, (Vector3i{0, 64, 0}));
  EXPECT_EQ(d.blasts[0].power, 3.0f);
  d.Update(*world, nullptr);
  EXPECT_TRUE(d.blasts.empty());
}

TEST(DebrisBombs, ABombThrownIntoTheSkyVanishesAfterItsFuse) {
  auto world = creature_test::MakeWorld();
  DebrisSystem d;
  int calls = 0;
  d.explode = [&](World&, IRenderDevice*, DebrisSystem&, float, float, float, float) { ++calls; };
  d.Launch({0.5f, 100, 0.5f}, {0, 1, 0}, 80.0f, 3.0f);
  d.Launch({0.5f, 100, 0.5f}, {0, 0, 0}, 80.0f, 3.0f);  // no direction: no speed
  EXPECT_EQ(d.bombs[1].velocity.y, 0.0f);
  for (int i = 0; i < 235; ++i) d.Update(*world, nullptr);
  EXPECT_EQ(d.bombs.size(), 1u);  // the still one fell into the ground; the other flies on
  for (int i = 0; i < 10; ++i) d.Update(*world, nullptr);
  EXPECT_TRUE(d.bombs.empty());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(d.blasts.size(), 0u);
}

class CountingDevice : public NullRenderDevice {
 public:
  struct Draw {
    uint64_t mesh;
    std::vector<float> instances;
  };
  std::vector<Draw> draws;
  uint64_t next = 1;
  MeshHandle CreateMesh(const SectionMesh&) override { return MeshHandle{next++, 0, 36}; }
  void DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float) override {
    draws.push_back({mesh.id, std::vector<float>(instances, instances + 4 * count)});
  }
};

TEST(DebrisDraw, FragmentsShrinkWithTheirLifeAndBombsAreHalfBlocks) {
  CountingDevice device;
  DebrisSystem d;
  d.BuildMeshes(&device);
  EXPECT_EQ(d.blockMeshes[0].id, 0u);
  EXPECT_EQ(d.blockMeshes[227].id, 227u);
  d.particles.push_back(DebrisParticle{{1, 2, 3}, {}, 0, 0.5f, 1.0f, 0.4f});    // block 0 draws as stone
  d.particles.push_back(DebrisParticle{{1, 2, 3}, {}, 230, 1.0f, 1.0f, 0.4f});  // a sprite id: never
  d.particles.push_back(DebrisParticle{{1, 2, 3}, {}, 12, 1.0f, 0.0f, 0.4f});   // no max life: 0.35
  d.Launch({5, 6, 7}, {1, 0, 0}, 1.0f, 2.0f);
  DrawDebris(d, &device);
  ASSERT_EQ(device.draws.size(), 3u);
  EXPECT_EQ(device.draws[0].mesh, 3u);  // ids in order: 3, 9, 12
  const float e = 0.4f * (0.35f + 0.65f * 0.5f);
  EXPECT_FLOAT_EQ(e, 0.4f * 0.675f);
  EXPECT_EQ(device.draws[0].instances, (std::vector<float>{1 - e / 2, 2 - e / 2, 3 - e / 2, e}));
  EXPECT_EQ(device.draws[1].mesh, 9u);
  EXPECT_EQ(device.draws[1].instances, (std::vector<float>{4.75f, 5.75f, 6.75f, 0.5f}));
  EXPECT_EQ(device.draws[2].mesh, 12u);
  EXPECT_FLOAT_EQ(device.draws[2].instances[3], 0.4f * 0.35f);
  d.ReleaseMeshes(&device);
  EXPECT_EQ(d.blockMeshes[5].id, 0u);
}

}  // namespace

namespace {

using namespace game;

TEST(DebrisBlast, ACraterTakesTheSphereAndLeavesWhatExplosionsKeep) {
  // Stone from 60 to 70 around the centre, a chest, water and a locked
  // gate inside the blast.
  auto world = creature_test::MakeWorld([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (x == 1 && y == 64 && z == 0) return 57;  // chest
    if (x == -1 && y == 64 && z == 0) return block::kWater;
    if (x == 0 && y == 65 && z == 1) return 206;  // locked gate
    return y >= 60 && y <= 70 ? block::kStone : 255;
  });
  NullRenderDevice device;
  DebrisSystem d;
  RestartRandomFloat();
  EXPECT_EQ(Explode(*world, nullptr, d, 0.5f, 64.5f, 0.5f, 2.5f), 0);  // without a device nothing
  EXPECT_EQ(world->GetBlock(0, 64, 0), block::kStone);
  const int32_t removed = Explode(*world, &device, d, 0.5f, 64.5f, 0.5f, 2.5f);
  EXPECT_EQ(world->GetBlock(2, 65, 1), block::kAir);    // distance squared 6
  EXPECT_EQ(world->GetBlock(2, 66, 0), block::kStone);  // distance squared 8
  EXPECT_EQ(world->GetBlock(1, 64, 0), 57);
  EXPECT_EQ(world->GetBlock(-1, 64, 0), block::kWater);
  EXPECT_EQ(world->GetBlock(0, 65, 1), 206);
  // The cells within 2.5 (81 of them), less the three kept.
  int32_t inside = 0;
  for (int dz = -3; dz <= 3; ++dz)
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) inside += dx * dx + dy * dy + dz * dz <= 6.25f;
  EXPECT_EQ(removed, inside - 3);
  EXPECT_GT(d.particles.size(), 0u);
  EXPECT_EQ(d.particles.size() % 2, 0u);
  EXPECT_EQ(d.particles[0].block, block::kStone);

  DebrisSystem one;
  EXPECT_EQ(Explode(*world, &device, one, 5.5f, 62.5f, 5.5f, 0.0f), 1);  // the centre alone
  EXPECT_EQ(one.particles.size(), 2u);
  EXPECT_EQ(world->GetBlock(5, 62, 5), block::kAir);
  EXPECT_EQ(world->GetBlock(5, 63, 5), block::kStone);
}

}  // namespace
