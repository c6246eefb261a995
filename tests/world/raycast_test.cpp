#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "world/raycast.h"
#include "world_fixture.h"

namespace game {
namespace {

using test::MakeFlatWorld;
using test::RecordingDevice;

TEST(Raycast, ReferenceCases) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  BlockRayHit hit;

  // Straight down onto grass at height 64.
  PickBlockRay(hit, *w, {0.5f, 70.5f, 0.5f}, {0, -1, 0}, 20);
  ASSERT_EQ(hit.hit, 1);
  EXPECT_EQ(hit.cellY, 64);
  EXPECT_EQ(hit.normalY, 1);
  EXPECT_FLOAT_EQ(hit.pointY, 65.0f);
  EXPECT_FLOAT_EQ(hit.distance, 5.5f);

  // Starting inside stone: the start cell, no normal, distance 0.
  RaycastBlocks(hit, *w, {3.5f, 10.5f, 3.5f}, {1, 0, 0}, 5);
  EXPECT_EQ(hit.hit, 1);
  EXPECT_EQ(hit.cellX, 3);
  EXPECT_EQ(hit.normalX, 0);
  EXPECT_EQ(hit.distance, 0.0f);

  // A flower stops the pick but not the line of sight.
  w->EditBlock(5, 65, 0, 9, device);
  w->EditBlock(8, 65, 0, 3, device);
  PickBlockRay(hit, *w, {0.5f, 65.5f, 0.5f}, {1, 0, 0}, 20);
  EXPECT_EQ(hit.cellX, 5);
  EXPECT_EQ(hit.block, 9);
  EXPECT_EQ(hit.normalX, -1);
  RaycastBlocks(hit, *w, {0.5f, 65.5f, 0.5f}, {1, 0, 0}, 20);
  EXPECT_EQ(hit.cellX, 8);

  // Water is passed by both casts.
  for (int y = 60; y <= 64; ++y) w->EditBlock(20, y, 20, 8, device);
  PickBlockRay(hit, *w, {20.5f, 70.5f, 20.5f}, {0, -1, 0}, 30);
  EXPECT_EQ(hit.cellY, 59);

  // Open sky: no hit after 200 steps whatever the distance allows.
  RaycastBlocks(hit, *w, {0.5f, 100.5f, 0.5f}, {1, 0.01f, 0}, 1000);
  EXPECT_EQ(hit.hit, 0);
  // maxDistance 0 still tests the start cell.
  RaycastBlocks(hit, *w, {0.5f, 64.5f, 0.5f}, {0, 1, 0}, 0);
  EXPECT_EQ(hit.hit, 1);
  RaycastBlocks(hit, *w, {0.5f, 66.5f, 0.5f}, {0, -1, 0}, 0);
  EXPECT_EQ(hit.hit, 0);
  // Zero and not-a-number directions.
  RaycastBlocks(hit, *w, {0.5f, 66.5f, 0.5f}, {0, 0, 0}, 10);
  EXPECT_EQ(hit.hit, 0);
  RaycastBlocks(hit, *w, {0.5f, 66.5f, 0.5f}, {NAN, -1, 0}, 10);
  EXPECT_EQ(hit.hit, 0);
  // Exactly on integer x and z.
  RaycastBlocks(hit, *w, {3.0f, 70.5f, -2.0f}, {0, -1, 0}, 20);
  EXPECT_EQ(hit.cellX, 3);
  EXPECT_EQ(hit.cellZ, -2);
  EXPECT_EQ(hit.cellY, 64);
}

TEST(Raycast, CornerTiesStepZThenYThenX) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  // From the centre of (10, 80, 10) straight through the corner at (11, 81, 11).
  // z goes first: the cell (10, 80, 11) is tested next.
  w->EditBlock(10, 80, 11, 3, device);
  BlockRayHit hit;
  RaycastBlocks(hit, *w, {10.5f, 80.5f, 10.5f}, {1, 1, 1}, 10);
  EXPECT_EQ(hit.cellZ, 11);
  EXPECT_EQ(hit.cellX, 10);
  EXPECT_EQ(hit.normalZ, -1);
  w->EditBlock(10, 80, 11, 0, device);
  w->EditBlock(10, 81, 11, 3, device);  // then y
  w->EditBlock(11, 80, 10, 3, device);  // never reached: x comes last
  RaycastBlocks(hit, *w, {10.5f, 80.5f, 10.5f}, {1, 1, 1}, 10);
  EXPECT_EQ(hit.cellY, 81);
  EXPECT_EQ(hit.cellX, 10);
  EXPECT_EQ(hit.normalY, -1);
}

