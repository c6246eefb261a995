/*
 * Checks which block FillTerrain puts at each height for chosen terrain samples. Each test shapes
 * a ColumnSample, spreads it over a whole column with Filled, runs the fill and reads blocks back
 * by coordinates. Since the samples of a column are all equal, cells at one height differ only
 * through position or caverns. The last test instead asks CaveStratumAt height by height and holds
 * the fill to its answers.
 */
#include "worldgen/fill.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "world/blocks.h"
#include "worldgen/surface.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// A column filled from a hand-made sample grid, so every rule can be met
// on purpose.
struct Filled {
  // Owns the six sections, each 32 blocks high and 192 together; ptrs lends them to the fill.
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6];
  // Holds no values until Run has written them.
  int32_t heights[32][32];
  std::vector<ColumnSample> grid;
  TerrainGenerator gen;

  // The 34 by 34 samples cover the 32 by 32 column plus a border of one block on every side.
  explicit Filled(const ColumnSample& all) : grid(34 * 34, all) {
    TerrainGenerator::Init(gen, 12345);
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      ptrs[s] = grids[s].get();
    }
  }
  void Run(const ColumnCaverns& caverns = ColumnCaverns{}, bool far = false) {
    FillTerrain(gen, 0, 0, grid.data(), caverns, far, ptrs, heights);
  }
  // Splits y into section and cell: 97 is cell 1 of section 3. y must stay within 0 to 191.
  uint8_t At(int x, int y, int z) const { return grids[y >> 5]->Get(x, y & 31, z); }
};

ColumnSample Plains(int height) {
  ColumnSample s;
  s.height = height;
  s.snowLine = 145;
  s.temperature = 0.1f;
  return s;
}

TEST(Fill, SeaLevelAndBottom) {
  // Just under the sea surface at 64, level with it, and deep below: 1, 0 and 24 water blocks.
  for (int h : {63, 64, 40}) {
    Filled f(Plains(h));
    f.Run();
    EXPECT_EQ(f.heights[5][7], h);
    for (int y = 0; y <= 2; ++y) EXPECT_EQ(f.At(7, y, 5), block::kDarkStone);
    const SurfaceMaterials m = SurfaceMaterialsAt(f.gen.perm, f.grid[0], 7, 5, h, 0);
    EXPECT_EQ(f.At(7, h, 5), m.top);
    int liquid = 0;
    for (int y = h + 1; y < 192; ++y) {
      if (f.At(7, y, 5) == block::kWater)
        ++liquid;
      else
        EXPECT_EQ(f.At(7, y, 5), 0) << y;
    }
    EXPECT_EQ(liquid, h >= 64 ? 0 : 64 - h);
  }
}

TEST(Fill, TallColumnTakesStrataOnlyLow) {
  Filled f(Plains(150));
  f.Run();
  for (int y = 97; y <= 150 - 4; ++y) EXPECT_EQ(f.At(3, y, 3), block::kStone) << y;
  // Below 97: limestone from about 60 up, slate below (depth wobble aside).
  EXPECT_EQ(f.At(3, 90, 3), block::kLimestone);
  EXPECT_EQ(f.At(3, 52, 3), block::kSlate);
  EXPECT_EQ(f.At(3, 8, 3), block::kBasalt);  // magma stratum
  // Three blocks of dirt, 147 to 149, lie under the top, which is why the rock loop above stops at
  // 146.
  for (int y = 147; y < 150; ++y) EXPECT_EQ(f.At(3, y, 3), block::kDirt);
}

TEST(Fill, VoidColumnsCarryNoLiquid) {
  // Height 2 would normally be flooded up to 64; the void mask has to prevent that.
  ColumnSample s = Plains(2);
  s.voidMask = 1.0f;
  Filled f(s);
  f.Run();
  EXPECT_EQ(f.At(0, 0, 0), block::kVoidStone);
  EXPECT_EQ(f.At(0, 1, 0), block::kVoidStone);
  EXPECT_TRUE(f.At(0, 2, 0) == block::kVoidStone || f.At(0, 2, 0) == block::kVoidGlow);
  for (int y = 3; y < 192; ++y) EXPECT_EQ(f.At(0, y, 0), 0);
}

