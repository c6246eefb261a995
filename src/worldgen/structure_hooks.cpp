#include "worldgen/structure_hooks.h"

namespace game {

bool IsInsideSettlement(TerrainGenerator&, std::int32_t, std::int32_t, std::int32_t) {
  return false;
}

bool NearSettlement(TerrainGenerator&, std::int32_t, std::int32_t) { return false; }

bool IsNearRoad(TerrainGenerator&, std::int32_t, std::int32_t) { return false; }

bool RoadPassesBlock(TerrainGenerator&, std::int32_t, std::int32_t, std::int32_t, float) {
  return false;
}

void StampColumnStructures(TerrainGenerator&, std::int32_t, std::int32_t, VoxelGrid32*[6],
                           const std::int32_t[32][32]) {}

}  // namespace game
