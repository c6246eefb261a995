// The one crater of every explosion: which cells go (against a brute-force
// count of the sphere), which blocks stand, the crops, the fragments, the
// sections rebuilt, and the columns that are not in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "creatures/explosions.h"
#include "creatures/test_world.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world_fixture.h"

namespace {

using namespace game;

struct Fragment {
  Vector3 point;
  uint8_t block;
  int32_t count;
};

struct Blast {
  test::RecordingDevice device;
  std::vector<Fragment> fragments;
  BlastFragments Catch() {
    return [this](const Vector3& p, uint8_t b, int32_t n) { fragments.push_back(Fragment{p, b, n}); };
  }
};

// Stone through the whole height of the world in a box around the origin.
std::unique_ptr<World> StoneWorld(int radius = 1) {
  return creature_test::MakeWorld(
      [](int32_t x, int32_t, int32_t z) -> uint8_t {
        return x >= -20 && x <= 20 && z >= -20 && z <= 20 ? block::kStone : 255;
      },
      radius);
}

// The cells of the cube whose offset lies within the radius, heights 0..191.
int32_t SphereCells(const Vector3i& c, float radius) {
  const int32_t r = static_cast<int32_t>(std::ceil(radius));
  int32_t n = 0;
  for (int32_t dz = -r; dz <= r; ++dz)
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx) {
        const int32_t y = c.y + dy;
        if (y >= 0 && y <= 191 && dx * dx + dy * dy + dz * dz <= radius * radius) ++n;
      }
  return n;
}

TEST(Explosions, TheSphereGoesAndNothingOutsideIt) {
  struct Case {
    Vector3i centre;
    float radius;
  };
  // Middle of the world, the floor, the ceiling, and a radius at an integer.
  const Case cases[] = {{{0, 100, 0}, 2.5f}, {{3, 1, -2}, 3.0f},  {{-4, 190, 5}, 4.0f},
                        {{0, 0, 0}, 1.5f},   {{7, 191, 7}, 2.0f}, {{0, 60, 0}, 0.0f}};
  for (const Case& k : cases) {
    auto world = StoneWorld();
    Blast blast;
    const Vector3 centre{k.centre.x + 0.5f, k.centre.y + 0.5f, k.centre.z + 0.5f};
    const ExplosionOutcome out = Explode(*world, &blast.device, blast.Catch(), centre, k.radius);
    EXPECT_EQ(out.removed, SphereCells(k.centre, k.radius)) << k.centre.y << " r " << k.radius;
    EXPECT_EQ(out.unloadedEdits, 0);
    // A shell one cell beyond the cube is untouched.
    const int32_t r = static_cast<int32_t>(std::ceil(k.radius)) + 1;
    for (int32_t dz = -r; dz <= r; ++dz)
      for (int32_t dy = -r; dy <= r; ++dy)
        for (int32_t dx = -r; dx <= r; ++dx) {
          const int32_t y = k.centre.y + dy;
          if (y < 0 || y > 191) continue;
          const bool inside = static_cast<float>(dx * dx + dy * dy + dz * dz) <= k.radius * k.radius;
          EXPECT_EQ(world->GetBlock(k.centre.x + dx, y, k.centre.z + dz), inside ? block::kAir : block::kStone)
              << dx << "," << dy << "," << dz;
        }
  }
}

TEST(Explosions, RadiusTwoAndAHalfTakesDistanceSixAndKeepsEight) {
  auto world = StoneWorld();
  Blast blast;
  Explode(*world, &blast.device, blast.Catch(), Vector3{0.5f, 100.5f, 0.5f}, 2.5f);
  EXPECT_EQ(world->GetBlock(2, 101, 1), block::kAir);
  EXPECT_EQ(world->GetBlock(2, 102, 0), block::kStone);
  // Fragments: two from every cell whose offsets sum to a multiple of
  // three, negative sums included, the centre's always.
  int32_t thirds = 0;
  for (int dz = -3; dz <= 3; ++dz)
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) thirds += dx * dx + dy * dy + dz * dz <= 6 && (dx + dy + dz) % 3 == 0;
  ASSERT_EQ(static_cast<int32_t>(blast.fragments.size()), thirds);
  bool centre = false;
  for (const Fragment& f : blast.fragments) {
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.block, block::kStone);
    centre |= f.point.x == 0.5f && f.point.y == 100.5f && f.point.z == 0.5f;
  }
  EXPECT_TRUE(centre);
}

