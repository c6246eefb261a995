// The eighteen plant models: their voxel counts and that each stands on the
// floor of its block.

#include <gtest/gtest.h>

#include <memory>

#include "render/decoration_models.h"

namespace game {
namespace {

TEST(DecorationModels, VoxelCountsAndFloorContact) {
  const uint32_t counts[kDecorationKinds] = {48, 44, 23, 23, 16, 20, 32, 29, 37, 33, 16, 27, 41, 14, 13, 33, 33, 23};
  auto grid = std::make_unique<VoxelGrid32>();
  for (int kind = 0; kind < kDecorationKinds; ++kind) {
    BuildDecorationModel(*grid, kind);
    uint32_t cells = 0;
    bool floor = false;
    bool inside = true;
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (grid->Get(x, y, z) != 0) {
            ++cells;
            floor = floor || y == 0;
            inside = inside && x < 8 && y < 8 && z < 8;
          }
    EXPECT_EQ(cells, counts[kind]) << "kind " << kind;
    EXPECT_EQ(grid->nonAirCount, counts[kind]) << "kind " << kind;
    EXPECT_TRUE(floor) << "kind " << kind;
    EXPECT_TRUE(inside) << "kind " << kind;
  }
}

}  // namespace
}  // namespace game
