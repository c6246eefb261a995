/*
 * Tests the placing and drawing of plants in three layers. First come the pure decisions (density,
 * plant choice, ground gate, biome thinning), fed with hand-made samples. Next the spot lattice is
 * compared entry by entry with ExpectedSpots, an independent restatement that runs the same pure
 * functions in sequence. Last, DrawPlant and GenerateColumn fill real block columns, and the tests
 * look for seams at borders, differences between threads and missing plants. Several tests share
 * the column list kVegetationColumns, and a generator is always rebuilt from its seed, so equal
 * seeds have to give equal worlds.
 */
#include "worldgen/vegetation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/noise.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/plant_test_column.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Biomes numbered up to kBiomeJungle count as base biomes: they become their own base with
// strength 0, and the base argument is ignored. Higher numbers are special biomes laid over base
// at full strength 1. The snow line is fixed at 145, and several expected heights below are
// measured from it.
ColumnSample Sample(uint8_t biome, int32_t height, uint8_t base = kBiomePlains) {
  ColumnSample s;
  s.biome = biome;
  s.baseBiome = biome <= kBiomeJungle ? biome : base;
  s.biomeStrength = biome <= kBiomeJungle ? 0.0f : 1.0f;
  s.height = height;
  s.snowLine = 145;
  return s;
}

TerrainGenerator VegetationMakeGenerator(uint32_t seed) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, seed);
  return gen;
}

// ---------------------------------------------------------------------------
// Tables.

TEST(Vegetation, DensityByBiome) {
  // Only forest and oasisLake vary besides biome and height, and want is the density in spots per
  // thousand: ExpectedSpots grows a plant when a draw from 0 to 999 is below it.
  struct Case {
    uint8_t biome;
    int32_t height;
    float forest, oasisLake;
    int32_t want;
  };
  // The three plains rows fit 30 + 260 * forest cut down to a whole number: 0.5 gives 160, and
  // 0.999 gives 289.74, so 289. Rows that come in pairs pin a cut-off from both sides, such as
  // cloud highlands growing at 144 but not at 145, and the oasis staying bare at a lake value of
  // 0.05 but not at 0.06.
  const Case kCases[] = {
      {kBiomeOcean, 70, 0, 0, 0},
      {kBiomeBeach, 70, 0, 0, 0},
      {kBiomeRiver, 70, 0, 0, 0},
      {kBiomeDeepOcean, 70, 0, 0, 0},
      {kBiomeFloatingSkyIslands, 70, 0, 0, 0},
      {kBiomePlains, 70, 0.0f, 0, 30},
      {kBiomePlains, 70, 0.5f, 0, 160},
      {kBiomePlains, 70, 0.999f, 0, 289},
      {kBiomeForest, 70, 0, 0, 880},
      {kBiomeSwamp, 70, 0, 0, 330},
      {kBiomeMountains, 148, 0, 0, 330},  // snow line 145 + 3
      {kBiomeMountains, 149, 0, 0, 0},
      {kBiomeSnowy, 160, 0, 0, 420},
      {kBiomeMangroveBayou, 63, 0, 0, 420},
      {kBiomeSavanna, 70, 0, 0, 45},
      {kBiomeGlassDesert, 70, 0, 0, 45},
      {kBiomeDesert, 70, 0, 0, 60},
      {kBiomeJungle, 70, 0, 0, 950},
      {kBiomeFlowerMeadow, 70, 0, 0, 14},
      {kBiomeClayCanyon, 70, 0, 0, 14},
      {kBiomeAutumnGrove, 70, 0, 0, 820},
      {kBiomePineTaiga, 70, 0, 0, 680},
      {kBiomeBambooSanctuary, 70, 0, 0, 700},
      {kBiomeWindySteppe, 70, 0, 0, 6},
      {kBiomeFungalCanopy, 70, 0, 0, 380},
      {kBiomeBlueGlacier, 70, 0, 0, 70},
      {kBiomeThunderSpirePeaks, 70, 0, 0, 70},
      {kBiomeVolcanicRidge, 70, 0, 0, 10},
      {kBiomeDarkwoodMire, 70, 0, 0, 850},
      {kBiomeMysticOasis, 70, 0, 0.05f, 0},
      {kBiomeMysticOasis, 70, 0, 0.06f, 450},
      {kBiomeCloudHighlands, 144, 0, 0, 220},
      {kBiomeCloudHighlands, 145, 0, 0, 0},
      {kBiomeToxicBog, 70, 0, 0, 110},
      {kBiomeAshWasteland, 70, 0, 0, 34},
      {kBiomePrimordialForest, 70, 0, 0, 920},
      {kBiomePermafrostWastes, 70, 0, 0, 55},
      {kBiomeCrystalSpireForest, 70, 0, 0, 300},
      {kBiomeAbyssalTrench, 40, 0, 0, 30},
      {kBiomeShadowblight, 70, 0, 0, 130},
      {kBiomeCelestialGlade, 70, 0, 0, 520},
      {kBiomeInfernalCore, 70, 0, 0, 22},
      {kBiomeVoidTearWastes, 70, 0, 0, 16},
      {kBiomeTitansGraveyard, 70, 0, 0, 8},
      {kBiomeWorldsEdge, 70, 0, 0, 7},
  };
  for (const Case& c : kCases) {
    ColumnSample s = Sample(c.biome, c.height);
    s.forest = c.forest;
    s.oasisLake = c.oasisLake;
    EXPECT_EQ(VegetationDensity(c.biome, s), c.want) << kBiomeTable[c.biome].key;
  }
}

