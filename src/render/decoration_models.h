#pragma once

// The eighteen tiny voxel models the terrain pass draws for grass, flowers,
// mushrooms, pebbles, dry grass, dead bushes, sea grass and kelp.

#include <cstdint>

#include "world/voxel_grid.h"

namespace game {

constexpr int kDecorationKinds = 18;

// Writes the model of `kind` (0..17) into `grid`, which it clears first.
// Block ids serve as colours. Every model fits in 8 x 8 x 8 voxels.
void BuildDecorationModel(VoxelGrid32& grid, int kind);

}  // namespace game
