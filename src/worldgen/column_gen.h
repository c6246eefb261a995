#pragma once

#include <cstdint>

#include "world/voxel_grid.h"

namespace game {

struct TerrainGenerator;
struct ColumnSample;

constexpr int32_t kColumnHeight = 192;
constexpr int32_t kSampleGridSide = 34;

// Block access of every generation stage: writes outside the column's
// 32 x 32 footprint are dropped and reads there see air; y must be 0..191.
struct GenColumn {
  static void SetBlock(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t id) {
    // Placers reach past the column's top and bottom: such writes are dropped.
    if (static_cast<uint32_t>(x) > 31u || static_cast<uint32_t>(z) > 31u || static_cast<uint32_t>(y) > 191u) return;
    sections[y >> 5]->SetAt(x + 32 * (y & 31) + 1024 * z, id);
  }
  static uint8_t GetBlock(VoxelGrid32* const sections[6], int32_t x, int32_t y, int32_t z) {
    if (static_cast<uint32_t>(x) > 31u || static_cast<uint32_t>(z) > 31u || static_cast<uint32_t>(y) > 191u) return 0;
    return sections[y >> 5]->blocks[x + 32 * (y & 31) + 1024 * z];
  }
};

// Fills the six sections of column (cx, cz), bottom first. The grids arrive
// with their headers set; the result depends only on the seed, the settings,
// the world centre and the column.
void GenerateColumn(TerrainGenerator& gen, int32_t cx, int32_t cz, VoxelGrid32* sections[6]);

// The thread's sample grid of the column it generated last: block columns
// originX - 1 .. originX + 32 (and likewise z), row by row.
const ColumnSample* ThreadSampleGrid();

}  // namespace game