TEST(Vegetation, ChoiceByBiomeAndDraw) {
  // The defaults are expectations too: a row that leaves out block, height or a flag demands that
  // ChoosePlant leaves that field zero or false.
  struct Case {
    uint8_t biome;
    uint32_t r, roll;
    PlantKind kind;
    uint8_t block = 0, block2 = 0;
    int32_t height = 0, range = 0;
    bool snowy = false, autumn = false;
  };
  using K = PlantKind;
  // r is the percent draw, 0 to 99, that selects the kind, so the rows sit on both sides of the
  // band edges: in the swamp 67 is still a bush tree and 68 already a dead pine. roll settles
  // finer detail, such as a pine's height or the crystal colour, where roll 32 turns cyan into
  // violet.
  const Case kCases[] = {
      {kBiomeSwamp, 0, 0, K::kBushTree},
      {kBiomeSwamp, 67, 0, K::kBushTree},
      {kBiomeSwamp, 68, 0, K::kDeadPine},
      {kBiomeSwamp, 85, 0, K::kDeadPine},
      {kBiomeSwamp, 86, 0, K::kSmallTree, block::kWood, block::kBushLeaves},
      {kBiomeSwamp, 93, 0, K::kSmallTree, block::kWood, block::kBushLeaves},
      {kBiomeSwamp, 94, 0, K::kStump},
      {kBiomeMountains, 11, 5, K::kPineTree, 0, 0, 9},
      {kBiomeMountains, 12, 5, K::kPineTree, 0, 0, 11},
      {kBiomeSnowy, 84, 6, K::kPineTree, 0, 0, 9},
      {kBiomeSnowy, 85, 7, K::kPineTree, 0, 0, 17},
      {kBiomeSnowy, 92, 4, K::kPineTree, 0, 0, 14},
      {kBiomeMountains, 93, 0, K::kDeadPine},
      {kBiomeSavanna, 74, 0, K::kAcaciaTree},
      {kBiomeSavanna, 75, 0, K::kSmallTree, block::kAcaciaWood, block::kAcaciaLeaves},
      {kBiomeDesert, 87, 0, K::kCactus},
      {kBiomeDesert, 88, 0, K::kDeadPine},
      {kBiomeJungle, 29, 0, K::kJungleTree},
      {kBiomeJungle, 30, 0, K::kJungleTrunk},
      {kBiomeJungle, 79, 0, K::kJungleTrunk},
      {kBiomeJungle, 80, 0, K::kSmallTree, block::kJungleWood, block::kJungleLeaves},
      {kBiomeAutumnGrove, 39, 0, K::kMapleTree},
      {kBiomeAutumnGrove, 40, 0, K::kOakTreeBranched, 0, 0, 0, 0, false, true},
      {kBiomeAutumnGrove, 54, 0, K::kOakTreeBranched, 0, 0, 0, 0, false, true},
      {kBiomeAutumnGrove, 55, 0, K::kOakTree, 0, 0, 0, 0, false, true},
      {kBiomeAutumnGrove, 65, 0, K::kBirchTree, 0, 0, 0, 0, false, true},
      {kBiomeAutumnGrove, 80, 0, K::kLargeOakTree, 0, 0, 0, 0, false, true},
      {kBiomeAutumnGrove, 86, 0, K::kSmallTree, block::kMapleWood, block::kMapleLeaves},
      {kBiomeAutumnGrove, 94, 0, K::kStump},
      {kBiomePineTaiga, 61, 7, K::kPineTree, 0, 0, 13},
      {kBiomePineTaiga, 62, 9, K::kPineTree, 0, 0, 19},
      {kBiomePineTaiga, 86, 0, K::kSmallTree, block::kPineWood, block::kPineLeaves},
      {kBiomePineTaiga, 95, 0, K::kStump},
      {kBiomeClayCanyon, 69, 0, K::kDeadPine},
      {kBiomeClayCanyon, 70, 0, K::kSmallTree, block::kAcaciaWood, block::kAcaciaLeaves},
      {kBiomeBambooSanctuary, 79, 0, K::kBamboo},
      {kBiomeBambooSanctuary, 80, 0, K::kSmallTree, block::kWood, block::kBushLeaves},
      {kBiomeWindySteppe, 99, 0, K::kDeadPine},
      {kBiomeVolcanicRidge, 0, 0, K::kDeadPine},
      {kBiomeTitansGraveyard, 50, 0, K::kDeadPine},
      {kBiomeMangroveBayou, 50, 0, K::kMangroveTree},
      {kBiomeFungalCanopy, 99, 0, K::kGiantMushroom},
      {kBiomeBlueGlacier, 0, 0, K::kIceSpike},
      {kBiomeDarkwoodMire, 89, 0, K::kDarkTree},
      {kBiomeDarkwoodMire, 90, 0, K::kGiantMushroom},
      {kBiomeMysticOasis, 10, 0, K::kPalm},
      {kBiomeCloudHighlands, 10, 6, K::kPineTree, 0, 0, 10},
      {kBiomeToxicBog, 49, 0, K::kBareTree, block::kDarkWood},
      {kBiomeToxicBog, 50, 0, K::kBareTree, block::kWood},
      {kBiomeAshWasteland, 69, 0, K::kBareTree, block::kCharredWood},
      {kBiomeAshWasteland, 70, 0, K::kAshCone},
      {kBiomePrimordialForest, 23, 0, K::kPrimordialTree},
      {kBiomePrimordialForest, 24, 0, K::kGiantFern},
      {kBiomePrimordialForest, 59, 0, K::kGiantFern},
      {kBiomePrimordialForest, 60, 0, K::kPrimordialTrunk},
      {kBiomePrimordialForest, 92, 0, K::kSmallTree, block::kPrimordialWood, block::kPrimordialLeaves},
      {kBiomePermafrostWastes, 59, 0, K::kSpire, block::kStygianIce, 0, 4, 9},
      {kBiomePermafrostWastes, 60, 0, K::kBareTree, block::kPineWood},
      {kBiomeCrystalSpireForest, 54, 0, K::kCrystalCluster, block::kSpireCrystalCyan},
      {kBiomeCrystalSpireForest, 0, 32, K::kCrystalCluster, block::kSpireCrystalViolet},
      {kBiomeCrystalSpireForest, 55, 0, K::kBirchTree},
      {kBiomeAbyssalTrench, 0, 0, K::kBasaltColumn},
      {kBiomeShadowblight, 84, 0, K::kBareTree, block::kCharredWood},
      {kBiomeShadowblight, 85, 0, K::kSpire, block::kVoidStone, 0, 3, 4},
      {kBiomeCelestialGlade, 74, 0, K::kCelestialTree},
      {kBiomeCelestialGlade, 75, 0, K::kBirchTree},
      {kBiomeCelestialGlade, 92, 0, K::kSmallTree, block::kCelestialWood, block::kCelestialLeaves},
      {kBiomeInfernalCore, 49, 0, K::kPillar, block::kBasalt, 0, 3},
      {kBiomeInfernalCore, 50, 0, K::kPillar, block::kBrimstone, 0, 3},
      {kBiomeVoidTearWastes, 0, 0, K::kPillar, block::kVoidStone, block::kVoidGlow, 4},
      {kBiomeThunderSpirePeaks, 0, 0, K::kStormSpire},
      {kBiomeGlassDesert, 0, 0, K::kGlassShard},
      {kBiomeWorldsEdge, 0, 0, K::kMonolith},
      {kBiomeOcean, 0, 0, K::kNone},
      {kBiomeRiver, 0, 0, K::kNone},
  };
  for (const Case& c : kCases) {
    const ColumnSample s = Sample(c.biome, 80);
    // The null pointer stands where other tests pass gen.perm, so a row here must be decided
    // without noise. Plains, forest and flower meadow depend on birch patches and are covered by
    // the broadleaf test instead.
    const PlantChoice p = ChoosePlant(c.biome, c.r, c.roll, s, nullptr, 0, 0);
    const std::string what = std::string(kBiomeTable[c.biome].key) + " r " + std::to_string(c.r);
    EXPECT_EQ(p.kind, c.kind) << what;
    EXPECT_EQ(p.block, c.block) << what;
    EXPECT_EQ(p.block2, c.block2) << what;
    EXPECT_EQ(p.height, c.height) << what;
    EXPECT_EQ(p.range, c.range) << what;
    EXPECT_EQ(p.snowy, c.snowy) << what;
    EXPECT_EQ(p.autumn, c.autumn) << what;
  }
}

TEST(Vegetation, PinesCarrySnowFromTenBelowTheSnowLine) {
  for (uint8_t b : {kBiomeMountains, kBiomeSnowy}) {
    // With the snow line at 145 the first snowy height is 145 - 10 = 135, so 134 must stay green.
    ColumnSample s = Sample(b, 134);
    s.snowLine = 145;
    EXPECT_FALSE(ChoosePlant(b, 50, 0, s, nullptr, 0, 0).snowy);
    s.height = 135;
    EXPECT_TRUE(ChoosePlant(b, 50, 0, s, nullptr, 0, 0).snowy);
    // A draw of 0 lands in a different height band of mountain pines than 50 does, and snow has to
    // apply in both.
    EXPECT_TRUE(ChoosePlant(b, 0, 0, s, nullptr, 0, 0).snowy);
  }
  // Highland and taiga pines never do.
  ColumnSample s = Sample(kBiomeCloudHighlands, 140);
  // Height 140 is just 5 below the snow line that Sample sets, so a mountain pine would be snowy
  // at this spot.
  EXPECT_FALSE(ChoosePlant(kBiomeCloudHighlands, 50, 0, s, nullptr, 0, 0).snowy);
}

