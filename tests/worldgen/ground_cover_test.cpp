/*
 * Checks the stages that dress the ground: small surface plants, plants under water and rock
 * mounds. Surface plants are first tested position by position, by repeating the position hash and
 * picking places whose rolls must lead to a known plant. The column tests fill real terrain, copy
 * it, run one stage and look only at cells that differ from the copy. Heights are judged against
 * the same samples that shaped the ground. The last test draws mounds in neighbouring columns and
 * compares them where they meet.
 */
#include "worldgen/ground_cover.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/fill.h"
#include "worldgen/gen_hash.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"
#include "gen_test_column.h"

namespace game {
namespace {

using testing::TestColumn;
using namespace block;

// Repeats the hash the expected plants depend on, so a test can tell which rolls a position gets.
// The casts to unsigned let negative coordinates wrap in a defined way. This copy has to stay
// equal to the generator's hash, or the conditions below select the wrong positions.
uint32_t PlantHash(int32_t x, int32_t z) {
  return Mix((static_cast<uint32_t>(x) * 0x8DA6B343u) ^ (static_cast<uint32_t>(z) * 0xCB1AB31Fu) ^ 0xF7622ACAu);
}

// Only the height and the two biome fields are chosen here. Height 70 is the same for each case,
// so cases differ by surface, biome and position alone.
ColumnSample Sample(uint8_t biome, uint8_t baseBiome) {
  ColumnSample s;
  s.height = 70;
  s.biome = biome;
  s.baseBiome = baseBiome;
  return s;
}

// Percent rolls cut from different places of one hash. They are not independent, since R12 and R18
// both use the bits from 18 up. For h = 4096, R gives 96, R12 gives 1 and R18 gives 0.
uint32_t R(uint32_t h) { return h % 100; }
uint32_t R12(uint32_t h) { return (h >> 12) % 100; }
uint32_t R18(uint32_t h) { return (h >> 18) % 100; }
bool Bit(uint32_t h, int b) { return (h >> b) & 1u; }

TEST(SurfacePlants, EachSurfaceGrowsItsPlants) {
  struct Case {
    const char* what;
    uint8_t surface, biome, baseBiome;
    // Selects the hashes for which this surface and biome must give the plant below.
    std::function<bool(uint32_t)> when;
    uint8_t plant;
  };
  // Conditions follow the order in which the rolls are tried: on moss, R12 counts only once R(h) >
  // 2 has ruled out flowers and mushrooms. Limits are pinned from both sides, such as R12 at 71
  // for grass and 72 for bare moss. Sand shows the part the biome plays: h % 1000 == 14 gives a
  // dead bush in biome 9 and none in biome 1.
  const Case cases[] = {
      {"mud brown", kMud, 17, 4, [](auto h) { return R(h) < 5 && !Bit(h, 9); }, kMushroomBrown},
      {"mud bare", kMud, 17, 4, [](auto h) { return R(h) >= 5; }, kAir},
      {"mycelium red", kMycelium, 19, 3, [](auto h) { return R(h) == 11 && Bit(h, 9); }, kMushroomRed},
      {"moss flower", kMossGrass, 27, 3, [](auto h) { return R(h) <= 2 && Bit(h, 9); }, kFlowerRed},
      {"moss mushroom", kMossGrass, 27, 3, [](auto h) { return R(h) <= 2 && !Bit(h, 9); }, kMushroomRed},
      {"moss grass", kMossGrass, 27, 3, [](auto h) { return R(h) > 2 && R12(h) == 71; }, kTallGrass},
      {"moss bare", kMossGrass, 27, 3, [](auto h) { return R(h) > 2 && R12(h) == 72; }, kAir},
      {"pale white", kPaleGrass, 39, 2, [](auto h) { return R(h) == 3 && Bit(h, 9); }, kFlowerWhite},
      {"pale blue", kPaleGrass, 39, 2, [](auto h) { return R(h) <= 3 && !Bit(h, 9); }, kFlowerBlue},
      {"star pink", kStarGrass, 32, 2, [](auto h) { return R(h) <= 8 && (h >> 9) % 3 == 2; }, kFlowerPink},
      {"star grass", kStarGrass, 32, 2, [](auto h) { return R(h) > 8 && R12(h) == 33; }, kTallGrass},
      {"steppe flower", kSteppeGrass, 16, 8, [](auto h) { return R(h) == 0; }, kFlowerYellow},
      {"steppe dry", kSteppeGrass, 16, 8, [](auto h) { return R(h) > 0 && R12(h) <= 27; }, kDryTallGrass},
      {"steppe grass", kSteppeGrass, 16, 8, [](auto h) { return R(h) > 0 && R12(h) > 27 && (h >> 14) % 100 <= 17; },
       kTallGrass},
      {"steppe pebbles", kSteppeGrass, 16, 8,
       [](auto h) { return R(h) > 0 && R12(h) > 27 && (h >> 14) % 100 > 17 && R18(h) <= 4; }, kPebbles},
      {"terracotta bush", kTerracottaCream, 14, 9, [](auto h) { return h % 1000 == 17; }, kDeadBush},
      {"terracotta pebbles", kTerracottaRed, 14, 9, [](auto h) { return h % 1000 >= 18 && R18(h) <= 2; }, kPebbles},
      {"litter grass", kLeafLitter, 12, 3, [](auto h) { return R(h) > 4 && R12(h) == 11; }, kTallGrass},
      {"litter bare", kLeafLitter, 12, 3, [](auto h) { return R(h) > 4 && R12(h) == 12 && R18(h) > 2; }, kAir},
      {"podzol grass", kPodzol, 13, 3, [](auto h) { return R(h) > 4 && R12(h) == 31; }, kTallGrass},
      {"dry grass flower", kDryGrass, 8, 8, [](auto h) { return R(h) <= 1; }, kFlowerYellow},
      {"dry grass dry", kDryGrass, 8, 8, [](auto h) { return R(h) > 1 && R12(h) == 41; }, kDryTallGrass},
      {"desert bush", kSand, 9, 9, [](auto h) { return h % 1000 == 14; }, kDeadBush},
      {"beach no bush", kSand, 1, 1, [](auto h) { return h % 1000 == 14 && R18(h) > 3; }, kAir},
      {"beach pebbles", kSand, 1, 1, [](auto h) { return R18(h) == 3; }, kPebbles},
      {"snow pebbles", kSnow, 6, 6, [](auto h) { return R18(h) == 3; }, kPebbles},
      {"toxic bush", kToxicMud, 25, 4, [](auto h) { return h % 1000 == 29; }, kDeadBush},
      {"toxic mushroom", kToxicMud, 25, 4, [](auto h) { return h % 1000 == 59; }, kMushroomBrown},
      {"permafrost bush", kPermafrost, 28, 6, [](auto h) { return h % 1000 <= 29; }, kDeadBush},
      {"ash pebbles", kVolcanicAsh, 26, 5, [](auto h) { return R18(h) == 2; }, kPebbles},
      {"ash bare", kVolcanicAsh, 26, 5, [](auto h) { return R18(h) == 3; }, kAir},
      {"swamp dirt brown", kDirt, 4, 4, [](auto h) { return R(h) <= 5 && Bit(h, 8); }, kMushroomBrown},
      {"swamp dirt red", kDirt, 4, 4, [](auto h) { return R(h) <= 5 && !Bit(h, 8); }, kMushroomRed},
      {"plain dirt", kDirt, 2, 2, [](auto h) { return R(h) <= 5; }, kAir},
      {"water", kWater, 0, 0, [](auto) { return true; }, kAir},
      {"forest flower", kGrass, 3, 3, [](auto h) { return R(h) <= 1 && !Bit(h, 8); }, kFlowerYellow},
      {"forest mushroom", kGrass, 3, 3, [](auto h) { return R(h) >= 2 && R(h) <= 4 && Bit(h, 9); }, kMushroomRed},
      {"forest grass", kGrass, 3, 3, [](auto h) { return R(h) > 4 && R12(h) == 57; }, kTallGrass},
      {"jungle flower", kGrass, 10, 10, [](auto h) { return R(h) <= 2; }, kFlowerRed},
      {"taiga flower", kGrass, 13, 6, [](auto h) { return R(h) <= 1; }, kFlowerBlue},
      {"bamboo flower", kGrass, 15, 10, [](auto h) { return R(h) <= 1; }, kFlowerWhite},
      {"highland white", kGrass, 24, 5, [](auto h) { return R(h) <= 5 && Bit(h, 8); }, kFlowerWhite},
      {"highland blue", kGrass, 24, 5, [](auto h) { return R(h) <= 5 && !Bit(h, 8); }, kFlowerBlue},
      {"mire mushroom", kGrass, 22, 4, [](auto h) { return R(h) == 6 && !Bit(h, 9); }, kMushroomBrown},
      {"other grass", kGrass, 8, 8, [](auto h) { return R(h) > 2 && R12(h) == 34; }, kTallGrass},
      {"other pebbles", kGrass, 8, 8, [](auto h) { return R(h) > 2 && R12(h) > 34 && R18(h) == 4; }, kPebbles},
      {"meadow listed", kGrass, 11, 2, [](auto h) { return R(h) <= 29 && (h >> 20) % 100 > 69 && (h >> 14) % 5 == 4; },
       kFlowerPink},
      {"meadow grass", kGrass, 11, 2, [](auto h) { return R(h) > 29 && R12(h) <= 44; }, kTallGrass},
  };
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  for (const Case& c : cases) {
    int found = 0;
    // Walks a slanted line until three positions match, with at most 6000 tries for a rare roll. z
    // moves once every five steps, from 607 at x = -3000 to -592 at x = 2999.
    for (int32_t x = -3000; x < 3000 && found < 3; ++x) {
      const int32_t z = 7 - x / 5;
      if (!c.when(PlantHash(x, z))) continue;
      ++found;
      EXPECT_EQ(SurfacePlantFor(gen.perm, Sample(c.biome, c.baseBiome), c.surface, x, z), c.plant)
          << c.what << " at " << x << "," << z;
    }
    // Without a single match the case would pass having tested nothing.
    EXPECT_GT(found, 0) << c.what;
  }
}

TEST(SurfacePlants, PlainsFlowersGatherInPatches) {
  // Where the meadow noise is high about one cell in six carries a flower,
  // elsewhere about one in twenty-five.
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 7);
  const ColumnSample s = Sample(kBiomePlains, kBiomePlains);
  int hiCells = 0, hiFlowers = 0, loCells = 0, loFlowers = 0, lowGrass = 0;
  for (int32_t z = 0; z < 300; ++z) {
    for (int32_t x = 0; x < 300; ++x) {
      // Scale 0.045, offset 300 and the limit 0.05 below must agree with what the plant choice
      // uses. Otherwise the two groups blend and both flower rates drift towards each other.
      const float m = SimplexFbm2D(gen.perm, 0.045f * x + 300.0f, 0.045f * z + 300.0f);
      const uint8_t p = SurfacePlantFor(gen.perm, s, kGrass, x, z);
      const bool flower = p == kFlowerRed || p == kFlowerYellow;
      if (m > 0.05f) {
        ++hiCells;
        hiFlowers += flower;
      } else {
        ++loCells;
        loFlowers += flower;
        // Checked only at -0.2 and lower. Between -0.2 and 0.05 grass may grow, so it is not
        // counted there.
        if (m <= -0.2f) lowGrass += p == kTallGrass;
      }
    }
  }
  // Enough cells make the rates meaningful: with 5000 independent cells a rate of 0.16 would
  // spread by about 0.005, well inside the tolerance of 0.02.
  ASSERT_GT(hiCells, 5000);
  ASSERT_GT(loCells, 5000);
  EXPECT_NEAR(static_cast<double>(hiFlowers) / hiCells, 0.16, 0.02);
  EXPECT_NEAR(static_cast<double>(loFlowers) / loCells, 0.04, 0.01);
  EXPECT_EQ(lowGrass, 0);  // bare ground between the patches
}

// A small world of one column: terrain filled from a real generator.
struct FilledColumn {
  TerrainGenerator gen;
  int32_t originX, originZ;
  // Holds a border around the 32 by 32 cells, so At also accepts coordinate -1.
  std::vector<ColumnSample> grid;
  ColumnCaverns caverns;
  TestColumn column;

