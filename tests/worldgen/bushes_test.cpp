/*
 * Checks bushes from the density table through the shape of one bush to whole columns. A bush is a
 * pure function of its world position: BushHash repeats the position hash here, and its bits
 * foretell stem height, radius and berries, so the tests can search for a position with the wanted
 * traits and then compare the blocks PlaceBush wrote. The last test runs PlaceBushes on
 * neighbouring columns, which must agree on bushes that cross their borders.
 */
#include "worldgen/bushes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_hash.h"
#include "worldgen/terrain.h"
#include "gen_test_column.h"

namespace game {
namespace {

using testing::TestColumn;
using namespace block;

uint32_t BushHash(int32_t x, int32_t z) {
  return Mix((static_cast<uint32_t>(x) * 0x8DA6B343u) ^ (static_cast<uint32_t>(z) * 0xCB1AB31Fu) ^ 0xBE82B54Au);
}

// Rows with two equal numbers are biomes where the flag makes no difference; only plains, sky
// islands, forest and autumn grove react to it.
TEST(Bushes, DensityByBiomeAndNoise) {
  struct Case {
    uint8_t biome;
    int32_t lush, plain;
  };
  const Case cases[] = {
      {kBiomePlains, 300, 90},
      {kBiomeFloatingSkyIslands, 300, 90},
      {kBiomeForest, 700, 260},
      {kBiomeAutumnGrove, 600, 300},
      {kBiomeSwamp, 240, 240},
      {kBiomeMountains, 70, 70},
      {kBiomeSavanna, 50, 50},
      {kBiomeJungle, 250, 250},
      {kBiomeFlowerMeadow, 40, 40},
      {kBiomePineTaiga, 160, 160},
      {kBiomeBambooSanctuary, 120, 120},
      {kBiomeWindySteppe, 25, 25},
      {kBiomeDarkwoodMire, 220, 220},
      {kBiomeCloudHighlands, 60, 60},
      {kBiomeCrystalSpireForest, 60, 60},
      {kBiomePrimordialForest, 320, 320},
      {kBiomeCelestialGlade, 90, 90},
      {kBiomeOcean, 0, 0},
      {kBiomeDesert, 0, 0},
      {kBiomeSnowy, 0, 0},
      {kBiomeTitansGraveyard, 0, 0},
      {kBiomeWorldsEdge, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BushDensity(c.biome, true), c.lush) << int(c.biome);
    EXPECT_EQ(BushDensity(c.biome, false), c.plain) << int(c.biome);
  }
}

// Finds a bush position whose hash gives the wanted stem, radius and
// berries.
std::pair<int, int> BushAt(bool tallStem, bool wide, bool berries) {
  for (int z = 0;; ++z)
    for (int x = 4; x < 28; ++x) {
      // Bit 6 makes the stem two blocks tall, bit 9 widens the radius from 1.5 to 2.1, and one
      // hash in five by bits 17 and up bears berries. These must stay in step with the generator,
      // or the searches pick the wrong bushes.
      const uint32_t h = BushHash(x, z);
      if ((((h >> 6) & 1) != 0) == tallStem && (((h >> 9) & 1) != 0) == wide && ((h >> 17) % 5 == 0) == berries &&
          z >= 4 && z < 28)
        return {x, z};
    }
}

TEST(Bushes, StemAndBlobAroundIt) {
  for (const bool tall : {false, true}) {
    for (const bool wide : {false, true}) {
      const auto [x, z] = BushAt(tall, wide, false);
      TestColumn c;
      const int y = 70;
      PlaceBush(c.ptrs, 0, 0, x, z, y, kBushLeaves);
      EXPECT_EQ(c.At(x, y + 1, z), kWood);
      EXPECT_EQ(c.At(x, y + 2, z), tall ? kWood : kBushLeaves);
      // The blob is centred on the top stem block: 71 for a short stem on ground 70, 72 for a tall
      // one.
      const int yc = y + 1 + (tall ? 1 : 0);
      // Core cells (d <= 0.5) are all leaves, except the stem.
      const float R = wide ? 2.1f : 1.5f;
      int leaves = 0;
      for (int dz = -3; dz <= 3; ++dz)
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -3; dx <= 3; ++dx) {
            const uint8_t id = c.At(x + dx, yc + dy, z + dz);
            const float d = (dx / R) * (dx / R) + (dy / 1.35f) * (dy / 1.35f) + (dz / R) * (dz / R);
            // These cells belong to the stem or lie under it, so the leaf rule does not apply: the
            // centre has d = 0 but holds wood.
            if (dx == 0 && dz == 0 && dy <= 0) continue;  // stem
            if (d > 1.0f) {
              EXPECT_EQ(id, kAir) << dx << " " << dy << " " << dz;
            } else if (d <= 0.5f) {
              EXPECT_EQ(id, kBushLeaves) << dx << " " << dy << " " << dz;
            } else {
              EXPECT_TRUE(id == kBushLeaves || id == kAir);
            }
            leaves += id == kBushLeaves;
          }
      EXPECT_GT(leaves, 8);
      EXPECT_TRUE(c.CountsExact());
    }
  }
}

TEST(Bushes, BerriesOnlyInTheShellOfPlainBushes) {
  int berries = 0, shell = 0;
  for (int n = 0; n < 40; ++n) {
    int x = 0, z = 0;
    for (int i = n * 1000;; ++i) {
      x = 4 + i % 24;
      // Walks the inner 24 x 24 cells of one column, then moves on to the next column along z. For
      // i = 1000 this gives x = 20 and z = 53, so oz is 32 and the local z is 21.
      z = 4 + (i / 24) % 24 + 32 * (i / 576);
      if ((BushHash(x, z) >> 17) % 5 == 0) break;
    }
    TestColumn c;
    const int y = 70, oz = 32 * (z / 32);
    PlaceBush(c.ptrs, 0, oz, x, z, y, kBushLeaves);
    const int yc = y + 1 + static_cast<int>((BushHash(x, z) >> 6) & 1);
    const float R = 1.5f + 0.6f * static_cast<float>((BushHash(x, z) >> 9) & 1);
    for (int dz = -2; dz <= 2; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const float d = (dx / R) * (dx / R) + (dy / 1.35f) * (dy / 1.35f) + (dz / R) * (dz / R);
          const uint8_t id = c.At(x + dx, yc + dy, z - oz + dz);
          if (id == kBerries) {
            ++berries;
            // Berries may sit closer in than the 0.5 used for solid leaves above: in a narrow bush
            // the cell beside the centre has d = (1 / 1.5)^2 = 0.444.
            EXPECT_GT(d, 0.42f);
          }
          if (d > 0.42f && d <= 1.0f && id != kAir) ++shell;
        }
    // Other leaves never grow berries.
    TestColumn dark;
    PlaceBush(dark.ptrs, 0, oz, x, z, y, kDarkLeaves);
    for (const VoxelGrid32* s : dark.ptrs)
      for (uint8_t b : s->blocks) ASSERT_NE(b, kBerries);
  }
  ASSERT_GT(shell, 200);
  // About one shell cell in seven.
  EXPECT_NEAR(static_cast<double>(berries) / shell, 1.0 / 7.0, 0.05);
}

TEST(Bushes, LeavesNeverReplaceSolidBlocks) {
  // The short stem puts the centre at 71, so the stone layer at 72 cuts through the upper blob.
  // The tall grass beside the stem has d = 0.227, where a leaf is certain, so it must be replaced.
  const auto [x, z] = BushAt(false, true, false);
  TestColumn c;
  for (int dz = -3; dz <= 3; ++dz)
    for (int dx = -3; dx <= 3; ++dx) GenColumn::SetBlock(c.ptrs, x + dx, 72, z + dz, kStone);
  GenColumn::SetBlock(c.ptrs, x + 1, 71, z, kTallGrass);
  PlaceBush(c.ptrs, 0, 0, x, z, 70, kBushLeaves);
  for (int dz = -3; dz <= 3; ++dz)
    for (int dx = -3; dx <= 3; ++dx) EXPECT_EQ(c.At(x + dx, 72, z + dz), kStone);
  EXPECT_EQ(c.At(x + 1, 71, z), kBushLeaves);
}

TEST(Bushes, NeighbouringColumnsDrawTheSameBushes) {
  int compared = 0;
  for (const auto& [seed, bx, bz] :
       std::vector<std::tuple<uint32_t, int, int>>{{12345, 0, 0}, {12345, 320, -192}, {2, 64, 64}}) {
    TerrainGenerator gen;
    TerrainGenerator::Init(gen, seed);
    // Samples and caverns are gathered afresh for each origin, so the columns share nothing but
    // the generator, and agreement has to come from world positions.
    compared += testing::ExpectBordersAgree(bx, bz, [&](VoxelGrid32** sections, int32_t ox, int32_t oz) {
      const std::vector<ColumnSample> grid = testing::SampleGrid(gen, ox, oz);
      ColumnCaverns caverns;
      GatherColumnCaverns(gen, ox, oz, caverns);
      PlaceBushes(gen, ox, oz, grid.data(), caverns, sections);
    });
  }
  // Without this, the test would pass even if no bush had been compared.
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace game