TEST(Vegetation, BroadleafChoiceFollowsBaseAndBirchPatches) {
  // Real noise is needed here, because the choice between oak and birch is read from the
  // permutation table at the spot's position.
  const TerrainGenerator gen = VegetationMakeGenerator(12345);
  // Find one spot inside a birch patch and one outside.
  int32_t birchX = 0, oakX = 0;
  bool haveBirch = false, haveOak = false;
  // Walks east along Z = 100 in steps of 7 and stops as soon as both kinds of ground are known.
  // The same Z is handed to ChoosePlant below, since the patch was only probed on that line.
  for (int32_t X = 0; X < 4000 && !(haveBirch && haveOak); X += 7) {
    // This must remain the same noise lookup, scale and offsets included, that ChoosePlant makes
    // for birch patches; otherwise the two positions found say nothing about its answer.
    const float n = SimplexNoise2D(gen.perm, 0.007f * X + 55.0f, 0.007f * 100 + 77.0f);
    // Values from 0.15 to 0.25 are taken for neither side, which keeps both chosen positions away
    // from that middle band.
    if (n > 0.25f && !haveBirch) birchX = X, haveBirch = true;
    if (n < 0.15f && !haveOak) oakX = X, haveOak = true;
  }
  // Without both positions birchX or oakX would still be 0, and the rows would test ground of an
  // unknown kind.
  ASSERT_TRUE(haveBirch && haveOak);
  struct Case {
    uint8_t biome;
    uint32_t r;
    bool birchPatch;
    PlantKind kind;
    uint8_t wood = 0;
  };
  using K = PlantKind;
  // Low draws give the same kind on either ground, so the patch shows only later: from 30 in
  // plains and 42 in forest, where it turns oaks into birches. It also swaps the wood of the small
  // tree, as the rows for 26 and 29 show. Forest differs from plains by its stumps at 30 to 41 and
  // by large oaks in place of wide ones.
  const Case kCases[] = {
      {kBiomeForest, 10, false, K::kLargeOakTree},
      {kBiomeForest, 11, false, K::kOakTreeBranched},
      {kBiomePlains, 10, false, K::kWideOakTree},
      {kBiomePlains, 13, true, K::kWideOakTree},
      {kBiomeFlowerMeadow, 14, false, K::kOakTreeBranched},
      {kBiomePlains, 25, false, K::kOakTreeBranched},
      {kBiomePlains, 26, true, K::kSmallTree, block::kBirchWood},
      {kBiomeForest, 29, false, K::kSmallTree, block::kWood},
      {kBiomeForest, 30, true, K::kStump},
      {kBiomeForest, 41, false, K::kStump},
      {kBiomePlains, 30, true, K::kBirchTree},
      {kBiomeFlowerMeadow, 41, false, K::kOakTree},
      {kBiomeForest, 42, true, K::kBirchTree},
      {kBiomeForest, 99, false, K::kOakTree},
  };
  for (const Case& c : kCases) {
    // The plains base matters only for a biome numbered above jungle; a base biome overrides it
    // with itself.
    const ColumnSample s = Sample(c.biome, 80, kBiomePlains);
    const int32_t X = c.birchPatch ? birchX : oakX;
    const PlantChoice p = ChoosePlant(c.biome, c.r, 0, s, gen.perm, X, 100);
    EXPECT_EQ(p.kind, c.kind) << kBiomeTable[c.biome].key << " " << c.r;
    EXPECT_EQ(p.block, c.wood) << c.r;
  }
}

TEST(Vegetation, GroundGate) {
  struct Case {
    uint8_t biome;
    int32_t height;
    float water, voidMask;
    SpotGround want;
  };
  // The rows mark the edges of the height windows: ordinary land runs from 66 to 161 and the bayou
  // starts lower, at 62. Ordinary land and the trench floor accept water of 0.08 but not 0.09,
  // while the bayou ignores it. The trench has a second, deep window, which also closes when
  // voidMask rises from 0.5 to 0.6.
  const Case kCases[] = {
      {kBiomeMangroveBayou, 63, 0.9f, 0, SpotGround::kLand},  // water is no bar
      {kBiomeMangroveBayou, 62, 0, 0, SpotGround::kLand},
      {kBiomeMangroveBayou, 61, 0, 0, SpotGround::kRefused},
      {kBiomeMangroveBayou, 162, 0, 0, SpotGround::kRefused},
      {kBiomePlains, 65, 0, 0, SpotGround::kRefused},
      {kBiomePlains, 66, 0.08f, 0, SpotGround::kLand},
      {kBiomePlains, 66, 0.09f, 0, SpotGround::kRefused},
      {kBiomePlains, 161, 0, 0, SpotGround::kLand},
      {kBiomeMountains, 162, 0, 0, SpotGround::kRefused},
      {kBiomeAbyssalTrench, 40, 0.08f, 0.5f, SpotGround::kTrenchFloor},
      {kBiomeAbyssalTrench, 40, 0.09f, 0, SpotGround::kRefused},
      {kBiomeAbyssalTrench, 40, 0, 0.6f, SpotGround::kRefused},
      {kBiomeAbyssalTrench, 51, 0, 0, SpotGround::kTrenchFloor},
      {kBiomeAbyssalTrench, 58, 0, 0, SpotGround::kRefused},  // neither window
      {kBiomeAbyssalTrench, 70, 0, 0, SpotGround::kLand},
  };
  for (const Case& c : kCases) {
    ColumnSample s = Sample(c.biome, c.height);
    s.water = c.water;
    s.voidMask = c.voidMask;
    EXPECT_EQ(VegetationGround(s), c.want) << kBiomeTable[c.biome].key << " " << c.height;
  }
}

// The expected values follow a smoothstep between strengths 0.5 and 0.8, scaled to 1000. For 0.6,
// t = 0.1 / 0.3 = 1/3 and t * t * (3 - 2t) = 7/27, which gives 259.26; for 0.65, t = 1/2 gives
// 500. Outside that range the result is exactly 0 or 1000, so those lines compare for equality.
TEST(Vegetation, SpecialBiomesThinOutTowardsTheirRims) {
  EXPECT_EQ(SpecialBiomeKeep(0.5f), 0.0f);
  EXPECT_EQ(SpecialBiomeKeep(0.45f), 0.0f);
  EXPECT_NEAR(SpecialBiomeKeep(0.6f), 259.26f, 0.05f);
  EXPECT_NEAR(SpecialBiomeKeep(0.65f), 500.0f, 0.05f);
  EXPECT_EQ(SpecialBiomeKeep(0.8f), 1000.0f);
  EXPECT_EQ(SpecialBiomeKeep(1.0f), 1000.0f);

  // About a quarter of the rim's spots keep the special biome.
  ColumnSample s = Sample(kBiomeFungalCanopy, 80, kBiomeForest);
  s.biomeStrength = 0.6f;
  int kept = 0;
  const int kSpots = 20000;
  for (int i = 0; i < kSpots; ++i) {
    // Multiplying by an odd constant modulo 2^32 sends different i to different keys, so the loop
    // really asks 20000 separate questions instead of repeating a few.
    const uint8_t b = VegetationBiome(s, static_cast<uint32_t>(i) * 2654435761u, SpotGround::kLand);
    ASSERT_TRUE(b == kBiomeFungalCanopy || b == kBiomeForest);
    kept += b == kBiomeFungalCanopy;
  }
  // The tolerance of 0.015 is about 300 of the 20000 spots, nearly five standard deviations for an
  // even random draw with this chance, yet tight enough to notice a wrong curve.
  EXPECT_NEAR(kept / double(kSpots), 0.259, 0.015);

  // Full strength keeps them all; a base biome is never replaced.
  s.biomeStrength = 0.8f;
  // At 0.8 the keep value is the full 1000, so no key may fall back to the forest base.
  for (uint32_t key = 0; key < 500; ++key)
    EXPECT_EQ(VegetationBiome(s, key * 7919u, SpotGround::kLand), kBiomeFungalCanopy);
  const ColumnSample plain = Sample(kBiomeDesert, 80);
  EXPECT_EQ(VegetationBiome(plain, 3, SpotGround::kLand), kBiomeDesert);
}