TEST(Explosions, KeptBlocksStandAndACropLosesItsRecord) {
  auto world = StoneWorld();
  test::RecordingDevice device;
  const uint8_t kept[] = {block::kChest, block::kFurniture, block::kFurnitureLight, block::kLockedGate, block::kWater};
  for (int i = 0; i < 5; ++i) world->EditBlock(i - 2, 101, 0, kept[i], device);
  world->EditBlock(0, 99, 0, block::kCrop, device);
  world->placed.crops[MakeCellKey(0, 99, 0)] = CropRecord{3, 0.5f, 0};
  Blast blast;
  Explode(*world, &blast.device, blast.Catch(), Vector3{0.5f, 100.5f, 0.5f}, 3.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(world->GetBlock(i - 2, 101, 0), kept[i]);
  EXPECT_EQ(world->GetBlock(0, 99, 0), block::kAir);
  EXPECT_EQ(world->placed.crops.count(MakeCellKey(0, 99, 0)), 0u);
  // Each removal is in the edit log, so a save keeps the crater.
  size_t words = 0;
  for (const auto& [key, list] : world->edits.log.columns) words += list.size();
  // The five kept blocks' own edits, and an air edit for every other cell.
  EXPECT_EQ(words, static_cast<size_t>(SphereCells(Vector3i{0, 100, 0}, 3.0f)));

  // The centre itself kept: radius 0 takes nothing.
  Blast none;
  EXPECT_EQ(Explode(*world, &none.device, none.Catch(), Vector3{0.5f, 101.5f, 0.5f}, 0.0f).removed, 0);
  EXPECT_EQ(world->GetBlock(0, 101, 0), block::kFurnitureLight);
  EXPECT_TRUE(none.fragments.empty());
}

TEST(Explosions, WithoutADeviceOrWithABadRadiusNothingHappens) {
  auto world = StoneWorld();
  Blast blast;
  EXPECT_EQ(Explode(*world, nullptr, blast.Catch(), Vector3{0.5f, 100.5f, 0.5f}, 3.0f).removed, 0);
  EXPECT_EQ(Explode(*world, &blast.device, blast.Catch(), Vector3{0.5f, 100.5f, 0.5f}, -1.0f).removed, 0);
  EXPECT_EQ(Explode(*world, &blast.device, blast.Catch(), Vector3{0.5f, 100.5f, 0.5f}, NAN).removed, 0);
  EXPECT_EQ(world->GetBlock(0, 100, 0), block::kStone);
  EXPECT_TRUE(blast.fragments.empty());
}

TEST(Explosions, OnlyTheSectionsThatShowARemovedBlockAreBuiltAgain) {
  struct Case {
    int32_t y;
    std::vector<int32_t> sections;  // of column (0, 0)
  };
  // A removed block at 64 shows in the section below; one at 191 only in
  // the top section; one in the middle of a section only there.
  const Case cases[] = {{64, {1, 2}}, {191, {5}}, {80, {2}}, {31, {0, 1}}};
  for (const Case& k : cases) {
    auto world = StoneWorld();
    Blast blast;
    Explode(*world, &blast.device, blast.Catch(), Vector3{10.5f, k.y + 0.5f, 10.5f}, 0.0f);
    const Column* column = world->ColumnAt(0, 0);
    ASSERT_NE(column, nullptr);
    for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
      const bool wanted = std::find(k.sections.begin(), k.sections.end(), s) != k.sections.end();
      EXPECT_EQ(column->sections[s].meshes[0].id != 0, wanted) << "y " << k.y << " section " << s;
    }
  }
  // On a column's edge the neighbour's section is built again too.
  auto world = StoneWorld();
  Blast blast;
  Explode(*world, &blast.device, blast.Catch(), Vector3{0.5f, 80.5f, 10.5f}, 0.0f);
  EXPECT_NE(world->ColumnAt(-1, 0)->sections[2].meshes[0].id, 0u);
  EXPECT_EQ(world->ColumnAt(1, 0)->sections[2].meshes[0].id, 0u);
}

TEST(Explosions, ACraterAcrossAColumnNotInMemoryIsThereWhenItLoads) {
  // Only column (0, 0) is loaded; the blast at x = 31 reaches into (1, 0).
  auto world = creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t {
        if (x == 33 && y == 100 && z == 5) return block::kChest;
        if (x == 33 && y == 101 && z == 5) return block::kLockedGate;
        if (x == 32 && y == 100 && z == 4) return block::kCrop;
        if (x == 32 && y == 101 && z == 6) return block::kWater;
        return y <= 120 ? block::kStone : block::kAir;
      },
      0);
  world->placed.crops[MakeCellKey(32, 100, 4)] = CropRecord{2, 0.1f, 0};
  ASSERT_EQ(world->ColumnAt(1, 0), nullptr);
  Blast blast;
  const ExplosionOutcome out = Explode(*world, &blast.device, blast.Catch(), Vector3{31.5f, 100.5f, 5.5f}, 3.0f);
  EXPECT_EQ(world->ColumnAt(1, 0), nullptr);  // nothing was loaded for it
  // Cells of column 1 within the sphere: x - 31 in 1..3; less the three kept.
  int32_t across = 0;
  for (int dz = -3; dz <= 3; ++dz)
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = 1; dx <= 3; ++dx) across += dx * dx + dy * dy + dz * dz <= 9;
  EXPECT_EQ(out.unloadedEdits, across - 3);
  EXPECT_EQ(out.removed, SphereCells(Vector3i{31, 100, 5}, 3.0f) - across);
  EXPECT_EQ(world->placed.crops.count(MakeCellKey(32, 100, 4)), 0u);
  world->EnsureColumn(1, 0);
  EXPECT_EQ(world->GetBlock(32, 100, 5), block::kAir);
  EXPECT_EQ(world->GetBlock(34, 100, 5), block::kAir);
  EXPECT_EQ(world->GetBlock(32, 100, 4), block::kAir);
  EXPECT_EQ(world->GetBlock(33, 100, 5), block::kChest);
  EXPECT_EQ(world->GetBlock(33, 101, 5), block::kLockedGate);
  EXPECT_EQ(world->GetBlock(32, 101, 6), block::kWater);
  EXPECT_EQ(world->GetBlock(35, 100, 5), block::kStone);  // beyond the radius
}

}  // namespace
