#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;
struct VoxelGrid32;

// The roads of the column's road region that come near the column, laid
// into it: cobblestone and gravel on land, plank bridges over water, lamp
// posts beside them; never on a city square, a building or built ground.
void StampRoads(TerrainGenerator& gen, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                const int32_t heights[32][32]);

// The hash that picks a road cell's stone: x, z world coordinates, y the
// ground's height.
uint32_t RoadStoneHash(int32_t x, int32_t y, int32_t z);

}  // namespace game