TEST(Vegetation, SkyIslandGroundAndTrenchFloorBiomes) {
  // Sample gives the islands full strength, which would normally keep the special biome. The land
  // below them must grow its base biome all the same, whatever the key.
  ColumnSample s = Sample(kBiomeFloatingSkyIslands, 80, kBiomeForest);
  for (uint32_t key = 0; key < 200; ++key) EXPECT_EQ(VegetationBiome(s, key * 40503u, SpotGround::kLand), kBiomeForest);
  // A trench floor always grows trench plants, however weak the biome there.
  ColumnSample t = Sample(kBiomeAbyssalTrench, 40, kBiomeOcean);
  // On ordinary land a strength of 0.51 keeps only about 3 spots in a thousand, so 200 keys would
  // almost surely show the ocean base if the trench floor went through the same thinning.
  t.biomeStrength = 0.51f;
  for (uint32_t key = 0; key < 200; ++key)
    EXPECT_EQ(VegetationBiome(t, key * 40503u, SpotGround::kTrenchFloor), kBiomeAbyssalTrench);
}

// ---------------------------------------------------------------------------
// The lattice, checked against a plain restatement of its rules.

uint32_t MixRef(uint32_t v) {
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  v ^= v >> 15;
  return v;
}

// Rounds towards minus infinity, where plain integer division rounds towards zero: for -9 it gives
// -2 instead of -1. Without this the cells at negative coordinates would be numbered wrongly and
// the first ones skipped.
int32_t FloorDiv5(int32_t a) { return static_cast<int32_t>(std::floor(a / 5.0)); }

// Rebuilds the list of spots one cell at a time, sampling the terrain afresh for each. The order
// of rows (k outside, i inside) is part of the result, since the callers compare the lists by
// index. Every test drops a spot with continue, so a spot that reaches the end has passed all of
// them.
std::vector<PlantSpot> ExpectedSpots(TerrainGenerator& gen, int32_t ox, int32_t oz, const ColumnCaverns& caverns) {
  std::vector<PlantSpot> out;
  // The window runs from 9 blocks before the column to 41 after its origin, so plants rooted
  // outside but leaning in are listed too. For ox = 0 the cells go from -2 to 8, which is 11 per
  // axis and at most 121 spots.
  for (int32_t k = FloorDiv5(oz - 9); k <= FloorDiv5(oz + 41); ++k)
    for (int32_t i = FloorDiv5(ox - 9); i <= FloorDiv5(ox + 41); ++i) {
      // The key depends only on the cell numbers, never on the column being built, and that is why
      // neighbouring columns agree on a spot. Casting to unsigned first makes negative cells wrap
      // in a defined way.
      const uint32_t key = static_cast<uint32_t>(i) * 0x8DA6B343u ^ static_cast<uint32_t>(k) * 0xCB1AB31Fu;
      // One hash supplies several draws: its low bits place the spot, the value from bit 8 up is
      // held against the density, and the value from bit 18 up selects the plant.
      const uint32_t h = MixRef(key ^ 0xDD6BF00Au);
      // The offset is 1, 2 or 3 within the 5-block cell, so spots of neighbouring cells are at
      // least 3 blocks apart on that axis. Cell 0 can reach 3 and cell 1 starts at 6.
      const int32_t X = 5 * i + static_cast<int32_t>(h % 3) + 1;
      const int32_t Z = 5 * k + static_cast<int32_t>((h >> 2) % 3) + 1;
      ColumnSample s;
      SampleTerrainColumn(s, gen, X, Z);
      const SpotGround ground = VegetationGround(s);
      if (ground == SpotGround::kRefused) continue;
      bool shaft = false;
      for (int j = 0; j < 6; ++j)
        for (int q = 0; q < 6; ++q) {
          const CavernSite& c = caverns.cells[j][q];
          // The found flag is tested first, because a cell that was not found need not hold
          // meaningful data.
          if (!caverns.found[j][q] || !c.entrance) continue;
          const double dx = X - c.entranceX, dz = Z - c.entranceZ;
          const double R = c.entranceRadius + 3.5;
          // The comparison is strict: a spot exactly at the radius plus 3.5 keeps its plant.
          shaft = shaft || dx * dx + dz * dz < R * R;
        }
      if (shaft) continue;
      // The biome is settled before the density test, so a spot that falls back to its base biome
      // is also held to that biome's density.
      const uint8_t b = VegetationBiome(s, key, ground);
      // A density of 880 lets the draws 0 to 879 through, and a density of 0 refuses every draw.
      if (static_cast<int32_t>((h >> 8) % 1000) >= VegetationDensity(b, s)) continue;
      ColumnSample e, n;
      SampleTerrainColumn(e, gen, X + 1, Z);
      SampleTerrainColumn(n, gen, X, Z + 1);
      // Only the east and south neighbours are compared, each with a tolerance of 2 blocks.
      if (std::abs(e.height - s.height) > 2 || std::abs(n.height - s.height) > 2) continue;
      PlantSpot p;
      p.X = X;
      p.Z = Z;
      p.y = s.height;
      p.biome = b;
      // The roll is hashed from the block position, not from the cell like key, with another
      // constant mixed in so it does not repeat the cell's draws.
      p.roll = MixRef(static_cast<uint32_t>(X) * 0x8DA6B343u ^ static_cast<uint32_t>(Z) * 0xCB1AB31Fu ^ 0x2FE25635u);
      p.plant = ChoosePlant(b, (h >> 18) % 100, p.roll, s, gen.perm, X, Z);
      out.push_back(p);
    }
  return out;
}

// Compares field by field. A field added to PlantSpot or PlantChoice has to be added here as well,
// or the lattice and border tests will not notice when it differs.
bool SameSpot(const PlantSpot& a, const PlantSpot& b) {
  return a.X == b.X && a.Z == b.Z && a.y == b.y && a.biome == b.biome && a.roll == b.roll &&
         a.plant.kind == b.plant.kind && a.plant.block == b.plant.block && a.plant.block2 == b.plant.block2 &&
         a.plant.height == b.plant.height && a.plant.range == b.plant.range && a.plant.snowy == b.plant.snowy &&
         a.plant.autumn == b.plant.autumn;
}

