#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "world/voxel_grid.h"
#include "worldgen/column_gen.h"
#include "worldgen/terrain.h"

namespace game::testing {

// Six fresh all-air sections of one column, as a column worker hands them in.
struct TestColumn {
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6] = {};

  TestColumn() {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      grids[s]->sectionY = s;
      ptrs[s] = grids[s].get();
    }
  }
  uint8_t At(int x, int y, int z) const { return grids[y >> 5]->Get(x, y & 31, z); }
  bool Same(const TestColumn& o) const {
    for (int s = 0; s < 6; ++s)
      if (std::memcmp(grids[s]->blocks, o.grids[s]->blocks, sizeof grids[s]->blocks) != 0 ||
          grids[s]->nonAirCount != o.grids[s]->nonAirCount)
        return false;
    return true;
  }
  // The non-air count each section claims matches its cells.
  bool CountsExact() const {
    for (int s = 0; s < 6; ++s) {
      uint32_t n = 0;
      for (uint8_t b : grids[s]->blocks) n += b != 0;
      if (n != grids[s]->nonAirCount) return false;
    }
    return true;
  }
};

// The 34 x 34 sample grid of the column at (originX, originZ), as the
// column generator takes it.
inline std::vector<ColumnSample> SampleGrid(const TerrainGenerator& gen, int32_t originX, int32_t originZ) {
  std::vector<ColumnSample> grid(kSampleGridSide * kSampleGridSide);
  for (int32_t z = 0; z < kSampleGridSide; ++z)
    for (int32_t x = 0; x < kSampleGridSide; ++x)
      SampleTerrainColumn(grid[z * kSampleGridSide + x], gen, originX - 1 + x, originZ - 1 + z);
  return grid;
}

// Non-air cells by world position (x, y, z).
using Canvas = std::map<std::tuple<int, int, int>, uint8_t>;

// What place(sections, originX, originZ) draws into a fresh column.
template <typename Place>
Canvas DrawColumn(int32_t originX, int32_t originZ, Place place) {
  TestColumn c;
  place(c.ptrs, originX, originZ);
  Canvas out;
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 32; ++x)
        if (c.At(x, y, z) != 0) out[{originX + x, y, originZ + z}] = c.At(x, y, z);
  return out;
}

// Features crossing column borders: the 64 x 64 square at (x0, z0) drawn as
// four columns must agree, cell for cell, with a column straddling all
// their borders (stages take any origin). Returns the cells compared.
template <typename Place>
int ExpectBordersAgree(int32_t x0, int32_t z0, Place place) {
  Canvas whole;
  for (int32_t oz : {z0, z0 + 32})
    for (int32_t ox : {x0, x0 + 32}) whole.merge(DrawColumn(ox, oz, place));
  const Canvas middle = DrawColumn(x0 + 16, z0 + 16, place);
  int compared = 0;
  for (const auto& [pos, id] : whole) {
    const auto [x, y, z] = pos;
    if (x < x0 + 16 || x >= x0 + 48 || z < z0 + 16 || z >= z0 + 48) continue;
    auto it = middle.find(pos);
    EXPECT_NE(it, middle.end()) << x << "," << y << "," << z;
    if (it == middle.end()) continue;
    EXPECT_EQ(it->second, id) << x << "," << y << "," << z;
    ++compared;
  }
  for (const auto& [pos, id] : middle) {
    const auto [x, y, z] = pos;
    EXPECT_TRUE(whole.count(pos)) << x << "," << y << "," << z;
  }
  return compared;
}

}  // namespace game::testing