  FilledColumn(uint32_t seed, int32_t ox, int32_t oz) : originX(ox), originZ(oz) {
    // The order matters: samples and caverns come from the initialised generator, and FillTerrain
    // reads both. They are kept afterwards so that the stage under test gets the same input the
    // ground was made from.
    TerrainGenerator::Init(gen, seed);
    grid = testing::SampleGrid(gen, ox, oz);
    GatherColumnCaverns(gen, ox, oz, caverns);
    // Passed uninitialised, as an output of FillTerrain. The tests take their heights from grid
    // instead.
    int32_t heights[32][32];
    FillTerrain(gen, ox, oz, grid.data(), caverns, false, column.ptrs, heights);
  }
  // The border shifts both indices by one: (-1, -1) is index 0 and (0, 0) is kSampleGridSide + 1.
  const ColumnSample& At(int32_t x, int32_t z) const { return grid[(z + 1) * kSampleGridSide + x + 1]; }
};

TEST(SurfacePlants, OnlyIntoOpenAir) {
  // Over a filled column every plant stands on the sampled surface, in a
  // cell that was air; water-covered block columns get none.
  for (const auto& [ox, oz] : std::vector<std::pair<int, int>>{{0, 0}, {-320, 96}, {640, -64}}) {
    FilledColumn f(12345, ox, oz);
    TestColumn before;
    // Copies the contents of the grids, not the pointers, so the snapshot stays as it is while the
    // stage writes to f.column.
    for (int s = 0; s < 6; ++s) *before.grids[s] = *f.column.grids[s];
    PlaceSurfacePlants(f.gen, ox, oz, f.grid.data(), f.column.ptrs);
    int plants = 0;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 192; ++y) {
          // Only a changed id shows up. Writing the id a cell already had goes unnoticed here.
          if (f.column.At(x, y, z) == before.At(x, y, z)) continue;
          ++plants;
          EXPECT_EQ(y, f.At(x, z).height + 1);
          // This also covers flooded ground: there the cell above the surface held water, so a
          // plant in it would fail.
          EXPECT_EQ(before.At(x, y, z), kAir);
          EXPECT_TRUE(IsSmallPlant(f.column.At(x, y, z)));
        }
    EXPECT_TRUE(f.column.CountsExact());
    (void)plants;
  }
}