// Columns from the centre to the world's edge.
const int32_t kVegetationColumns[][2] = {{0, 0},      {-1, -1},     {3, 2},     {60, -40}, {-150, 90},    {400, 300},
                                         {-700, 650}, {1300, -200}, {-1600, 1}, {5, 1800}, {-1400, -1400}};

TEST(Vegetation, SpotsFollowTheLatticeRules) {
  TerrainGenerator gen = VegetationMakeGenerator(12345);
  int total = 0;
  for (const auto& col : kVegetationColumns) {
    // The list holds column numbers, and a column is 32 blocks wide, so {-1, -1} starts at block
    // -32, -32.
    const int32_t ox = col[0] * 32, oz = col[1] * 32;
    ColumnCaverns caverns;
    GatherColumnCaverns(gen, ox, oz, caverns);
    PlantSpot spots[kMaxVegetationSpots];
    const int n = GatherVegetationSpots(gen, ox, oz, caverns, spots);
    const std::vector<PlantSpot> want = ExpectedSpots(gen, ox, oz, caverns);
    // This has to be an ASSERT: the loop below indexes want up to n, which is only valid when both
    // lists have the same length.
    ASSERT_EQ(n, static_cast<int>(want.size())) << col[0] << "," << col[1];
    for (int i = 0; i < n; ++i) EXPECT_TRUE(SameSpot(spots[i], want[i])) << i;
    total += n;
  }
  // Guards against an empty success, since two empty lists would also match in every column.
  EXPECT_GT(total, 50);
}

TEST(Vegetation, SpotsReadFromTheColumnsSampleGridAreTheSame) {
  // The generator hands the stage its sample grid; spots on it are read from
  // there and must come out exactly as when every spot is sampled afresh.
  TerrainGenerator gen = VegetationMakeGenerator(12345);
  int total = 0;
  for (const auto& col : kVegetationColumns) {
    const int32_t ox = col[0] * 32, oz = col[1] * 32;
    const std::vector<ColumnSample> grid = testing::SampleGrid(gen, ox, oz);
    ColumnCaverns caverns;
    GatherColumnCaverns(gen, ox, oz, caverns);
    PlantSpot spots[kMaxVegetationSpots];
    const int n = GatherVegetationSpots(gen, ox, oz, caverns, spots, grid.data());
    // The reference never sees the grid; it samples each spot itself, so a wrong offset into the
    // grid shows up as a difference.
    const std::vector<PlantSpot> want = ExpectedSpots(gen, ox, oz, caverns);
    ASSERT_EQ(n, static_cast<int>(want.size())) << col[0] << "," << col[1];
    for (int i = 0; i < n; ++i) EXPECT_TRUE(SameSpot(spots[i], want[i])) << i;
    total += n;
  }
  EXPECT_GT(total, 50);
}

TEST(Vegetation, ShaftLipsStayBare) {
  // A made-up entrance shaft right on a spot removes exactly the spots within
  // its radius + 3.5.
  TerrainGenerator gen = VegetationMakeGenerator(12345);
  const int32_t ox = 96, oz = -64;
  ColumnCaverns none;
  // Clearing the found flags is enough for a column without caverns, because a cell's contents
  // count only when its flag is set.
  std::memset(none.found, 0, sizeof none.found);
  PlantSpot before[kMaxVegetationSpots], after[kMaxVegetationSpots];
  const int n = GatherVegetationSpots(gen, ox, oz, none, before);
  // The shaft is placed relative to before[1], so at least that many spots must exist.
  ASSERT_GT(n, 3);
  ColumnCaverns shaft = none;
  shaft.found[2][3] = true;
  CavernSite& c = shaft.cells[2][3];
  c.entrance = 1;
  // The centre lies 3 blocks east of before[1]. Its squared distance is 9, well under the 36 of
  // the reach, so at least this spot is sure to vanish.
  c.entranceX = before[1].X + 3;
  c.entranceZ = before[1].Z;
  c.entranceRadius = 2.5f;  // reach 6: a spot 6 away survives, 5.9 does not
  const int m = GatherVegetationSpots(gen, ox, oz, shaft, after);
  int j = 0;
  for (int i = 0; i < n; ++i) {
    const double dx = before[i].X - c.entranceX, dz = before[i].Z - c.entranceZ;
    // Uses the same strict comparison as the stage, so a spot exactly 6 blocks away is expected to
    // survive.
    if (dx * dx + dz * dz < 36.0) continue;
    ASSERT_LT(j, m);
    // The survivors must be unchanged and in their old order, so j moves on only when a spot
    // outside the reach has been matched.
    EXPECT_TRUE(SameSpot(before[i], after[j++]));
  }
  // Together with the ASSERT in the loop this shows that nothing extra is left in the second list.
  EXPECT_EQ(j, m);
  EXPECT_LT(m, n);
}

// A spot keeps its plant while the ground one block east (X + 1) and one block
// south (Z + 1) lie within 2 of its own height; a step of 3 either way there
// refuses it. The neighbours west and north are not asked.
TEST(Vegetation, SteepGroundEastOrSouthRefusesTheSpot) {
  TerrainGenerator gen = VegetationMakeGenerator(12345);
  ColumnCaverns none;
  std::memset(none.found, 0, sizeof none.found);
  // A spot well inside its column, so every neighbour is read from the grid.
  int32_t ox = 0, oz = 0;
  std::vector<ColumnSample> grid;
  PlantSpot spots[kMaxVegetationSpots];
  // Points into spots, so the search must stop as soon as it is set; another gather into that
  // array would change what it refers to.
  const PlantSpot* chosen = nullptr;
  for (const auto& col : kVegetationColumns) {
    ox = col[0] * 32;
    oz = col[1] * 32;
    grid = testing::SampleGrid(gen, ox, oz);
    const int n = GatherVegetationSpots(gen, ox, oz, none, spots, grid.data());
    for (int i = 0; i < n && !chosen; ++i)
      if (spots[i].X - ox >= 2 && spots[i].X - ox <= 29 && spots[i].Z - oz >= 2 && spots[i].Z - oz <= 29)
        chosen = &spots[i];
    if (chosen) break;
  }
  ASSERT_NE(chosen, nullptr);
  // Copies the position and height out, so the cases below do not depend on the spots array.
  const int32_t X = chosen->X, Z = chosen->Z, y = chosen->y;
  struct Case {
    int dx, dz, step;
    bool grows;
  };
  // The first eight cases try a step of 2, which is allowed, and of 3, which is not, up and down
  // on the two sides that count. The last two put a step of 3 to the north and west, where it must
  // make no difference.
  const Case cases[] = {{0, 1, 2, true},  {0, 1, -2, true}, {0, 1, 3, false},  {0, 1, -3, false}, {1, 0, 2, true},
                        {1, 0, -2, true}, {1, 0, 3, false}, {1, 0, -3, false}, {0, -1, 3, true},  {-1, 0, -3, true}};
  for (const Case& k : cases) {
    // Each case starts from an untouched copy, so the step made by one case cannot decide the
    // next.
    std::vector<ColumnSample> ground = grid;
    // The grid has a border of one sample in front of the column, hence the + 1 on both axes. For
    // a spot at local 5, 7 and dx = 1, the changed sample is in row 8 at index 7.
    ground[(Z + k.dz - oz + 1) * kSampleGridSide + (X + k.dx - ox + 1)].height = y + k.step;
    PlantSpot out[kMaxVegetationSpots];
    const int m = GatherVegetationSpots(gen, ox, oz, none, out, ground.data());
    // Looks for the chosen position alone, because the changed height could also affect another
    // spot, and the total count would then mislead.
    const bool found = std::any_of(out, out + m, [&](const PlantSpot& p) { return p.X == X && p.Z == Z; });
    EXPECT_EQ(found, k.grows) << "ground " << k.step << " at " << k.dx << ", " << k.dz;
  }
}

