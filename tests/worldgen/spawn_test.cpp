/*
 * Checks FindSpawnPoint in three ways: against fixed points, against a second search written out
 * in SearchByHand, and in a world without land, where the fallback must come back. Each spawn test
 * initialises a generator, points it at local settings and then asks for the spawn, so those
 * settings must outlive the call. The remaining tests cover the sky island table, the spans
 * SkyIslandSpan gives for hand-made samples, and how EvaluateCurve walks a route by distance.
 */
#include "worldgen/spawn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "worldgen/biomes.h"
#include "world/blocks.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

TEST(Spawn, ReferenceSpawns) {
  struct Case {
    uint32_t seed;
    bool island;
    Vector3 expected;
  };
  // In the scheme of SearchByHand the second point lies on ring 120: 16 + 120 + 0.5 gives x 136.5
  // and 16 + 72 + 0.5 gives z 88.5.
  const Case cases[] = {
      {12345, false, {16.5f, 73.0f, 16.5f}},
      {2, false, {136.5f, 88.0f, 88.5f}},
      {2, true, {16.5f, 85.0f, -55.5f}},
  };
  for (const Case& c : cases) {
    GenerationSettings s;
    if (c.island) {
      s.shape = kShapeIsland;
      s.islandKm = 0.6f;
      s.temperatureShift = -0.5f;
    }
    TerrainGenerator gen;
    TerrainGenerator::Init(gen, c.seed);
    gen.settings = &s;
    const Vector3 v = FindSpawnPoint(gen);
    EXPECT_EQ(v.x, c.expected.x) << c.seed;
    EXPECT_EQ(v.y, c.expected.y) << c.seed;
    EXPECT_EQ(v.z, c.expected.z) << c.seed;
  }
}

// The search written out from its description: rings of 24 around (16, 16),
// rows from the top, whole rows on the ring's top and bottom edge.
Vector3 SearchByHand(const TerrainGenerator& gen, int radius, int passes) {
  // The first pass takes only plains or forest; the second also takes other dry land. All rings
  // finish one pass before the next begins, so far plains win over other land close by.
  for (int pass = 0; pass < passes; ++pass) {
    for (int r = 0; r <= radius; r += 24) {
      std::vector<std::pair<int, int>> ring;
      if (r == 0) ring.push_back({0, 0});
      // Ring 24 has eight points: three at dz = -24, two at dz = 0 and three at dz = 24. The
      // centre is ring 0, added above on its own.
      for (int dz = -r; r > 0 && dz <= r; dz += 24)
        for (int dx = -r; dx <= r; dx += 24)
          if (std::abs(dz) == r || std::abs(dx) == r) ring.push_back({dx, dz});
      for (auto [dx, dz] : ring) {
        ColumnSample s;
        SampleTerrainColumn(s, gen, 16 + dx, 16 + dz);
        const bool plainsOrForest = s.baseBiome == kBiomePlains || s.baseBiome == kBiomeForest;
        const bool dryLand =
            pass == 1 && s.baseBiome != kBiomeOcean && s.baseBiome != kBiomeRiver && s.voidMask <= 0.5f;
        if ((plainsOrForest || dryLand) && s.height >= 67 && s.water < 0.05f)
          return {16 + dx + 0.5f, static_cast<float>(s.height + 1), 16 + dz + 0.5f};
      }
    }
  }
  return {16.5f, 192.0f, 16.5f};
}

TEST(Spawn, FollowsTheRingOrder) {
  GenerationSettings island;
  island.shape = kShapeIsland;
  island.islandKm = 0.4f;  // radius 240, two passes
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    TerrainGenerator gen;
    TerrainGenerator::Init(gen, seed);
    gen.settings = &island;
    const Vector3 a = FindSpawnPoint(gen);
    // Radius and passes must match what FindSpawnPoint derives from islandKm, so change them
    // together.
    const Vector3 b = SearchByHand(gen, 240, 2);
    EXPECT_EQ(a.x, b.x) << seed;
    EXPECT_EQ(a.y, b.y) << seed;
    EXPECT_EQ(a.z, b.z) << seed;
  }
}