TEST(WaterPlants, KelpStaysUnderTheSurfaceAndRiversGrowOnlySeaGrass) {
  // Cold and temperate sea floors of a few worlds: every kelp stalk stands
  // in water on an ocean or beach floor at most 62 high; rivers and lakes
  // carry sea grass only.
  int kelp = 0, grass = 0;
  for (uint32_t seed : {1u, 2u, 3u}) {
    // Seven by seven columns for each seed, four apart, which makes 147 candidates over the three
    // seeds.
    for (int32_t cz = -12; cz <= 12; cz += 4) {
      for (int32_t cx = -12; cx <= 12; cx += 4) {
        ColumnSample centre;
        TerrainGenerator probe;
        TerrainGenerator::Init(probe, seed);
        // One sample in the middle of the column decides whether the costly fill is worth doing. A
        // column that is kept may still have dry land near its edges.
        SampleTerrainColumn(centre, probe, cx * 32 + 16, cz * 32 + 16);
        if (centre.height >= 63) continue;
        FilledColumn f(seed, cx * 32, cz * 32);
        TestColumn before;
        for (int s = 0; s < 6; ++s) *before.grids[s] = *f.column.grids[s];
        PlaceWaterPlants(f.gen, f.originX, f.originZ, f.grid.data(), f.column.ptrs);
        for (int z = 0; z < 32; ++z)
          for (int x = 0; x < 32; ++x) {
            const ColumnSample& s = f.At(x, z);
            for (int y = 0; y < 192; ++y) {
              const uint8_t id = f.column.At(x, y, z);
              if (id == before.At(x, y, z)) continue;
              // Either plant may take the place of water only, so the floor and the air above the
              // surface must stay as they were.
              EXPECT_EQ(before.At(x, y, z), kWater);
              if (id == kKelp) {
                ++kelp;
                EXPECT_LE(y, 62);
                EXPECT_TRUE(s.baseBiome == kBiomeOcean || s.baseBiome == kBiomeBeach);
                // A value of exactly 0.18 still allows kelp; anything above it does not.
                EXPECT_FALSE(s.water > 0.18f);
                // Followed cell by cell, this means a stalk ends in water and never breaks the
                // surface. Kelp is barred above 62, so a kelp cell at 62 needs water at 63.
                const uint8_t above = f.column.At(x, y + 1, z);
                EXPECT_TRUE(above == kKelp || above == kWater);
              } else {
                // An assert, so a foreign block ends the test at once instead of adding a failure
                // for each cell.
                ASSERT_EQ(id, kSeaGrass);
                ++grass;
              }
            }
          }
        EXPECT_TRUE(f.column.CountsExact());
      }
    }
  }
  // Counted over all seeds together, because a single column may well grow only one of the two
  // plants or neither.
  EXPECT_GT(kelp, 0);
  EXPECT_GT(grass, 0);
}

