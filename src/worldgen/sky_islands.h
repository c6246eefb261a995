#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;
struct ColumnSample;
struct VoxelGrid32;

// Builds the floating land of the island biomes in every block column of
// the column that an island passes over, with grass and flowers on the
// grassy kinds.
void FillSkyIslands(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                    VoxelGrid32* sections[6]);

// Oaks and birches on the flat tops of the floating sky islands.
void PlantSkyIslands(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                     VoxelGrid32* sections[6]);

}  // namespace game