TEST(Spawn, NoLandGivesTheFallback) {
  // A flat world below the lowest accepted spawn height.
  GenerationSettings s;
  s.shape = kShapeFlat;
  s.flatHeight = 30;
  s.edgeKm = 0.5f;  // keeps the search small
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 9);
  gen.settings = &s;
  const Vector3 v = FindSpawnPoint(gen);
  EXPECT_EQ(v.x, 16.5f);
  EXPECT_EQ(v.y, 192.0f);
  EXPECT_EQ(v.z, 16.5f);
}

TEST(SkyIslands, TableRows) {
  EXPECT_EQ(sizeof(SkyIslandParams), 36u);
  EXPECT_EQ(kSkyIslandParams[0].biome, kBiomeCloudHighlands);
  EXPECT_EQ(kSkyIslandParams[1].oreBlock, block::kPureGraviton);
  EXPECT_EQ(kSkyIslandParams[2].topBlock, block::kVoidStone);
  EXPECT_EQ(kSkyIslandParams[3].oreBlock, block::kSolarPrism);
  EXPECT_EQ(kSkyIslandParams[3].topBlock, block::kPaleGrass);
}

TEST(SkyIslands, SpansOnlyOverStrongIslandBiomes) {
  uint8_t perm[512];
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 31);
  std::copy(gen.perm, gen.perm + 512, perm);
  ColumnSample s;
  s.height = 70;
  int32_t bottom = -1, top = -1;
  int spans = 0;
  for (uint8_t biome : {kBiomeFloatingSkyIslands, kBiomePlains, kBiomeCloudHighlands}) {
    for (float strength : {0.5f, 1.0f}) {
      s.biome = biome;
      s.biomeStrength = strength;
      for (int x = 0; x < 3000; x += 7) {
        const SkyIslandParams* p = SkyIslandSpan(perm, s, x, 2 * x - 500, &bottom, &top);
        if (biome == kBiomePlains || strength == 0.5f) {
          EXPECT_EQ(p, nullptr);
          continue;
        }
        // A strong island biome still has gaps between islands, so null is allowed here; the count
        // after the loops makes sure that some spans were checked.
        if (!p) continue;
        ++spans;
        EXPECT_EQ(p->biome, biome);
        EXPECT_GT(bottom, s.height + 4);
        EXPECT_LE(top, 189);
        EXPECT_LE(bottom, top);
      }
    }
  }
  EXPECT_GT(spans, 0);
}

TEST(Curve, WalksThePolyline) {
  RouteCurve c;
  c.points = {{0, 0}, {10, 0}, {10, 20}};
  // Distance along the route at each point. Distance 20 is 10 into the second leg, giving (10,
  // 10); heading is atan2(dx, dz), so a leg along +z has heading 0. Distances below 0 or past 30
  // stop at the ends.
  c.cumulative = {0, 10, 30};
  c.total = 30;
  float heading = 7;
  CurvePoint p = EvaluateCurve(c, &heading, 5);
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_FLOAT_EQ(p.z, 0);
  EXPECT_FLOAT_EQ(heading, std::atan2(10.0f, 0.0f));
  p = EvaluateCurve(c, &heading, 20);
  EXPECT_FLOAT_EQ(p.x, 10);
  EXPECT_FLOAT_EQ(p.z, 10);
  EXPECT_FLOAT_EQ(heading, 0.0f);
  p = EvaluateCurve(c, &heading, -4);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.z, 0);
  p = EvaluateCurve(c, &heading, 99);
  EXPECT_FLOAT_EQ(p.x, 10);
  EXPECT_FLOAT_EQ(p.z, 20);

  RouteCurve empty;
  // An empty curve must leave heading as it was, while a single point sets it to 0.
  heading = 3;
  p = EvaluateCurve(empty, &heading, 1);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(heading, 3);
  RouteCurve one;
  one.points = {{4, 5}};
  one.cumulative = {0};
  p = EvaluateCurve(one, &heading, 1);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.z, 5);
  EXPECT_EQ(heading, 0);
}

}  // namespace
}  // namespace game
