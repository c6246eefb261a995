#pragma once

#include <climits>
#include <cstdint>

#include "worldgen/feature_sites.h"

namespace game {

struct TerrainGenerator;
struct ColumnSample;
struct VoxelGrid32;

// Ground heights for one site of remains, remembering the last block column
// asked: a rib steps along one line and asks the same column again and again.
struct GroundMemo {
  GroundProbe ground;
  int32_t keyX = INT32_MIN;
  int32_t keyZ = INT32_MIN;
  int32_t height = 0;

  int32_t operator()(int32_t x, int32_t z) {
    if (x == keyX && z == keyZ) return height;
    keyX = x;
    keyZ = z;
    height = ground(x, z);
    return height;
  }
};

// The bones of giant creatures strewn over the titans' graveyard and the ash
// wastes: at most one site per 48-block cell, each drawn by every column it
// reaches.
void PlaceBoneSites(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                    VoxelGrid32* sections[6]);

// The remains of the site (x, z) inside the column: a curved tusk when
// seed mod 3 is 0, else a skeleton with arched spine, ribs and skull.
void PlaceBoneRemains(VoxelGrid32* sections[6], int32_t originX, int32_t originZ, int32_t x, int32_t z, uint32_t seed,
                      GroundMemo& ground);

}  // namespace game
