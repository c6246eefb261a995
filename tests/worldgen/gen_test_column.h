#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "world/voxel_grid.h"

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
  std::uint8_t At(int x, int y, int z) const { return grids[y >> 5]->Get(x, y & 31, z); }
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
      std::uint32_t n = 0;
      for (std::uint8_t b : grids[s]->blocks) n += b != 0;
      if (n != grids[s]->nonAirCount) return false;
    }
    return true;
  }
};

}  // namespace game::testing
