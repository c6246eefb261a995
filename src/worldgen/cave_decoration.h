#pragma once

// Cave decoration: stalagmites, stalactites, crystals, mushrooms, pebbles
// and the dressing of cave floors and ceilings, by cave stratum.

#include <cstdint>

namespace game {

struct VoxelGrid32;
struct TerrainGenerator;
struct ColumnSample;
struct ColumnCaverns;

// Natural cave rock: what a stalagmite may stand on and a stalactite hang
// from.
bool IsCaveRock(uint8_t id);
// Ores and minerals, which the floor dressing leaves as they are.
bool IsMineralBlock(uint8_t id);

// Dresses the open cells of the caves of the column at (originX, originZ).
// sampleGrid is the column's 34 x 34 sample grid; far is the column's far
// flag.
void DecorateCaves(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* sampleGrid,
                   const ColumnCaverns& caverns, bool far, VoxelGrid32* sections[6]);

}  // namespace game
