/*
 * Checks how a place gets its biome in stages: ChooseBaseBiome decides from height, water and
 * climate, SpecialBiomeStrengths fills an array of strengths indexed by biome id, and
 * ChooseSpecialBiome uses such an array to replace the base biome or keep it. The stages are
 * tested apart, the last one on strengths written by hand. Indexing by id works only while row i
 * of the biome table holds id i, which the first test pins down.
 */
#include "worldgen/biomes.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(Biomes, TableIsInIdOrderWithKeysAndNames) {
  for (int i = 0; i < kBiomeCount; ++i) {
    EXPECT_EQ(kBiomeTable[i].id, static_cast<uint32_t>(i));
    uint8_t id = 255;
    ASSERT_TRUE(BiomeIdFromKey(kBiomeTable[i].key, &id));
    EXPECT_EQ(id, i);
  }
  EXPECT_EQ(kBiomeTable[kBiomeRiver].name, "Río");
  EXPECT_EQ(kBiomeTable[kBiomeWorldsEdge].key, "worlds_edge");
  EXPECT_EQ(kBiomeTable[kBiomeWorldsEdge].name, "El Borde del Mundo");
  EXPECT_EQ(kBiomeTable[kBiomeThunderSpirePeaks].name, "Cumbres de la Tormenta Eterna");
  // The 7 must survive: a failed lookup returns false and leaves the caller's id untouched.
  uint8_t id = 7;
  EXPECT_FALSE(BiomeIdFromKey("Ocean", &id));
  EXPECT_EQ(id, 7);
}

ClimateState Temperate() {
  ClimateState k;
  k.L1 = 1.0f;
  return k;
}

TEST(Biomes, BaseBiomeCases) {
  struct Case {
    const char* what;
    int height;
    float water, L1, mountain, wet, desert, forest, jungle, savanna, T;
    int snowLine;
    uint8_t expected;
  };
  // Rows differing in one input pin a limit or a priority. Heights 89 and 90 bracket the mountain
  // limit, and 142 and 143 show snow starting two blocks below the snowLine of 145. At height 60
  // with L1 0.6, wetness turns beach into swamp, and jungle wins when forest is equally strong.
  const Case cases[] = {
      {"sea", 50, 0, 0.3f, 0, 0, 0, 0, 0, 0, 0, 145, kBiomeOcean},
      {"river below sea level", 58, 0.5f, 0.9f, 0, 0, 0, 0, 0, 0, 0, 145, kBiomeRiver},
      {"shore", 60, 0, 0.6f, 0, 0, 0, 0, 0, 0, 0, 145, kBiomeBeach},
      {"low swamp", 60, 0, 0.6f, 0, 0.6f, 0, 0, 0, 0, 0, 145, kBiomeSwamp},
      {"low inland", 60, 0, 0.9f, 0, 0, 0, 0, 0, 0, 0, 145, kBiomePlains},
      {"river bank", 64, 0.46f, 1, 0, 0, 0, 0, 0, 0, 0, 145, kBiomeRiver},
      {"mountain at 89", 89, 0, 1, 0.9f, 0, 0, 0, 0, 0, 0, 145, kBiomePlains},
      {"mountain at 90", 90, 0, 1, 0.9f, 0, 0, 0, 0, 0, 0, 145, kBiomeMountains},
      {"desert", 70, 0, 1, 0, 0, 0.6f, 0, 0, 0, 0, 145, kBiomeDesert},
      {"forest", 70, 0, 1, 0, 0, 0, 0.6f, 0, 0, 0, 145, kBiomeForest},
      {"jungle", 70, 0, 1, 0, 0, 0, 0.6f, 0.6f, 0, 0, 145, kBiomeJungle},
      {"savanna", 70, 0, 1, 0, 0, 0, 0, 0, 0.6f, 0, 145, kBiomeSavanna},
      {"under the snow line", 142, 0, 1, 0, 0, 0, 0, 0, 0, 0, 145, kBiomePlains},
      {"at the snow line", 143, 0, 1, 0, 0, 0, 0, 0, 0, 0, 145, kBiomeSnowy},
      {"cold", 70, 0, 1, 0, 0, 0, 0, 0, 0, -0.7f, 145, kBiomeSnowy},
  };
  for (const Case& c : cases) {
    ClimateState k = Temperate();
    k.L1 = c.L1;
    k.mountain = c.mountain;
    k.wet = c.wet;
    k.desert = c.desert;
    k.forest = c.forest;
    k.jungle = c.jungle;
    k.savanna = c.savanna;
    k.T = c.T;
    EXPECT_EQ(ChooseBaseBiome(c.height, c.water, k, c.snowLine), c.expected) << c.what;
  }
}

