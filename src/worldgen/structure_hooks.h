#pragma once

#include <cstdint>

namespace game {

struct VoxelGrid32;

struct TerrainGenerator;

// Where the generator meets settlements, cities, roads and dungeons. Until
// those planners exist the world has none: every query answers "no" and the
// stamping stage leaves the column as it is.

// True when (x, z) lies within `margin` of a settlement or city.
bool IsInsideSettlement(TerrainGenerator& gen, std::int32_t x, std::int32_t z,
                        std::int32_t margin);

// Stamps dungeons, city grounds, settlement structures and roads that reach
// the column; heights is the column's z-major 32 x 32 table of surface heights.
void StampColumnStructures(TerrainGenerator& gen, std::int32_t originX, std::int32_t originZ,
                           VoxelGrid32* sections[6], const std::int32_t heights[32][32]);

}  // namespace game