// Dense sampling along the ray: the first sampled cell that stops it.
struct Sampled {
  bool hit = false;
  int x = 0, y = 0, z = 0;
  float t = 0;
};
Sampled SampleRay(const World& w, Vector3 o, Vector3 d, float maxT, bool passPlants) {
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d = {d.x / len, d.y / len, d.z / len};
  for (float t = 0; t <= maxT; t += 0.0005f) {
    const int x = int(std::floor(o.x + d.x * t)), y = int(std::floor(o.y + d.y * t)),
              z = int(std::floor(o.z + d.z * t));
    const uint8_t b = w.GetBlock(x, y, z);
    const bool passes = b == 0 || b == 8 || (passPlants && IsSmallPlant(b));
    if (!passes) return {true, x, y, z, t};
  }
  return {};
}

TEST(Raycast, MatchesDenseSampling) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  std::mt19937 rng(5);
  const uint8_t palette[] = {3, 9, 17, 8, 48, 57};
  for (int i = 0; i < 600; ++i)
    w->LogBlockEdit(int(rng() % 40) - 20, 62 + int(rng() % 14), int(rng() % 40) - 20, palette[rng() % 6]);
  w->store.columns.clear();
  for (int cz = -1; cz <= 1; ++cz)
    for (int cx = -1; cx <= 1; ++cx) w->EnsureColumn(cx, cz);
  std::uniform_real_distribution<float> u(-1, 1);
  int compared = 0;
  for (int i = 0; i < 160; ++i) {
    const Vector3 o{u(rng) * 12, 70 + u(rng) * 4, u(rng) * 12};
    const Vector3 d{u(rng), u(rng) - 0.4f, u(rng)};
    const bool pick = i % 2 == 0;
    BlockRayHit hit;
    if (pick)
      PickBlockRay(hit, *w, o, d, 12);
    else
      RaycastBlocks(hit, *w, o, d, 12);
    const Sampled s = SampleRay(*w, o, d, 12, !pick);
    if (s.hit && std::fabs(s.t - 12) < 0.01f) continue;  // at the distance limit
    ASSERT_EQ(bool(hit.hit), s.hit) << i;
    if (!s.hit) continue;
    if (hit.cellX != s.x || hit.cellY != s.y || hit.cellZ != s.z) {
      // Only a ray grazing an edge may disagree with the samples.
      EXPECT_LT(std::fabs(hit.distance - s.t), 0.002f) << i;
      continue;
    }
    EXPECT_NEAR(hit.distance, s.t, 0.001f) << i;
    if (s.t == 0) continue;
    // The normal points back to the cell the samples came from.
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float tb = s.t - 0.0005f;
    const int px = int(std::floor(o.x + d.x / len * tb)), py = int(std::floor(o.y + d.y / len * tb)),
              pz = int(std::floor(o.z + d.z / len * tb));
    EXPECT_EQ(hit.cellX + hit.normalX, px) << i;
    EXPECT_EQ(hit.cellY + hit.normalY, py) << i;
    EXPECT_EQ(hit.cellZ + hit.normalZ, pz) << i;
    ++compared;
  }
  EXPECT_GT(compared, 60);
}

}  // namespace
}  // namespace game
