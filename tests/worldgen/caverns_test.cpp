/*
 * Checks where caverns are placed and which stratum a cave block gets. CavernAt answers for one
 * cell of a grid of 112-block cells and stores its answers in the generator's cache, while
 * GatherColumnCaverns covers the cells around a column. CaveStratumAt works from a CaveContext
 * alone, so its tests fill one by hand and need no generator. The placement tests fix the seed,
 * and their bounds on counts hold for that seed.
 */
#include "worldgen/caverns.h"

#include <gtest/gtest.h>

#include "worldgen/gen_hash.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

TEST(Caverns, NoneWhenCavesAreOff) {
  GenerationSettings off;
  off.caves = false;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  gen.settings = &off;
  for (int i = -10; i < 10; ++i) {
    CavernSite site;
    // A stale value goes in first, so the check for 0 shows that the site is reset even when the
    // answer is no.
    site.x = 99;
    EXPECT_FALSE(CavernAt(gen, i, -i, site));
    EXPECT_EQ(site.x, 0);
  }
  EXPECT_TRUE(gen.caverns.empty());
}

TEST(Caverns, SitesFollowTheirRules) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  int found = 0, entrances = 0;
  for (int cz = -20; cz < 20; ++cz) {
    for (int cx = -20; cx < 20; ++cx) {
      CavernSite site;
      if (!CavernAt(gen, cx, cz, site)) continue;
      ++found;
      // Repeats the cell's presence roll: a found cavern must have rolled below 62 out of 100.
      const uint32_t h0 =
          WorldSalt(12345) ^ (static_cast<uint32_t>(cx) * kHashX) ^ (static_cast<uint32_t>(cz) * kHashZ);
      EXPECT_LT(Mix(h0 ^ 0x48F46ACBu) % 100, 62u);
      // Offsets of 26..85 in a cell of 112 leave 26 blocks free on either side of the centre.
      EXPECT_GE(site.x - 112 * cx, 26);
      EXPECT_LE(site.x - 112 * cx, 85);
      EXPECT_GE(site.z - 112 * cz, 26);
      EXPECT_LE(site.z - 112 * cz, 85);
      EXPECT_GE(site.rx, 16);
      EXPECT_LE(site.rx, 28);
      EXPECT_GE(site.ry, 11);
      EXPECT_LE(site.ry, 20);  // near the centre no void caverns
      EXPECT_NE(site.kind, kStratumVoid);
      // The cast drops the fraction: ry = 11 gives 6.05, so the floor lies 6 below the centre.
      EXPECT_EQ(site.floor, site.y - static_cast<int>(0.55f * site.ry));
      if (site.floor <= 14) {
        EXPECT_EQ(site.kind, kStratumMagma);
      }
      entrances += site.entrance;
      if (site.entrance) {
        EXPECT_GE(site.entranceRadius, 2.5f);
        EXPECT_LE(site.entranceRadius, 4.0f);
      }
      // The cache answers the same.
      CavernSite again;
      EXPECT_TRUE(CavernAt(gen, cx, cz, again));
      EXPECT_EQ(again.hash, site.hash);
    }
  }
  EXPECT_GT(found, 200);
  EXPECT_GT(entrances, 0);
}

TEST(Caverns, CacheIsEmptiedPastItsLimit) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 1);
  // Keys from 2^40 on have 256 in their upper half, so they cannot collide with the small cells
  // asked for below. 16385 entries are one past the limit, and the next new cell empties the cache
  // before it is stored.
  for (uint64_t k = 0; k < 16385; ++k) gen.caverns[k + (1ull << 40)] = CavernCacheEntry{};
  CavernSite site;
  CavernAt(gen, 3, 4, site);
  EXPECT_EQ(gen.caverns.size(), 1u);
  // One entry is left, so 16383 more make 16384. That is at the limit but not past it, and the
  // next cell is simply added.
  for (uint64_t k = 0; k < 16383; ++k) gen.caverns[k + (1ull << 40)] = CavernCacheEntry{};
  EXPECT_EQ(gen.caverns.size(), 16384u);
  CavernAt(gen, 5, 6, site);
  EXPECT_EQ(gen.caverns.size(), 16385u);
}

