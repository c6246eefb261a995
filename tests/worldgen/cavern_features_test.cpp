#include "worldgen/cavern_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/caverns.h"
#include "worldgen/caves.h"
#include "worldgen/column_gen.h"
#include "gen_window.h"
#include "worldgen/fill.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Filled and carved the way a column is.
struct Window : window_test::GenWindow {
  Window(TerrainGenerator& gen, int32_t originX, int32_t originZ)
      : GenWindow(gen, originX, originZ, window_test::FarFromCentre(gen, originX, originZ)) {
    CarveCaves(gen, ox, oz, caverns, heights, true, ptrs);
  }
  void Features(const TerrainGenerator& gen) { PlaceCavernFeatures(gen, ox, oz, samples.data(), caverns, ptrs); }
};

// Columns that hold the centre of a cavern of the kind, searched along a
// row of cells.
std::vector<std::pair<int, int>> ColumnsWithCaverns(TerrainGenerator& gen, uint8_t kind, int cellX0, int cellZ,
                                                    int want) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < 400 && static_cast<int>(out.size()) < want; ++i) {
    CavernSite c;
    if (!CavernAt(gen, cellX0 + i % 20, cellZ + i / 20, c) || c.kind != kind) continue;
    out.push_back({static_cast<int>(std::floor(c.x / 32.0)), static_cast<int>(std::floor(c.z / 32.0))});
  }
  return out;
}

struct KindCase {
  const char* name;
  uint8_t kind;
  int cellX0, cellZ;  // where such caverns are found (void ones lie past 4 km)
};
const KindCase kKinds[] = {
    {"magma", kStratumMagma, -10, -6},
    {"void", kStratumVoid, 45, 3},
    {"fungal", kStratumFungal, -10, -6},
};

TEST(CavernFeatures, WriteOnlyIntoOpenCavesAndWithinLimits) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 4242);
  for (const KindCase& k : kKinds) {
    const auto columns = ColumnsWithCaverns(gen, k.kind, k.cellX0, k.cellZ, 3);
    ASSERT_FALSE(columns.empty()) << k.name;
    int written = 0;
    for (const auto& col : columns) {
      for (int dz = -1; dz <= 1; ++dz) {
        Window w(gen, (col.first) * 32, (col.second + dz) * 32);
        const auto before = w.Snapshot();
        w.Features(gen);
        const auto after = w.Snapshot();
        for (int z = 0; z < 32; ++z)
          for (int x = 0; x < 32; ++x) {
            int stem = 0;
            for (int y = 0; y < 192; ++y) {
              const std::size_t i = static_cast<std::size_t>((y >> 5) * 32768 + x + 32 * (y & 31) + 1024 * z);
              stem = after[i] == block::kMushroomStem ? stem + 1 : 0;
              EXPECT_LE(stem, 15);
              if (before[i] == after[i]) continue;
              ++written;
              const uint8_t was = before[i], now = after[i];
              SCOPED_TRACE(::testing::Message() << k.name << " " << x << "," << y << "," << z);
              switch (now) {
                case block::kMagma:
                  EXPECT_EQ(was, block::kAir);
                  EXPECT_GE(y, 3);
                  break;
                case block::kVoidStone:
                case block::kVoidGlow:
                case block::kAerolite:
                  EXPECT_EQ(was, block::kAir);
                  break;
                case block::kMushroomStem:
                  EXPECT_TRUE(was == block::kAir || was == block::kWater || IsSmallPlant(was));
                  break;
                case block::kGlowCap:
                case block::kMushroomCapBlue:
                  EXPECT_TRUE(was == block::kAir || IsSmallPlant(was));
                  break;
                default:
                  ADD_FAILURE() << "wrote " << int(now);
              }
            }
          }
      }
    }
    EXPECT_GT(written, 0) << k.name;
  }
}

// A window across the seam of two columns places the same features as each
// column does on its own side: every column draws its share whole.
TEST(CavernFeatures, NeighbouringColumnsAgreeAcrossTheSeam) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 4242);
  for (const KindCase& k : kKinds) {
    const auto columns = ColumnsWithCaverns(gen, k.kind, k.cellX0, k.cellZ, 2);
    for (const auto& col : columns) {
      const int32_t ox = col.first * 32, oz = col.second * 32;
      Window a(gen, ox, oz), east(gen, ox + 32, oz), south(gen, ox, oz + 32);
      Window acrossX(gen, ox + 16, oz), acrossZ(gen, ox, oz + 16);
      for (Window* w : {&a, &east, &south, &acrossX, &acrossZ}) w->Features(gen);
      EXPECT_EQ(window_test::SeamMismatches(a, east, south, acrossX, acrossZ), 0)
          << k.name << " " << col.first << "," << col.second;
    }
  }
}