// ---------------------------------------------------------------------------
// Whole columns.

struct VegetationColumn {
  PlantTestColumn c;
  int32_t cx, cz;
  VegetationColumn(int32_t x, int32_t z) : cx(x), cz(z) {
    for (int s = 0; s < 6; ++s) {
      c.grids[s]->columnX = x;
      c.grids[s]->columnZ = z;
    }
  }
  // Compares the raw block bytes of the six grids and nothing else, so counters and column numbers
  // play no part in the result.
  bool Same(const VegetationColumn& o) const {
    for (int s = 0; s < 6; ++s)
      if (std::memcmp(c.grids[s]->blocks, o.c.grids[s]->blocks, sizeof c.grids[s]->blocks) != 0) return false;
    return true;
  }
};

// Whether a spot's plant puts any block into a bare column around it.
bool DrawsSomething(const PlantSpot& spot) {
  PlantTestColumn c;
  // The origin is set 16 blocks back on both axes, which puts the plant at local 16, 16, as far
  // from the edges as possible. It need not be a multiple of 32.
  DrawPlant(c.ptrs, spot, spot.X - 16, spot.Z - 16);
  uint32_t n = 0;
  for (const auto& g : c.grids) n += g->nonAirCount;
  return n > 0;
}

TEST(Vegetation, NeighboursAgreeOnEveryPlantThatCrossesTheirBorder) {
  TerrainGenerator gen = VegetationMakeGenerator(12345);
  int shared = 0, straddling = 0;
  for (const auto& col : kVegetationColumns) {
    const int32_t ox = col[0] * 32, oz = col[1] * 32;
    // Only the east and south neighbours are visited; the west and north borders are the same
    // borders seen from the other column.
    for (const auto& step : {std::pair{32, 0}, std::pair{0, 32}}) {
      const int32_t nx = ox + step.first, nz = oz + step.second;
      ColumnCaverns ca, cb;
      GatherColumnCaverns(gen, ox, oz, ca);
      GatherColumnCaverns(gen, nx, nz, cb);
      PlantSpot a[kMaxVegetationSpots], b[kMaxVegetationSpots];
      const int na = GatherVegetationSpots(gen, ox, oz, ca, a);
      const int nb = GatherVegetationSpots(gen, nx, nz, cb, b);
      // Counts the drawn plants for this pair of columns and limits them to two, which spreads the
      // costly drawing over many borders.
      int drawnHere = 0;
      // Every spot within reach of both columns is decided alike by both.
      for (int i = 0; i < na; ++i) {
        // These are the limits the neighbour's own window uses, so a spot inside them lies in a
        // cell that the neighbour also visits and must appear in its list. A spot just past the
        // limit is left out, since its cell may or may not be covered.
        const bool inB = a[i].X >= nx - 9 && a[i].X <= nx + 41 && a[i].Z >= nz - 9 && a[i].Z <= nz + 41;
        if (!inB) continue;
        bool found = false;
        for (int j = 0; j < nb; ++j) {
          if (b[j].X == a[i].X && b[j].Z == a[i].Z) {
            EXPECT_TRUE(SameSpot(a[i], b[j]));
            found = true;
          }
        }
        EXPECT_TRUE(found) << a[i].X << "," << a[i].Z;
        ++shared;
        // And its plant is drawn identically on both sides of the border.
        const bool nearBorder = step.first ? std::abs(a[i].X - nx) <= 8 : std::abs(a[i].Z - nz) <= 8;
        if (!nearBorder || drawnHere >= 2) continue;
        const PlantSpot spot = a[i];
        if (!DrawsSomething(spot)) continue;  // a placer still to come
        ++straddling;
        ++drawnHere;
        // Draws the same spot into columns with different origins and requires the same blocks
        // from each, so a placer may not let its result depend on which column is being filled.
        ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t, int32_t, int32_t, int32_t cox,
                                      int32_t coz) { DrawPlant(s, spot, cox, coz); },
                                  spot.X, spot.Z, "plant", spot.y);
      }
    }
  }
  // These minimums keep the test from passing without having compared spots or drawn plants near a
  // border.
  EXPECT_GT(shared, 20);
  EXPECT_GT(straddling, 3);
}

TEST(Vegetation, GeneratedNeighboursBothHoldTheirHalfOfABorderTree) {
  // Trees whose base stands within 8 blocks of the border between two
  // generated columns: every cell the tree fills on either side is taken in
  // that side's column, nearly always by the tree's own block.
  TerrainGenerator gen = VegetationMakeGenerator(12345);
  int trees = 0, cells = 0, own = 0;
  for (const auto& col : kVegetationColumns) {
    // Checked between columns, so the last column may still take the total above six.
    if (trees >= 6) break;
    const int32_t cx = col[0], cz = col[1];
    ColumnCaverns caverns;
    GatherColumnCaverns(gen, cx * 32, cz * 32, caverns);
    PlantSpot spots[kMaxVegetationSpots];
    const int n = GatherVegetationSpots(gen, cx * 32, cz * 32, caverns, spots);
    VegetationColumn a(cx, cz), b(cx + 1, cz);
    bool generated = false;
    for (int i = 0; i < n; ++i) {
      const int32_t border = (cx + 1) * 32;
      // Local Z from 8 to 23 leaves 8 blocks free on either side (8 - 8 = 0 and 23 + 8 = 31), so a
      // tree with that reach crosses only the border under test and not a corner.
      if (std::abs(spots[i].X - border) > 8 || spots[i].Z < cz * 32 + 8 || spots[i].Z > cz * 32 + 23) continue;
      if (!DrawsSomething(spots[i])) continue;
      // Both columns are generated at the first usable tree and then serve the other trees here;
      // columns without one cost no generation.
      if (!generated) {
        GenerateColumn(gen, a.cx, a.cz, a.c.ptrs);
        GenerateColumn(gen, b.cx, b.cz, b.c.ptrs);
        generated = true;
      }
      ++trees;
      for (const VegetationColumn* side : {&a, &b}) {
        PlantTestColumn alone;
        // The tree is drawn by itself into an empty column with the same origin, which gives the
        // exact set of cells that belong to it on this side.
        DrawPlant(alone.ptrs, spots[i], side->cx * 32, side->cz * 32);
        for (int y = 0; y < 192; ++y)
          for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x) {
              const uint8_t want = alone.At(x, y, z);
              if (want == 0) continue;
              ++cells;
              // The cell only has to be filled, because terrain or another plant may have claimed
              // it first. How often it holds the tree's own block is tallied separately and
              // checked at the end.
              EXPECT_NE(side->c.At(x, y, z), 0) << spots[i].X << "," << spots[i].Z;
              own += side->c.At(x, y, z) == want;
            }
      }
    }
  }
  EXPECT_GT(trees, 2);
  EXPECT_GT(own, cells * 3 / 4);
}

