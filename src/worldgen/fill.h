#pragma once

#include <cstdint>

namespace game {

struct VoxelGrid32;

struct TerrainGenerator;
struct ColumnSample;
struct ColumnCaverns;

// Sea level: the highest height the liquid of a column fills.
constexpr int32_t kSeaLevel = 64;

// Lays ground, strata and liquid of every block column of the column whose
// minimum corner is (originX, originZ), and records each surface height.
void FillTerrain(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* sampleGrid,
                 const ColumnCaverns& caverns, bool far, VoxelGrid32* sections[6], int32_t heights[32][32]);

}  // namespace game
