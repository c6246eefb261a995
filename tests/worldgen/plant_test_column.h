#pragma once

// A bare column for drawing single plants into, with helpers to read it back.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "world/voxel_grid.h"
#include "worldgen/gen_test_column.h"

namespace game {

// The column of the generator tests, read back with bounds: cells outside
// the column read as air.
struct PlantTestColumn : testing::TestColumn {
  uint8_t At(int x, int y, int z) const {
    if (x < 0 || x > 31 || z < 0 || z > 31 || y < 0 || y > 191) return 0;
    return grids[y >> 5]->Get(x, y & 31, z);
  }
  void Put(int x, int y, int z, uint8_t id) { grids[y >> 5]->SetUnchecked(x, y & 31, z, id); }
  // Fills the block columns' heights 0..top with one block.
  void Ground(int top, uint8_t id) {
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y <= top; ++y)
        for (int x = 0; x < 32; ++x) Put(x, y, z, id);
  }
  int CountOf(uint8_t id) const {
    int n = 0;
    for (const auto& g : grids)
      for (uint8_t b : g->blocks) n += b == id;
    return n;
  }
};

using PlantDraw = std::function<void(VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t ox, int32_t oz)>;

// Draws the plant based at world (X, groundY, Z) into every column of a grid of
// origins 16 blocks apart around it: each world cell lies in four of them,
// which must all agree, whichever side of a border the base stands. Plants
// reach from 4 below the ground to 44 above it.
inline void ExpectSameFromEveryColumn(const PlantDraw& draw, int32_t X, int32_t Z, const char* what, int groundY = 70) {
  constexpr int kN = 5;
  static PlantTestColumn cols[kN][kN];
  int32_t ox0 = X - 48, oz0 = Z - 48;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      for (auto& g : cols[j][i].grids) g->Clear();
      const int32_t ox = ox0 + 16 * i, oz = oz0 + 16 * j;
      draw(cols[j][i].ptrs, X - ox, groundY, Z - oz, ox, oz);
      EXPECT_TRUE(cols[j][i].CountsExact()) << what;
    }
  int cells = 0, mismatches = 0;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i)
      for (int jj = j; jj < kN && jj <= j + 1; ++jj)
        for (int ii = i; ii < kN && ii <= i + 1; ++ii) {
          if (ii == i && jj == j) continue;
          // The overlap of the two columns.
          for (int z = 16 * (jj - j); z < 32; ++z)
            for (int x = 16 * (ii - i); x < 32; ++x)
              for (int y = std::max(0, groundY - 4); y <= std::min(191, groundY + 44); ++y) {
                const uint8_t a = cols[j][i].At(x, y, z);
                const uint8_t b = cols[jj][ii].At(x - 16 * (ii - i), y, z - 16 * (jj - j));
                cells += a != 0;
                mismatches += a != b;
              }
        }
  EXPECT_EQ(mismatches, 0) << what;
  EXPECT_GT(cells, 0) << what;
}

}  // namespace game
