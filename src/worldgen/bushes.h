#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;
struct ColumnSample;
struct ColumnCaverns;
struct VoxelGrid32;

// Low leaf bushes, some with berries, on a lattice finer than the trees';
// every column a bush reaches draws its own share of it.
void PlaceBushes(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                 const ColumnCaverns& caverns, VoxelGrid32* sections[6]);

// One bush standing on the ground block (x, y, z), world coordinates, drawn
// into the column at (originX, originZ): a stem of one or two wood blocks
// and a blob of the leaf block around its top, berries in the shell of
// plain bushes now and then.
void PlaceBush(VoxelGrid32* sections[6], int32_t originX, int32_t originZ, int32_t x, int32_t z, int32_t y,
               uint8_t leaf);

// How many of a thousand bush spots of a biome keep their bush; lush is
// where the bush noise runs above 0.15.
int32_t BushDensity(uint8_t biome, bool lush);

}  // namespace game