// The limit is strict: exactly 0.5 keeps the base biome and reports strength 0, overwriting the
// initial -1.
TEST(Biomes, SpecialBiomeNeedsMoreThanHalf) {
  float s[kBiomeCount] = {};
  float strength = -1;
  s[kBiomeFlowerMeadow] = 0.5f;
  EXPECT_EQ(ChooseSpecialBiome(kBiomePlains, s, 0.0f, &strength), kBiomePlains);
  EXPECT_EQ(strength, 0.0f);
  s[kBiomeFlowerMeadow] = 0.51f;
  EXPECT_EQ(ChooseSpecialBiome(kBiomePlains, s, 0.0f, &strength), kBiomeFlowerMeadow);
  EXPECT_EQ(strength, 0.51f);
}

TEST(Biomes, RiverNeverChanges) {
  float s[kBiomeCount];
  for (float& v : s) v = 1.0f;
  float strength = -1;
  EXPECT_EQ(ChooseSpecialBiome(kBiomeRiver, s, 1.0f, &strength), kBiomeRiver);
  EXPECT_EQ(strength, 0.0f);
}

// The first candidate above one half wins, not the strongest: on mountains 0.6 beats the glacier's
// 0.9. Ocean accepts neither.
TEST(Biomes, CandidatesAreTriedInOrder) {
  float s[kBiomeCount] = {};
  float strength = 0;
  s[kBiomeBlueGlacier] = 0.9f;
  s[kBiomeInfernalCore] = 0.6f;
  EXPECT_EQ(ChooseSpecialBiome(kBiomeMountains, s, 0, &strength), kBiomeInfernalCore);
  EXPECT_EQ(ChooseSpecialBiome(kBiomeSnowy, s, 0, &strength), kBiomeBlueGlacier);
  EXPECT_EQ(ChooseSpecialBiome(kBiomeOcean, s, 0, &strength), kBiomeOcean);
}

TEST(Biomes, ForestScaledPlainsCandidates) {
  float s[kBiomeCount] = {};
  float strength = 0;
  s[kBiomeAutumnGrove] = 0.9f;
  // Bare plains: the forest ramp is 0 and the grove cannot grow there.
  EXPECT_EQ(ChooseSpecialBiome(kBiomePlains, s, 0.19f, &strength), kBiomePlains);
  // Full forest: full strength.
  EXPECT_EQ(ChooseSpecialBiome(kBiomePlains, s, 0.4f, &strength), kBiomeAutumnGrove);
  EXPECT_EQ(strength, 0.9f);
  // Halfway the strength is scaled: 0.9 * 0.5 is not enough.
  EXPECT_EQ(ChooseSpecialBiome(kBiomePlains, s, 0.3f, &strength), kBiomePlains);
  // On forest the same biome counts unscaled.
  EXPECT_EQ(ChooseSpecialBiome(kBiomeForest, s, 0.0f, &strength), kBiomeAutumnGrove);
}

TEST(Biomes, ZoneWithoutWeightHasNoStrength) {
  ClimateState k = Temperate();
  k.w[0] = 1.0f;
  k.T = -0.5f;
  k.mountain = 1.0f;
  float s[kBiomeCount];
  uint8_t perm[512] = {};
  // Since 7 is odd, the first 256 entries hold each byte value once, and the second half repeats
  // them.
  for (int i = 0; i < 512; ++i) perm[i] = static_cast<uint8_t>(i * 7);
  SpecialBiomeStrengths(perm, k, s);
  for (int b = kBiomePineTaiga; b < kBiomeWorldsEdge; ++b) EXPECT_EQ(s[b], 0.0f) << b;
  k.w[0] = 0.0f;
  k.w[3] = 1.0f;
  SpecialBiomeStrengths(perm, k, s);
  EXPECT_EQ(s[kBiomeFlowerMeadow], 0.0f);
  // Smoothing turns 0.75 into 0.75 * 0.75 * (3 - 2 * 0.75) = 0.84375.
  EXPECT_NEAR(s[kBiomeBlueGlacier], 0.84375f, 1e-6);  // -T = 0.5 is 3/4 up the ramp
  k.T = -0.6f;
  SpecialBiomeStrengths(perm, k, s);
  EXPECT_EQ(s[kBiomeBlueGlacier], 1.0f);
}

}  // namespace
}  // namespace game
