/*
 * Checks the blocks of sky islands against the span and table row that each block column should
 * have, then checks that islands and their trees agree where neighbouring columns meet. Both tests
 * build a NearZones world and let FindIslands search it for columns with an island overhead. The
 * first fills one such column per biome and reads it back cell by cell, counting ore and plants to
 * compare their rates. The second fills and then plants around a floating island and compares the
 * overlaps.
 */
#include "worldgen/sky_islands.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_settings.h"
#include "worldgen/spawn.h"
#include "worldgen/terrain.h"
#include "gen_test_column.h"

namespace game {
namespace {

using testing::TestColumn;
using namespace block;

// A world whose distance zones lie ten times closer, so the island biomes of
// the far zones are a short walk from the centre.
struct NearZones {
  GenerationSettings settings;
  TerrainGenerator gen;
  explicit NearZones(uint32_t seed) {
    settings = *GenerationSettings::Get();
    settings.zoneDistance = 0.1f;
    TerrainGenerator::Init(gen, seed);
    // Points into this object, so a copied NearZones would go on reading the settings of the one
    // it was copied from.
    gen.settings = &settings;
  }
  std::vector<ColumnSample> Grid(int32_t ox, int32_t oz) const { return testing::SampleGrid(gen, ox, oz); }
};

// Every biome named here needs a row in kSkyIslandParams, since the fill test looks up the row of
// each biome found.
bool IsIslandBiome(uint8_t b) {
  return b == kBiomeCloudHighlands || b == kBiomeFloatingSkyIslands || b == kBiomeVoidTearWastes ||
         b == kBiomeWorldsEdge;
}

// Column origins, one per island biome where one is found, whose middle
// block column has an island overhead.
std::map<uint8_t, std::pair<int, int>> FindIslands(const NearZones& w, int wanted) {
  std::map<uint8_t, std::pair<int, int>> out;
  // Tries sixteen columns for each r, spread wider as r grows; the terms with 7 and 5 keep them
  // apart even at r = 0. With r = 6 and a = 5, cx is -3 + 7 = 4 and cz is -3 - 5 = -8. The size is
  // tested once per r, so the map can hold more than wanted.
  for (int r = 0; r < 400 && static_cast<int>(out.size()) < wanted; r += 3) {
    for (int a = 0; a < 16; ++a) {
      const int cx = (a % 4 - 2) * r / 2 + (a / 4) * 7;
      const int cz = (a / 4 - 2) * r / 2 - (a % 4) * 5;
      ColumnSample s;
      SampleTerrainColumn(s, w.gen, cx * 32 + 16, cz * 32 + 16);
      if (!IsIslandBiome(s.biome) || out.count(s.biome)) continue;
      int32_t b = 0, t = 0;
      if (SkyIslandSpan(w.gen.perm, s, cx * 32 + 16, cz * 32 + 16, &b, &t) == nullptr) continue;
      out[s.biome] = {cx * 32, cz * 32};
    }
  }
  return out;
}

TEST(SkyIslands, FillFollowsTheSpanOfEveryBlockColumn) {
  NearZones w(12345);
  const auto found = FindIslands(w, 3);
  ASSERT_FALSE(found.empty());
  for (const auto& [biome, origin] : found) {
    const auto [ox, oz] = origin;
    const std::vector<ColumnSample> grid = w.Grid(ox, oz);
    TestColumn c;
    FillSkyIslands(w.gen, ox, oz, grid.data(), c.ptrs);
    int core = 0, ore = 0, tops = 0, grass = 0, flowers = 0;
    for (int z = 0; z < 32; ++z) {
      for (int x = 0; x < 32; ++x) {
        // The sample grid has a border of one, so block column (0, 0) sits at row 1, entry 1.
        const ColumnSample& s = grid[(z + 1) * kSampleGridSide + x + 1];
        int32_t bottom = 0, top = -10;
        const SkyIslandParams* row =
            IsIslandBiome(s.biome) ? SkyIslandSpan(w.gen.perm, s, ox + x, oz + z, &bottom, &top) : nullptr;
        for (int y = 0; y < 192; ++y) {
          const uint8_t id = c.At(x, y, z);
          // An island with top 120 has its top block at 120, underBlock at 119 and 118, core or
          // ore from 117 down to bottom, and a plant or air at 121.
          if (row == nullptr || y < bottom || y > top + 1) {
            ASSERT_EQ(id, kAir) << "biome " << int(s.biome) << " y " << y;
            continue;
          }
          if (y == top + 1) {
            const bool grassy = row->topBlock == kGrass || row->topBlock == kPaleGrass;
            if (!grassy) {
              EXPECT_EQ(id, kAir);
            }
            grass += id == kTallGrass;
            flowers += id == kFlowerWhite || id == kFlowerYellow;
            if (id == kFlowerYellow) {
              EXPECT_EQ(row->biome, kBiomeFloatingSkyIslands);
            }
            continue;
          }
          if (y == top) {
            EXPECT_EQ(id, row->topBlock);
            ++tops;
          } else if (y >= top - 2) {
            EXPECT_EQ(id, row->underBlock);
          } else if (id == row->oreBlock && row->oreBlock != row->coreBlock) {
            ++ore;
          } else {
            EXPECT_EQ(id, row->coreBlock);
            ++core;
          }
        }
        if (row != nullptr) {
          EXPECT_GT(bottom, s.height + 4);
          EXPECT_LE(top, 189);
        }
      }
    }
    ASSERT_GT(tops, 0) << int(biome);
    const SkyIslandParams* row = nullptr;
    for (const SkyIslandParams& p : kSkyIslandParams)
      if (p.biome == biome) row = &p;
    ASSERT_NE(row, nullptr);
    if (core + ore > 400) {
      // oreChance is in percent: 5 would accept shares from 0.03 to 0.07.
      EXPECT_NEAR(static_cast<double>(ore) / (core + ore), row->oreChance / 100.0, 0.02) << int(biome);
    }
    if (row->topBlock == kGrass || row->topBlock == kPaleGrass) {
      if (tops > 100) {
        EXPECT_NEAR(static_cast<double>(grass) / tops, 0.30, 0.08);
        EXPECT_NEAR(static_cast<double>(flowers) / tops, 0.04, 0.04);
      }
    } else {
      EXPECT_EQ(grass + flowers, 0);
    }
  }
}

TEST(SkyIslands, TreesStandOnFlatTopsAndCrossBordersWhole) {
  NearZones w(12345);
  const auto found = FindIslands(w, 4);
  auto it = found.find(kBiomeFloatingSkyIslands);
  if (it == found.end()) GTEST_SKIP() << "no floating islands near this world's centre";
  int wood = 0, compared = 0;
  auto place = [&](VoxelGrid32** sections, int32_t ox, int32_t oz) {
    const std::vector<ColumnSample> grid = w.Grid(ox, oz);
    FillSkyIslands(w.gen, ox, oz, grid.data(), sections);
    PlantSkyIslands(w.gen, ox, oz, grid.data(), sections);
    for (int s = 0; s < 6; ++s)
      for (uint8_t b : sections[s]->blocks) wood += b == kWood || b == kBirchWood;
  };
  for (int step = 0; step < 4; ++step) {
    const int bx = it->second.first + 64 * (step % 2) - 32, bz = it->second.second + 64 * (step / 2) - 32;
    compared += testing::ExpectBordersAgree(bx, bz, place);
  }
  EXPECT_GT(compared, 0);
  // Without wood the borders could agree on bare islands and prove nothing about trees.
  EXPECT_GT(wood, 0);
}

}  // namespace
}  // namespace game