// Generates the list once in order on this thread as the reference, then again on three threads in
// another order, and requires identical blocks. State carried from one column to the next would
// show as a difference.
TEST(Vegetation, SameColumnsOnAnyThreadInAnyOrder) {
  const uint32_t seed = 99;
  std::vector<std::unique_ptr<VegetationColumn>> ref;
  {
    TerrainGenerator gen = VegetationMakeGenerator(seed);
    for (const auto& k : kVegetationColumns) {
      ref.push_back(std::make_unique<VegetationColumn>(k[0], k[1]));
      GenerateColumn(gen, k[0], k[1], ref.back()->c.ptrs);
      // The leaf replacements belong to the thread and outlive a call, so after every column they
      // must be back at the plain leaves, or later trees would take on autumn colours.
      EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kLeaves);
      EXPECT_EQ(ThreadLeafSubstitutes().forBirchLeaves, block::kBirchLeaves);
    }
  }
  const int n = static_cast<int>(std::size(kVegetationColumns));
  std::vector<std::unique_ptr<VegetationColumn>> got(static_cast<std::size_t>(n));
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    // w is captured by value because the loop goes on changing it while the threads run; the rest
    // is captured by reference and outlives the threads, which are joined below.
    workers.emplace_back([&, w] {
      // Each worker builds its own generator from the same seed, so no generator is shared between
      // threads.
      TerrainGenerator gen = VegetationMakeGenerator(seed);
      // Each worker walks the list backwards from its own start.
      for (int j = n - 1 - w; j >= 0; j -= 3) {
        auto col = std::make_unique<VegetationColumn>(kVegetationColumns[j][0], kVegetationColumns[j][1]);
        GenerateColumn(gen, col->cx, col->cz, col->c.ptrs);
        got[static_cast<std::size_t>(j)] = std::move(col);
      }
    });
  }
  // All slots must be filled before they are read, so every join comes before the first
  // comparison.
  for (std::thread& t : workers) t.join();
  for (int i = 0; i < n; ++i)
    EXPECT_TRUE(got[static_cast<std::size_t>(i)]->Same(*ref[static_cast<std::size_t>(i)])) << i;
}

// ---------------------------------------------------------------------------
// Every biome grows its own plants, found by scanning the world of a few seeds.

using K = PlantKind;
// The kinds that may grow in a biome. The final test checks that the plant it finds is among them,
// not that each kind turns up.
struct BiomePlants {
  uint8_t biome;
  std::vector<PlantKind> kinds;
};
// This list also defines which biomes have to be found planted. Biomes whose own density is 0,
// such as the ocean, are left out, and a new biome with plants needs a row here to be checked.
const BiomePlants kBiomePlants[] = {
    {kBiomePlains,
     {K::kLargeOakTree, K::kWideOakTree, K::kOakTreeBranched, K::kSmallTree, K::kStump, K::kBirchTree, K::kOakTree}},
    {kBiomeForest,
     {K::kLargeOakTree, K::kWideOakTree, K::kOakTreeBranched, K::kSmallTree, K::kStump, K::kBirchTree, K::kOakTree}},
    {kBiomeSwamp, {K::kBushTree, K::kDeadPine, K::kSmallTree, K::kStump}},
    {kBiomeMountains, {K::kPineTree, K::kDeadPine}},
    {kBiomeSnowy, {K::kPineTree, K::kDeadPine}},
    {kBiomeSavanna, {K::kAcaciaTree, K::kSmallTree}},
    {kBiomeDesert, {K::kCactus, K::kDeadPine}},
    {kBiomeJungle, {K::kJungleTree, K::kJungleTrunk, K::kSmallTree}},
    {kBiomeFlowerMeadow, {K::kWideOakTree, K::kOakTreeBranched, K::kSmallTree, K::kBirchTree, K::kOakTree}},
    {kBiomeAutumnGrove,
     {K::kMapleTree, K::kOakTreeBranched, K::kOakTree, K::kBirchTree, K::kLargeOakTree, K::kSmallTree, K::kStump}},
    {kBiomePineTaiga, {K::kPineTree, K::kSmallTree, K::kStump}},
    {kBiomeClayCanyon, {K::kDeadPine, K::kSmallTree}},
    {kBiomeBambooSanctuary, {K::kBamboo, K::kSmallTree}},
    {kBiomeWindySteppe, {K::kDeadPine}},
    {kBiomeMangroveBayou, {K::kMangroveTree}},
    {kBiomeFungalCanopy, {K::kGiantMushroom}},
    {kBiomeBlueGlacier, {K::kIceSpike}},
    {kBiomeVolcanicRidge, {K::kDeadPine}},
    {kBiomeDarkwoodMire, {K::kDarkTree, K::kGiantMushroom}},
    {kBiomeMysticOasis, {K::kPalm}},
    {kBiomeCloudHighlands, {K::kPineTree}},
    {kBiomeToxicBog, {K::kBareTree}},
    {kBiomeAshWasteland, {K::kBareTree, K::kAshCone}},
    {kBiomePrimordialForest, {K::kPrimordialTree, K::kGiantFern, K::kPrimordialTrunk, K::kSmallTree}},
    {kBiomePermafrostWastes, {K::kSpire, K::kBareTree}},
    {kBiomeCrystalSpireForest, {K::kCrystalCluster, K::kBirchTree}},
    {kBiomeAbyssalTrench, {K::kBasaltColumn}},
    {kBiomeShadowblight, {K::kBareTree, K::kSpire}},
    {kBiomeCelestialGlade, {K::kCelestialTree, K::kBirchTree, K::kSmallTree}},
    {kBiomeInfernalCore, {K::kPillar}},
    {kBiomeVoidTearWastes, {K::kPillar}},
    {kBiomeThunderSpirePeaks, {K::kStormSpire}},
    {kBiomeTitansGraveyard, {K::kDeadPine}},
    {kBiomeGlassDesert, {K::kGlassShard}},
    {kBiomeWorldsEdge, {K::kMonolith}},
};

// A block every plant of the kind puts close above its base.
uint8_t Signature(const PlantChoice& p) {
  // Kinds that take their material from the choice answer with p.block, so a permafrost spire is
  // recognised by its stygian ice. The others have a fixed block. With no default branch, a
  // compiler that warns about unhandled enumerators can point out a new kind.
  switch (p.kind) {
    case K::kOakTree:
    case K::kOakTreeBranched:
    case K::kWideOakTree:
    case K::kLargeOakTree:
    case K::kBushTree:
    case K::kStump:
      return block::kWood;
    case K::kBirchTree:
      return block::kBirchWood;
    case K::kMapleTree:
      return block::kMapleWood;
    case K::kSmallTree:
    case K::kBareTree:
    case K::kSpire:
    case K::kPillar:
    case K::kCrystalCluster:
      return p.block;
    case K::kDarkTree:
      return block::kDarkWood;
    case K::kCelestialTree:
      return block::kCelestialWood;
    case K::kPrimordialTree:
    case K::kPrimordialTrunk:
    case K::kGiantFern:
      return block::kPrimordialWood;
    case K::kJungleTree:
    case K::kJungleTrunk:
      return block::kJungleWood;
    case K::kMangroveTree:
      return block::kMangroveWood;
    case K::kPineTree:
    case K::kDeadPine:
      return block::kPineWood;
    case K::kAcaciaTree:
      return block::kAcaciaWood;
    case K::kBamboo:
      return block::kBamboo;
    case K::kGiantMushroom:
      return block::kMushroomStem;
    case K::kCactus:
      return block::kCactus;
    case K::kPalm:
      return block::kPalmWood;
    case K::kIceSpike:
      return block::kBlueIce;
    case K::kGlassShard:
      return block::kGlass;
    case K::kStormSpire:
      return block::kStormRock;
    case K::kBasaltColumn:
      return block::kBasalt;
    case K::kAshCone:
      return block::kSulfurCrust;
    case K::kMonolith:
      return block::kMonolith;
    case K::kNone:
      break;
  }
  return 0;
}

