#include "worldgen/cave_decoration.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

TEST(CaveDecoration, RockAndMineralBlocks) {
  const int rock[] = {3, 4, 11, 22, 23, 24, 25, 67, 75, 83, 96, 116, 128, 129, 130, 137, 159, 180, 189, 190, 191, 192};
  const int notRock[] = {0, 1, 2, 5, 8, 26, 66, 84, 95, 117, 127, 131, 132, 136, 160, 181, 193};
  for (int id : rock) EXPECT_TRUE(IsCaveRock(static_cast<uint8_t>(id))) << id;
  for (int id : notRock) EXPECT_FALSE(IsCaveRock(static_cast<uint8_t>(id))) << id;
  int minerals = 0;
  for (int id = 0; id < 256; ++id) {
    const bool m = IsMineralBlock(static_cast<uint8_t>(id));
    minerals += m;
    if (m) {
      EXPECT_TRUE(IsCaveRock(static_cast<uint8_t>(id))) << id;
    }
  }
  EXPECT_EQ(minerals, 2 + 17 + 21 + 23);
}

// A synthetic column: solid `rock` up to H with `floorBlock` under a slab of
// air `gap` high starting at y0, every block column alike.
struct Slab {
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6] = {};
  std::vector<ColumnSample> samples = std::vector<ColumnSample>(34 * 34);

  Slab(int H, int y0, int gap, uint8_t rock, uint8_t floorBlock) {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      ptrs[s] = grids[s].get();
    }
    for (ColumnSample& s : samples) s.height = H;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y <= H; ++y) {
          uint8_t b = rock;
          if (y >= y0 && y < y0 + gap)
            b = block::kAir;
          else if (y == y0 - 1)
            b = floorBlock;
          GenColumn::SetBlock(ptrs, x, y, z, b);
        }
  }
  uint8_t At(int x, int y, int z) const { return GenColumn::GetBlock(ptrs, x, y, z); }
  std::vector<uint8_t> Snapshot() const {
    std::vector<uint8_t> v;
    for (const auto& g : grids) v.insert(v.end(), g->blocks, g->blocks + 32768);
    return v;
  }
};

struct Climate {
  const char* name;
  uint8_t baseBiome;
  float temperature;
  bool far;
};
const Climate kClimates[] = {
    {"templado", kBiomePlains, 0.0f, false},
    {"frio", kBiomePlains, -0.8f, false},
    {"humedo", kBiomeSwamp, 0.0f, false},
    {"lejano", kBiomePlains, 0.0f, true},
};

void Decorate(Slab& s, const Climate& c, int32_t cx, int32_t cz) {
  for (ColumnSample& sample : s.samples) {
    sample.baseBiome = c.baseBiome;
    sample.biome = c.baseBiome;
    sample.temperature = c.temperature;
  }
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 2718);
  ColumnCaverns none;
  DecorateCaves(gen, cx * 32, cz * 32, s.samples.data(), none, c.far, s.ptrs);
}

TEST(CaveDecoration, OreUnderAFloorIsNeverDressed) {
  for (const Climate& c : kClimates)
    for (int y0 : {6, 12, 20, 30, 42, 50, 66, 80}) {
      Slab s(150, y0, 4, block::kStone, 24 /* coal_ore */);
      Decorate(s, c, 3, -2);
      int changed = 0;
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) changed += s.At(x, y0 - 1, z) != 24;
      EXPECT_EQ(changed, 0) << c.name << " " << y0;
    }
}

TEST(CaveDecoration, NothingStartsOutsideItsHeights) {
  struct Case {
    int H, y0, gap;
  };
  // Low columns, slabs above 92 and slabs within six blocks of the surface.
  const Case cases[] = {{9, 4, 3}, {8, 5, 2}, {150, 93, 6}, {150, 100, 4}, {60, 55, 4}, {40, 35, 5}};
  for (const Climate& c : kClimates)
    for (const Case& k : cases) {
      Slab s(k.H, k.y0, k.gap, block::kStone, block::kStone);
      const auto before = s.Snapshot();
      Decorate(s, c, -5, 7);
      EXPECT_TRUE(before == s.Snapshot()) << c.name << " H " << k.H << " y0 " << k.y0;
    }
}