TEST(RockMounds, StandOnHighDryGroundInTheirOwnRock) {
  // Mounds drawn over filled land: their cells rise from one below the
  // ground to at most four above, in stone, sand, snow or moss only; snow
  // only on peaks above 138.
  int cells = 0;
  for (const auto& [seed, ox, oz] :
       std::vector<std::tuple<uint32_t, int, int>>{{12345, 0, 0}, {2, 3200, 640}, {9, -960, 2560}, {4, 128, 128}}) {
    FilledColumn f(seed, ox, oz);
    TestColumn before;
    for (int s = 0; s < 6; ++s) *before.grids[s] = *f.column.grids[s];
    PlaceRockMounds(f.gen, ox, oz, f.grid.data(), f.caverns, f.column.ptrs);
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        // The height of this cell, not of the mound's centre, so the limits follow a slope under
        // the mound. With h = 70, changed cells may lie from 69 to 73.
        const int32_t h = f.At(x, z).height;
        for (int y = 0; y < 192; ++y) {
          const uint8_t id = f.column.At(x, y, z);
          if (id == before.At(x, y, z)) continue;
          ++cells;
          EXPECT_GE(y, h - 1);
          EXPECT_LE(y, h + 3);
          EXPECT_TRUE(id == kStone || id == kDarkStone || id == kSand || id == kSandstone || id == kSnow ||
                      id == kMossyStone)
              << int(id);
          if (id == kSnow) {
            // Uses the cell's own height too: 139 is the lowest ground that may carry mound snow.
            EXPECT_GT(h, 138);
          }
        }
      }
    EXPECT_TRUE(f.column.CountsExact());
  }
  (void)cells;
}

TEST(RockMounds, NeighbouringColumnsDrawTheSameMounds) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  int compared = 0;
  for (const auto& [bx, bz] : std::vector<std::pair<int, int>>{{0, 0}, {192, 64}, {-256, 320}}) {
    // Samples and caverns are rebuilt for each origin, and only the generator is shared. Agreement
    // at the borders therefore cannot come from shared intermediate data. A mound reaching over a
    // border has to be worked out alike from either side.
    compared += testing::ExpectBordersAgree(bx, bz, [&](VoxelGrid32** sections, int32_t ox, int32_t oz) {
      const std::vector<ColumnSample> grid = testing::SampleGrid(gen, ox, oz);
      ColumnCaverns caverns;
      GatherColumnCaverns(gen, ox, oz, caverns);
      PlaceRockMounds(gen, ox, oz, grid.data(), caverns, sections);
    });
  }
  // Guards against borders with nothing on them to compare.
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace game
