#pragma once

// Cavern features: falls of magma in magma caverns, floating islands of void
// stone in void caverns and giant mushrooms in fungal caverns.

#include <cstdint>

namespace game {

struct VoxelGrid32;
struct TerrainGenerator;
struct ColumnSample;
struct ColumnCaverns;

// Places the part of every feature of the column's caverns that falls in
// the column at (originX, originZ); sampleGrid is its 34 x 34 sample grid.
void PlaceCavernFeatures(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* sampleGrid,
                         const ColumnCaverns& caverns, VoxelGrid32* sections[6]);

}  // namespace game