TEST(Caverns, StratumRules) {
  struct Case {
    bool cold, lush, volcanic, far;
    float wobble;
    int y;
    uint8_t expected;
  };
  // The rows sit on either side of the band edges and show which rule wins: far beats magma at 13,
  // volcanic beats cold at 39, and lush beats cold at 17.
  const Case cases[] = {
      {false, false, false, true, 0, 13, kStratumVoid},
      {false, false, false, false, 0, 13, kStratumMagma},
      {false, false, false, false, 0, 14, kStratumMagma},
      {false, false, false, false, 0, 15, kStratumGeode},
      {false, false, true, false, 0, 39, kStratumMagma},
      {false, false, false, false, 0, 43, kStratumGeode},
      {false, false, false, false, 0, 44, kStratumFault},
      {false, false, false, false, 0, 60, kStratumLimestone},
      {false, true, false, false, 0, 36, kStratumFungal},
      {false, true, false, false, 0, 37, kStratumGeode},
      {true, false, false, false, 0, 17, kStratumGeode},
      {true, true, false, false, 0, 17, kStratumFungal},
      {true, false, false, false, 0, 20, kStratumGlacial},
      {true, false, false, false, 0, 60, kStratumGlacial},
      {true, false, false, false, 0, 61, kStratumLimestone},
      {true, false, true, false, 0, 39, kStratumMagma},
      {true, false, true, false, 0, 40, kStratumGlacial},
      {false, false, false, false, 3.5f, 40, kStratumGeode},  // d = 43.5 is still below 44
      {false, false, false, false, 4.0f, 40, kStratumFault},
      {false, false, false, false, -3.5f, 18, kStratumMagma},
  };
  for (const Case& c : cases) {
    CaveContext ctx;
    ctx.cold = c.cold;
    ctx.lush = c.lush;
    ctx.volcanic = c.volcanic;
    ctx.far = c.far;
    ctx.wobble = c.wobble;
    // Starts as true so that the check below proves it is cleared when no cavern covers the
    // height.
    bool in = true;
    const uint8_t k = CaveStratumAt(ctx, c.y, in);
    EXPECT_EQ(k, c.expected) << c.y << " wobble " << c.wobble;
    EXPECT_FALSE(in);
  }
}

TEST(Caverns, FirstCoveringCavernWins) {
  CavernSite a, b;
  a.kind = kStratumGeode;
  b.kind = kStratumGlacial;
  CaveContext ctx;
  // The two ranges overlap at 25..30. Height 27 lies in both and takes the first entry, so the
  // order of the list matters; 35 lies in the second alone.
  ctx.cavern[0] = &a;
  ctx.lo[0] = 20;
  ctx.hi[0] = 30;
  ctx.cavern[1] = &b;
  ctx.lo[1] = 25;
  ctx.hi[1] = 40;
  ctx.count = 2;
  bool in = false;
  EXPECT_EQ(CaveStratumAt(ctx, 27, in), kStratumGeode);
  EXPECT_TRUE(in);
  EXPECT_EQ(CaveStratumAt(ctx, 35, in), kStratumGlacial);
  EXPECT_TRUE(in);
  EXPECT_EQ(CaveStratumAt(ctx, 5, in), kStratumMagma);  // inside the depth bands again
  EXPECT_FALSE(in);
}

TEST(Caverns, NegativeCellsUseFloorDivision) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  ColumnCaverns c;
  // -32 / 112 would truncate to cell 0, but the column lies in cell -1. The gathered block starts
  // two cells before that, at -3.
  GatherColumnCaverns(gen, -32, -32, c);
  EXPECT_EQ(c.cellX0, -1 - 2);
  EXPECT_EQ(c.cellZ0, -1 - 2);
  GatherColumnCaverns(gen, 0, 96, c);
  EXPECT_EQ(c.cellX0, -2);
  EXPECT_EQ(c.cellZ0, -2);
  // The key holds one coordinate in each 32-bit half, so cell (-1, -1) has all bits set.
  EXPECT_NE(gen.caverns.count((static_cast<uint64_t>(0xFFFFFFFFu) << 32) | 0xFFFFFFFFu), 0u);
}

}  // namespace
}  // namespace game
