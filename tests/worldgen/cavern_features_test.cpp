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
  Window(TerrainGenerator& gen, std::int32_t originX, std::int32_t originZ)
      : GenWindow(gen, originX, originZ, window_test::FarFromCentre(gen, originX, originZ)) {
    CarveCaves(gen, ox, oz, caverns, heights, true, ptrs);
  }
  void Features(const TerrainGenerator& gen) {
    PlaceCavernFeatures(gen, ox, oz, samples.data(), caverns, ptrs);
  }
};

// Columns that hold the centre of a cavern of the kind, searched along a
// row of cells.
std::vector<std::pair<int, int>> ColumnsWithCaverns(TerrainGenerator& gen, std::uint8_t kind,
                                                    int cellX0, int cellZ, int want) {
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
  std::uint8_t kind;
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
              const std::uint8_t was = before[i], now = after[i];
              SCOPED_TRACE(testing::Message() << k.name << " " << x << "," << y << "," << z);
              switch (now) {
                case block::kMagma:
                  EXPECT_EQ(was, block::kAir);
                  EXPECT_GE(y, 3);
                  break;
                case block::kVoidStone:
                case block::kVoidGlow:
                case block::kAerolite: EXPECT_EQ(was, block::kAir); break;
                case block::kMushroomStem:
                  EXPECT_TRUE(was == block::kAir || was == block::kWater || IsSmallPlant(was));
                  break;
                case block::kGlowCap:
                case block::kMushroomCapBlue:
                  EXPECT_TRUE(was == block::kAir || IsSmallPlant(was));
                  break;
                default: ADD_FAILURE() << "wrote " << int(now);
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
      const std::int32_t ox = col.first * 32, oz = col.second * 32;
      Window a(gen, ox, oz), east(gen, ox + 32, oz), south(gen, ox, oz + 32);
      Window acrossX(gen, ox + 16, oz), acrossZ(gen, ox, oz + 16);
      for (Window* w : {&a, &east, &south, &acrossX, &acrossZ}) w->Features(gen);
      int differing = 0;
      for (int y = 0; y < 192; ++y)
        for (int i = 0; i < 32; ++i)
          for (int j = 0; j < 32; ++j) {
            const std::uint8_t wantX = j < 16 ? a.At(j + 16, y, i) : east.At(j - 16, y, i);
            const std::uint8_t wantZ = i < 16 ? a.At(j, y, i + 16) : south.At(j, y, i - 16);
            differing += acrossX.At(j, y, i) != wantX;
            differing += acrossZ.At(j, y, i) != wantZ;
          }
      EXPECT_EQ(differing, 0) << k.name << " " << col.first << "," << col.second;
    }
  }
}

}  // namespace
}  // namespace game
