#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;
struct ColumnSample;
struct ColumnCaverns;
struct VoxelGrid32;

// Small rock mounds on high, dry ground away from roads, settlements and
// cavern shafts; every column a mound reaches draws its own share of it.
void PlaceRockMounds(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                     const ColumnCaverns& caverns, VoxelGrid32* sections[6]);

// Flowers, grasses, pebbles and mushrooms on the surface block of every
// block column whose cell above is open air.
void PlaceSurfacePlants(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                        VoxelGrid32* sections[6]);

// Sea grass and kelp on the floor of rivers, lakes and shallow sea.
void PlaceWaterPlants(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                      VoxelGrid32* sections[6]);

// The small plant that grows on a surface block at (x, z), or air: what
// PlaceSurfacePlants puts above the block when the cell there is free.
uint8_t SurfacePlantFor(const uint8_t* perm, const ColumnSample& sample, uint8_t surface, int32_t x, int32_t z);

}  // namespace game
