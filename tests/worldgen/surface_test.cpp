/*
 * Checks which blocks the surface rules pick for a column's top and filler. Each case but the
 * terracotta one starts from the bare sample of Plains, changes a few fields and passes it to
 * SurfaceMaterialsAt with a position, a level and a small last argument that decides how bare the
 * ground is. Where the choice depends on chance, Dice recomputes the roll here, so the tests fail
 * if either the hash or a percentage changes.
 */
#include "worldgen/surface.h"

#include <gtest/gtest.h>

#include "worldgen/biomes.h"
#include "world/blocks.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

struct Fixture {
  uint8_t perm[512];
  Fixture() { BuildPermutation(perm, 12345); }
};

ColumnSample Plains() {
  ColumnSample s;
  s.snowLine = 145;
  return s;
}

// The position dice, written out independently.
uint32_t Dice(int32_t x, int32_t z, int32_t h) {
  // Going through uint32_t first keeps a negative coordinate from sign-extending into 64 bits. The
  // three products are xored and just the low 32 bits go on.
  uint64_t u = (static_cast<uint64_t>(static_cast<uint32_t>(z)) * 0xCB1AB31Full) ^
               (static_cast<uint64_t>(static_cast<uint32_t>(h)) * 0xD8163841ull) ^
               (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x8DA6B343ull);
  uint32_t v = static_cast<uint32_t>(u & 0xFFFFFFFFu) ^ 0xE96F6331u;
  v = static_cast<uint32_t>((static_cast<uint64_t>(v ^ (v >> 13)) * 0x5BD1E995ull) & 0xFFFFFFFFu);
  return v ^ (v >> 15);
}

TEST(Surface, TerracottaReferenceBands) {
  EXPECT_EQ(TerracottaBandAt(70, 0.0f), block::kTerracottaBrown);
  EXPECT_EQ(TerracottaBandAt(71, 0.0f), block::kTerracottaBrown);
  EXPECT_EQ(TerracottaBandAt(72, 0.0f), block::kTerracottaRed);
  EXPECT_EQ(TerracottaBandAt(80, 1.3f), block::kTerracottaCream);
  EXPECT_EQ(TerracottaBandAt(95, -2.2f), block::kTerracottaOrange);
  // With offset 0 a band changes on even levels, so 2k and 2k + 1 match for levels 0 to 179.
  for (int k = 0; k < 90; ++k) EXPECT_EQ(TerracottaBandAt(2 * k, 0), TerracottaBandAt(2 * k + 1, 0));
}

TEST(Surface, VoidColumnsAreVoidStone) {
  Fixture f;
  ColumnSample s = Plains();
  s.voidMask = 0.6f;
  for (int i = 0; i < 50; ++i) {
    const SurfaceMaterials m = SurfaceMaterialsAt(f.perm, s, i * 13, i * 7, 40 + i, 0);
    EXPECT_EQ(m.isVoid, 1);
    EXPECT_TRUE(m.top == block::kVoidStone || m.top == block::kVoidGlow);
    EXPECT_EQ(m.filler, block::kVoidStone);
    // Compares both ways: a roll of 6 must glow and a roll of 7 must not.
    EXPECT_EQ(m.top == block::kVoidGlow, Dice(i * 13, i * 7, 40 + i) % 100 < 7);
  }
}

TEST(Surface, PlainsCases) {
  Fixture f;
  const ColumnSample s = Plains();
  SurfaceMaterials m = SurfaceMaterialsAt(f.perm, s, 10, 20, 70, 0);
  EXPECT_EQ(m.top, block::kGrass);
  EXPECT_EQ(m.filler, block::kDirt);
  EXPECT_EQ(m.inCore, 0u);
  for (int x = 0; x < 64; ++x) {
    m = SurfaceMaterialsAt(f.perm, s, x, 20, 70, 3);
    // Rolls 0 to 17 of 100 give dark stone; the filler stays plain stone either way.
    const bool dark = Dice(x, 20, 70) % 100 < 18;
    EXPECT_EQ(m.top, dark ? block::kDarkStone : block::kStone);
    EXPECT_EQ(m.filler, block::kStone);
  }
  ColumnSample hill = s;
  hill.mountain = 0.4f;
  for (int x = 0; x < 64; ++x) {
    m = SurfaceMaterialsAt(f.perm, hill, x, 20, 70, 2);
    const uint32_t d0 = Dice(x, 20, 70) % 100;
    // The shares are 30 gravel, 30 stone and 40 grass, so a roll of 45 gives stone.
    EXPECT_EQ(m.top, d0 < 30 ? block::kGravel : d0 < 60 ? block::kStone : block::kGrass);
    EXPECT_EQ(m.filler, block::kStone);
  }
}