// One hand-made cavern in a column of stone up to height 29 and air above,
// under a flat surface at 100: every feature follows from the cavern's
// hashes alone. The expected cells were worked out by hand from the draws.
struct HandColumn {
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6] = {};
  std::vector<ColumnSample> samples = std::vector<ColumnSample>(kSampleGridSide * kSampleGridSide);
  ColumnCaverns caverns;

  explicit HandColumn(const CavernSite& site) {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      grids[s]->sectionY = s;
      ptrs[s] = grids[s].get();
    }
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 32; ++x) GenColumn::SetBlock(ptrs, x, y, z, block::kStone);
    for (ColumnSample& s : samples) s.height = 100;
    caverns.list[0] = site;
    caverns.count = 1;
  }
  uint8_t At(int x, int y, int z) const { return GenColumn::GetBlock(ptrs, x, y, z); }
};

CavernSite HandCavern(uint8_t kind, int32_t x, int32_t y, int32_t z, float rx, float ry, float rz, int32_t floor) {
  CavernSite c;
  c.x = x, c.y = y, c.z = z;
  c.rx = rx, c.ry = ry, c.rz = rz;
  c.floor = floor;
  c.kind = kind;
  return c;
}

// World seed 7. The two falls of the cavern at (15, 40, 13) draw the angles
// 5.36 and 3.64 at 0.42 and 0.43 of the radius 20: offsets (5.07, -6.70) and
// (-7.55, -4.11), cut toward zero to (5, -6) and (-7, -4). From the roof,
// trunc(1.3 * 10) + 40 = 53, the first fall steps down past a block left at
// 53 and pours to the floor at 30; the second pours from 53 onto a block at 45.
TEST(CavernFeatures, MagmaFallsStandWhereTheirDrawsPutThem) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 7);
  HandColumn col(HandCavern(kStratumMagma, 15, 40, 13, 20.0f, 10.0f, 20.0f, 30));
  GenColumn::SetBlock(col.ptrs, 20, 53, 7, block::kStone);
  GenColumn::SetBlock(col.ptrs, 8, 45, 9, block::kStone);
  PlaceCavernFeatures(gen, 0, 0, col.samples.data(), col.caverns, col.ptrs);

  struct Fall {
    int x, z, low, high;
  };
  const Fall kFalls[] = {{20, 7, 30, 52}, {8, 9, 46, 53}};
  int magma = 0;
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 32; ++x) magma += col.At(x, y, z) == block::kMagma;
  int expected = 0;
  for (const Fall& f : kFalls) {
    SCOPED_TRACE(::testing::Message() << f.x << "," << f.z);
    for (int y = f.low; y <= f.high; ++y) EXPECT_EQ(col.At(f.x, y, f.z), block::kMagma) << y;
    EXPECT_NE(col.At(f.x, f.low - 1, f.z), block::kMagma);
    EXPECT_NE(col.At(f.x, f.high + 1, f.z), block::kMagma);
    expected += f.high - f.low + 1;
  }
  EXPECT_EQ(magma, expected);
}

// World seed 7, the void cavern at (16, 60, 16) with radii 14, 12, 14 and its
// floor at 40: the four islands centre on (21.19, 12.43), (15.53, 14.39),
// (13.97, 13.87) and (17.77, 15.60), flat tops at 53.68, 54.74, 53.20 and
// 52.14, all three deep, radii 3, 5, 5 and 3. The counts and the digest of
// every written cell (z, then y, then x) come from working the draws through
// in single precision.
TEST(CavernFeatures, VoidIslandsFollowTheirDraws) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 7);
  HandColumn col(HandCavern(kStratumVoid, 16, 60, 16, 14.0f, 12.0f, 14.0f, 40));
  PlaceCavernFeatures(gen, 0, 0, col.samples.data(), col.caverns, col.ptrs);

  int stone = 0, glow = 0, aerolite = 0;
  uint32_t digest = 2166136261u;
  for (int z = 0; z < 32; ++z)
    for (int y = 30; y < 192; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint8_t b = col.At(x, y, z);
        if (b == block::kAir) continue;
        stone += b == block::kVoidStone;
        glow += b == block::kVoidGlow;
        aerolite += b == block::kAerolite;
        for (uint32_t v :
             {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z), static_cast<uint32_t>(b)})
          digest = (digest ^ v) * 16777619u;
      }
  EXPECT_EQ(stone, 580);
  EXPECT_EQ(glow, 17);
  EXPECT_EQ(aerolite, 44);
  EXPECT_EQ(digest, 0x8247da69u);
  EXPECT_EQ(col.At(9, 51, 13), block::kVoidStone);
}

}  // namespace
}  // namespace game