// Stalagmites, stalactites and hanging crystals always leave a way
// through; only pebbles and mushrooms, which one walks through, may take the
// last cell. (The side crystals of a neighbour's cluster grow wherever
// they land, so block columns holding them are left out.)
TEST(CaveDecoration, DecorationNeverClosesAGap) {
  for (const Climate& c : kClimates)
    for (int gap : {2, 3, 4, 5})
      for (int y0 : {10, 25, 40, 55, 70}) {
        Slab s(150, y0, gap, block::kStone, block::kStone);
        Decorate(s, c, 1, 1);
        int dressed = 0;
        for (int z = 0; z < 32; ++z)
          for (int x = 0; x < 32; ++x) {
            int air = 0;
            bool sideCrystal = false;
            for (int y = y0; y < y0 + gap; ++y) {
              sideCrystal |= s.At(x, y, z) == block::kCrystal;
              air += s.At(x, y, z) == block::kAir || IsSmallPlant(s.At(x, y, z));
              dressed += s.At(x, y, z) != block::kAir;
            }
            if (sideCrystal) continue;
            EXPECT_GT(air, 0) << c.name << " gap " << gap << " y0 " << y0 << " at " << x << "," << z;
          }
        EXPECT_GT(dressed, 0) << c.name << " gap " << gap << " y0 " << y0;
      }
}

// Decoration follows world positions only: the same rock at the same place
// gives the same dressing whatever else the column holds far away.
TEST(CaveDecoration, DependsOnlyOnTheCellsAround) {
  Slab a(150, 30, 4, block::kStone, block::kStone);
  Slab b(150, 30, 4, block::kStone, block::kStone);
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) GenColumn::SetBlock(b.ptrs, x, 120, z, block::kSand);
  Decorate(a, kClimates[0], 9, 9);
  Decorate(b, kClimates[0], 9, 9);
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x)
      for (int y = 25; y < 40; ++y) ASSERT_EQ(a.At(x, y, z), b.At(x, y, z));
}

// Ceilings over a floor of sand (no floor dressing), worked out cell by cell
// from the rule: within a limestone or glacial stratum a ceiling cell hangs
// a stalactite of (h >> 4) mod 3 + 1 cells with its tip lowest when
// (h >> 20) mod 1000 <= 54; above height 63 the rock over it may turn to
// moss instead.
TEST(CaveDecoration, CeilingsHangStalactitesCellByCell) {
  struct Case {
    const char* name;
    int climate;
    int ceiling;
    uint8_t body, tip;
  };
  const Case cases[] = {
      {"caliza", 0, 80, block::kStalactiteLime, block::kStalactiteLimeTip},
      {"glaciar", 1, 40, block::kIcicle, block::kIcicleTip},
  };
  for (const Case& k : cases) {
    const int y0 = k.ceiling - 4;
    Slab s(150, y0, 5, block::kStone, block::kSand);
    const int32_t cx = 2, cz = -3;
    Decorate(s, kClimates[k.climate], cx, cz);
    int hung = 0, mossy = 0;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        const uint32_t X = static_cast<uint32_t>(cx * 32 + x);
        const uint32_t Z = static_cast<uint32_t>(cz * 32 + z);
        const uint32_t y = static_cast<uint32_t>(k.ceiling);
        uint32_t h = (y * 0xD8163841u) ^ (Z * 0xCB1AB31Fu) ^ (X * 0x8DA6B343u) ^ 0x91BA6233u;
        h ^= h >> 13;
        h *= 0x5BD1E995u;
        h ^= h >> 15;
        const uint32_t r3 = (h >> 20) % 1000;
        uint8_t want[6] = {block::kSand, 0, 0, 0, 0, 0};  // y0 - 1 .. ceiling
        uint8_t above = block::kStone;
        if (r3 <= 54) {
          const int n = static_cast<int>((h >> 4) % 3) + 1;
          for (int i = 0; i < n; ++i) want[5 - i] = i == n - 1 ? k.tip : k.body;
          ++hung;
        } else if (r3 <= 149 && k.ceiling >= 64) {
          above = block::kMossyStone;
          ++mossy;
        }
        for (int i = 0; i < 6; ++i) ASSERT_EQ(s.At(x, y0 - 1 + i, z), want[i]) << k.name << " " << x << "," << z;
        ASSERT_EQ(s.At(x, k.ceiling + 1, z), above) << k.name << " " << x << "," << z;
      }
    EXPECT_GT(hung, 0) << k.name;
    if (k.ceiling >= 64) {
      EXPECT_GT(mossy, 0) << k.name;
    }
  }
}

}  // namespace
}  // namespace game
