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

// True when (x, z) lies near the centre of its region's city or inside a
// settlement plot of its cell grown by 6 blocks.
bool NearSettlement(TerrainGenerator& gen, std::int32_t x, std::int32_t z);

// True when (x, z) lies on or right beside a road of its road region.
bool IsNearRoad(TerrainGenerator& gen, std::int32_t x, std::int32_t z);

// True when a road of the road region holding block (x, z), whose bounding
// box grown by boxMargin contains the block, passes within reach of the
// block's middle (x + 0.5, z + 0.5).
bool RoadPassesBlock(TerrainGenerator& gen, std::int32_t x, std::int32_t z,
                     std::int32_t boxMargin, float reach);

// Stamps dungeons, city grounds, settlement structures and roads that reach
// the column; heights is the column's z-major 32 x 32 table of surface heights.
void StampColumnStructures(TerrainGenerator& gen, std::int32_t originX, std::int32_t originZ,
                           VoxelGrid32* sections[6], const std::int32_t heights[32][32]);

}  // namespace game
