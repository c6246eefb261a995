/*
 * Checks the samples SampleTerrainColumn computes for world positions, from pinned results of seed
 * 12345 to limits that hold over wide spreads of columns. TerrainMakeGenerator builds the
 * generator for a seed and can point it at other settings. The tests then change one or two
 * settings, such as the world's shape or its edge, and look at the height, biomes and masks that
 * come out.
 */
#include "worldgen/terrain.h"

#include <gtest/gtest.h>

#include <cstring>

#include "worldgen/biomes.h"

namespace game {
namespace {

// The generator keeps the pointer, so the settings must outlive it. It is stored after Init, so
// nothing Init does can replace it; null leaves the generator as Init made it.
TerrainGenerator TerrainMakeGenerator(uint32_t seed, const GenerationSettings* settings = nullptr) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, seed);
  if (settings) gen.settings = settings;
  return gen;
}

TEST(TerrainSample, IsSixtyFourBytesAndStartsAsPlains) {
  EXPECT_EQ(sizeof(ColumnSample), 64u);
  ColumnSample s;
  EXPECT_EQ(s.baseBiome, kBiomePlains);
  EXPECT_EQ(s.biome, kBiomePlains);
}

TEST(TerrainSample, ReferenceColumnsOfSeed12345) {
  const GenerationSettings defaults;
  const TerrainGenerator gen = TerrainMakeGenerator(12345, &defaults);
  struct Case {
    int32_t x, z;
    int32_t height;
    uint8_t baseBiome, biome;
    int32_t snowLine;  // 0: not recorded
  };
  // The last row is a void column: its base biome is still forest, but its height is 2.
  const Case cases[] = {
      {100, 200, 69, kBiomeForest, kBiomeAutumnGrove, 145},
      {2486, 4626, 116, kBiomeMountains, kBiomeMountains, 0},
      {1791, 404, 80, kBiomeSnowy, kBiomeSnowy, 113},
      {-36791, 34717, 152, kBiomeMountains, kBiomeThunderSpirePeaks, 113},
      {-63075, -316, 68, kBiomePlains, kBiomeWorldsEdge, 0},
      {19339, -62428, 2, kBiomeForest, kBiomeWorldsEdge, 0},
  };
  for (const Case& c : cases) {
    ColumnSample s;
    SampleTerrainColumn(s, gen, c.x, c.z);
    EXPECT_EQ(s.height, c.height) << c.x << "," << c.z;
    EXPECT_EQ(s.baseBiome, c.baseBiome) << c.x << "," << c.z;
    EXPECT_EQ(s.biome, c.biome) << c.x << "," << c.z;
    if (c.snowLine) {
      EXPECT_EQ(s.snowLine, c.snowLine) << c.x << "," << c.z;
    }
  }
  ColumnSample s;
  SampleTerrainColumn(s, gen, 100, 200);
  EXPECT_EQ(s.biomeStrength, 1.0f);
  // The tolerance fits reference values written with four decimals.
  EXPECT_NEAR(s.temperature, -0.1456f, 5e-5);
  EXPECT_NEAR(s.humidity, 0.4112f, 5e-5);
  SampleTerrainColumn(s, gen, 19339, -62428);
  EXPECT_EQ(s.voidMask, 1.0f);
  EXPECT_EQ(s.water, 0.0f);
}

TEST(TerrainSample, SameSeedSameSample) {
  const TerrainGenerator a = TerrainMakeGenerator(99);
  const TerrainGenerator b = TerrainMakeGenerator(99);
  for (int i = 0; i < 50; ++i) {
    ColumnSample sa, sb;
    SampleTerrainColumn(sa, a, i * 731 - 9000, i * -377 + 4000);
    SampleTerrainColumn(sb, b, i * 731 - 9000, i * -377 + 4000);
    // Compares all 64 bytes, so any padding or field left unset would show up as a difference as
    // well.
    EXPECT_EQ(0, std::memcmp(&sa, &sb, sizeof sa));
  }
}

TEST(TerrainSample, FlatWorldIsFlat) {
  GenerationSettings flat;
  flat.shape = kShapeFlat;
  const TerrainGenerator gen = TerrainMakeGenerator(12345, &flat);
  for (int i = 0; i < 40; ++i) {
    ColumnSample s;
    SampleTerrainColumn(s, gen, i * 977 - 20000, i * 523 - 10000);
    // The height comes from the default flatHeight, which this test leaves alone.
    EXPECT_EQ(s.height, 70);
    EXPECT_EQ(s.mountain, 0.0f);
    EXPECT_EQ(s.wet, 0.0f);
    EXPECT_EQ(s.water, 0.0f);
  }
}