TEST(Surface, HeightRules) {
  Fixture f;
  ColumnSample s = Plains();
  // Level 152 is 7 above the snow line of 145. Snow still lies at 3, while at 4 the rock shows.
  EXPECT_EQ(SurfaceMaterialsAt(f.perm, s, 0, 0, 152, 3).top, block::kSnow);
  EXPECT_EQ(SurfaceMaterialsAt(f.perm, s, 0, 0, 152, 4).top, block::kStone);
  ColumnSample beach = s;
  beach.baseBiome = beach.biome = kBiomeBeach;
  EXPECT_EQ(SurfaceMaterialsAt(f.perm, beach, 0, 0, 64, 0).top, block::kSand);
  ColumnSample ocean = s;
  ocean.baseBiome = ocean.biome = kBiomeOcean;
  for (int x = 0; x < 40; ++x) {
    const SurfaceMaterials m = SurfaceMaterialsAt(f.perm, ocean, x, 0, 40, 0);
    EXPECT_TRUE(m.top == block::kSand || m.top == block::kGravel);
    EXPECT_EQ(m.filler, block::kSand);
  }
  ColumnSample river = s;
  river.baseBiome = river.biome = kBiomeRiver;
  river.water = 0.9f;
  for (int x = 0; x < 40; ++x) {
    const SurfaceMaterials m = SurfaceMaterialsAt(f.perm, river, x, 0, 60, 0);
    const uint32_t d0 = Dice(x, 0, 60) % 100;
    EXPECT_EQ(m.top, d0 < 45 ? block::kSand : d0 < 85 ? block::kGravel : block::kDirt);
    EXPECT_EQ(m.filler, block::kSand);
  }
  ColumnSample snowy = s;
  snowy.snowLine = 100;
  // Above a snow line of 100 the filler already turns to stone at 2, one step after dirt at 1.
  EXPECT_EQ(SurfaceMaterialsAt(f.perm, snowy, 0, 0, 120, 1).filler, block::kDirt);
  EXPECT_EQ(SurfaceMaterialsAt(f.perm, snowy, 0, 0, 120, 2).filler, block::kStone);
}

TEST(Surface, GlacierCore) {
  Fixture f;
  ColumnSample s = Plains();
  s.biome = kBiomeBlueGlacier;
  s.baseBiome = kBiomeSnowy;
  s.biomeStrength = 0.9f;
  for (int x = 0; x < 40; ++x) {
    const SurfaceMaterials m = SurfaceMaterialsAt(f.perm, s, x, 3, 100, 0);
    EXPECT_EQ(m.inCore, 1u);
    EXPECT_EQ(m.glacier, 1);
    EXPECT_TRUE(m.top == block::kBlueIce || m.top == block::kSnow);
    EXPECT_EQ(m.filler, block::kBlueIce);
  }
  // Strength 0.9 was inside the core and 0.5 is outside, although the biome is still the glacier.
  s.biomeStrength = 0.5f;
  for (int x = 0; x < 40; ++x) {
    const SurfaceMaterials m = SurfaceMaterialsAt(f.perm, s, x, 3, 100, 0);
    EXPECT_EQ(m.inCore, 0u);
    EXPECT_EQ(m.glacier, 0);
  }
}

TEST(Surface, ClayCanyonBands) {
  Fixture f;
  ColumnSample s = Plains();
  s.biome = kBiomeClayCanyon;
  s.biomeStrength = 0.7f;
  const SurfaceMaterials m = SurfaceMaterialsAt(f.perm, s, 123, 456, 90, 2);
  EXPECT_EQ(m.clayBands, 1);
  // The noise is read at (1.476, 5.472) here. The offset is compared exactly, so this expression
  // must round just as the one in the surface code does.
  const float offset = 2.5f * SimplexNoise2D(f.perm, 0.012f * 123, 0.012f * 456);
  EXPECT_EQ(m.bandOffset, offset);
  EXPECT_EQ(m.top, TerracottaBandAt(90, offset));
  EXPECT_EQ(m.filler, TerracottaBandAt(89, offset));
}

}  // namespace
}  // namespace game