TEST(Fill, LavaSeaAndToxicSurface) {
  ColumnSample lava = Plains(50);
  // The mask turns the sea to magma but leaves its surface at 64, so 65 is air.
  lava.lavaMask = 0.7f;
  Filled a(lava);
  a.Run();
  for (int y = 51; y <= 64; ++y) EXPECT_EQ(a.At(4, y, 4), block::kMagma);
  EXPECT_EQ(a.At(4, 65, 4), 0);

  ColumnSample bog = Plains(50);
  bog.biome = kBiomeToxicBog;
  bog.baseBiome = kBiomeSwamp;
  bog.biomeStrength = 1.0f;  // always in core
  Filled b(bog);
  b.Run();
  int mud = 0;
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      for (int y = 51; y < 64; ++y) EXPECT_EQ(b.At(x, y, z), block::kToxicSludge);
      const uint8_t top = b.At(x, 64, z);
      EXPECT_TRUE(top == block::kToxicSludge || top == block::kToxicMud);
      mud += top == block::kToxicMud;
    }
  // Mud may appear only in the surface layer. Both bounds are strict, so its 1024 cells must show
  // mud and sludge alike.
  EXPECT_GT(mud, 0);
  EXPECT_LT(mud, 1024);
}

TEST(Fill, VolcanicCrustUnderMagmaTop) {
  ColumnSample s = Plains(80);
  s.biome = kBiomeVolcanicRidge;
  s.baseBiome = kBiomeMountains;
  s.biomeStrength = 1.0f;
  Filled f(s);
  f.Run();
  int magmaTops = 0;
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      const bool magmaTop = f.At(x, 80, z) == block::kMagma;
      magmaTops += magmaTop;
      // A magma top goes two blocks deep; elsewhere basalt begins right under the top.
      EXPECT_EQ(f.At(x, 79, z), magmaTop ? block::kMagma : block::kBasalt);
      for (int y = 56; y < 79; ++y) EXPECT_EQ(f.At(x, y, z), block::kBasalt);
    }
  // Without a single magma top, the magma half of the check above would never have run.
  EXPECT_GT(magmaTops, 0);
}

TEST(Fill, GeodeCavernSpanIsCalcite) {
  ColumnSample s = Plains(100);
  Filled f(s);
  ColumnCaverns caverns;
  CavernSite& c = caverns.list[0];
  c.x = 16;
  c.z = 16;
  c.y = 35;
  c.rx = c.rz = 20;
  c.ry = 5;
  c.kind = kStratumGeode;
  caverns.count = 1;
  f.Run(caverns);
  // At the cavern's centre the span is 35 +- 5 sqrt(1.6).
  for (int y = 29; y <= 41; ++y) EXPECT_EQ(f.At(16, y, 16), block::kCalcite) << y;
  // 5 sqrt(1.6) is about 6.3, so the span runs from 28.7 to 41.3 and the whole heights 29 to 41
  // fall inside it.
  EXPECT_NE(f.At(16, 27, 16), block::kCalcite);
  EXPECT_NE(f.At(16, 43, 16), block::kCalcite);
}

TEST(Fill, StratumQueryAtEveryHeightMatchesTheFill) {
  // Brute force: rebuild the rock of every height from CaveStratumAt.
  ColumnSample s = Plains(120);
  s.baseBiome = kBiomeSnowy;  // glacial band with its texture
  s.temperature = -0.8f;
  Filled f(s);
  f.Run();
  for (int x = 0; x < 32; x += 5) {
    CaveContext ctx;
    // Needs the same sample, caverns and far flag as the fill, or the two could rightly disagree.
    BuildCaveContext(f.gen.perm, ColumnCaverns{}, s, x, 9, false, ctx);
    // Starts above the dark stone bottom and ends at 96, the last height where strata replace the
    // stone.
    for (int y = 3; y < 97; ++y) {
      bool in = false;
      const uint8_t k = CaveStratumAt(ctx, y, in);
      const uint8_t b = f.At(x, y, 9);
      const uint8_t rock = y >= 24 ? block::kStone : block::kDarkStone;
      switch (k) {
        case kStratumLimestone:
          EXPECT_EQ(b, block::kLimestone);
          break;
        case kStratumMagma:
          EXPECT_EQ(b, block::kBasalt);
          break;
        case kStratumGeode:
          // With no cavern passed in, the geode stratum leaves plain rock and no calcite.
          EXPECT_EQ(b, rock);
          break;
        case kStratumGlacial:
          EXPECT_TRUE(b == block::kBlueIce || b == rock);
          break;
        default:
          // No other stratum is expected in this column. The cast makes k print as a number, since
          // a uint8_t streams as a character.
          ADD_FAILURE() << int(k);
      }
    }
  }
}

}  // namespace
}  // namespace game