TEST(TerrainSample, HeightsAreClamped) {
  GenerationSettings low, high;
  low.shape = high.shape = kShapeFlat;
  low.flatHeight = 5;  // below the range the file accepts, to reach the clamp
  high.flatHeight = 190;
  ColumnSample s;
  SampleTerrainColumn(s, TerrainMakeGenerator(1, &low), 10, 10);
  // Flat heights of 5 and 190 end at the limits 8 and 178.
  EXPECT_EQ(s.height, 8);
  SampleTerrainColumn(s, TerrainMakeGenerator(1, &high), 10, 10);
  EXPECT_EQ(s.height, 178);
}

TEST(TerrainSample, IslandWorldHasSeaAroundOneIsland) {
  GenerationSettings island;
  island.shape = kShapeIsland;
  island.islandKm = 1.5f;
  const TerrainGenerator gen = TerrainMakeGenerator(12345, &island);
  ColumnSample s;
  // With islandKm at 1.5, x = 2000 is already sea, with its floor at 61 or lower.
  SampleTerrainColumn(s, gen, 2000, 0);
  EXPECT_EQ(s.baseBiome, kBiomeOcean);
  EXPECT_LE(s.height, 61);
  SampleTerrainColumn(s, gen, 0, 0);
  EXPECT_NE(s.baseBiome, kBiomeOcean);
}

TEST(TerrainSample, ReliefScaleZeroFlattensTheLand) {
  GenerationSettings relief;
  relief.reliefScale = 0.0f;
  const TerrainGenerator gen = TerrainMakeGenerator(12345, &relief);
  ColumnSample s;
  // A mountain column of the default world becomes low land.
  SampleTerrainColumn(s, gen, 2486, 4626);
  // The reference table has height 116 for this column at normal relief.
  EXPECT_LE(s.height, 68);
}

TEST(TerrainSample, SnowLineRange) {
  const TerrainGenerator gen = TerrainMakeGenerator(12345);
  for (int i = 0; i < 200; ++i) {
    ColumnSample s;
    SampleTerrainColumn(s, gen, i * 1733 - 150000, i * 911 - 90000);
    EXPECT_GE(s.snowLine, 99);
    EXPECT_LE(s.snowLine, 169);
    // Void columns sit at 2, below the lower limit of 8 that holds for other columns, so they need
    // their own check.
    if (s.voidMask > 0.5f) {
      EXPECT_EQ(s.height, 2);
    } else {
      EXPECT_GE(s.height, 8);
      EXPECT_LE(s.height, 178);
    }
    EXPECT_LT(s.biome, kBiomeCount);
    // Base biomes are numbered up to kBiomeJungle; the special biomes come after it.
    EXPECT_LE(s.baseBiome, kBiomeJungle);
  }
}

TEST(TerrainSample, CentreLiesInZoneZero) {
  const TerrainGenerator gen = TerrainMakeGenerator(12345);
  // A grid of 31 by 31 columns. Plain base biomes pass, and of the special ones just these two may
  // appear; the reference column (100, 200) is one such autumn grove.
  for (int z = -600; z <= 600; z += 40) {
    for (int x = -600; x <= 600; x += 40) {
      ColumnSample s;
      SampleTerrainColumn(s, gen, x, z);
      if (s.biome > kBiomeJungle) {
        EXPECT_TRUE(s.biome == kBiomeFlowerMeadow || s.biome == kBiomeAutumnGrove)
            << x << "," << z << " " << int(s.biome);
      }
    }
  }
}

TEST(TerrainSample, EdgeOfASmallWorldIsVoid) {
  GenerationSettings small;
  small.edgeKm = 2.0f;
  const TerrainGenerator gen = TerrainMakeGenerator(12345, &small);
  ColumnSample s;
  // The edge is at 2 km, so 4 km past it is 6000, and 7000 lies beyond that.
  SampleTerrainColumn(s, gen, 7000, 0);  // past edge + 4 km
  EXPECT_EQ(s.biome, kBiomeWorldsEdge);
  EXPECT_EQ(s.voidMask, 1.0f);
  EXPECT_EQ(s.height, 2);
}

}  // namespace
}  // namespace game