TEST(Vegetation, AutumnTreesWearTheGroveColoursForOneTreeOnly) {
  struct Case {
    PlantKind kind;
    uint8_t want;  // the autumn leaf that must show
  };
  // The plain oak turns to maple leaves, while the branched oak, the birch and the large oak turn
  // golden, so one shared replacement for all kinds would fail.
  const Case kCases[] = {{K::kOakTree, block::kMapleLeaves},
                         {K::kOakTreeBranched, block::kGoldenLeaves},
                         {K::kBirchTree, block::kGoldenLeaves},
                         {K::kLargeOakTree, block::kGoldenLeaves}};
  for (const Case& c : kCases) {
    PlantSpot spot;
    spot.X = 1016;
    spot.Z = -2000;
    spot.y = 70;
    spot.roll = 0x2468ACE1u;
    spot.plant.kind = c.kind;
    spot.plant.autumn = true;
    PlantTestColumn col;
    DrawPlant(col.ptrs, spot, spot.X - 16, spot.Z - 16);
    // The replacement must be undone by the time DrawPlant returns; otherwise the next tree on
    // this thread would also lose its green.
    EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kLeaves);
    EXPECT_EQ(ThreadLeafSubstitutes().forBirchLeaves, block::kBirchLeaves);
    if (col.CountOf(block::kWood) + col.CountOf(block::kBirchWood) == 0) continue;  // placer to come
    EXPECT_GT(col.CountOf(c.want), 0) << static_cast<int>(c.kind);
    // Not one ordinary leaf may remain, which catches a placer that replaces only part of its
    // crown.
    EXPECT_EQ(col.CountOf(block::kLeaves), 0);
    EXPECT_EQ(col.CountOf(block::kBirchLeaves), 0);
    // The same tree outside the grove keeps its green.
    spot.plant.autumn = false;
    // A second, empty column with the same roll, so the autumn flag is the only difference between
    // the two trees.
    PlantTestColumn green;
    DrawPlant(green.ptrs, spot, spot.X - 16, spot.Z - 16);
    EXPECT_EQ(green.CountOf(c.want), 0) << static_cast<int>(c.kind);
  }
}

TEST(Vegetation, EveryBiomeGrowsItsOwnPlants) {
  std::map<uint8_t, int> found;  // biome -> seeds in which it was planted
  for (uint32_t seed : {12345u, 777u}) {
    TerrainGenerator gen = VegetationMakeGenerator(seed);
    // Points on rings from the centre out past the world's edge, a few per
    // biome, well inside their biome.
    std::map<uint8_t, std::vector<std::pair<int32_t, int32_t>>> candidates;
    // The radius grows from 500 to 66000 blocks and the rays per ring from 25... up to 90, since
    // outer rings are longer.
    for (int ring = 1; ring <= 132; ++ring) {
      const double radius = 500.0 * ring;
      const int steps = 24 + ring / 2;
      for (int a = 0; a < steps; ++a) {
        // The shift of 0.37 per ring turns each ring against the last, so the points do not line
        // up along the same rays.
        const double angle = (a + 0.37 * ring) * 2.0 * 3.14159265358979 / steps;
        const auto X = static_cast<int32_t>(radius * std::cos(angle));
        const auto Z = static_cast<int32_t>(radius * std::sin(angle));
        ColumnSample s;
        SampleTerrainColumn(s, gen, X, Z);
        // Base biomes pass at once. A special biome needs a strength of 0.8, where its keep value
        // reaches 1000, so spots near the point are not thinned out in favour of the base.
        if (s.biome != s.baseBiome && s.biomeStrength < 0.8f) continue;
        auto& list = candidates[s.biome];
        // Eight points per biome bound the work for common biomes and still leave rare ones
        // several tries.
        if (list.size() < 8) list.push_back({X, Z});
      }
    }
    for (const BiomePlants& bp : kBiomePlants) {
      const auto it = candidates.find(bp.biome);
      // A biome that one seed does not offer is no failure yet; the check at the end takes both
      // seeds together.
      if (it == candidates.end()) continue;
      bool planted = false;
      for (const auto& point : it->second) {
        for (int n = 0; n < 9 && !planted; ++n) {
          // Tries the 3 by 3 columns around the point: n = 0 is the north-west one and n = 4 the
          // point's own. The shift rounds down, so block -1 falls in column -1, where dividing by
          // 32 would give 0.
          const int32_t cx = (point.first >> 5) + n % 3 - 1;
          const int32_t cz = (point.second >> 5) + n / 3 - 1;
          ColumnCaverns caverns;
          GatherColumnCaverns(gen, cx * 32, cz * 32, caverns);
          PlantSpot spots[kMaxVegetationSpots];
          const int count = GatherVegetationSpots(gen, cx * 32, cz * 32, caverns, spots);
          for (int i = 0; i < count && !planted; ++i) {
            const PlantSpot& p = spots[i];
            const int x = p.X - cx * 32, z = p.Z - cz * 32;
            // p.biome is the biome actually planted, which can differ from the terrain's. The
            // margin of 4 keeps the search of 4 blocks to each side below within local 0 to 31.
            if (p.biome != bp.biome || x < 4 || x > 27 || z < 4 || z > 27) continue;
            // Setting this ends all the searches for this biome and seed, so at most one column is
            // generated for it.
            planted = true;
            EXPECT_NE(std::find(bp.kinds.begin(), bp.kinds.end(), p.plant.kind), bp.kinds.end())
                << kBiomeTable[bp.biome].key;
            if (!DrawsSomething(p)) continue;  // a placer still to come
            // The generated column shows the plant's block right there.
            VegetationColumn col(cx, cz);
            GenerateColumn(gen, cx, cz, col.c.ptrs);
            const uint8_t sig = Signature(p.plant);
            int seen = 0;
            // The search covers 2 blocks below the base to 30 above, clamped to the column's 0 to
            // 191.
            for (int y = std::max(0, p.y - 2); y <= std::min(191, p.y + 30); ++y)
              for (int dz = -4; dz <= 4; ++dz)
                for (int dx = -4; dx <= 4; ++dx) seen += col.c.At(x + dx, y, z + dz) == sig;
            EXPECT_GT(seen, 0) << kBiomeTable[bp.biome].key << " seed " << seed << " at " << p.X << "," << p.Z;
          }
        }
        if (planted) break;
      }
      if (planted) ++found[bp.biome];
    }
  }
  // Collects the names before comparing, so one failure lists every absent biome at once.
  std::string missing;
  for (const BiomePlants& bp : kBiomePlants)
    if (!found.count(bp.biome)) missing += std::string(" ") + std::string(kBiomeTable[bp.biome].key);
  // Both seeds together meet every biome that grows anything.
  EXPECT_EQ(missing, "") << "biomes never planted";
}

}  // namespace
}  // namespace game
